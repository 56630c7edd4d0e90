// A project document in a scratch folder, with a stand-in program folder, a private
// profile and scripted messages and file choices, so the workflow runs without a window.
#pragma once

#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/geometry/layer_map.h"
#include "platform/folder_lock.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// What an action did as another user (DocumentTest::ActAs): whether it went through, and the
// messages it showed.
struct ActedAs {
    bool done = false;
    std::vector<std::string> messages;
};

class DocumentTest : public ::testing::Test {
protected:
    // A project folder whose name would do harm if any of it reached a shell.
    static constexpr const char* HOSTILE_FOLDER = "x y'$(touch PWN)&z;\xC3\xA9";

    void SetUp() override {
        programFolder = root.Text() + "bin/";
        std::filesystem::create_directories(programFolder);
        projectFolder = root.Text() + HOSTILE_FOLDER + "/";
        std::filesystem::create_directories(projectFolder);
        GetTessaryApp().SetExeDir(programFolder);
        GetTessaryApp().SetProfilePath(root.Text() + "Tessary.ini");
        document = std::make_unique<CKORVEXDoc>(GetTessaryApp());
        GetTessaryApp().SetDocument(document.get());
        document->OnNewDocument();
    }

    void TearDown() override {
        document.reset();
        GetTessaryApp().SetExeDir({});
        GetTessaryApp().SetProfilePath({});
    }

    // A stand-in program in the program folder: a shell script with `body`.
    void WriteProgram(const std::string& name, const std::string& body) {
        testsupport::WriteStandInProgram(programFolder + name, body);
    }

    // The record that a conversion of the saved project leaves beside its results: for the
    // result sets a test writes by hand.
    void RecordConversion() {
        testsupport::WriteSourceRecord(document->GetCutFilePath(),
                                       document->cutFile.GetMaskOutFile());
    }

    // A change that every project file written from the layout shows: a square on layer 1.
    void ChangeLayout() {
        CPolyline square;
        for (auto [x, y] : {std::pair{5.0, 5.0}, {6.0, 5.0}, {6.0, 6.0}, {5.0, 6.0}})
            square.emplace_back(x, y);
        document->editedLayout.layers[1].AddPolygon(square);
        document->SetModifiedFlag();
    }

    // Two layers: 1 (a rectangle) and 3 named `layer3Name` (a triangle), both used in the
    // cut file; saved as projectFolder + "chip.cut" through Save As.
    void MakeTwoLayerProject(const std::string& layer3Name = "gate") {
        CLayoutLayer first;
        first.SetLayerNumber(1);
        first.SetColor(0x0000FF);
        CPolyline rectangle;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.5}, {0.0, 2.5}})
            rectangle.emplace_back(x, y);
        first.AddPolygon(rectangle);
        CLayoutLayer third;
        third.SetLayerNumber(3);
        third.SetColor(0x00FF00);
        third.name = layer3Name;
        CPolyline triangle;
        for (auto [x, y] : {std::pair{1.0, 1.0}, {3.0, 1.0}, {2.0, 2.0}})
            triangle.emplace_back(x, y);
        third.AddPolygon(triangle);
        document->editedLayout.layers[1] = first;
        document->editedLayout.layers[3] = third;
        document->cutFile.AddMissingLayers({1, 3});
        for (CMaskLayer& layer : document->cutFile.GetLayers())
            layer.used = true;
        document->SetModifiedFlag();
        document->SaveUndoSnapshot();
        ScriptedFileChoices choice({projectFolder + "chip.cut"});
        ASSERT_TRUE(document->OnFileSave());
    }

    // The width and height of the polygons the real trovik converts the project folder's
    // GDSII file `gds` to.
    std::pair<double, double> TrovikSize(const std::string& gds) {
        const auto run =
            testsupport::RunProgram("trovik", {gds, "-o", "converted.txt"}, projectFolder);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        CLayerMap converted;
        EXPECT_TRUE(converted.ReadGdsText(Project("converted.txt")));
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        converted.GetExtents(minX, maxX, minY, maxY, true);
        std::filesystem::remove(Project("converted.txt"));
        return {maxX - minX, maxY - minY};
    }

    // Runs `action` as the user `user` of the group `group`, in a forked child of the test
    // (only root can take another user), its messages scripted there. None when the child
    // could not take the user or did not end by itself.
    static std::optional<ActedAs> ActAs(uid_t user, gid_t group,
                                        const std::function<bool()>& action) {
        int said[2];
        if (::pipe(said) != 0)
            return std::nullopt;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(said[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
                ::_exit(2);
            platform::ScriptedMessages answers;
            const bool done = action();
            std::string texts;
            for (const std::string& text : answers.Texts())
                texts += text + '\0';
            (void)!::write(said[1], texts.data(), texts.size());
            ::_exit(done ? 0 : 1);
        }
        ::close(said[1]);
        const std::string texts = testsupport::ReadToEnd(said[0]);
        ::close(said[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) > 1)
            return std::nullopt;
        ActedAs acted{WEXITSTATUS(status) == 0, {}};
        for (std::size_t start = 0, end; (end = texts.find('\0', start)) != std::string::npos;
             start = end + 1)
            acted.messages.push_back(texts.substr(start, end - start));
        return acted;
    }

    std::string Project(const std::string& name) const { return projectFolder + name; }
    std::string ReadProject(const std::string& name) const {
        return testsupport::ReadFile(Project(name));
    }

    testsupport::TempFolder root;
    std::string programFolder;
    std::string projectFolder;
    std::unique_ptr<CKORVEXDoc> document;
    platform::ScriptedMessages messages;
};
