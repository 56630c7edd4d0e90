// The structure files of application mode 1: "zmesh.zst" (the z slicing of the
// structure for the process simulator) and one 2D geometry deck "geo<n>.in" per
// z-segment, written beside the project file on every save; and the reading of such
// decks back into the blocks after the layer-structure import. The structure must be one
// face with one column; its blocks, from the bottom, are the z-segments 1, 2, ...
#pragma once

#include "app/zstructure/zst_editor.h"

#include <string>
#include <vector>

class CKORVEXApp;

class CZstStructureFiles {
public:
    // `app` gives the open document and the program folder and outlives the files.
    CZstStructureFiles(CZstEditor& editor, const CKORVEXApp& app) : editor(editor), app(app) {}

    // zmesh.zst, then the geometry decks; false when either failed (reported). A failed
    // check leaves every file of the project folder as it was.
    bool SaveStructureFiles(const std::string& path);
    // The project was replaced or emptied: the structure and the deck built from it go,
    // so that no save writes them beside another project.
    void ForgetStructure() {
        editor.ForgetStructure();
        zstDeck.clear();
    }
    // Builds the zst deck and writes it to "zmesh.zst" in the folder of `path`.
    bool WriteZstFile(const std::string& path);
    // The statements of zmesh.zst; empty (reported) when the structure is not one face
    // with one column of at least one block.
    void BuildZstDeck();
    const std::vector<std::string>& GetZstDeck() const { return zstDeck; }
    // Deletes the folder's old "geo<n>.in" decks and runs Cartavel for every block.
    bool WriteSegmentGeoInputs(const std::string& path);

    // Reads geometry deck `file` into z-segment `segment` (1, 2, ...) of the first column
    // of the first face; the column grows when it has fewer blocks.
    void ImportSegmentGeometry(int segment, const std::string& file);
    // After the import: the first column holds `count` blocks.
    void SetSegmentCount(int count);

private:
    CZstColumn* FirstColumn();

    CZstEditor& editor;
    const CKORVEXApp& app;
    std::vector<std::string> zstDeck;
};

// Reads one geometry deck into a block: x and y size from its "line" statements tagged
// lft, rht, top and bot, the bulk macro name from the material of its "region" statement.
// A file that cannot be read changes nothing.
void ImportSegmentGeometry(CDataBlock& block, const std::string& file);
