// The cut-line generator (dialog 254) without its window: it reads the project's .cut
// file as text, edits the topview_mixcoord block in it (start line, straight and
// cylindrical sections with their cut lines, end line) and writes the whole file back;
// after a change to the sections the project is saved, reopened and cut again with the
// view left as it was. The dialog feeds it the texts of its controls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CKORVEXDoc;
class CLayoutEditor;
class CLayerList;

enum GenerateCutMode {
    BlockDeleted = -1,
    AddStartPoint = 0,
    AddBlock = 1,
    ModifyBlock = 2,
    DeleteLastBlock = 3,
};

namespace generatecut {

constexpr int STRAIGHT = 0;
constexpr int CYLINDRICAL = 1;
// The converter reads at most this many cuts along the path.
constexpr int MAX_CUTS = 9999;

// The text from the end of the first `key` at or after `position` up to the next
// `terminator`; `position` moves to that terminator. A missing key or terminator gives
// the empty text and `position` becomes npos. A terminator "\n" ends at the line end,
// which may be CR LF.
std::string ExtractValue(const std::string& text, const std::string& key,
                         const std::string& terminator, std::size_t& position);

// Section n (1, 2, ...) of the block: its type and the offsets of its keyword and of the
// next section's keyword (or of "end_topview_mixcoord"). start == end: not found.
struct FoundBlock {
    int type = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    bool Found() const { return start != end; }
};
FoundBlock FindBlock(const std::string& text, int n);

// A whole number text (blanks around it allowed): sign, digits, point, exponent; no
// NaN or infinity.
bool ReadNumber(const std::string& text, double& value);

} // namespace generatecut

// The controls of the dialog as texts and flags.
struct GenerateCutFields {
    std::string startX = "0", startY = "0", initAngle = "0"; // edits 1224, 1225, 1226
    std::string leftFrom = "0", leftTo = "0";                // edits 1227, 1120
    std::string rightFrom = "0", rightTo = "0";              // edits 1229, 1228
    std::string step = "0";                                  // edit 1230
    std::string total;                                       // edit 1237
    std::string shiftOrigin;                                 // edit 1239
    std::string cutCount;                                    // edit 1072
    int cutType = generatecut::STRAIGHT;                     // radio buttons 1235, 1236
    bool leftStraight = false, rightStraight = false;        // boxes 32964, 32965
};

class CGenerateCutModel {
public:
    enum class OkResult { Close, Stay };

    CGenerateCutModel(CKORVEXDoc* document, int block, int mode);

    void SetViews(CLayoutEditor* view, CLayerList* layerList) {
        this->view = view;
        this->layerList = layerList;
    }

    // The point the user clicked for a new start point.
    void SetStartPoint(double x, double y) {
        startX = x;
        startY = y;
    }
    // Reads the .cut file and fills the fields (the dialog's initialisation).
    void Init();
    // The cut-type buttons.
    void SetCutType(int type) { fields.cutType = type; }
    // "Add Line": the step text as a cut at the end of the list ("Enter a Number" for a
    // step that is no number). False when nothing was added.
    bool AddLine();
    // "Add Lines": the c - 2 inner cuts of c equally spaced cuts from 0 to the total,
    // when c > 2 and c is more than the number of lines listed.
    bool AddLines();
    // "delete line" on a listed line: the first entry of the same text (case ignored).
    void DeleteLine(const std::string& listed);
    void DeleteAll() { entries.clear(); }
    // OK: the block written into the .cut file.
    OkResult OnOK();

    // The text of the section the fields make (lines ending in CR LF).
    std::string SectionText() const;
    static std::string StartLine(double x, double y, int angle);

    GenerateCutFields fields;
    std::vector<std::string> entries; // in the order added
    bool startFieldsEnabled = false;
    bool blockFieldsEnabled = false;
    int mode;
    int block;

private:
    bool ReadControls(std::string& message);
    void ModifyInit(const std::string& text);
    void CutAgainKeepingTheView();

    CKORVEXDoc* document;
    CLayoutEditor* view = nullptr;
    CLayerList* layerList = nullptr;
    generatecut::FoundBlock found;
    // The last values the start fields read as.
    double startX = 0, startY = 0;
    int initAngle = 0;
};
