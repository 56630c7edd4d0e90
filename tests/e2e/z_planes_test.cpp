// Planes dropped in "Customize z planes" after a real oltrane conversion: the mask decks and
// zmesh.zst then hold the converter's statements of the kept planes, renumbered 1, 2, 3 ...,
// and no statement of a dropped plane nor a taper record across one.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/cut_plane_rules.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

const std::filesystem::path DEMO = std::filesystem::path(FixtureFolder()) / "../examples/demo";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The segment numbers that a dropped set of planes leaves: 0 for a dropped plane.
struct Renumbering {
    std::set<int> dropped;
    int New(int plane) const {
        if (dropped.count(plane))
            return 0;
        int below = 0;
        for (int d : dropped)
            below += d < plane;
        return plane - below;
    }
    bool KeepsPair(int from) const { return New(from) != 0 && New(from + 1) != 0; }
};

// Every match of `pattern` gets its first group's number renumbered; a number that was
// written right-justified in a field of blanks keeps the field's width.
std::string Renumber(const std::string& line, const std::regex& pattern, const Renumbering& r) {
    std::string out;
    std::size_t done = 0;
    for (auto match = std::sregex_iterator(line.begin(), line.end(), pattern);
         match != std::sregex_iterator(); ++match) {
        const auto& field = (*match)[1];
        std::string digits = std::to_string(r.New(std::stoi(Trim(field.str()))));
        if (field.str().front() == ' ')
            digits.insert(0, field.length() - std::min<std::size_t>(digits.size(), field.length()),
                          ' ');
        const std::size_t at = static_cast<std::size_t>(field.first - line.begin());
        out += line.substr(done, at - done) + digits;
        done = at + field.length();
    }
    return out + line.substr(done);
}

const std::regex SEGM(R"((?:^| )segm=(\d+)(?= |$))");
const std::regex ZSEG(R"(zseg_num=(\d+))");
const std::regex FROM(R"(from_segment=( *\d+))");
const std::regex LABEL(R"(_segm(\d+))");
const std::regex MESH(R"(mesh_inf=f(\d+)\.msh)");

int FirstNumber(const std::string& line, const std::regex& pattern) {
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stoi(Trim(match[1].str())) : 0;
}

// What a deck of the converter holds for the kept planes: the lines before the first
// segment statement (the insert rings), then the kept segments' blocks, each closed by a
// line holding one blank.
std::string ExpectedDeck(const std::string& deck, const Renumbering& r) {
    std::vector<std::string> out;
    int segment = 0;
    for (const std::string& line : Lines(deck)) {
        if (const int number = FirstNumber(line, SEGM))
            segment = number;
        if (segment == 0 || r.New(segment) != 0)
            out.push_back(Renumber(line, SEGM, r));
    }
    return Joined(out);
}

// zmesh.zst for the kept planes: the z_structure entries and load_mesh lines of the kept
// planes, and the taper records between two kept neighbours, renumbered.
std::string ExpectedZMesh(const std::string& zmesh, const Renumbering& r) {
    const std::vector<std::string> lines = Lines(zmesh);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size();) {
        std::vector<std::string> statement = {lines[i++]};
        while (statement.back().ends_with("&&"))
            statement.push_back(lines[i++]);
        const std::string first = statement.front();
        if (first.starts_with("z_structure"))
            statement.push_back(lines[i++]); // the line holding one blank
        bool keep = true;
        if (first.starts_with("taper_"))
            keep = r.KeepsPair(FirstNumber(first, FROM));
        else if (first.starts_with("z_structure") || first.starts_with("load_mesh"))
            keep = r.New(FirstNumber(Joined(statement), ZSEG)) != 0;
        if (!keep)
            continue;
        for (std::string& line : statement)
            for (const std::regex* pattern : {&ZSEG, &FROM, &LABEL, &MESH})
                line = Renumber(line, *pattern, r);
        out.insert(out.end(), statement.begin(), statement.end());
    }
    return Joined(out);
}

// Every segment number that the text names.
std::set<int> SegmentNumbers(const std::string& text) {
    std::set<int> numbers;
    for (const std::string& line : Lines(text))
        for (const std::regex* pattern : {&SEGM, &ZSEG, &FROM, &LABEL, &MESH})
            for (auto match = std::sregex_iterator(line.begin(), line.end(), *pattern);
                 match != std::sregex_iterator(); ++match)
                numbers.insert(std::stoi(Trim((*match)[1].str())));
    return numbers;
}

// Converts the project with oltrane, opens it, switches `dropped` off and presses OK; the
// decks and zmesh.zst must then be the converter's files for the kept planes.
void DropPlanesAfterConversion(const std::filesystem::path& folder, const std::string& cut,
                               const std::vector<std::string>& decks, int planes,
                               const std::set<int>& dropped) {
    SCOPED_TRACE(cut + ", " + std::to_string(dropped.size()) + " planes dropped");
    const auto oltrane = RunProgram("oltrane", {}, folder, cut + "\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    ASSERT_EQ(oltrane.exitCode, 0) << oltrane.output;
    const std::string zmesh = ReadFile(folder / "zmesh.zst");
    ASSERT_EQ(SegmentNumbers(zmesh).size(), static_cast<std::size_t>(planes));
    std::vector<std::string> converted;
    for (const std::string& deck : decks)
        converted.push_back(ReadFile(folder / deck));

    GetTessaryApp().SetProfilePath((folder / "Tessary.ini").string());
    CKORVEXDoc document{GetTessaryApp()};
    GetTessaryApp().SetDocument(&document);
    platform::ScriptedMessages messages;
    ASSERT_TRUE(document.OnOpenDocument((folder / cut).string()));
    CCutLineSet::PlaneMap before;
    document.cutPlanes.MapPlanesByPosition(before);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(planes));
    CZPlaneSwitches switches;
    for (int plane : dropped)
        ASSERT_TRUE(switches.Switch(document.cutPlanes, plane, false));
    ApplyZPlanes(document);

    const Renumbering r{dropped};
    std::set<int> kept;
    for (int plane = 1; plane <= planes - static_cast<int>(dropped.size()); ++plane)
        kept.insert(plane);
    const std::string edited = ReadFile(folder / "zmesh.zst");
    EXPECT_EQ(edited, ExpectedZMesh(zmesh, r));
    EXPECT_EQ(SegmentNumbers(edited), kept);
    for (std::size_t k = 0; k < decks.size(); ++k) {
        const std::string deck = ReadFile(folder / decks[k]);
        EXPECT_NE(deck, converted[k]) << decks[k];
        EXPECT_EQ(deck, ExpectedDeck(converted[k], r)) << decks[k];
        for (int number : SegmentNumbers(deck))
            EXPECT_TRUE(kept.count(number)) << decks[k] << ": " << number;
    }
    // Read back: the kept planes at their old positions, under their new numbers.
    CCutLineSet::PlaneMap after;
    document.cutPlanes.MapPlanesByPosition(after);
    ASSERT_EQ(after.size(), kept.size());
    for (const auto& [plane, entry] : before) {
        if (r.New(plane) != 0) {
            EXPECT_EQ(after.at(r.New(plane)).first, entry.first) << plane;
        }
    }
    EXPECT_TRUE(messages.Texts().empty());
    GetTessaryApp().SetDocument(nullptr);
    GetTessaryApp().SetProfilePath({});
}

} // namespace

TEST(ZPlanesAfterConversion, DemoWithPlanesTwoAndNineDropped) {
    TempFolder folder;
    for (const char* name : {"demo.gds", "demo.cut", "demo_polygon.txt"})
        std::filesystem::copy_file(DEMO / name, folder / name);
    DropPlanesAfterConversion(folder.Path(), "demo.cut",
                              {"demo_mask1.msk", "demo_mask2.msk", "demo_mask3.msk"}, 10, {2, 9});
}

// An inserted etch layer (ring statements ahead of its blocks) and a change-material layer,
// both with tapers between their segments.
TEST(ZPlanesAfterConversion, InsertRingsAndTapersWithEveryKindOfDrop) {
    const std::set<int> cases[] = {{1}, {6}, {3, 4}, {1, 2, 4, 5, 6}};
    for (const std::set<int>& dropped : cases) {
        TempFolder folder;
        WriteFile(folder / "rings.cut",
                  WithCrLf("gdstxt_file rings_polygon.txt\nmask_outfile rings_mask\n"
                           "begin_layer\ninsert 1 p etch silicon\n2 n change_material poly /air\n"
                           "end_layer\nbegin_topview\ncut_dir x\nxrange 0 16\nyrange 0 10\n"
                           "end_topview\nunit_factor 1\nvirtual_zspace 0.1\ntaper_connect\n"
                           "insert_control layer=1 side=in range=0.5 spacing_ratio=1 "
                           "polyline=1\n"));
        WriteFile(folder / "rings_polygon.txt",
                  "polygon 4 1\n2 3\n8 3\n8 7\n2 7\n\npolygon 4 2\n4 1\n12 5\n12 9\n4 9\n\n");
        DropPlanesAfterConversion(folder.Path(), "rings.cut",
                                  {"rings_mask1.msk", "rings_mask2.msk"}, 6, dropped);
        const std::string deck = ReadFile(folder / "rings_mask1.msk");
        EXPECT_TRUE(deck.starts_with("etch dry insert_mesh=layer1_oxy1.msh")) << deck;
    }
}
