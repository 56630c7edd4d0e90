// A project's polygon text is its own: a merged import, the view switches and a new
// project never make the project name, and then overwrite, another file.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "document_fixture.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string OTHER_LAYOUT = "polygon, 4, 7\n10 0\n11 0\n11 1\n10 1\n\n";

TEST_F(DocumentTest, MergedImportsAndViewSwitchesKeepTheProjectsPolygonText) {
    // Another project in the same folder, and a GDSII file trovik converts into third_polygon.txt.
    WriteFile(Project("other.cut"), "gdstxt_file other_polygon.txt\r\n");
    WriteFile(Project("other_polygon.txt"), OTHER_LAYOUT);
    WriteFile(Project("third.gds"), "gds");
    WriteProgram("trovik", "cat \"$(dirname \"$1\")/other_polygon.txt\" > \"$3\"\n");
    const struct {
        int command;
        std::string chosen, imported;
    } imports[] = {{ID_IMPORT_GDS_TXT_DATA, "other_polygon.txt", "other_polygon.txt"},
                   {ID_IMPORT_GDSII_DATA, "third.gds", "third_polygon.txt"}};
    for (const auto& import : imports) {
        SCOPED_TRACE(import.chosen);
        std::filesystem::remove(Project("third_polygon.txt"));
        document->OnNewDocument();
        MakeTwoLayerProject();
        {
            ScriptedFileChoices choice({Project(import.chosen)});
            CInitialImportAnswers dialog;
            document->OnImportCommand(import.command, dialog); // merged: the default Yes
        }
        ASSERT_EQ(document->editedLayout.layers.count(7), 1u);
        const std::string imported = ReadProject(import.imported);

        document->OnProcessedView();
        document->OnPreviewView();
        EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
        ASSERT_TRUE(document->OnFileSave());
        EXPECT_EQ(ReadProject(import.imported), imported);
        EXPECT_EQ(ReadProject("other_polygon.txt"), OTHER_LAYOUT);
        EXPECT_NE(ReadProject("chip.cut").find("gdstxt_file chip_polygon.txt\r\n"),
                  std::string::npos);
        // The project's own file holds the merged layout.
        EXPECT_NE(ReadProject("chip_polygon.txt").find(", 7"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(Project("PWN")));
}

TEST_F(DocumentTest, ViewSwitchesInANewProjectShowAndNameNothingOfTheLastOne) {
    MakeTwoLayerProject();
    const std::string chip = ReadProject("chip_polygon.txt");
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    document->OnNewDocument();
    document->OnPreviewView();
    EXPECT_TRUE(document->editedLayout.layers.empty());
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "");
    document->OnProcessedView();
    document->OnPreviewView();
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "");

    // A name the user gave the polygon text stays through the views as well.
    MakeTwoLayerProject();
    document->cutFile.SetGdsTxtFile("mine.txt");
    document->OnProcessedView();
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "mine.txt");
    document->OnPreviewView();
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "mine.txt");
    EXPECT_EQ(ReadProject("chip_polygon.txt"), chip);
}

// Both views save into the project's one polygon text: what a save in either view kept
// is what the other view shows after the switch, and what the next Open shows.
TEST_F(DocumentTest, WhatASaveInEitherViewKeptIsWhatTheNextOpenShows) {
    MakeTwoLayerProject();
    CPolyline second;
    for (auto [x, y] : {std::pair{5.0, 0.0}, {6.0, 0.0}, {6.0, 1.0}})
        second.emplace_back(x, y);
    document->editedLayout.layers.at(1).AddPolygon(second);
    document->RecordChange();
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    auto polygonsOfLayer1 = [this] { return document->editedLayout.layers.at(1).polygons.size(); };

    for (const bool startInProcessedView : {true, false}) {
        SCOPED_TRACE(startInProcessedView ? "processed view first" : "preview view first");
        auto first = [&] {
            startInProcessedView ? document->OnProcessedView() : document->OnPreviewView();
        };
        auto other = [&] {
            startInProcessedView ? document->OnPreviewView() : document->OnProcessedView();
        };
        first();
        const std::size_t before = polygonsOfLayer1();
        document->editedLayout.layers.at(1).polygons.pop_back();
        document->RecordChange();
        ASSERT_TRUE(document->OnFileSave());
        other();
        EXPECT_EQ(polygonsOfLayer1(), before - 1);
        ASSERT_TRUE(document->OnFileSave());
        EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        EXPECT_EQ(polygonsOfLayer1(), before - 1);
        // Back to two polygons for the second round.
        if (startInProcessedView) {
            document->editedLayout.layers.at(1).AddPolygon(second);
            document->RecordChange();
            ASSERT_TRUE(document->OnFileSave());
        }
    }
}

} // namespace
