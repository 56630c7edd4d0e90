/*
 * Runs the document's import commands, and the opening of a saved project, on real files in the
 * fixture's scratch folder, then checks the layers, the messages and what is left on disk. Two
 * tests copy the built trovik into the program folder, one puts a shell script in its place, and
 * the last two run with no converter there. File choices are scripted before the command that uses
 * them, and messages collect in the fixture's recorder.
 */
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "app/document/workflow/converter_results.h"
#include "app/geometry/gds_writer.h"
#include "document_fixture.h"

using platform::IDYES;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string OUTLINE_WITH_HOLE = "polygon, 4, 1\n0 0\n10 0\n10 10\n0 10\n\n"
                                      "polygon, 4, 1\n2 2\n4 2\n4 4\n2 4\n\n"
                                      "polygon, 4, 6\n0 0\n4 0\n4 2.5\n0 2.5\n\n";

TEST_F(DocumentTest, GdsiiFileConvertedByTheRealTrovikImportsEndToEnd) {
    // SetUp made this the application's program folder, so the copy stands where an installed
    // converter would.
    std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik", programFolder + "trovik");
    // Quotes and spaces in the name, on top of the hostile folder name, must still reach the
    // converter as one argument.
    const std::string gds = Project("my \"chip\" v1.gds");
    WriteFile(gds, gdsii::BuildGdsStream("polygon, 4, 6\n0 0\n4 0\n4 2.5\n0 2.5\n\n"));
    ScriptedFileChoices choice({gds});
    CInitialImportAnswers dialog;
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    // Stops here if layer 6 is missing, since at(6) below would throw, and prints the converted
    // text to show why.
    ASSERT_EQ(document->editedLayout.layers.count(6), 1u)
        << ReadFile(Project("my \"chip\" v1_polygon.txt"));
    const CPolyline& polygon = document->editedLayout.layers.at(6).polygons.at(0);
    ASSERT_EQ(polygon.size(), 4u);
    // GDSII stores coordinates as integers in database units, so the values are compared with a
    // tolerance after the round trip.
    EXPECT_NEAR(polygon[2].x, 4.0, 1e-6);
    EXPECT_NEAR(polygon[2].y, 2.5, 1e-6);
    EXPECT_EQ(choice.Requests().at(0).filter, "GDSII file(*.gds)|*.gds||");
    // The flag must be down again after the command, or later polygon blocks would still go to the
    // imported layout.
    EXPECT_FALSE(document->importTarget);
    EXPECT_TRUE(document->gdsImport);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->cutFile.GetUnitFactor(), 1.0f);
    EXPECT_TRUE(document->CanUndo());
}

TEST_F(DocumentTest, ATruncatedGdsiiFileIsRefusedWithTrovikReason) {
    std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik", programFolder + "trovik");
    const std::string stream = gdsii::BuildGdsStream("polygon, 4, 6\n0 0\n4 0\n4 2.5\n0 2.5\n\n");
    const std::string gds = Project("cut off.gds");
    // Half the stream lacks at least the closing library record, wherever the cut falls.
    WriteFile(gds, stream.substr(0, stream.size() / 2));
    ScriptedFileChoices choice({gds});
    CInitialImportAnswers dialog;
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    EXPECT_TRUE(document->editedLayout.layers.empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string message = messages.Texts()[0];
    // trovik ran, and logged, where only this import looks: nothing is left beside the file.
    EXPECT_TRUE(message.starts_with("trovik wrote no polygon text cut off_polygon.txt; nothing is "
                                    "imported!\n\nThe last lines of "))
        << message;
    EXPECT_NE(message.find("/trovik.log:\n"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(Project("trovik.log")));
    EXPECT_FALSE(std::filesystem::exists(Project("cut off_polygon.txt")));
    // Different first and last positions mean that the name occurs at least twice, so it is not
    // only in the opening sentence.
    EXPECT_NE(message.find("cut off"), message.rfind("cut off")) << message;
    EXPECT_NE(message.find("byte"), std::string::npos) << message;
}

TEST_F(DocumentTest, StandInTrovikWithAnUnlabelledHoleAndExistingBackups) {
    // The stand-in records its arguments and writes the polygon text it is asked for.
    WriteProgram("trovik", "printf '%s|' \"$@\" > \"$0.args\"\n"
                           "cat \"$(dirname \"$1\")/source.txt\" > \"$3\"\n");
    // The script reads this file from the folder of its first argument, the GDSII file, and copies
    // it to its third, the output name.
    WriteFile(Project("source.txt"), OUTLINE_WITH_HOLE);
    const std::string gds = Project("a b'c.gds");
    WriteFile(gds, "gds");
    // With number 1 taken, the backup made by this import has to become backup2 and leave this one
    // alone.
    WriteFile(Project("backup1_a b'c_polygon.txt"), "1");
    CInitialImportAnswers dialog;
    ScriptedFileChoices choice({gds});
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    // The input is a full path but the output is a bare name, so the converter's working directory
    // decides where the text lands.
    EXPECT_EQ(ReadFile(programFolder + "trovik.args"), gds + "|-o|a b'c_polygon.txt|");
    ASSERT_EQ(document->editedLayout.layers.at(1).polygons.size(), 2u);
    // The inner square was recognised as a hole by the import itself.
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons[1].isHole, 1);
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "_polygon.txt");
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_NE(messages.Texts().back().find("backup2_a b'c_polygon.txt"), std::string::npos);
    // The backup keeps the text as the converter wrote it, while the file in place is rewritten
    // with the hole marked.
    EXPECT_EQ(ReadProject("backup2_a b'c_polygon.txt"), OUTLINE_WITH_HOLE);
    EXPECT_NE(ReadProject("a b'c_polygon.txt").find("-hole"), std::string::npos);
    EXPECT_EQ(document->GetPathName(), gds);
    // A shell expanding the folder name would run its touch command and could leave this file.
    EXPECT_FALSE(std::filesystem::exists(Project("PWN")));
}

TEST_F(DocumentTest, AKilobyteOfCircleCommentsImportsAndOpensInProportion) {
    // Headers that ask for a circle of 2^20 vertices, alone and over a triangle, to 1 KB.
    std::string text;
    std::size_t triangles = 0;
    // Each pass adds about 120 characters, so nine passes reach 1 KB. They ask for 18 circles of
    // 2^20 vertices but list only 27 real ones. Steps of 10 in x keep the triangles apart.
    while (text.size() < 1024) {
        const std::string x = std::to_string(10 * triangles);
        text += "polygon, 1048576, 1, #The Cricle Parameter 5, 0, 0\n\n"
                "polygon, 1048576, 2, #The Cricle Parameter 5, 0, 0\n" +
                x + " 0\n" + x + ".5 0\n" + x + " 1\n\n";
        ++triangles;
    }
    auto vertices = [](const CLayerMap& layout) {
        std::size_t count = 0;
        for (const auto& [number, layer] : layout.layers)
            for (const CPolyline& polygon : layer.polygons)
                count += polygon.size();
        return count;
    };

    WriteFile(Project("hostile.txt"), text);
    CInitialImportAnswers dialog;
    {
        ScriptedFileChoices choice({Project("hostile.txt")});
        document->OnImportCommand(ID_IMPORT_GDS_TXT_DATA, dialog);
    }
    ASSERT_EQ(document->editedLayout.layers.at(2).polygons.size(), triangles);
    // Just the listed triangle corners count; no header was expanded into a circle.
    EXPECT_EQ(vertices(document->editedLayout), 3 * triangles);

    // Saved as a project whose polygon text then holds the same blocks, and opened.
    {
        ScriptedFileChoices choice({Project("chip.cut")});
        ASSERT_TRUE(document->OnFileSave());
    }
    // Written after the save, so that opening parses these blocks and not the text the save
    // produced.
    WriteFile(Project(document->cutFile.GetGdsTxtFile()), text);
    CKORVEXDoc reopened{GetTessaryApp()};
    GetTessaryApp().SetDocument(&reopened);
    ASSERT_TRUE(reopened.OnOpenDocument(Project("chip.cut")));
    // The layer 1 blocks survive as polygons without vertices, as the total on the next line
    // shows.
    EXPECT_EQ(reopened.editedLayout.layers.at(1).polygons.size(), triangles);
    EXPECT_EQ(vertices(reopened.editedLayout), 3 * triangles);
    // The local document is destroyed at the end of the test, so the application must not keep
    // pointing to it.
    GetTessaryApp().SetDocument(document.get());
}

TEST_F(DocumentTest, OpenWarnsOfTouchingPolygonsByLayerAndReadsTheMixcoordEnds) {
    MakeTwoLayerProject();
    const std::string text = document->cutFile.GetGdsTxtFile();
    // Two rectangles of layer 3 that share an edge.
    WriteFile(Project(text), "polygon, 4, 1\n0 0\n1 0\n1 1\n0 1\n\n"
                             "polygon, 4, 3\n0 0\n1 0\n1 1\n0 1\n\n"
                             "polygon, 4, 3\n1 0\n2 0\n2 1\n1 1\n\n");
    WriteFile(Project("cut_zsegment.txt"), "5.0 7.0 0.0 3.9\n");
    messages.Answer(IDYES);
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    bool warned = false;
    // Opening may show other messages too, so all are searched. The line break after the number
    // keeps layer 30 from matching.
    for (const std::string& message : messages.Texts())
        warned = warned || message.find("at layer 3\n") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_TRUE(std::filesystem::exists(Project("cut_zsegment.txt")));
    // Opening leaves the segment file in place and makes no processed polygon text.
    EXPECT_FALSE(std::filesystem::exists(Project(results::ProcessedName(text))));
}

} // namespace
