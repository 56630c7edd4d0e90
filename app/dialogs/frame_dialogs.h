// The main frame's own small dialogs: "Axis Scale" (138) and "Global settings" (171).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Dialog 138 "Axis Scale": the x and y axis stretch factors, both above 0.
class CDlgZoomFactor : public QDialog {
    Q_OBJECT
public:
    explicit CDlgZoomFactor(QWidget* parent = nullptr);
    void SetFactors(double x, double y);
    double GetX() const { return x; }
    double GetY() const { return y; }
    void accept() override;

private:
    double x = 0, y = 0;
    QLineEdit* xEdit;
    QLineEdit* yEdit;
};

// Dialog 171 "Global settings": taper connect (1111), no autocut (32963) and the hidden
// inside hole (1147).
class CDlgGlobalSettings : public QDialog {
    Q_OBJECT
public:
    explicit CDlgGlobalSettings(QWidget* parent = nullptr);
    QCheckBox* TaperConnect() const { return taperConnect; }
    QCheckBox* InsideHole() const { return insideHole; }
    QCheckBox* NoAutocut() const { return noAutocut; }

private:
    QCheckBox* taperConnect;
    QCheckBox* insideHole;
    QCheckBox* noAutocut;
};
