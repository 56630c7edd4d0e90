// The process deck temp.in, the mask decks' rewrite, the head of a deck read as steps,
// and the segmented mesh templates.
#include "document_fixture.h"

using testsupport::ReadFile;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

// These tests drive a document fixture and compare the deck files it leaves in the project folder,
// byte for byte including line ends. They cover writing temp.in in full or as a skeleton,
// renumbering mask decks after planes are switched off, reading the head of a deck back as steps,
// and storing mesh segments across a list file, input files and templates. Each test starts from
// the two-layer project and then edits the document's members directly, so it must itself bring
// about the state that a command expects. This helper turns a step list into plain strings for
// such comparisons.
std::vector<std::string> StepTexts(const Zentri::Command::C3DInputList& list) {
    std::vector<std::string> texts;
    for (auto* step : list.steps)
        texts.push_back(step->Format(false));
    return texts;
}

} // namespace

TEST_F(DocumentTest, ProcessDeckOfATwoLayerProject) {
    MakeTwoLayerProject();
    // A layer of the layer list without layout data gives no block.
    document->cutFile.AddMissingLayers({5});
    document->WriteProcessDeck();
    // Each block takes its names from the layer number and name, as in 1_mask, and writes one
    // structure after the mask and one at the end of the layer. The closing export line has no
    // line end.
    EXPECT_EQ(ReadProject("temp.in"),
              WithCrLf("mode quasi3d\n"
                       "3d_mesh inf=geo\n"
                       "#restart file=xxxx.str\n"
                       "init\n"
                       "\n#1_mask\n"
                       "include file=chip_mask1.msk\n"
                       "struct outf=1_mask_mask.str\n"
                       "struct outf=1_mask.str\n"
                       "\n#3_gate\n"
                       "include file=chip_mask3.msk\n"
                       "struct outf=3_gate_mask.str\n"
                       "struct outf=3_gate.str\n"
                       "\n#End of layer\n"
                       "activation.mode p_doping fraction=1 force.activation=t\n"
                       "activation.mode n_doping fraction=1 force.activation=t\n") +
                  "export outf=chip.dvr xpsize=0.001");
}

// A deck that cannot be written is reported with the reason; the old one stays.
TEST_F(DocumentTest, AnUnwritableProcessDeckIsReported) {
    MakeTwoLayerProject();
    std::filesystem::remove(Project("temp.in"));
    // A folder of the same name makes opening the file fail whatever rights the user running the
    // test has.
    std::filesystem::create_directory(Project("temp.in"));
    const std::string message =
        "Can't open file:" + Project("temp.in") + " to write\nit is a folder";
    EXPECT_FALSE(document->WriteProcessDeck());
    EXPECT_FALSE(document->WriteTempDeck());
    // Both writers report the failure themselves, so the same message appears twice.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{message, message}));
    EXPECT_TRUE(std::filesystem::is_directory(Project("temp.in")));
}

TEST_F(DocumentTest, ProcessDeckPlacesTheLayersOwnSteps) {
    MakeTwoLayerProject();
    using Zentri::Command::Create3DInput;
    // A step of the document as a whole is not copied into this deck, unlike the steps of a layer.
    document->steps.steps.push_back(Create3DInput("mater_define material_label=NiSi"));
    auto& layer1 = document->editedLayout.layers.at(1).steps;
    // This counts the steps that go before the mask include: with 1, the deposit step comes first
    // and the second step would follow the mask.
    layer1.beforeMaskStep = 1;
    layer1.steps.push_back(Create3DInput("deposit material=oxide thickness=0.1"));
    // The deck writes its own struct lines for each layer, so one among the layer's steps is left
    // out.
    layer1.steps.push_back(Create3DInput("struct outf=skipped.str"));
    document->WriteProcessDeck();
    const std::string deck = ReadProject("temp.in");
    EXPECT_EQ(deck.find("mater_define"), std::string::npos);
    EXPECT_EQ(deck.find("skipped"), std::string::npos);
    EXPECT_NE(deck.find("#1_mask\r\ndeposit material=oxide thickness=0.1\r\n"
                        "include file=chip_mask1.msk\r\n"),
              std::string::npos);
}

TEST_F(DocumentTest, SkeletonDeckNamesLayersAndKeepsNamesInOneStatement) {
    // The blank, the # and the line break in the name would split the statement or start a
    // comment. Each becomes an underscore, giving poly_gate_1_x.
    MakeTwoLayerProject("poly gate#1\nx");
    // Layer 4 is in the layout but has no name, so its label is the bare 4_. Layer 6 is only in
    // the cut file and gets the name mask, hence 6_mask.
    document->editedLayout.layers[4].SetLayerNumber(4); // no name
    document->cutFile.AddMissingLayers({4, 6});
    // EnsureTempDeck writes only when there is no deck, so the present one has to go first.
    std::filesystem::remove(Project("temp.in"));
    document->EnsureTempDeck();
    EXPECT_EQ(
        ReadProject("temp.in"),
        WithCrLf("mode quasi3d\n3d_mesh inf=geo\n#restart file=xxxx.str\ninit\n"
                 "\n#1_\ninclude file=chip_mask1.msk\nstruct outf=1__mask.str\nstruct outf=1_.str\n"
                 "\n#3_poly_gate_1_x\ninclude file=chip_mask3.msk\n"
                 "struct outf=3_poly_gate_1_x_mask.str\nstruct outf=3_poly_gate_1_x.str\n"
                 "\n#4_\ninclude file=chip_mask4.msk\nstruct outf=4__mask.str\nstruct outf=4_.str\n"
                 "\n#6_mask\ninclude file=chip_mask6.msk\nstruct outf=6_mask_mask.str\n"
                 "struct outf=6_mask.str\n"
                 "activation.mode p_doping fraction=1 force.activation=t\n"
                 "activation.mode n_doping fraction=1 force.activation=t\n") +
            "export outf=chip.dvr xpsize=0.001 set.polar.charge=f");
    // An existing deck is left alone.
    WriteFile(Project("temp.in"), "mine");
    document->EnsureTempDeck();
    EXPECT_EQ(ReadProject("temp.in"), "mine");
}

TEST_F(DocumentTest, MaskDeckRewriteFollowsTheSwitchedOffPlanes) {
    MakeTwoLayerProject();
    // The lines cover the cases the rewrite must tell apart: statements of kept and dropped
    // segments, statements without a segment, a word that merely begins with mask, and numbers
    // whose spelling must not change. The last line, over three hundred characters, must come
    // through uncut.
    const std::string deck = "# mask deck of layer 1\r\n"
                             "mask segm=1 x=0,1\r\n"
                             "\r\n"
                             "etch segm=2 photoresist all\r\n"
                             "mask segm=2 x=1,2\r\n"
                             "etch material=oxide\r\n"
                             "\r\n"
                             "masking segm=3\r\n"
                             "mask segm=3 thick=0.5 x1.from=-2.5 x1.to=1.25\r\n"
                             "mask x=4\r\n"
                             "a line that is exactly three hundred characters long " +
                             std::string(250, 'x') + "\r\n";
    WriteFile(Project("chip_mask1.msk"), deck);
    WriteFile(Project("chip_mask3.msk"), "mask segm=1 x=0,1\n");
    // A converted project, its results as shown ("Z planes" edits only the files of the
    // conversion it showed).
    WriteFile(Project("zmesh.zst"), "z_structure zplanes=3\r\n");
    // The order matters: the conversion is recorded once its files are in place, and only then are
    // the results loaded as the ones shown.
    RecordConversion();
    document->ReloadCutResults();
    // The one-line zmesh.zst gives no plane positions, so the planes are put in by hand.
    document->cutPlanes.lines.clear();
    CCutLine line;
    line.tag = CCutLine::ZMESH_TAG;
    for (int plane = 1; plane <= 3; ++plane) {
        CCutSegment segment;
        segment.plane = plane;
        // With plane 2 off, segment 1 keeps its number and segment 3 becomes 2.
        segment.enabled = plane != 2;
        line.segments.push_back(segment);
    }
    document->cutPlanes.lines.push_back(line);
    // The streamed text is evaluated only when the assertion fails, so at(0) does not throw on
    // success, when there may be no message.
    ASSERT_TRUE(document->WriteKeptPlaneFiles()) << messages.Texts().at(0);
    // The statements of segment 2 and the blank line closing their block go; lines that
    // name no segment stay; the others change only their segment number.
    EXPECT_EQ(ReadProject("chip_mask1.msk"),
              "# mask deck of layer 1\r\n"
              "mask segm=1 x=0,1\r\n"
              "\r\n"
              "etch material=oxide\r\n"
              "masking segm=2\r\n"
              "mask segm=2 thick=0.5 x1.from=-2.5 x1.to=1.25\r\n"
              "mask x=4\r\n"
              "a line that is exactly three hundred characters long " +
                  std::string(250, 'x') + "\r\n");
    // This deck names only segment 1, so nothing changes, and its bare line feeds are not turned
    // into CR LF.
    EXPECT_EQ(ReadProject("chip_mask3.msk"), "mask segm=1 x=0,1\n");
}

TEST_F(DocumentTest, DeckHeadReadAsSteps) {
    MakeTwoLayerProject();
    // A deck text paired with the steps its head should give.
    struct Case {
        std::string deck;
        std::vector<std::string> steps;
    };
    // Reading ends at the first layer: a # heading or an include, even an indented one. The blank
    // line before a heading gives no step, but the two blank lines in the third case do. The
    // mater_define line is skipped in lower case only, so Mater_define stays. A last line without
    // a line end gives no step.
    const std::vector<Case> cases = {
        {"mode quasi3d\ninit\n\n#1_mask\ninclude file=a1.msk\n", {"mode quasi3d", "init"}},
        {"mode quasi3d\r\nmater_define silicon\r\nMater_define oxide\r\n\r\n"
         "#begin_layer_for_tessary_1\r\nstruct outf=a.str\r\n",
         {"mode quasi3d", "Mater_define oxide"}},
        {"mode quasi3d\ninit\n\n\ndeposit oxide\n", {"mode quasi3d", "init", "", ""}},
        {"a\n  include file=m1.msk\n", {"a"}},
        {"a\nb\nlast without line end", {"a", "b"}},
    };
    for (const Case& c : cases) {
        WriteFile(Project("deck.in"), c.deck);
        Zentri::Command::C3DInputList list;
        document->Read3DInputsFromDeck(list, Project("deck.in"));
        EXPECT_EQ(StepTexts(list), c.steps) << c.deck;
    }
    WriteFile(Project("main.in"), "init\n");
    Zentri::Command::C3DInputList list;
    // The old step shows that reading replaces the list instead of adding to it.
    list.steps.push_back(Zentri::Command::Create3DInput("old"));
    // A bare file name is looked up in the project folder; the cases above pass a full path.
    document->Read3DInputsFromDeck(list, "main.in");
    EXPECT_EQ(StepTexts(list), std::vector<std::string>{"init"});
}

TEST_F(DocumentTest, MeshTemplatesWriteAndReadBack) {
    MakeTwoLayerProject();
    CMeshSegment segment;
    // The list file holds six significant digits, so this is written as 0.123457 and the seventh
    // digit does not survive a save. The upper limit 1.5 does, and is compared after reading back.
    segment.block.from = 0.1234567;
    segment.block.to = 1.5;
    segment.block.meshName = "m1";
    segment.block.inputFile = "varnel2d_input0_1.5.txt";
    segment.block.texts[CMeshBlock::MATERIAL] = "oxide";
    // A value of several words is put in brackets in the input file, and they are taken off again
    // when it is read.
    segment.block.texts[CMeshBlock::DENSIFY_X] = "0.5 1.0";
    segment.block.texts[CMeshBlock::DOPING_IMPURITY] = "boron";
    // The segment holds the full path, but the list names the template without its folder, so the
    // project can be moved.
    segment.templateFile.SetPath(projectFolder + "mesh0_1.5.tpl");
    segment.templateFile.push_back(new Zentri::Command::CCommandBase("x loc=0 spac=0.1", "="));
    document->meshSegments.push_back(segment);
    // No segment refers to this template, so writing the templates must remove it.
    WriteFile(Project("mesh9_9.tpl"), "an old template");
    ASSERT_TRUE(document->WriteMeshTemplates());

    EXPECT_EQ(ReadProject("zmesh.zms"),
              "z_mesh_block from=0.123457 to=1.5 mesh_name=m1 "
              "input=varnel2d_input0_1.5.txt mesh_file=mesh0_1.5.tpl\r\n");
    EXPECT_EQ(ReadProject("varnel2d_input0_1.5.txt"),
              "varnel  material=oxide densify_x=[0.5 1.0] doping_impurity=boron\r\n");
    EXPECT_EQ(ReadProject("mesh0_1.5.tpl"), "x loc=0 spac=0.1\r\n");
    EXPECT_FALSE(std::filesystem::exists(Project("mesh9_9.tpl")));

    document->ReadMeshTemplates();
    // Reading replaces the segments in memory; if it appended, there would be two.
    ASSERT_EQ(document->meshSegments.size(), 1u);
    const CMeshBlock& block = document->meshSegments[0].block;
    EXPECT_EQ(block.meshName, "m1");
    EXPECT_EQ(block.baseName, "");
    EXPECT_EQ(block.inputFile, "varnel2d_input0_1.5.txt");
    EXPECT_DOUBLE_EQ(block.to, 1.5);
    EXPECT_EQ(block.texts[CMeshBlock::MATERIAL], "oxide");
    EXPECT_EQ(block.texts[CMeshBlock::DENSIFY_X], "0.5 1.0");
    EXPECT_EQ(block.texts[CMeshBlock::DOPING_IMPURITY], "boron");
    EXPECT_EQ(document->meshSegments[0].templateFile.size(), 1u);

    // Saved into another folder, the project takes its templates along.
    const std::string other = root.Text() + "copy/";
    // The target folder has to exist before the save, and the scripted choice stands in for the
    // file dialog.
    std::filesystem::create_directories(other);
    ScriptedFileChoices choice({other + "chip.cut"});
    ASSERT_TRUE(document->OnFileSaveAs());
    EXPECT_EQ(ReadFile(other + "mesh0_1.5.tpl"), "x loc=0 spac=0.1\r\n");
    EXPECT_TRUE(std::filesystem::exists(other + "varnel2d_input0_1.5.txt"));
    // The templates are copied, not moved: the first project keeps its own.
    EXPECT_TRUE(std::filesystem::exists(Project("mesh0_1.5.tpl")));
}

// A project without mesh segments gets no list file; a list that is there is emptied
// when its last segment goes, so that no segment comes back at the next open.
TEST_F(DocumentTest, MeshListIsWrittenOnlyForAProjectThatHasOne) {
    MakeTwoLayerProject();
    EXPECT_FALSE(std::filesystem::exists(Project("zmesh.zms")));
    WriteFile(Project("zmesh.zms"), "z_mesh_block from=0 to=1\r\n");
    document->ReadMeshTemplates();
    ASSERT_EQ(document->meshSegments.size(), 1u);
    document->meshSegments.clear();
    // Clearing the vector directly tells the document nothing, so the change is flagged by hand
    // before the save.
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    // The list is emptied, not left with its old line, which the next open would read as a segment
    // again.
    EXPECT_EQ(ReadProject("zmesh.zms"), "");
}

TEST_F(DocumentTest, MissingOrBrokenMeshListGivesNoSegments) {
    MakeTwoLayerProject();
    std::filesystem::remove(Project("zmesh.zms"));
    document->ReadMeshTemplates();
    EXPECT_TRUE(document->meshSegments.empty());
    // The first line has a start that is not a number and names files that the test never creates;
    // the second line is empty.
    WriteFile(Project("zmesh.zms"),
              "z_mesh_block from=abc input=../../escape.txt mesh_file=gone.tpl\n\n");
    document->ReadMeshTemplates();
    // Both lines still give a segment, even the empty one. What cannot be read leaves the template
    // list and the texts empty and does not stop the reading.
    ASSERT_EQ(document->meshSegments.size(), 2u);
    EXPECT_TRUE(document->meshSegments[0].templateFile.empty());
    EXPECT_EQ(document->meshSegments[0].block.texts[CMeshBlock::MATERIAL], "");
}
