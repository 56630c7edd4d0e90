// Dialog 225 "Extract GDS Layer": the ticked layers of the edited layout as text files.
#pragma once

#include <QDialog>

#include <set>

class CKORVEXDoc;
class QCheckBox;
class QLineEdit;
class QListWidget;

class CDlgExtractGDSLayer : public QDialog {
    Q_OBJECT
public:
    CDlgExtractGDSLayer(const CKORVEXDoc& document, const std::set<int>& layers, QWidget* parent);
    void accept() override;

private:
    void TickAll(bool (*tick)(bool wasTicked));

    const CKORVEXDoc& document;
    QListWidget* layerList;
    QLineEdit* unitFactor;
    QCheckBox* flipY;
    QLineEdit* baseName;
    QCheckBox* useProjectPath;
};
