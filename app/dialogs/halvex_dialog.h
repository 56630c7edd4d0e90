// Dialog 159 "Halvex": the options of a run of the cut-plane program halvex. The program
// performs no such run: OK checks the numbers and nothing uses the values afterwards.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QRadioButton;
class QWidget;

struct HalvexOptions {
    double xSize = 0, ySize = 0;
    std::string xDensifyMin, xDensifyMax, yDensifyMin, yDensifyMax;
    std::string eliminationDepth;
    int meshLineControl = 0; // 0 "Number", 1 "Spacing"
    int horizontalLines = 0, verticalLines = 0;
    double xSpacing = 0, ySpacing = 0;
    int startingPlane = 0, endingPlane = 0;
};

class CDlgHalvex : public QDialog {
    Q_OBJECT
public:
    explicit CDlgHalvex(QWidget* parent = nullptr);
    void accept() override;
    const HalvexOptions& GetOptions() const { return options; }

private:
    void ShowLineControls(int control);

    HalvexOptions options;
    QLineEdit* xSize;
    QLineEdit* ySize;
    QLineEdit* xDensifyMin;
    QLineEdit* xDensifyMax;
    QLineEdit* yDensifyMin;
    QLineEdit* yDensifyMax;
    QLineEdit* eliminationDepth;
    QRadioButton* byNumber;
    QRadioButton* bySpacing;
    QLineEdit* horizontalLines;
    QLineEdit* verticalLines;
    QLineEdit* xSpacing;
    QLineEdit* ySpacing;
    QLineEdit* startingPlane;
    QLineEdit* endingPlane;
    QWidget* numberControls;
    QWidget* spacingControls;
};
