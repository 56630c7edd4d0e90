/*
 * Edits the topview_mixcoord block of a .cut file by searching and splicing its whole text. Init
 * turns the file into field texts and cut entries, the line methods change the entries, and OnOK
 * reads the file afresh, locates the place again and splices in the text built from the fields.
 * SetStartPoint has to come before Init, which copies the point into the fields that OnOK later
 * reads back. Offsets hold just for the text they were found in, so they are not carried from one
 * read to the next. When a layer list is set, a change to the sections ends in a save, a reopening
 * and a new cut.
 */
#include "app/editing/generate_cut.h"

#include "app/document/cutfile/add_cuts.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_doc.h"
#include "app/editing/layer_list.h"
#include "app/editing/layout_editor.h"
#include "app/model/field_number.h"
#include "app/model/text_helpers.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

using namespace generatecut;

namespace {

const std::string START_KEY = "topview_mixcoord start_left_xy";
const std::string START_POINT_KEY = "topview_mixcoord start_left_xy=(";
// This key is also the tail of END_KEY, so a search for it can hit the end line as well as the
// start line.
const std::string BLOCK_KEY = "topview_mixcoord";
const std::string END_KEY = "end_topview_mixcoord";
const std::string STRAIGHT_KEY = "straight_cut";
const std::string CYLINDRICAL_KEY = "cylindrical_cut";
const std::string LINE_END = "\r\n";
// Moves a search past the keyword just found. It must stay no longer than the shorter keyword,
// straight_cut with its 12 characters, so that a following section is not jumped over.
constexpr std::size_t NEXT_SECTION_STEP = 10;

const std::string ENTER_A_NUMBER = "Enter a Number";
const std::string PLEASE_ENTER_A_NUMBER = "Please enter a number.";
const std::string PLEASE_ENTER_AN_INTEGER = "Please enter an integer.";

// The leading number of a text, 0 when there is none (the start line's conversions).
double LeadingNumber(const std::string& text) {
    // Trailing text is ignored, so "12.5)" gives 12.5; an overflow to infinity gives 0 like a text
    // without a number.
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

// Reading stops at the first character that is no digit, so "45.7" gives 45. The clamp keeps the
// value within int before the cast.
int LeadingInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, -1000000, 1000000));
}

// A double as its edit control shows it.
std::string FieldText(double value) {
    // Fifteen significant digits show 0.1 as "0.1", without the binary rounding tail that more
    // digits would bring out.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The menu command that opened the generator in `mode`.
std::string CommandName(int mode) {
    switch (mode) {
    case AddStartPoint:
        return "Add start point";
    case AddBlock:
        return "Add new block";
    case ModifyBlock:
        return "Modify block";
    default:
        return "Delete the last block";
    }
}

// npos is the largest size_t, so the minimum is the nearer keyword, and npos comes back when
// neither is found.
std::size_t NextSection(const std::string& text, std::size_t from) {
    return std::min(text.find(STRAIGHT_KEY, from), text.find(CYLINDRICAL_KEY, from));
}

// The entries of a section: each key starts one that runs to the next key or, for the
// last, to the line end.
std::vector<std::string> ReadEntries(const std::string& text, const std::string& key,
                                     std::size_t position) {
    std::vector<std::string> entries;
    // The position is npos when an earlier ExtractValue in the chain failed; the section then has
    // no entries.
    if (position == std::string::npos)
        return entries;
    std::size_t start = text.find(key, position);
    while (start != std::string::npos) {
        // Searching from start + 1 keeps the current key from being found again. Two cuts on one
        // line, "cut distance=1 cut distance=2", therefore give two entries.
        const std::size_t next = text.find(key, start + 1);
        std::size_t end = next;
        if (end == std::string::npos)
            end = std::min(text.find('\n', start), text.size());
        entries.push_back(TrimBlanks(text.substr(start, end - start)));
        start = next;
    }
    return entries;
}

// One side of a cylindrical section: from= up to a blank, to= its number, and straight=
// of the same line.
void ReadCylindricalSide(const std::string& text, const std::string& key, std::size_t& position,
                         std::string& from, std::string& to, bool& straight) {
    // The position is left on the blank after the number, so the search for "to=" below continues
    // on the same line and cannot pick up an earlier one. For "left_side from=0 to=90
    // straight=yes" the rest is "90 straight=yes", the word "90" and the tail " straight=yes".
    from = FieldText(LeadingNumber(ExtractValue(text, key, " ", position)));
    const std::string rest = TrimBlanks(ExtractValue(text, "to=", "\n", position));
    const std::size_t blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    double value = 0;
    straight = false;
    // The flag is read when the whole word after "to=" is a number. With "90deg straight=yes" the
    // side still gets 90, but straight stays false.
    if (ReadNumber(word, value)) {
        to = FieldText(value);
        std::size_t inLine = 0;
        const std::string tail = blank == std::string::npos ? std::string() : rest.substr(blank);
        straight = TrimBlanks(ExtractValue(tail, "straight=", "\n", inLine)) == "yes";
    } else {
        to = FieldText(LeadingNumber(rest));
    }
}

} // namespace

namespace generatecut {

std::string ExtractValue(const std::string& text, const std::string& key,
                         const std::string& terminator, std::size_t& position) {
    // An npos position is passed on as npos, so a chain of calls needs no check in between: after
    // the first missing key the later values come back empty.
    if (position == std::string::npos || position > text.size()) {
        position = std::string::npos;
        return {};
    }
    const std::size_t k = text.find(key, position);
    if (k == std::string::npos) {
        position = std::string::npos;
        return {};
    }
    const std::size_t d = k + key.size();
    if (terminator == "\n") {
        // A line ends at LF, CR LF or the end of the text.
        std::size_t e = text.find('\n', d);
        if (e == std::string::npos)
            e = text.size();
        position = e;
        std::string value = text.substr(d, e - d);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        return value;
    }
    const std::size_t e = text.find(terminator, d);
    if (e == std::string::npos) {
        position = std::string::npos;
        return {};
    }
    // The position is on the terminator, not behind it, so the next search may still match a key
    // that begins with that character.
    position = e;
    return text.substr(d, e - d);
}

// Walks the keywords from the start line on, counting both types together. With sections at 60 and
// 200 and the end line at 350, n = 2 gives the range 200 to 350, and n = 3 gives an empty range.
// Without a start line or an end line after it, nothing is found.
FoundBlock FindBlock(const std::string& text, int n) {
    const std::size_t q = text.find(START_KEY);
    if (q == std::string::npos || n < 1)
        return {};
    const std::size_t blockEnd = text.find(END_KEY, q);
    if (blockEnd == std::string::npos)
        return {};
    std::size_t position = q;
    for (int index = 1;; ++index) {
        const std::size_t k = NextSection(text, position);
        if (k == std::string::npos || k > blockEnd)
            return {};
        if (index == n) {
            FoundBlock found;
            found.type =
                text.compare(k, STRAIGHT_KEY.size(), STRAIGHT_KEY) == 0 ? STRAIGHT : CYLINDRICAL;
            found.start = k;
            // The last section has no keyword after it within the block, so the end line bounds
            // it; a keyword found beyond the end line is cut off by the same minimum.
            found.end = std::min(NextSection(text, k + NEXT_SECTION_STEP), blockEnd);
            return found;
        }
        position = k + NEXT_SECTION_STEP;
    }
}

// On failure `value` is left untouched, so callers may keep an earlier value in it.
bool ReadNumber(const std::string& text, double& value) {
    const std::string trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    const double read = std::strtod(trimmed.c_str(), &end);
    // The conversion has to consume the whole trimmed text, which refuses "12abc". The finite test
    // refuses "nan", "inf" and overflows such as "1e999".
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(read))
        return false;
    // Only decimal forms: strtod would also take hexadecimal numbers.
    if (trimmed.find_first_of("xXpP") != std::string::npos)
        return false;
    value = read;
    return true;
}

} // namespace generatecut

CGenerateCutModel::CGenerateCutModel(CKORVEXDoc* document, int block, int mode)
    : mode(mode), block(block), document(document) {}

std::string CGenerateCutModel::StartLine(double x, double y, int angle) {
    char line[160];
    std::snprintf(line, sizeof line, "topview_mixcoord start_left_xy=(%f %f) init_cut_angle=%d", x,
                  y, angle);
    return line;
}

// A start line in the file takes precedence over a point set by SetStartPoint and locks the start
// fields. The block fields keep the state chosen before that, so opening in AddStartPoint mode for
// block 1 with a start line present leaves both groups disabled.
void CGenerateCutModel::Init() {
    std::string text;
    if (document) {
        bool opened = false;
        text = ReadWholeFile(document->GetCutFilePath(), opened);
    }
    fields.leftStraight = fields.rightStraight = false;
    startFieldsEnabled = mode == AddStartPoint && block == 1;
    blockFieldsEnabled = !startFieldsEnabled;

    const std::size_t start = text.find(START_POINT_KEY);
    if (start != std::string::npos) {
        const std::size_t d = start + START_POINT_KEY.size();
        // Each minimum replaces npos by the text size, which keeps the substr calls in range when
        // the line is cut short. "(12.5 -3)" gives 12.5 and -3.
        const std::size_t blank = std::min(text.find(' ', d), text.size());
        startX = LeadingNumber(text.substr(d, blank - d));
        const std::size_t close = std::min(text.find(')', blank), text.size());
        startY = blank < text.size() ? LeadingNumber(text.substr(blank + 1, close - blank - 1)) : 0;
        std::size_t position = 0;
        initAngle = LeadingInteger(ExtractValue(text, " init_cut_angle=", "\n", position));
        startFieldsEnabled = false;
    }
    fields.startX = FieldText(startX);
    fields.startY = FieldText(startY);
    fields.initAngle = std::to_string(initAngle);

    if (mode == ModifyBlock) {
        // When the section is missing, the fields keep the values they had, apart from the start
        // fields and the straight flags set above.
        found = FindBlock(text, block);
        if (!found.Found())
            return;
        if (block > 0)
            fields.cutType = found.type;
        ModifyInit(text.substr(found.start, found.end - found.start));
    }
    if (mode == DeleteLastBlock)
        startFieldsEnabled = blockFieldsEnabled = false;
}

// Reads one section in the order in which SectionText writes it. The position just moves forward,
// which is how the two "to=" searches tell left from right. A missing key leaves the later side
// values at "0" and the entries empty. The total and the shift origin stay as text, so their
// digits go back to the file unchanged.
void CGenerateCutModel::ModifyInit(const std::string& text) {
    std::size_t position = 0;
    if (text.find(STRAIGHT_KEY) != std::string::npos) {
        fields.total = TrimBlanks(ExtractValue(text, "total_distance=", "\n", position));
        fields.leftFrom =
            FieldText(LeadingNumber(ExtractValue(text, "left_side from=", " ", position)));
        fields.leftTo = FieldText(LeadingNumber(ExtractValue(text, "to=", "\n", position)));
        fields.rightFrom =
            FieldText(LeadingNumber(ExtractValue(text, "right_side from=", " ", position)));
        fields.rightTo = FieldText(LeadingNumber(ExtractValue(text, "to=", "\n", position)));
        entries = ReadEntries(text, "cut distance=", position);
    } else if (text.find(CYLINDRICAL_KEY) != std::string::npos) {
        // The angle ends at a blank because shift_origin follows on the same line, whereas
        // total_distance has its line to itself.
        fields.total = TrimBlanks(ExtractValue(text, "total_angle=", " ", position));
        fields.shiftOrigin = TrimBlanks(ExtractValue(text, "shift_origin=", "\n", position));
        ReadCylindricalSide(text, "left_side from=", position, fields.leftFrom, fields.leftTo,
                            fields.leftStraight);
        ReadCylindricalSide(text, "right_side from=", position, fields.rightFrom, fields.rightTo,
                            fields.rightStraight);
        entries = ReadEntries(text, "cut angle=", position);
    }
}

// Values that read are stored even when another field fails. The coordinates go in as a pair, so a
// bad y also keeps the previous x. In AddStartPoint mode OnOK shows the message and carries on
// with these last stored values.
bool CGenerateCutModel::ReadControls(std::string& message) {
    double x = 0, y = 0, angle = 0, ignored = 0;
    const bool startRead = ReadNumber(fields.startX, x) && ReadNumber(fields.startY, y);
    // "45.0" counts as an integer and "45.5" does not. The bound keeps the cast to int below in
    // range.
    const bool angleRead = ReadNumber(fields.initAngle, angle) && angle == std::trunc(angle) &&
                           std::fabs(angle) <= 1000000;
    if (startRead) {
        startX = x;
        startY = y;
    }
    if (angleRead)
        initAngle = static_cast<int>(angle);
    // The message names the first number field that does not read, else the angle.
    const std::pair<const std::string*, std::string> numberFields[] = {
        {&fields.startX, "start_left_xy x"},
        {&fields.startY, "start_left_xy y"},
        {&fields.leftFrom, "left_side from"},
        {&fields.leftTo, "left_side to"},
        {&fields.rightFrom, "right_side from"},
        {&fields.rightTo, "right_side to"},
        {&fields.step, fields.cutType == CYLINDRICAL ? "cut angle" : "cut distance"}};
    std::string unread;
    for (const auto& [text, field] : numberFields)
        if (unread.empty() && !ReadNumber(*text, ignored))
            unread = field;
    if (!unread.empty())
        message = FieldMessage(PLEASE_ENTER_A_NUMBER, unread);
    else if (!angleRead)
        message = FieldMessage(PLEASE_ENTER_AN_INTEGER, "init_cut_angle");
    return unread.empty() && angleRead;
}

bool CGenerateCutModel::AddLine() {
    double value = 0;
    if (!ReadNumber(fields.step, value)) {
        platform::ShowMessage(ENTER_A_NUMBER);
        return false;
    }
    const std::string key = fields.cutType == CYLINDRICAL ? " cut angle=" : " cut distance=";
    // The step is stored as typed, so "2.50" keeps its zero. SectionText trims the leading blank
    // of the key again.
    entries.push_back(key + TrimBlanks(fields.step));
    return true;
}

bool CGenerateCutModel::AddLines() {
    double count = 0;
    if (!ReadNumber(fields.cutCount, count))
        return false;
    // Returns without a message. The count is compared with the entries already listed, although
    // the new cuts are added to those and do not replace them.
    if (!(count > 2) || !(count > static_cast<double>(entries.size())))
        return false;
    // Checked while the count is still a double, so the cast to int below cannot overflow.
    if (count > MAX_CUTS) {
        platform::ShowMessage("The number of cuts is limited to " + std::to_string(MAX_CUTS) + ".");
        return false;
    }
    double total = 0;
    if (!ReadNumber(fields.total, total)) {
        platform::ShowMessage(ENTER_A_NUMBER);
        return false;
    }
    const int c = static_cast<int>(count);
    const std::string key = fields.cutType == CYLINDRICAL ? " cut angle=" : " cut distance=";
    // The two ends, 0 and the total, are left out. A count of 5 over a total of 100 adds 25, 50
    // and 75.
    for (int i = 1; i <= c - 2; ++i) {
        char number[64];
        std::snprintf(number, sizeof number, "%f", i * total / (c - 1));
        entries.push_back(key + number);
    }
    // A fraction is dropped by the cast: 2.5 passes the test above but becomes 2, adds no line and
    // gives false.
    return c > 2;
}

void CGenerateCutModel::DeleteLine(const std::string& listed) {
    const std::string wanted = TrimBlanks(listed);
    // Both sides are trimmed, because entries made by the dialog begin with a blank and those read
    // from the file do not. Of several equal entries one is removed per call.
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const std::string& entry) {
        return strcasecmp(TrimBlanks(entry).c_str(), wanted.c_str()) == 0;
    });
    if (it != entries.end())
        entries.erase(it);
}

// Makes neither the start nor the end line. Every line ends in CR LF, the last one too, so
// whatever follows the splice in OnOK, the next section or the end line, starts on a line of its
// own.
std::string CGenerateCutModel::SectionText() const {
    const auto side = [](const std::string& name, const std::string& from, const std::string& to) {
        return " " + name + " from=" + TrimBlanks(from) + " to=" + TrimBlanks(to);
    };
    std::string text;
    if (fields.cutType == CYLINDRICAL) {
        text = "cylindrical_cut total_angle=" + TrimBlanks(fields.total) +
               " shift_origin=" + TrimBlanks(fields.shiftOrigin) + LINE_END;
        text += side("left_side", fields.leftFrom, fields.leftTo) +
                (fields.leftStraight ? " straight=yes" : " straight=no") + LINE_END;
        text += side("right_side", fields.rightFrom, fields.rightTo) +
                (fields.rightStraight ? " straight=yes" : " straight=no") + LINE_END;
    } else {
        text = "straight_cut total_distance=" + TrimBlanks(fields.total) + LINE_END;
        text += side("left_side", fields.leftFrom, fields.leftTo) + LINE_END;
        text += side("right_side", fields.rightFrom, fields.rightTo) + LINE_END;
    }
    for (const std::string& entry : entries)
        text += TrimBlanks(entry) + LINE_END;
    return text;
}

// Stay keeps the dialog open for a correction or after a refused or failed write. Close is also
// returned, with nothing written, when the end line or the section to modify is no longer in the
// file.
CGenerateCutModel::OkResult CGenerateCutModel::OnOK() {
    std::string message;
    const bool controlsRead = ReadControls(message);
    const bool editsBlock = mode == AddBlock || mode == ModifyBlock;
    if (editsBlock) {
        if (fields.cutType == CYLINDRICAL && TrimBlanks(fields.shiftOrigin).empty()) {
            platform::ShowMessage(ENTER_A_NUMBER);
            return OkResult::Stay;
        }
        if (!controlsRead) {
            platform::ShowMessage(message);
            return OkResult::Stay;
        }
    } else if (!controlsRead) {
        platform::ShowMessage(message);
    }
    if (!document)
        return OkResult::Stay;
    // The start point is followed by a save of the project, and a changed section by a save,
    // a reopening and a cut: unsaved changes go with them only when the user agrees, and
    // otherwise nothing is written.
    const bool savesProject = mode == AddStartPoint || (layerList && mode >= AddBlock);
    if (savesProject && !document->MaySaveFor(CommandName(mode)))
        return OkResult::Stay;

    std::string path = document->GetCutFilePath();
    if (path.empty()) {
        // A Save that was cancelled, or failed and said so, keeps the dialog open.
        if (!document->OnFileSave())
            return OkResult::Stay;
        path = document->GetCutFilePath();
        if (path.empty())
            return OkResult::Stay;
    }
    // The file is written back only as it was read here, and recorded as this window's
    // (CKORVEXDoc::ReplaceProjectFile); a failure is shown with the reason, and the dialog
    // then stays open with what was entered.
    const FileStamp read = StampOf(path);
    // The stamp is taken before the text is read, so a change made between the two is not mistaken
    // for the state that was read.
    bool opened = false;
    std::string text = ReadWholeFile(path, opened);
    const auto writeBack = [&](const std::string& edited) {
        std::string failure;
        if (document->ReplaceProjectFile(path, edited, read, failure))
            return true;
        if (!failure.empty())
            platform::ShowMessage(failure);
        return false;
    };

    if (mode == AddStartPoint) {
        if (text.find(BLOCK_KEY) == std::string::npos) {
            // The path starts within the simulation area, as every cut lies within it.
            float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            document->cutFile.GetXRange(x0, x1);
            document->cutFile.GetYRange(y0, y1);
            if (const std::string problem =
                    PointOutsideAreaProblem("start point", startX, startY, x0, x1, y0, y1);
                !problem.empty()) {
                platform::ShowMessage(FieldMessage(problem, "start_left_xy"));
                return OkResult::Stay;
            }
            const std::string lines =
                StartLine(startX, startY, initAngle) + LINE_END + END_KEY + LINE_END;
            // Without an end_layer line the block goes to the very top of the file; otherwise it
            // goes on the line after the first one.
            std::size_t at = 0;
            const std::size_t layerEnd = text.find("end_layer");
            if (layerEnd != std::string::npos) {
                const std::size_t lineEnd = text.find('\n', layerEnd);
                if (lineEnd == std::string::npos)
                    text += LINE_END;
                // When end_layer stands on an unterminated last line, the line end has just been
                // appended, so the new text size is the start of a fresh line.
                at = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
            }
            text.insert(at, lines);
            // The document takes over the start point after the write has succeeded, so a failed
            // write leaves its cut file settings as they were.
            if (!writeBack(text))
                return OkResult::Stay;
            // The project has a path now, as its file has: a Save carries the block over.
            document->cutFile.SetMixCoord(true);
            document->cutFile.SetMixCoordStart(startX, startY);
            document->SetModifiedFlag();
        } else if (!writeBack(text)) {
            return OkResult::Stay;
        }
    } else if (editsBlock) {
        const std::size_t end = text.find(END_KEY);
        if (end == std::string::npos)
            return OkResult::Close;
        if (mode == ModifyBlock) {
            // Searched again in the text just read, since the offsets found by Init belong to an
            // earlier read and may no longer fit.
            found = FindBlock(text, block);
            if (!found.Found())
                return OkResult::Close;
        }
        // The section's totals are written as they stand: they must be numbers.
        double ignored = 0;
        if (!ReadNumber(fields.total, ignored) ||
            (fields.cutType == CYLINDRICAL && !ReadNumber(fields.shiftOrigin, ignored))) {
            platform::ShowMessage(ENTER_A_NUMBER);
            return OkResult::Stay;
        }
        if (mode == ModifyBlock) {
            text.replace(found.start, found.end - found.start, SectionText());
        } else {
            // Inserting at the end keyword makes the new section the last one of the block.
            text.insert(end, SectionText());
        }
        if (!writeBack(text))
            return OkResult::Stay;
        document->SetModifiedFlag();
    } else if (mode == DeleteLastBlock) {
        const std::size_t end = text.find(END_KEY);
        // The test for 0 keeps end - 1 below from wrapping round to npos.
        if (end == 0 || end == std::string::npos) {
            if (!writeBack(text))
                return OkResult::Stay;
        } else {
            const std::size_t lastStraight = text.rfind(STRAIGHT_KEY, end - 1);
            const std::size_t lastCylindrical = text.rfind(CYLINDRICAL_KEY, end - 1);
            // If just the end line exists, the key is found four characters inside it; the minimum
            // moves the start back to the beginning of that line.
            const std::size_t blockStart = std::min(text.find(BLOCK_KEY), end);
            std::size_t section = std::string::npos;
            // Takes the later of the two keywords. npos has to be excluded by hand, as it would
            // win as the largest value, and so do keywords ahead of the block.
            for (std::size_t candidate : {lastStraight, lastCylindrical})
                if (candidate != std::string::npos && candidate >= blockStart &&
                    (section == std::string::npos || candidate > section))
                    section = candidate;
            // No section is left, so the start and end lines go as well. A block with two sections
            // thus takes three deletions: the second section, the first, then the frame around
            // them.
            if (section == std::string::npos) {
                const std::size_t lineEnd = text.find('\n', end);
                const std::size_t removeEnd =
                    lineEnd == std::string::npos ? text.size() : lineEnd + 1;
                text.erase(blockStart, removeEnd - blockStart);
                // The value is -1, so the test at the end of the method fails and no new cut is
                // made without a block.
                mode = BlockDeleted;
                document->cutFile.SetMixCoord(false);
                document->cutFile.SetMixCoordStart(0, 0);
            } else {
                text.erase(section, end - section);
            }
            document->SetModifiedFlag();
            if (!writeBack(text))
                return OkResult::Stay;
        }
    }
    if (layerList && mode >= AddBlock)
        CutAgainKeepingTheView();
    return OkResult::Close;
}

// The caller makes sure that the document and the layer list are set; the view may be null. The
// zoom and the x and y ranges are copied before the project is reopened and put back after the
// cut, so that neither step decides what the user sees.
void CGenerateCutModel::CutAgainKeepingTheView() {
    CViewTransform kept;
    if (view)
        kept = view->Transform();
    float x0, x1, y0, y1;
    document->cutFile.GetXRange(x0, x1);
    document->cutFile.GetYRange(y0, y1);
    // What was not saved (or not opened again) is not cut.
    if (!document->SaveAndReopen())
        return;
    layerList->SaveAndCut(0);
    document->cutFile.SetXRange(x0, x1);
    document->cutFile.SetYRange(y0, y1);
    if (!view)
        return;
    // The zoom and pan go back before drawing, so the scene is drawn with the kept transform.
    view->RestoreZoomAndPan(kept);
    view->DrawSceneOnce();
    view->Invalidate();
}
