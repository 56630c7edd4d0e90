// A GDSII import whose stream places structures that do not exist: the real trovik
// converts what is there, and the window shows its warning, naming every missing
// structure, before the import dialog asks anything; the profile setting "No warning on
// broken link" silences it.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "document_fixture.h"
#include "tests/trovik/gds_test_writer.h"

#include <cstdlib>
#include <optional>

using testsupport::WriteFile;

namespace {

const std::vector<gdstest::Point> SQUARE{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

// The dialog answers with its initial answer and notes how many messages came before it.
class CountingDialog : public IImportDialog {
public:
    explicit CountingDialog(const platform::ScriptedMessages& messages) : messages_(messages) {}
    ImportDialogAnswer Ask(const ImportDialogRequest&, const ImportDialogAnswer& initial) override {
        messagesBefore = messages_.Requests().size();
        return initial;
    }
    std::optional<std::size_t> messagesBefore;

private:
    const platform::ScriptedMessages& messages_;
};

class GdsiiImportWarningTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // trovik reads the standard profile: here one of the test's own.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            savedConfig = old;
        setenv("XDG_CONFIG_HOME", root.Text().c_str(), 1);
        std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik",
                                   programFolder + "trovik");
    }
    void TearDown() override {
        if (savedConfig)
            setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        DocumentTest::TearDown();
    }
    void SilenceBrokenLinks() {
        std::filesystem::create_directories(root / "Tessary");
        WriteFile(root / "Tessary" / "Tessary.ini", "[Misc]\r\nNo warning on broken link=1\r\n");
    }
    // Imports the stream as "chip.gds" through the GDSII import command.
    void Import(const gdstest::Writer& stream) {
        const std::string gds = Project("chip.gds");
        std::filesystem::remove(Project("chip_polygon.txt"));
        WriteFile(gds, stream.Bytes());
        ScriptedFileChoices choice({gds});
        document->OnNewDocument();
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    }

    std::optional<std::string> savedConfig;
    CountingDialog dialog{messages};
};

// TOP holds a square on layer 1 and places GONE; nothing else.
gdstest::Writer OneMissing() {
    gdstest::Writer gds;
    gds.BeginLibrary().BeginStructure("TOP").Boundary(1, SQUARE).Sref("GONE", {0, 0});
    gds.EndStructure().EndLibrary();
    return gds;
}

// TOP places GONE twice, an array of LOST and SUB; SUB holds a square on layer 2 and
// places GONE too.
gdstest::Writer SeveralMissing() {
    gdstest::Writer gds;
    gds.BeginLibrary().BeginStructure("SUB").Boundary(2, SQUARE).Sref("GONE", {0, 0});
    gds.EndStructure().BeginStructure("TOP").Boundary(1, SQUARE);
    gds.Sref("GONE", {0, 0}).Sref("GONE", {5000, 0});
    gds.Aref("LOST", 2, 2, {0, 0}, {4000, 0}, {0, 4000});
    gds.Sref("SUB", {10000, 0}).EndStructure().EndLibrary();
    return gds;
}

TEST_F(GdsiiImportWarningTest, MissingStructuresAreNamedBeforeTheImportDialog) {
    const struct {
        gdstest::Writer stream;
        std::string warning;
        std::size_t layers;
    } cases[] = {
        {OneMissing(), "Warning: Broken link detected!\nTOP=>GONE", 1},
        {SeveralMissing(), "Warning: Broken link detected!\nSUB=>GONE\nTOP=>GONE\nTOP=>LOST", 2},
    };
    for (const auto& c : cases) {
        const std::size_t before = messages.Requests().size();
        Import(c.stream);
        ASSERT_EQ(messages.Requests().size(), before + 1) << c.warning;
        const platform::MessageRequest& shown = messages.Requests().back();
        EXPECT_EQ(shown.text, c.warning);
        EXPECT_EQ(shown.caption, "Warning");
        EXPECT_EQ(shown.icon, platform::MessageIcon::Warning);
        EXPECT_EQ(shown.kind, platform::MessageKind::Ok);
        // Shown before the dialog, and what exists is imported all the same.
        EXPECT_EQ(dialog.messagesBefore, before + 1);
        EXPECT_EQ(document->editedLayout.layers.size(), c.layers);
    }
}

TEST_F(GdsiiImportWarningTest, TheProfileSettingAndAWholeStreamShowNoWarning) {
    gdstest::Writer whole;
    whole.BeginLibrary().BeginStructure("SUB").Boundary(2, SQUARE).EndStructure();
    whole.BeginStructure("TOP").Sref("SUB", {0, 0}).EndStructure().EndLibrary();
    Import(whole);
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_EQ(document->editedLayout.layers.count(2), 1u);

    SilenceBrokenLinks();
    for (const gdstest::Writer& stream : {OneMissing(), SeveralMissing()}) {
        Import(stream);
        EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().front();
        EXPECT_EQ(dialog.messagesBefore, 0u);
        EXPECT_EQ(document->editedLayout.layers.count(1), 1u);
    }
}

TEST_F(GdsiiImportWarningTest, ALongListIsCutShort) {
    gdstest::Writer gds;
    gds.BeginLibrary().BeginStructure("TOP").Boundary(1, SQUARE);
    for (int k = 0; k < 40; ++k)
        gds.Sref("MISSING" + std::to_string(k), {0, 0});
    gds.EndStructure().EndLibrary();
    Import(gds);
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string text = messages.Texts()[0];
    EXPECT_TRUE(text.starts_with("Warning: Broken link detected!\nTOP=>MISSING0\n")) << text;
    EXPECT_NE(text.find("TOP=>MISSING18\n...\n(trovik printed more than these lines.)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("MISSING19"), std::string::npos) << text;
    // The log went with the import: nothing of it is left beside the GDSII file.
    EXPECT_FALSE(std::filesystem::exists(Project("trovik.log")));
}

// A trovik that converted the stream but exited 1 (the real one, then a failing status) has
// failed: nothing is imported, what it printed is no "Warning", the polygon text it left
// goes and an earlier one comes back as it was; the failure is shown with its reason.
TEST_F(GdsiiImportWarningTest, ATrovikThatExitsNonZeroImportsNothing) {
    std::filesystem::remove(programFolder + "trovik");
    WriteProgram("trovik", "\"" + std::string(TESSARY_BIN_DIR) + "trovik\" \"$@\"\nexit 1\n");
    Import(OneMissing());
    ASSERT_EQ(messages.Requests().size(), 1u);
    const platform::MessageRequest shown = messages.Requests()[0];
    EXPECT_NE(shown.caption, "Warning");
    EXPECT_TRUE(shown.text.starts_with("trovik failed; the polygon text chip_polygon.txt it left "
                                       "is not imported!\n\nThe last lines of "))
        << shown.text;
    EXPECT_TRUE(shown.text.ends_with("\ntrovik exited with status 1")) << shown.text;
    EXPECT_FALSE(dialog.messagesBefore);
    EXPECT_TRUE(document->editedLayout.layers.empty());
    EXPECT_FALSE(std::filesystem::exists(Project("chip_polygon.txt")));

    WriteFile(Project("chip_polygon.txt"), "earlier\n");
    messages.Answer(platform::IDYES); // replace the existing files
    ScriptedFileChoices choice({Project("chip.gds")});
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    EXPECT_EQ(messages.Requests().size(), 3u);
    EXPECT_FALSE(dialog.messagesBefore);
    EXPECT_EQ(testsupport::ReadFile(Project("chip_polygon.txt")), "earlier\n");
}

} // namespace
