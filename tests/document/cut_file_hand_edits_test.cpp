// Hand edits of a project file survive a load/save cycle: comments wherever they stand,
// layer lines the model cannot write back whole, and second lines of a layer.
#include "app/document/cutfile/cut_file.h"
#include "fake_project.h"
#include "hand_edited_projects.h"
#include "tests/support/test_files.h"

#include "app/model/command_base.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

// Reads the file into a model, lets `edit` change it and saves it in place.
template <typename Edit>
std::string LoadEditAndSave(const std::filesystem::path& path, const std::string& bytes,
                            Edit edit) {
    WriteFile(path, bytes);
    CCutFile model;
    model.Read(path.string());
    edit(model);
    EXPECT_TRUE(model.Write());
    return ReadFile(path);
}

std::string LoadAndSave(const std::filesystem::path& path, const std::string& bytes) {
    return LoadEditAndSave(path, bytes, [](CCutFile&) {});
}

} // namespace

TEST(CutFileHandEdits, SurviveLoadAndSaveByteForByte) {
    TempFolder folder;
    const auto path = folder / "demo.cut";
    for (const auto& [name, file] : handedits::Cases()) {
        // The writer's CR LF file comes back unchanged; an LF file reads alike.
        EXPECT_EQ(LoadAndSave(path, WithCrLf(file)), WithCrLf(file)) << name;
        EXPECT_EQ(LoadAndSave(path, file), WithCrLf(file)) << name;
    }
}

TEST(CutFileHandEdits, TheModelReadsTheLinesWithoutTheirComments) {
    TempFolder folder;
    const auto path = folder / "demo.cut";
    WriteFile(path, handedits::Edited("1 p etch  silicon ", "1 p etch silicon # etched") +
                        "etch_control layer=1 mater=silicon depth=0.2 # half way\n");
    CCutFile model;
    model.Read(path.string());
    const CMaskLayer& layer = *model.FindLayer(1);
    ASSERT_EQ(layer.steps.size(), 1u);
    EXPECT_EQ(layer.GetStepType(), "etch");
    ASSERT_NE(layer.FindStep("etch", "silicon"), nullptr);
    EXPECT_EQ(layer.FindStep("etch", "silicon")->action->Format(false).find('#'),
              std::string::npos);

    WriteFile(path, handedits::Edited("add_cut 2.5", "add_cut 2.5 # first cut"));
    model.Read(path.string());
    EXPECT_EQ(model.GetAddCuts().positions, std::vector<float>{2.5f});
}

TEST(CutFileHandEdits, LinesChangedInTheProgramComeFromTheModelWithTheirComments) {
    TempFolder folder;
    const auto path = folder / "demo.cut";
    const std::string commented =
        handedits::Edited("1 p etch  silicon ", "1 p etch silicon # etched");
    const auto addOxide = [](CCutFile& model) {
        model.FindLayer(1)->AddActionStep("etch", "oxide", "", "", "", "", "");
    };
    EXPECT_EQ(
        LoadEditAndSave(path, commented, addOxide),
        WithCrLf(handedits::Edited("1 p etch  silicon ", "1 p etch  silicon  oxide  # etched")));

    // The comment stays with its layer when the layer moves out of the list.
    const auto unlist = [](CCutFile& model) { model.FindLayer(1)->used = false; };
    const std::string unlisted = LoadEditAndSave(path, commented, unlist);
    EXPECT_NE(unlisted.find("\r\n# begin_layer 1 p etch  silicon  # etched\r\nbegin_layer\r\n"),
              std::string::npos)
        << unlisted;

    // A clause the model does not know goes when the user changes the layer's line.
    const std::string unknown = handedits::Edited("2 n ", "2 p deposit thick=1 # by hand");
    const auto negative = [](CCutFile& model) { model.FindLayer(2)->polarity = 'n'; };
    EXPECT_EQ(LoadEditAndSave(path, unknown, negative),
              WithCrLf(handedits::Edited("2 n ", "2 n  # by hand")));

    const auto moveCut = [](CCutFile& model) { model.GetAddCuts().positions = {3.0f}; };
    EXPECT_EQ(
        LoadEditAndSave(path, handedits::Edited("add_cut 2.5", "add_cut 2.5 # first cut"), moveCut),
        WithCrLf(handedits::Edited("add_cut 2.5", "add_cut 3")));
}

TEST(CutFileHandEdits, SecondLayerLinesStayInTheLayerList) {
    TempFolder folder;
    const auto path = folder / "demo.cut";
    // After the layer line they followed; at the end of the list when that layer is gone.
    const std::string twice = handedits::Edited("2 n ", "2 n \n1 n etch  oxide ");
    const auto dropLayer2 = [](CCutFile& model) { model.GetLayers().erase(model.FindLayer(2)); };
    const std::string saved = LoadEditAndSave(path, twice, dropLayer2);
    EXPECT_NE(saved.find("begin_layer\r\n1 p etch  silicon \r\ninsert 4 p \r\n1 n etch  oxide \r\n"
                         "end_layer\r\n"),
              std::string::npos)
        << saved;

    // A listed line of a layer read from a commented line before stays listed; so do
    // comment lines and lines without a layer number, where they stood.
    const std::string listedAfterComment = handedits::Edited(
        "mask_thick 1", "mask_thick 1\n# mask_thick 1 layer=3",
        handedits::Edited("begin_layer",
                          "# begin_layer 3 n etch  Cu \nbegin_layer\n3 p deposit thick=1 # again",
                          handedits::Edited("2 n ", "2 n \n# the gate\n0 n")));
    EXPECT_EQ(LoadAndSave(path, listedAfterComment), WithCrLf(listedAfterComment));
}

TEST(CutFileHandEdits, CommentsInsideStatementsAndStepsStayWhereTheyAre) {
    TempFolder folder;
    const auto path = folder / "demo.cut";
    // A comment before a line break stays in its statement, which still goes on.
    const std::string continued =
        handedits::Edited("substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon ",
                          "substrate hori_mesh=10 && # coarse\nvert_mesh=10 thick=5 mater=silicon");
    WriteFile(path, continued);
    CCutFile model;
    model.Read(path.string());
    std::string verticalMesh;
    EXPECT_TRUE(model.GetSubstrate().GetValue<std::string>(verticalMesh, "vert_mesh", 0));
    EXPECT_EQ(verticalMesh, "10");
    EXPECT_EQ(LoadAndSave(path, continued), WithCrLf(continued));

    // A step of the project data block keeps the comment it carries.
    WriteFile(path, handedits::Edited("# Tessary project data end",
                                      "#fabrion_cmd_layer1 deposit thick=0.1 # thin\n"
                                      "# Tessary project data end"));
    FakeProject project;
    project.layerSteps[1];
    ReadProjectProcessSteps(path.string(), project);
    EXPECT_EQ(project.layerSteps[1], std::vector<std::string>{"deposit thick=0.1 # thin"});
}
