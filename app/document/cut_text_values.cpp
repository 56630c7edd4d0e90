/*
 * Finds the first line of a project text whose values would be refused and turns it into a message
 * with the setting to change. FindCutTextProblem runs one TextJudge, which pulls lines from a
 * forward-only cursor and sorts them by the keyword they start with. Block handlers and continued
 * statements take further lines from that same cursor, so Run resumes after whatever they
 * consumed. Statements are split into Words and then judged by fixed position or by key, using the
 * table in KeyedStatements. A refusal travels back as a filled optional or a non-empty reason, and
 * the first one ends the walk.
 */
#include "app/document/cut_text_values.h"

#include "platform/control_values.h"
#include "platform/line_words.h"
#include "platform/list_values.h"

#include <type_traits>
#include <vector>

namespace {

// The converter's lines and words: 888 characters a line, 68 a word, 299 words a statement.
constexpr int LINE_LENGTH = 888;
constexpr int WORD_LENGTH = 68;
constexpr int WORD_LIMIT = 299;

// The lines of the text as the converter reads them: up to each "\n", one trailing "\r"
// dropped, of which it looks at the first LINE_LENGTH characters.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    // Must be called once before the first line can be read. A newline at the very end opens no
    // further line: "a\n\nb\n" gives three lines, the second empty, numbered 1 to 3.
    bool Next() {
        if (next_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', next_);
        if (end == std::string_view::npos)
            end = text_.size();
        line_ = text_.substr(next_, end - next_);
        if (!line_.empty() && line_.back() == '\r')
            line_.remove_suffix(1);
        // Steps over the newline. With no newline left this lands one past the end of the text,
        // which the test at the top takes as finished.
        next_ = end + 1;
        ++number_;
        return true;
    }
    std::string_view Whole() const { return line_; }
    std::string_view Line() const { return line_.substr(0, LINE_LENGTH); }
    long Number() const { return number_; }

private:
    std::string_view text_;
    std::size_t next_ = 0;
    std::string_view line_;
    long number_ = 0;
};

// Compares a prefix, not a word: "mask_thickness" also starts with "mask_thick". A line shorter
// than the keyword never matches, since substr then returns the shorter text.
bool StartsWith(std::string_view line, std::string_view keyword) {
    return line.substr(0, keyword.size()) == keyword;
}

// The line, blanks after it aside, is `text`.
bool LineIs(std::string_view line, std::string_view text) {
    const std::size_t end = line.find_last_not_of(' ');
    return line.substr(0, end == std::string_view::npos ? 0 : end + 1) == text;
}

// A statement's words from index 1, as the converter's word table holds them.
struct Words {
    // The empty entry fills index 0, so the keyword is word 1 and its first value word 2.
    std::vector<std::string> words{""};
    bool continuation = false;
    std::string stop; // why a line of it could not be split

    std::size_t Count() const { return words.size() - 1; }
    // Past the end this gives an empty word, so callers may look one word ahead without checking
    // Count first.
    const std::string& operator[](std::size_t i) const {
        static const std::string none;
        return i < words.size() ? words[i] : none;
    }
    // Adds the words of `line`; a blank line adds none and leaves `continuation` as it was.
    void Add(std::string_view line) {
        // The limit passed is the room left in the statement: after a first line of 120 words, a
        // continuation line may bring 179.
        const platform::LineWords split =
            platform::SplitLineWords(line, LINE_LENGTH, WORD_LENGTH, WORD_LIMIT - int(Count()));
        if (split.blank)
            return;
        switch (split.stop) {
        case platform::LineWords::Stop::None:
            break;
        case platform::LineWords::Stop::TooManyWords:
            stop = "it has more than " + std::to_string(WORD_LIMIT) + " words";
            return;
        case platform::LineWords::Stop::TooLong:
            stop = "a word runs past its " + std::to_string(LINE_LENGTH) + " characters";
            return;
        case platform::LineWords::Stop::ContinuationWithoutBlank:
            stop = "\"&&\" must follow a blank";
            return;
        }
        words.insert(words.end(), split.words.begin(), split.words.end());
        continuation = split.continuation;
    }
};

// Why the converter refuses word `i` of `words` as a `Number` (a real or an integer, with
// `rule` on its value); "" when it takes it.
template <typename Number>
std::string NumberRefusal(const Words& words, std::size_t i,
                          std::string (*rule)(Number) = nullptr) {
    // The message is built from the word before the gap, which for a keyed value is its key.
    // Callers pass an i of at least 2, so i - 1 never falls below the keyword's place.
    if (i > words.Count())
        return platform::MissingValueRefusal(words[i - 1]);
    constexpr bool integer = std::is_integral_v<Number>;
    Number value{};
    bool read = false;
    if constexpr (integer)
        read = platform::ReadListInteger(words[i], value);
    else
        read = platform::ReadListReal(words[i], value);
    if (!read)
        return platform::NotANumberRefusal(words[i], integer);
    return rule != nullptr ? rule(value) : std::string();
}

// Why the converter refuses word `i` of `words` as a text that must be there; "" when it
// takes it.
std::string TextRefusal(const Words& words, std::size_t i) {
    return i > words.Count() ? platform::MissingValueRefusal(words[i - 1]) : std::string();
}

enum class Kind { Real, Integer, Text, InOrOut };

// The value that follows the word `key` wherever it stands after the keyword.
struct KeyedValue {
    std::string_view key;
    Kind kind;
    std::string (*realRule)(double) = nullptr;
    std::string (*integerRule)(int) = nullptr;
};

// The top-level statements whose values follow their keys.
struct KeyedStatement {
    std::string_view keyword;
    std::optional<CutFileSetting> setting;
    std::vector<KeyedValue> values;
    bool continued = false; // gathers the lines that " &&" continues it on
};

const std::vector<KeyedStatement>& KeyedStatements() {
    using platform::LayerNumberRefusal;
    // Shared by etch_control and change_material_control. Its layer may be any integer, whereas
    // the layers of insert_control, shared_side and same_polygon also pass through
    // LayerNumberRefusal.
    static const std::vector<KeyedValue> slot = {{"layer", Kind::Integer}, {"mater", Kind::Text},
                                                 {"depth", Kind::Real},    {"dopant", Kind::Text},
                                                 {"angle", Kind::Real},    {"conc", Kind::Real}};
    static const std::vector<KeyedValue> ratio = {
        {"small_size", Kind::Real, platform::SmallSizeRefusal}};
    static const std::vector<KeyedValue> design = {{"dense_loc", Kind::Real}};
    // Statement takes the first entry whose keyword begins the line, so a keyword that is a prefix
    // of a later one would hide it; at present none is. The rules are plain function pointers, so
    // a lambda used here must capture nothing.
    static const std::vector<KeyedStatement> statements = {
        {"substrate",
         CutFileSetting::Substrate,
         {{"thick", Kind::Real},
          {"hori_mesh", Kind::Integer, nullptr,
           [](int count) { return platform::MeshCountRefusal("hori_mesh", count); }},
          {"vert_mesh", Kind::Integer, nullptr,
           [](int count) { return platform::MeshCountRefusal("vert_mesh", count); }},
          {"mater", Kind::Text}}},
        {"hori_mesh_ratio", CutFileSetting::Substrate, ratio},
        {"vert_mesh_ratio", CutFileSetting::Substrate, ratio},
        {"hori_mesh_design", CutFileSetting::Substrate, design},
        {"vert_mesh_design", CutFileSetting::Substrate, design},
        {"eliminate_mesh", std::nullopt, {{"below", Kind::Real}}},
        {"etch_control", std::nullopt, slot},
        {"change_material_control", std::nullopt, slot},
        {"insert_control",
         std::nullopt,
         {{"layer", Kind::Integer, nullptr, LayerNumberRefusal},
          {"side", Kind::InOrOut},
          {"range", Kind::Real},
          {"spacing_ratio", Kind::Real},
          {"polyline", Kind::Integer, nullptr, platform::PolylineRefusal}},
         true},
        {"shared_side",
         std::nullopt,
         {{"layer", Kind::Integer, nullptr, LayerNumberRefusal},
          {"polygon", Kind::Integer},
          {"side", Kind::Integer},
          {"tag", Kind::Text}}},
        {"same_polygon",
         std::nullopt,
         {{"layer", Kind::Integer, nullptr, LayerNumberRefusal},
          {"polygon", Kind::Integer},
          {"tag", Kind::Text}}},
        {"insert_mesh_ring", std::nullopt, {{"method", Kind::Text}}},
    };
    return statements;
}

std::string KeyedRefusal(const KeyedStatement& statement, const Words& words) {
    // Starts after the keyword and tries each word against the keys, so their order is free, a
    // repeated key is judged again and unknown words are passed over. For the words substrate,
    // thick, 5, hori_mesh, 0 the scan reads 5 as a real at i = 2, then hands 0 to MeshCountRefusal
    // at i = 4, which refuses counts below 1.
    for (std::size_t i = 2; i <= words.Count(); ++i)
        for (const KeyedValue& value : statement.values) {
            if (words[i] != value.key)
                continue;
            std::string refusal;
            switch (value.kind) {
            case Kind::Real:
                refusal = NumberRefusal<double>(words, i + 1, value.realRule);
                break;
            case Kind::Integer:
                refusal = NumberRefusal<int>(words, i + 1, value.integerRule);
                break;
            case Kind::Text:
                refusal = TextRefusal(words, i + 1);
                break;
            case Kind::InOrOut:
                // A missing value arrives as the empty word and is refused here too, so no
                // separate check for presence is needed.
                if (words[i + 1] != "in" && words[i + 1] != "out")
                    refusal = "side must be in or out, not \"" + words[i + 1] + "\"";
                break;
            }
            if (!refusal.empty())
                return refusal;
        }
    return {};
}

// The values that stand at fixed places after the keyword.
std::string PlacedRefusal(std::string_view keyword, const Words& words) {
    if (keyword == "unit_factor")
        return NumberRefusal<double>(words, 2);
    if (keyword == "virtual_zspace")
        return NumberRefusal<double>(words, 2, platform::VirtualZSpaceRefusal);
    // mask_thick: the global thickness, or one layer's after "layer".
    if (std::string refusal = NumberRefusal<double>(words, 2);
        !refusal.empty() || words.Count() == 2)
        return refusal;
    // Reached with three words or more. For mask_thick, 0.5, layer, 3 the thickness is word 2 and
    // the layer number word 4; with nothing after layer, NumberRefusal reports the missing value.
    if (words[3] != "layer")
        return "mask_thick gives a thickness alone, or with layer=<number>";
    return NumberRefusal<int>(words, 4);
}

struct Refusal {
    long line;
    std::string text; // the line as it stands
    std::optional<CutFileSetting> setting;
    std::string why;
};

class TextJudge {
public:
    explicit TextJudge(std::string_view text) : lines_(text) {}

    std::optional<Refusal> Run() {
        while (lines_.Next()) {
            const std::string_view line = lines_.Line();
            // The marks of the project data begin with '#', so they are passed over like comments.
            // A line that starts with a blank stays in, but matches no keyword below.
            if (line.empty() || line[0] == '#' || line[0] == '$')
                continue;
            std::optional<Refusal> found;
            // Blocks are recognised first, and their handlers read up to the closing line, so what
            // stands inside is never taken for a top-level statement.
            if (StartsWith(line, "begin_layer"))
                found = SkipBlock("begin_layer", "end_layer", true);
            else if (StartsWith(line, "topview_mixcoord"))
                found = SkipBlock("topview_mixcoord", "end_topview_mixcoord", false);
            else if (StartsWith(line, "begin_topview"))
                found = TopView();
            else
                found = Statement(line);
            if (found)
                return found;
        }
        return std::nullopt;
    }

private:
    // Describes the line the cursor is on now, so a handler that may have to blame its opening
    // line must call this before it reads on.
    Refusal Here(std::optional<CutFileSetting> setting, std::string why) const {
        return {lines_.Number(), std::string(lines_.Whole()), setting, std::move(why)};
    }

    std::optional<Refusal> Statement(std::string_view line) {
        for (const std::string_view keyword : {"unit_factor", "virtual_zspace", "mask_thick"})
            if (StartsWith(line, keyword)) {
                Words words;
                words.Add(line);
                std::string why = words.stop.empty() ? PlacedRefusal(keyword, words) : words.stop;
                if (why.empty())
                    return std::nullopt;
                // The sheet sets virtual_zspace and the global mask thickness; the unit factor
                // comes with the layout, and a layer's thickness with the layer.
                const bool onSheet =
                    keyword == "virtual_zspace" || (keyword == "mask_thick" && words.Count() <= 2);
                return Here(onSheet ? std::optional(CutFileSetting::Others) : std::nullopt,
                            std::move(why));
            }
        // The retired statement stops every run.
        if (StartsWith(line, "etch_depth"))
            return Here(std::nullopt,
                        "etch_depth is outdated: etch_control depth= takes its place");
        for (const KeyedStatement& statement : KeyedStatements())
            if (StartsWith(line, statement.keyword))
                return Keyed(statement, line);
        return std::nullopt;
    }

    std::optional<Refusal> Keyed(const KeyedStatement& statement, std::string_view line) {
        const Refusal first = Here(statement.setting, {});
        Words words;
        words.Add(line);
        // A blank line leaves the continuation set and reading goes on; the first line that does
        // not continue, or cannot be split, ends the gathering.
        while (statement.continued && words.continuation && words.stop.empty()) {
            if (!lines_.Next()) {
                Refusal ended = first;
                ended.why = "the file ends where the statement continues (\"&&\")";
                return ended;
            }
            words.Add(lines_.Line());
        }
        if (!words.stop.empty())
            return Here(statement.setting, words.stop);
        std::string why = KeyedRefusal(statement, words);
        if (why.empty())
            return std::nullopt;
        Refusal refusal = first;
        refusal.why = std::move(why);
        return refusal;
    }

    // The cut direction, the x range and the y range by position, then added cuts up to
    // end_topview.
    std::optional<Refusal> TopView() {
        const Refusal opening = Here(CutFileSetting::Area, {});
        // The count covers the lines after begin_topview, blank and comment lines included, so the
        // direction and both ranges must follow directly.
        for (int place = 1;; ++place) {
            if (!lines_.Next()) {
                Refusal unclosed = opening;
                unclosed.why = "the begin_topview block has no end_topview line";
                return unclosed;
            }
            const std::string_view line = lines_.Line();
            // Until the three fixed lines are through, a closing line is not looked for and is
            // judged by its place.
            if (place > 3 && StartsWith(line, "end_topview"))
                return std::nullopt;
            if (place <= 3) {
                Words words;
                words.Add(line);
                std::string why = words.stop;
                // Words 2 and 3 are the ends of the range; for xrange, 0, abc the loop stops after
                // i = 3 with a reason. The direction line is split, but its value is not judged.
                for (std::size_t i = 2; place > 1 && i <= 3 && why.empty(); ++i)
                    why = NumberRefusal<double>(words, i);
                if (!why.empty())
                    return Here(place == 1 ? CutFileSetting::AddCuts : CutFileSetting::Area,
                                std::move(why));
            } else if (place > 3 && StartsWith(line, "add_cut")) {
                Words words;
                words.Add(line);
                if (std::string why =
                        words.stop.empty() ? NumberRefusal<double>(words, 2) : words.stop;
                    !why.empty())
                    return Here(CutFileSetting::AddCuts, std::move(why));
            }
        }
    }

    // The lines of a block the converter reads on its own, up to its closing line (a layer
    // line may begin with "insert").
    std::optional<Refusal> SkipBlock(std::string_view block, std::string_view closing,
                                     bool insertLines) {
        const Refusal opening = Here(std::nullopt, {});
        while (lines_.Next()) {
            std::string_view line = lines_.Line();
            // With the prefix removed, "insertend_layer" closes the block just as "end_layer"
            // does; 6 is the length of "insert".
            if (insertLines && StartsWith(line, "insert"))
                line.remove_prefix(6);
            if (LineIs(line, closing))
                return std::nullopt;
        }
        Refusal unclosed = opening;
        unclosed.why =
            "the " + std::string(block) + " block has no " + std::string(closing) + " line";
        return unclosed;
    }

    Lines lines_;
};

// A line as a message quotes it: at most 80 characters.
std::string Quoted(const std::string& line) {
    constexpr std::size_t shown = 80;
    return "\"" + (line.size() > shown ? line.substr(0, shown) + "..." : line) + "\"";
}

} // namespace

// The reason is set into a sentence that gets its full stop here, so a reason should come without
// one.
std::optional<ConversionValueProblem> FindCutTextProblem(std::string_view text,
                                                         const std::string& fileName) {
    const std::optional<Refusal> refusal = TextJudge(text).Run();
    if (!refusal)
        return std::nullopt;
    return ConversionValueProblem{refusal->setting, "The converter would stop at line " +
                                                        std::to_string(refusal->line) + " of " +
                                                        fileName + ", " + Quoted(refusal->text) +
                                                        ": " + refusal->why + "."};
}
