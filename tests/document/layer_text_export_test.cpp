// The per-layer text export: file text, file names, refused names and the written files.
#include "app/document/import/layer_text_export.h"

#include "app/document/cutfile/file_choice.h"
#include "platform/message_box.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

CPolyline Polygon(std::initializer_list<std::pair<double, double>> points) {
    CPolyline polygon;
    for (auto [x, y] : points)
        polygon.push_back({x, y});
    return polygon;
}

CLayerMap TwoLayers() {
    CLayerMap layout;
    layout.layers[3].polygons = {Polygon({{0, 0}, {2.5, 0}, {2.5, 1}}), Polygon({{-1, 7}})};
    layout.layers[12].polygons = {Polygon({{1000, 2000}})};
    return layout;
}

TEST(LayerTextExport, FormatsVerticesWithEightBlanksAndAnEmptyLineAfterEachPolygon) {
    const CLayerMap layout = TwoLayers();
    EXPECT_EQ(FormatLayerText(layout.layers.at(3), 1.0f, false),
              "0        0\n2.5        0\n2.5        1\n\n-1        7\n\n");
    EXPECT_EQ(FormatLayerText(layout.layers.at(12), 0.001f, true), "1        -2\n\n");
    EXPECT_EQ(FormatLayerText(CLayoutLayer(), 1.0f, false), "");
    CLayoutLayer fine;
    fine.polygons = {Polygon({{1.23456789, 123456789}})};
    EXPECT_EQ(FormatLayerText(fine, 1.0f, false), "1.23457        1.23457e+08\n\n");
}

TEST(LayerTextExport, NamesAndRefusedNames) {
    EXPECT_EQ(LayerTextFileName("GDS_layer", 12), "GDS_layer12.txt");
    EXPECT_EQ(LayerTextFileName("out.TXT", 12), "out.TXT");
    EXPECT_EQ(LayerTextFileName("a%s", 1), "a%s1.txt");

    const struct {
        std::string name;
        std::size_t layers;
        bool refused;
    } cases[] = {
        {"", 1, true},      {"GDS_layer", 5, false}, {"out.TXT", 1, false}, {"out.txt", 2, true},
        {"sub/x", 1, true}, {".", 1, true},          {"..", 1, true},       {"..x", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!CheckLayerTextName(c.name, c.layers).empty(), c.refused) << c.name;
    EXPECT_EQ(CheckLayerTextName("", 1), "Please type the output filename!");
}

TEST(LayerTextExport, WritesOneFilePerPresentLayerAndReportsUncreatableFiles) {
    testsupport::TempFolder folder;
    const CLayerMap layout = TwoLayers();
    LayerTextExport request;
    request.layers = {3, 12, 40};
    request.folder = folder.Path().string();
    // An old file is replaced whole; layer 40 is not in the layout and gives no file.
    testsupport::WriteFile(folder / "GDS_layer3.txt", std::string(500, 'x'));
    EXPECT_TRUE(WriteLayerTexts(layout, request).empty());
    EXPECT_EQ(testsupport::ReadFile(folder / "GDS_layer3.txt"),
              FormatLayerText(layout.layers.at(3), 1.0f, false));
    EXPECT_EQ(testsupport::ReadFile(folder / "GDS_layer12.txt"), "1000        2000\n\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "GDS_layer40.txt"));

    // A folder in place of one file: that path is reported, the other file is still written.
    std::filesystem::remove(folder / "GDS_layer3.txt");
    std::filesystem::create_directory(folder / "GDS_layer3.txt");
    std::filesystem::remove(folder / "GDS_layer12.txt");
    const auto failed = WriteLayerTexts(layout, request);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, (folder / "GDS_layer3.txt").string());
    EXPECT_EQ(failed[0].second, "it is a folder");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "GDS_layer12.txt"));

    // A missing folder: every file is reported.
    request.folder = (folder / "missing").string();
    EXPECT_EQ(WriteLayerTexts(layout, request).size(), 2u);
    // No folder: nothing is written or reported.
    request.folder.clear();
    EXPECT_TRUE(WriteLayerTexts(layout, request).empty());
}

} // namespace

namespace {

TEST(LayerTextExport, OkFlowRefusesNamesAsksForAFolderAndReportsFailures) {
    testsupport::TempFolder folder;
    const CLayerMap layout = TwoLayers();
    LayerTextExport request;
    request.layers = {3, 12};

    { // A ".txt" name for two layers: refused, nothing asked or written, the dialog stays.
        platform::ScriptedMessages messages;
        ScriptedFileChoices choices({folder.Text()});
        request.baseName = "out.txt";
        EXPECT_FALSE(RunLayerTextExport(layout, request, false, ""));
        EXPECT_EQ(messages.Texts().size(), 1u);
        EXPECT_TRUE(choices.Requests().empty());
        request.baseName = "GDS_layer";
    }
    { // The picked folder gets the files.
        platform::ScriptedMessages messages;
        ScriptedFileChoices choices({folder.Text()});
        EXPECT_TRUE(RunLayerTextExport(layout, request, false, ""));
        ASSERT_EQ(choices.Requests().size(), 1u);
        EXPECT_EQ(choices.Requests()[0].kind, FileChoiceKind::Folder);
        EXPECT_EQ(choices.Requests()[0].title, "Please Pick a Directory");
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_TRUE(std::filesystem::exists(folder / "GDS_layer3.txt"));
        EXPECT_TRUE(std::filesystem::exists(folder / "GDS_layer12.txt"));
    }
    { // Cancelled picker: the message, nothing written, the dialog closes.
        platform::ScriptedMessages messages;
        ScriptedFileChoices choices;
        request.baseName = "other";
        EXPECT_TRUE(RunLayerTextExport(layout, request, false, ""));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please select output path first!"});
        EXPECT_FALSE(std::filesystem::exists(folder / "other3.txt"));
    }
    { // Project folder with a folder in place of a file: reported.
        platform::ScriptedMessages messages;
        std::filesystem::create_directory(folder / "other12.txt");
        EXPECT_TRUE(RunLayerTextExport(layout, request, true, folder.Text()));
        EXPECT_TRUE(std::filesystem::exists(folder / "other3.txt"));
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Can't create the file " + folder.Text() +
                                           "other12.txt!\nit is a folder"});
    }
}

} // namespace
