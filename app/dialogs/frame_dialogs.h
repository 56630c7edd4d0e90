// The main frame's own dialogs: "Axis Scale" (138), "Global settings" (171), the modeless
// "Meshes" (175) and "Customize z planes" (177) in their first form, and "Halvex" (159).
#pragma once

#include "app/document/mesh_block.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;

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

// Dialog 175 "Meshes": the document's mesh segments, one row each.
class CDlgMeshes : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMeshes(QWidget* parent = nullptr);
    void SetSegments(const std::vector<CMeshSegment>& list);
    const std::vector<CMeshSegment>& GetSegments() const { return segments; }

private:
    std::vector<CMeshSegment> segments;
    QListWidget* rows;
};

// Dialog 177 "Customize z planes".
class CDlgCustomizeZPlanes : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCustomizeZPlanes(QWidget* parent = nullptr);
};

// Dialog 159 "Halvex".
class CDlgHalvex : public QDialog {
    Q_OBJECT
public:
    explicit CDlgHalvex(QWidget* parent = nullptr);
};
