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

    // Makes the geometry decks (Cartavel), then puts them and zmesh.zst in place as one set
    // (PlaceStructureFiles); false when a check, a deck or the placing failed (reported). A
    // failure before the placing leaves every file of the project folder as it was.
    bool SaveStructureFiles(const std::string& path);
    // The project was replaced or emptied: the structure and the deck built from it go,
    // so that no save writes them beside another project.
    void ForgetStructure() {
        editor.ForgetStructure();
        zstDeck.clear();
    }
    // The statements of zmesh.zst; empty (reported) when the structure is not one face
    // with one column of at least one block.
    void BuildZstDeck();
    const std::vector<std::string>& GetZstDeck() const { return zstDeck; }

    // Reads geometry deck `file` into z-segment `segment` (1, 2, ...) of the first column
    // of the first face; the column grows when it has fewer blocks.
    void ImportSegmentGeometry(int segment, const std::string& file);
    // After the import: the first column holds `count` blocks.
    void SetSegmentCount(int count);

private:
    CZstColumn* FirstColumn();
    // The text of zmesh.zst from the built deck, with CR LF line ends.
    std::string ZstText() const;
    // Runs Cartavel for every block into `decks` (segment n at n - 1) for the decks of
    // `folder`; false (reported) when a check or a run failed.
    bool MakeSegmentGeoInputs(const std::string& folder, std::vector<std::string>& decks);

    CZstEditor& editor;
    const CKORVEXApp& app;
    std::vector<std::string> zstDeck;
};

// Reads one geometry deck into a block: x and y size from its "line" statements tagged
// lft, rht, top and bot, the bulk macro name from the material of its "region" statement.
// A file that cannot be read changes nothing.
void ImportSegmentGeometry(CDataBlock& block, const std::string& file);
