// The main program's readers refuse a file whose lines cannot be read, with a message that
// says so, and take nothing of it: a file whose first read fails with an I/O error (a link to
// the process's own memory file) and an endless line (/dev/zero).
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/outside_programs.h"
#include "app/document/workflow/converter_results.h"
#include "app/geometry/layer_map.h"
#include "app/model/command_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using testsupport::TempFolder;

namespace {

namespace fs = std::filesystem;

struct Reader {
    const char* name;
    const char* file; // in the folder
    // Reads the file from the folder; true when nothing of it was taken.
    std::function<bool(const TempFolder& folder)> readsNothing;
};

std::vector<Reader> Readers() {
    return {
        {"a statement file", "steps.in",
         [](const TempFolder& f) {
             Zentri::Command::CCommandFile file((f / "steps.in").string());
             return file.empty();
         }},
        {"the x planes of a built structure", "geoX.in",
         [](const TempFolder& f) {
             double xmin = 1, xmax = 1;
             return !ReadGeoXRange(f.Text(), xmin, xmax);
         }},
        {"a process template", "fabrion_template.in",
         [](const TempFolder& f) {
             CKORVEXDoc document(GetTessaryApp());
             const std::size_t steps = document.steps.steps.size();
             return !ReadFabrionTemplate(document, f.Text()) &&
                    document.steps.steps.size() == steps;
         }},
        {"a polygon text", "chip_polygon.txt",
         [](const TempFolder& f) {
             CLayerMap layout;
             return layout.ReadGdsTextFile((f / "chip_polygon.txt").string()) ==
                        GdsTextRead::Refused &&
                    layout.layers.empty();
         }},
        {"the profile", "Tessary.ini",
         [](const TempFolder& f) {
             platform::Profile profile((f / "Tessary.ini").string());
             return profile.GetString("Misc", "x", "none") == "none" &&
                    !profile.WriteString("Misc", "x", "1");
         }},
    };
}

TEST(UnreadableLines, TheMainProgramRefusesAFileWhoseLinesCannotBeRead) {
    for (const char* source : {"/proc/self/mem", "/dev/zero"}) {
        for (const Reader& reader : Readers()) {
            SCOPED_TRACE(std::string(reader.name) + " linked to " + source);
            TempFolder folder;
            fs::create_symlink(source, folder / reader.file);
            platform::ScriptedMessages messages;
            EXPECT_TRUE(reader.readsNothing(folder));
            ASSERT_FALSE(messages.Texts().empty());
            const std::string text = messages.Texts().front();
            EXPECT_NE(text.find(reader.file), std::string::npos) << text;
            // An endless device is refused at the open or at its first overlong line.
            if (std::string(source) == "/dev/zero")
                EXPECT_TRUE(text.find("longer than") != std::string::npos ||
                            text.find("not a regular file") != std::string::npos)
                    << text;
            else
                EXPECT_NE(text.find("Input/output error"), std::string::npos) << text;
            // The profile is never written back from what it could not read.
            EXPECT_TRUE(fs::is_symlink(folder / reader.file));
        }
    }
}

// The plot script read whole: a folder in its place is no script and throws nothing.
TEST(UnreadableLines, APlotScriptThatIsAFolderLoadsNothing) {
    TempFolder folder;
    fs::create_directory(folder / "viewlayer.gnu");
    CLayerMap layout;
    results::ResultTargets targets;
    targets.resultLayout = &layout;
    EXPECT_NO_THROW(results::LoadPlotFiles(platform::HeldFolder::Open(folder.Text()), targets));
    EXPECT_TRUE(layout.layers.empty());
}

// A layer plot file is read as an entry of the held folder: a link there is refused at the
// open, and a file whose line cannot be read (an endless line) gives no layer; either is said.
TEST(UnreadableLines, ALayerPlotFileThatCannotBeReadGivesNoLayer) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"a link to the process's memory",
         [](const fs::path& at) { fs::create_symlink("/proc/self/mem", at); }, "Can't read "},
        {"an endless line",
         [](const fs::path& at) {
             testsupport::WriteFile(at, "1 2");
             fs::resize_file(at, platform::LineReader::DEFAULT_LIMIT + 1); // sparse: no disk
         },
         "longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.make(folder / "layer3.dat");
        CLayerMap layout;
        results::ResultTargets targets;
        targets.resultLayout = &layout;
        platform::ScriptedMessages messages;
        results::LoadLayerDat(platform::HeldFolder::Open(folder.Text()), targets, "layer3.dat");
        EXPECT_TRUE(layout.layers.empty());
        ASSERT_EQ(messages.Texts().size(), 1u);
        const std::string text = messages.Texts().front();
        EXPECT_NE(text.find(folder.Text() + "layer3.dat"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

} // namespace
