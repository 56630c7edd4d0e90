// Names Save As accepts: each reopens with the same layout and names in the main program
// and is converted by the real oltrane, or is refused with nothing written.
#include "app/document/project_names.h"
#include "document_fixture.h"

using testsupport::ReadFile;
using testsupport::RunProgram;

namespace {

class ProjectNamesTest : public DocumentTest {};

TEST_F(ProjectNamesTest, EachNameReopensAndConvertsOrIsRefusedBeforeAnyWrite) {
    struct Case {
        std::string name;
        std::string refusedFor; // empty: the name is accepted
    };
    // A # or $ is accepted at the start of a name or inside a word ("#chip", "a$b") but refused
    // after a space ("a #b"). The lengths straddle the 255-byte limit on a file name: 240 plus the
    // 12 of "_polygon.txt" gives 252, while 250 gives 262, although its ".cut" alone would fit
    // with 254.
    const std::vector<Case> cases = {
        {"my chip", ""},
        {"it's \"q\"", ""},
        {"#chip", ""},
        {"chip#2", ""},
        {"a$b", ""},
        {"$chip", ""},
        {"chip&&", ""},
        {"a && b", ""},
        {"a;b", ""},
        {"puce \xC3\xA9t\xC3\xA9", ""},
        {"(x)=[y],{z}", ""},
        {std::string(240, 'n'), ""},
        {std::string(250, 'n'), "too long"},
        {"a #b", "\"#\""},
        {"a $b", "\"$\""},
        {" lead", "\" \""},
        {"=x", "\"=\""},
        {"a\\b", "\"\\\""},
        {"tab\there", "a tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset of c in the vector numbers the folder, so the first case gets "n0/". With a
        // folder to itself, a case can check for emptiness and never sees the files of another.
        const std::string folder = root.Text() + "n" + std::to_string(&c - cases.data()) + "/";
        std::filesystem::create_directories(folder);
        document = std::make_unique<CKORVEXDoc>(GetTessaryApp());
        GetTessaryApp().SetDocument(document.get());
        document->OnNewDocument();
        projectFolder = folder;
        CLayoutLayer first;
        first.SetLayerNumber(1);
        CPolyline rectangle;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.5}, {0.0, 2.5}})
            rectangle.emplace_back(x, y);
        first.AddPolygon(rectangle);
        document->editedLayout.layers[1] = first;
        document->cutFile.AddMissingLayers({1});
        for (CMaskLayer& layer : document->cutFile.GetLayers())
            layer.used = true;
        document->SetModifiedFlag();
        platform::ScriptedMessages shown;
        if (!c.refusedFor.empty()) {
            // A refusal must come as exactly one message naming the cause, and must leave the
            // project modified and the folder empty.
            ScriptedFileChoices choice({folder + c.name + ".cut"});
            EXPECT_FALSE(document->OnFileSave());
            ASSERT_EQ(shown.Texts().size(), 1u);
            EXPECT_NE(shown.Texts()[0].find(c.refusedFor), std::string::npos) << shown.Texts()[0];
            EXPECT_TRUE(document->IsModified());
            EXPECT_TRUE(std::filesystem::is_empty(folder));
            continue;
        }
        // Saved under the name, through the first save's Save As.
        {
            ScriptedFileChoices choice({folder + c.name + ".cut"});
            ASSERT_TRUE(document->OnFileSave());
        }
        EXPECT_TRUE(shown.Texts().empty());
        const std::string polygonName = c.name + "_polygon.txt";
        EXPECT_EQ(document->cutFile.GetGdsTxtFile(), polygonName);
        // The text of the layout in memory is the reference for both the reopened project and the
        // file it saves again.
        const std::string layout = document->editedLayout.FormatGdsText();
        ASSERT_TRUE(std::filesystem::exists(folder + polygonName));

        CKORVEXDoc reopened{GetTessaryApp()};
        GetTessaryApp().SetDocument(&reopened);
        ASSERT_TRUE(reopened.OnOpenDocument(folder + c.name + ".cut"));
        EXPECT_EQ(reopened.cutFile.GetGdsTxtFile(), polygonName);
        EXPECT_EQ(reopened.cutFile.GetMaskOutFile(), document->cutFile.GetMaskOutFile());
        EXPECT_EQ(reopened.editedLayout.FormatGdsText(), layout);
        // Nothing was edited after reopening, so the flag is set by hand before the save, which
        // must write the same text again.
        reopened.SetModifiedFlag();
        ASSERT_TRUE(reopened.OnFileSave());
        EXPECT_EQ(ReadFile(folder + polygonName), layout);
        // The application must point back at the fixture's document before the local one is
        // destroyed at the end of this pass.
        GetTessaryApp().SetDocument(document.get());

        // The name reaches the converter as its first input line, followed by "n" and five empty
        // lines.
        const auto run = RunProgram("oltrane", {}, folder, c.name + ".cut\nn\n\n\n\n\n\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "zmesh.zst"))
            << run.output;
        // The mask name uses the part before the first dot. No accepted case has a dot, so find
        // gives npos and "my chip" yields "my chip_mask1.msk".
        const std::string maskBase = c.name.substr(0, c.name.find('.')) + "_mask";
        EXPECT_TRUE(std::filesystem::exists(folder + maskBase + "1.msk")) << run.output;
    }
}

} // namespace
