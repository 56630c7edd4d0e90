// The decks the document writes for the process simulator: the skeleton and the full
// quasi-3D deck temp.in, and the reading of a deck's head as process steps.
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/model/string_utils.h"
#include "platform/converter_sets.h"
#include "platform/message_box.h"

#include <cctype>
#include <optional>

using Zentri::Command::C3DInput;
using Zentri::Command::C3DInputList;
using Zentri::Command::CCommandBase;

namespace {

const std::string CRLF = "\r\n";

// A layer name as deck text: blanks, "#", line breaks and the statement separators would
// split a label or start a comment, so each becomes "_".
std::string DeckName(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (std::string(" \t\r\n\v\f,&#=\"[]{}()").find(c) != std::string::npos)
            c = '_';
    return text;
}

// Appends a deck line; line feeds inside it become CR LF.
void AppendLine(std::string& deck, const std::string& line, bool lineEnd = true) {
    for (char c : line) {
        if (c == '\n')
            deck += '\r';
        deck += c;
    }
    if (lineEnd)
        deck += CRLF;
}

// The file name is the mask base, the number and ".msk" joined as they stand: base "chip_mask" and
// number 3 give "chip_mask3.msk". `label` goes into the statement unchecked, so callers pass one
// from GetLayerLabel, whose name part has been through DeckName.
void AppendMaskInclude(std::string& deck, const std::string& maskBase, int number,
                       const std::string& label) {
    AppendLine(deck, "include file=" + maskBase + std::to_string(number) + ".msk");
    AppendLine(deck, "struct outf=" + label + "_mask.str");
}

// The export line gets no line end, so it must stay the last thing appended: text added after this
// call would run into the export statement.
void AppendTail(std::string& deck, const std::string& exportLine) {
    AppendLine(deck, "activation.mode p_doping fraction=1 force.activation=t");
    AppendLine(deck, "activation.mode n_doping fraction=1 force.activation=t");
    AppendLine(deck, exportLine, false);
}

// The cast is needed because isspace is undefined for negative values, which bytes above 0x7f have
// where char is signed.
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A line of blanks alone gives an empty string, which Read3DInputsFromDeck uses as its test for a
// blank line. "\r" counts as a blank, so the empty lines of a CR LF deck pass that test too.
std::string TrimmedLeft(const std::string& line) {
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first]))
        ++first;
    return line.substr(first);
}

} // namespace

// `nameWhenPresent` matters only for a layer that exists without a name: layer 7 then gives "7_"
// when it is true and "7_mask" when false. A layer that does not exist gives "7_mask" either way,
// and one named "poly gate" gives "7_poly_gate".
std::string CKORVEXDoc::GetLayerLabel(int number, bool nameWhenPresent) const {
    const auto layer = editedLayout.layers.find(number);
    const std::string prefix = std::to_string(number) + "_";
    if (layer == editedLayout.layers.end())
        return prefix + "mask";
    if (!nameWhenPresent && layer->second.name.empty())
        return prefix + "mask";
    return prefix + DeckName(layer->second.name);
}

bool CKORVEXDoc::WriteComposedDeck(const std::optional<std::string>& deck) {
    // Nothing to compose (no layers or no project path) counts as success, so callers see false
    // only when a write failed and the user was told.
    if (!deck)
        return true;
    // The deck is a file of the project, put in place as a Save puts it: under the folder's
    // lock, and recorded as written here.
    const std::string path = GetProjectFolder() + TEMP_DECK_NAME;
    StagedFileSet files;
    // The commit is tried only once staging has succeeded; after either failure the staged files
    // are discarded before the message is shown.
    if (!files.Stage(path, *deck) || !files.LockAndCommit()) {
        files.Discard();
        platform::ShowMessage("Can't open file:" + path + " to write\n" + files.FailureReason() +
                              files.PutBackFailures());
        return false;
    }
    RecordPlacedFiles(files);
    return true;
}

bool CKORVEXDoc::WriteTempDeck() {
    return WriteComposedDeck(ComposeTempDeck());
}

// Builds the skeleton: fixed opening statements, then each listed layer's mask include and
// structure output, without the user's steps. Being const, it takes the mask base as it stands,
// where ComposeProcessDeck first fills in an empty one.
std::optional<std::string> CKORVEXDoc::ComposeTempDeck() const {
    if (editedLayout.layers.empty() || path_.empty())
        return std::nullopt;
    std::string folder, name, extension;
    SplitPathName(path_, folder, name, extension);
    std::string deck;
    AppendLine(deck, "mode quasi3d");
    AppendLine(deck, "3d_mesh inf=" + std::string(platform::GEOMETRY_DECK_STEM));
    AppendLine(deck, "#restart file=xxxx.str");
    AppendLine(deck, "init");
    for (int number : GetLayerListNumbers()) {
        const std::string label = GetLayerLabel(number, true);
        AppendLine(deck, "");
        AppendLine(deck, "#" + label);
        AppendMaskInclude(deck, cutFile.GetMaskOutFile(), number, label);
        AppendLine(deck, "struct outf=" + label + ".str");
    }
    AppendTail(deck, "export outf=" + DeckName(name) + ".dvr xpsize=0.001 set.polar.charge=f");
    return deck;
}

bool CKORVEXDoc::WriteProcessDeck() {
    return WriteComposedDeck(ComposeProcessDeck());
}

// Composing can change the document: an empty mask base becomes the project's name and an empty
// step list gets the default steps, and both stay set afterwards. This is why the method is not
// const.
std::optional<std::string> CKORVEXDoc::ComposeProcessDeck() {
    if (path_.empty() || editedLayout.layers.empty())
        return std::nullopt;
    std::string folder, name, extension;
    SplitPathName(path_, folder, name, extension);
    if (cutFile.GetMaskOutFile().empty())
        cutFile.SetMaskOutFile(name);
    if (steps.steps.empty())
        Zentri::Command::AddDefault3DInputs(steps);

    std::string deck;
    for (C3DInput* step : steps.steps) {
        if (step == nullptr)
            continue;
        const std::string text = step->Format(false);
        // The test looks at the whole formatted text, so a step is left out wherever in it either
        // phrase stands. Read3DInputsFromDeck likewise passes over lines that begin with
        // "mater_define ".
        if (text.find("#you may need to define macro") == std::string::npos &&
            text.find("mater_define") == std::string::npos)
            AppendLine(deck, text);
    }
    for (int number : GetLayerListNumbers()) {
        const auto found = editedLayout.layers.find(number);
        if (found == editedLayout.layers.end())
            continue;
        CLayoutLayer& layer = found->second;
        const std::string label = GetLayerLabel(number, false);
        AppendLine(deck, "");
        AppendLine(deck, "#" + label);
        // `beforeMaskStep` places the mask among the layer's own steps: 0 puts the include ahead
        // of them, any other value after them.
        if (layer.steps.beforeMaskStep == 0)
            AppendMaskInclude(deck, cutFile.GetMaskOutFile(), number, label);
        // The layer's "include" and "struct" steps are passed over because this loop's body writes
        // those statements itself; formatting them as well would put them in the deck twice.
        for (C3DInput* step : layer.steps.steps)
            if (step != nullptr && step->GetName() != "include" && step->GetName() != "struct")
                AppendLine(deck, step->Format(false));
        if (layer.steps.beforeMaskStep != 0)
            AppendMaskInclude(deck, cutFile.GetMaskOutFile(), number, label);
        AppendLine(deck, "struct outf=" + label + ".str");
    }
    AppendLine(deck, "");
    AppendLine(deck, "#End of layer");
    AppendTail(deck, "export outf=" + DeckName(name) + ".dvr xpsize=0.001");
    return deck;
}

// Reads the steps before the first layer. MAIN_DECK_NAME means the project's own deck and replaces
// the list's content; any other name is used as a path, and its steps are added after those
// already in the list.
void CKORVEXDoc::Read3DInputsFromDeck(C3DInputList& list, const std::string& deckName) {
    std::string path = deckName;
    if (deckName == MAIN_DECK_NAME) {
        if (editedLayout.layers.empty() || path_.empty())
            return;
        // Cleared before the file is opened, so a main deck that cannot be read leaves the list
        // empty.
        list.Clear();
        path = GetProjectFolder() + MAIN_DECK_NAME;
    }
    bool opened = false;
    const std::string text = ReadWholeFile(path, opened);
    if (!opened)
        return;

    // The text's lines, each with its start offset and whether a line feed ends it.
    struct Line {
        std::size_t start;
        std::string text; // without "\n"
        bool ended;
    };
    // "a\n\nb" becomes {0, "a", ended}, {2, "", ended} and {3, "b", not ended}. A text that ends
    // with a line feed adds no empty last line.
    std::vector<Line> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({start, text.substr(start), false});
            break;
        }
        lines.push_back({start, text.substr(start, end - start), true});
        start = end + 1;
    }
    auto blank = [](const Line& line) { return TrimmedLeft(line.text).empty(); };
    // Where "^\s*" + pattern matches first: the start of the run of blank lines before
    // the first line whose text, leading blanks skipped, fits `fits`.
    auto headEndBefore = [&](auto fits) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!fits(lines[i]))
                continue;
            // Steps back over the blank lines above the match, so that they belong to the layer
            // block and not to the head.
            std::size_t first = i;
            while (first > 0 && blank(lines[first - 1]) && lines[first - 1].ended)
                --first;
            return lines[first].start;
        }
        return std::nullopt;
    };
    const std::string& marker = CKORVEXApp::GetLayerBlockBeginMarker();
    // Fits the marker followed by at least one digit and then only blanks, on a line that a line
    // feed ends.
    auto markerLine = [&](const Line& line) {
        const std::string rest = TrimmedLeft(line.text);
        if (!line.ended || rest.rfind(marker, 0) != 0)
            return false;
        std::size_t digits = marker.size();
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            ++digits;
        return digits > marker.size() && TrimmedLeft(rest.substr(digits)).empty();
    };
    const auto layer1 = editedLayout.layers.find(1);
    const std::string firstLabel =
        layer1 != editedLayout.layers.end() && !layer1->second.name.empty()
            ? "#1_" + layer1->second.name
            : "#1_mask";
    auto labelLine = [&](const Line& line) {
        const std::string rest = TrimmedLeft(line.text);
        const std::string more = "#more commands";
        return (rest.rfind(more, 0) == 0 && rest.size() > more.size() &&
                rest[more.size()] != '\r') ||
               rest.rfind(firstLabel, 0) == 0;
    };
    // The search starts at 8, one past the seven letters of "include" and a separator, so
    // "include.msk" does not fit while "include file=a.msk" does. On a shorter line find simply
    // gives npos.
    auto includeLine = [](const Line& line) {
        const std::string rest = TrimmedLeft(line.text);
        const std::size_t mask = rest.find(".msk", 8);
        return rest.rfind("include", 0) == 0 && mask != std::string::npos &&
               rest.substr(0, mask).find('\r') == std::string::npos;
    };

    // The end of the head is sought in falling order of preference: a layer block marker, a label
    // line, the "init" line, the first mask include. When none is found the whole text is the
    // head.
    std::size_t headEnd = text.size();
    if (auto end = headEndBefore(markerLine)) {
        headEnd = *end;
    } else if (auto end = headEndBefore(labelLine)) {
        headEnd = *end;
    } else {
        bool found = false;
        for (std::size_t i = 0; i < lines.size() && !found; ++i) {
            if (TrimBlanks(lines[i].text) != "init" || !lines[i].ended)
                continue;
            // After the "init" line and the blank lines that follow it.
            std::size_t last = i;
            while (last + 1 < lines.size() && blank(lines[last + 1]) && lines[last + 1].ended)
                ++last;
            // The 1 steps over the line feed, which `text` leaves out. For "init\n\nfoo" the last
            // blank line starts at 5 and is empty, so the head ends at 6, where "foo" begins.
            // Unlike the other cases, the matched line itself stays in the head.
            headEnd = lines[last].start + lines[last].text.size() + 1;
            found = true;
        }
        if (!found)
            if (auto end = headEndBefore(includeLine))
                headEnd = *end;
    }

    for (const Line& line : lines) {
        // The sum is the offset of the line's line feed, so a line counts only when it lies wholly
        // within the head. A last line without a line feed is never taken as a step.
        if (line.start + line.text.size() >= headEnd || !line.ended)
            break;
        const std::string step = TrimBlanks(line.text);
        if (step.rfind("mater_define ", 0) == 0)
            continue;
        list.steps.push_back(Zentri::Command::Create3DInput(step));
    }
}
