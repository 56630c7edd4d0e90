// The cut-file property sheet without its window: the values of its five pages, how they
// are loaded from and stored into a cut file, the Add Cut page's list, the Substrate
// page's position texts and the change tracking that every page shares.
#pragma once

#include "app/document/cutfile/add_cuts.h"
#include "app/model/command_base.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CCutFile;
class CKORVEXDoc;
class CMultipleCut;

// --- change tracking ---

// The fingerprint of a page: APHash of its control texts joined without separators.
std::uint32_t PageFingerprint(const std::vector<std::string>& controlTexts);

// A page's modified state: a baseline fingerprint taken at the first user input (key
// press or left-button release); from then on the page is modified exactly when its
// fingerprint differs from the baseline.
class CChangeTracker {
public:
    // User input: takes `fingerprint` as the baseline unless one is taken.
    void OnUserInput(std::uint32_t fingerprint);
    bool HasBaseline() const { return baselineTaken; }
    bool IsModified(std::uint32_t fingerprint) const {
        return baselineTaken && fingerprint != baseline;
    }
    void Reset();

private:
    bool baselineTaken = false;
    std::uint32_t baseline = 0;
};

// --- page values ---

struct CFilesPageValues {
    std::string drawingFile; // gdstxt_file, shown only
    std::string maskFile;    // mask_outfile
};

struct CAddCutPageValues {
    std::string direction = "x";
    CAddCuts addCuts;
};

struct CAreaPageValues {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct COthersPageValues {
    float unitFactor = 1.0f; // shown only, never stored back
    float virtualZSpace = 0.001f;
    int taperConnect = 0;
    float maskThickness = 1.0f;
};

struct CSubstratePageValues {
    int yCount = 10;
    int xCount = 10;
    double thickness = 1.0;
    double xRatio = 0.3;
    double yRatio = 0.3;
    std::string material = "silicon";
    std::vector<Zentri::Command::CCommandBase> xDesigns; // hori_mesh_design
    std::vector<Zentri::Command::CCommandBase> yDesigns; // vert_mesh_design

    // Thickness, counts, ratios and material back to their defaults; the lists stay.
    void ResetDefaults();
};

struct CCutSheetPages {
    CFilesPageValues files;
    CAddCutPageValues addCut;
    CAreaPageValues area;
    COthersPageValues others;
    CSubstratePageValues substrate;
};

// Every page value from the cut file.
void LoadPagesFromProject(const CCutFile& source, CCutSheetPages& pages);
// The page values into `target`. The Add Cut page stores only when `addCutPageMade`
// (shown since the sheet's window was made), and its cuts only with a document.
void SavePagesToProject(const CCutSheetPages& pages, CCutFile& target, bool addCutPageMade,
                        bool hasDocument);

// --- values the converter cannot use ---

// A sheet field whose value the converter would refuse or read otherwise, and why.
struct SheetFieldProblem {
    enum class Field {
        CutDirection,
        AddCuts,
        VirtualZSpace,
        MaskThickness,
        XCount,
        YCount,
        Thickness,
        XRatio,
        YRatio,
        Material,
        XPositions,
        YPositions,
    };
    Field field;
    std::string message;
};

// The first value of the Substrate 2D mesh page that Save could not store for the converter
// to read back as given; none when every one is stored as given.
std::optional<SheetFieldProblem> SubstrateProblem(const CSubstratePageValues& values);
// The same for the Others page: virtual_zspace and the global mask thickness.
std::optional<SheetFieldProblem> OthersProblem(const COthersPageValues& values);
// The same for the Add Cut page: a direction other than x or y (an empty one keeps the
// file's), more cuts than the converter plans, or a cut outside the simulation area.
std::optional<SheetFieldProblem> AddCutProblem(const CAddCutPageValues& addCut,
                                               const CAreaPageValues& area);
// The same for virtual_zspace against the planes the converter puts beside the mask edges
// (PlaneSpacingProblem), with the pages' area and cut direction (`fileDirection` where the
// page leaves it empty) and the edges of `document`'s layout (none without a document).
std::optional<SheetFieldProblem>
VirtualZSpaceProblem(const CCutSheetPages& pages, char fileDirection, const CKORVEXDoc* document);

// --- Simulation Area page ---

// Why the converter would refuse the ranges, or empty when it takes them: along the cut
// direction the cut lines need a minimum below the maximum; across it the minimum may
// equal the maximum but not exceed it.
std::string AreaRangeProblem(const CAreaPageValues& area, char cutDirection);

// --- Substrate 2D mesh page ---

// The first "dense_loc" value of each statement, each followed by "\r\n".
std::string DensifyPositionText(const std::vector<Zentri::Command::CCommandBase>& designs);
// One statement `name` dense_loc=<word> per word of `text`, its words separated as the
// converter separates them (platform::WORD_SEPARATORS) and by line ends.
std::vector<Zentri::Command::CCommandBase> DensifyStatements(const std::string& text,
                                                             const std::string& name);

// --- Add Cut page ---

// The list lines of the positions (as a stream writes a float), ending in NEW_ROW_PROMPT.
std::vector<std::string> AddCutListLines(const CAddCuts& cuts);
// Appends NEW_ROW_PROMPT unless it is the last line.
void EnsureNewRowPrompt(std::vector<std::string>& lines);
// A typed cut position: the whole text (blanks around it allowed) as a finite float;
// nothing for a blank text, a text that is no number or one beyond the float range. -0
// reads as 0.
std::optional<float> ReadCutPosition(const std::string& text);
// The positions of the list lines in order; empty lines, the prompt and lines that are
// no cut position are skipped.
std::vector<float> PositionsFromListLines(const std::vector<std::string>& lines);
// A click at (x, y) (scaled by the unit factor): cuts along x take y, along y take x;
// added unless a position within 1e-7 is stored. False when nothing was added.
bool AddCutAtPosition(char direction, float x, float y, CAddCuts& cuts);
// The positions pelmora generates for a multiple cut in the document's project folder;
// none without a document.
std::vector<float> GeneratedCutPositions(const CKORVEXDoc* document, const CMultipleCut& entry);
