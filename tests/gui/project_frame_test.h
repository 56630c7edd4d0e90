// A main frame shown on a project in a temporary folder, whose "bin/" is the program folder
// (stand-in programs go there) and whose "Tessary.ini" is the profile.
#pragma once

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/views/main_frame.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ProjectFrameTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "bin");
        GetTessaryApp().SetExeDir((folder / "bin/").string());
        GetTessaryApp().SetProfilePath(folder.Text() + "Tessary.ini");
        GetTessaryApp().SetDocument(&project);
        frame.SetProfilePath(folder.Text() + "Tessary.ini");
        frame.setGeometry(50, 50, 1500, 900);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    void TearDown() override {
        GetTessaryApp().SetExeDir({});
        GetTessaryApp().SetProfilePath({});
        GetTessaryApp().SetDocument(nullptr);
    }

    // A stand-in program of the program folder: a shell script with this body.
    void WriteProgram(const std::string& name, const std::string& body) {
        testsupport::WriteStandInProgram(folder / "bin" / name, body);
    }
    void CopyFixture(const std::string& name) {
        std::filesystem::copy_file(testsupport::FixtureFolder() + "gui/fixtures/" + name,
                                   folder / name);
    }
    // Opens the project file of the folder, without the grid.
    void OpenProject(const std::string& cutName) {
        ASSERT_TRUE(project.OnOpenDocument(folder.Text() + cutName));
        project.ruler.grid.shown = 0;
        QApplication::processEvents();
    }

    testsupport::TempFolder folder;
    platform::ScriptedMessages messages;
    CKORVEXDoc project{GetTessaryApp()};
    CMainFrame frame{&project};
};
