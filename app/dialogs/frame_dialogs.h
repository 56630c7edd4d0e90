// The main frame's own dialogs: "Axis Scale" (138), "Global settings" (171) and "Halvex"
// (159).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Dialog 138 "Axis Scale": the x and y axis stretch factors.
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

// Dialog 171 "Global settings": taper connect (1111), inside hole (1147), no autocut
// (32963).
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

// Dialog 159 "Halvex".
class CDlgHalvex : public QDialog {
    Q_OBJECT
public:
    explicit CDlgHalvex(QWidget* parent = nullptr);
};
