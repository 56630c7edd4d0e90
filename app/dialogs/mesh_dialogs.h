// "Edit z mesh", the block editor that runs the setup programs, and "Meshes", the
// modeless table of the segmented mesh.
#pragma once

#include "app/document/mesh_block.h"
#include "app/editing/mesh_dialog_rules.h"

#include <QDialog>

#include <optional>

#include <string>
#include <vector>

class CKORVEXApp;
class CGridCtrl;
class CKORVEXDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Dialog 173 "Edit z mesh": one block (2D mode, varnel2d) or a list of blocks of z planes
// (3D mode, varnel3d).
class CDlgEditMesh : public QDialog {
    Q_OBJECT
public:
    enum Mode { MODE_2D = 0, MODE_3D = 1 };
    CDlgEditMesh(CKORVEXApp& app, Mode mode, QWidget* parent);

    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return currentFolder; }
    void SetProjectName(const std::string& name);
    void SetBlock(const CMeshBlock& block);
    const CMeshBlock& GetBlock() const { return block; }
    // The geometry text with CR LF line ends while editing; "\n" after OK.
    void SetResultText(const std::string& text);
    const std::string& GetResultText() const { return resultText; }
    const std::vector<CMeshBlock>& GetBlocks() const { return blockList.blocks; }

    void accept() override;
    void OnGenerate();
    void OnLoadFromFile();
    void OnMoreBlocks();
    void OnNextBlock();
    void OnPreviousBlock();
    void OnDeleteBlock();
    // "...": the current folder becomes the chosen folder, or empty when cancelled.
    void OnChooseFolder();

private:
    // Texts 0 to 13 between the controls and the 2D block or the 3D buffer.
    void UpdateData(bool save);
    void UpdateBlockButtons();
    // The texts on screen that the setup program would not read as typed: the first is
    // shown with its reason and its field takes the focus. True when one was refused.
    bool RefusesTexts();
    void ShowResult(const std::string& crLfText);

    Mode mode;
    CMeshBlock block;
    std::vector<std::string> buffer;
    CMeshBlockList blockList;
    std::string currentFolder;
    std::string resultText;
    QComboBox* material;
    QLineEdit* edits[CMeshBlock::BLOCK_TEXT_COUNT] = {}; // text k in edits[k], k >= 1
    QLineEdit* projectName;
    QLineEdit* folderEdit;
    QPlainTextEdit* resultEdit;
    QLabel* blockInformation;
    QPushButton* previous;
    QPushButton* next;
    QPushButton* more;
    QPushButton* remove;
    CKORVEXApp& app;
};

// Dialog 175 "Meshes": the document's segmented mesh, one row a segment; a double click
// in the first column edits a segment's block, OK names the segments and lets the
// document write their files.
class CDlgMeshes : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMeshes(CKORVEXApp& app, QWidget* parent);

    void SetSegments(const std::vector<CMeshSegment>& segments) { this->segments = segments; }
    // The segments the dialog edits, taken from the project: OK stores the table only while
    // the project still holds them.
    void TakeProjectSegments(const std::vector<CMeshSegment>& projectSegments);
    const std::vector<CMeshSegment>& GetSegments() const { return segments; }
    // Creates the grid when there is none and fills it from the segments.
    void Fill();
    CGridCtrl* Grid() const { return grid; }
    // The editor for the segment of grid row `row`.
    void EditRow(int row);

    void accept() override;

signals:
    // A block editor was made for a row; tests answer it.
    void editorOpened(CDlgEditMesh* editor);

private:
    std::vector<CMeshSegment> segments;
    std::optional<std::string> takenText; // the project's segments when the dialog took them
    CGridCtrl* grid;
    CKORVEXApp& app;
};
