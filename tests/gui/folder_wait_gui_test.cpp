// The window opening a project whose folder another process holds: it waits once, with its
// events running, in a box that names the folder and whose Cancel ends the Open with the
// project shown as it was.
#include "app/views/folder_wait_qt.h"
#include "platform/folder_wait.h"
#include "project_frame_test.h"
#include "tests/support/folder_holder.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FolderWaitGuiTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        previous = platform::SetFolderWaitHook({});
        InstallFolderWaitHandler();
        CopyFixture("layers.cut");
        CopyFixture("layers_polygon.txt");
    }
    void TearDown() override {
        platform::SetFolderWaitHook(previous);
        ProjectFrameTest::TearDown();
    }

    // While the Open waits: each tick of a timer of the window counts, and after a few the
    // wait box, named for the folder, is answered with `answer`.
    void AnswerTheWaitWith(const std::function<void(QProgressDialog&)>& answer) {
        ticks = 0;
        boxes.clear();
        auto* timer = new QTimer(&frame);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer] {
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || ++ticks < 5)
                return;
            boxes.push_back(box->labelText().toStdString());
            timer->stop();
            timer->deleteLater();
            answer(*box);
        });
        timer->start();
    }

    platform::FolderWaitHook previous;
    int ticks = 0;
    std::vector<std::string> boxes;
};

TEST_F(FolderWaitGuiTest, TheOpenWaitsWithItsEventsRunningAndCancelChangesNothing) {
    OpenProject("layers.cut");
    const std::size_t layers = project.editedLayout.layers.size();
    ASSERT_GT(layers, 0u);
    testsupport::FolderHolder holder(folder.Text(), LOCK_EX);

    AnswerTheWaitWith([](QProgressDialog& box) {
        QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton);
    });
    EXPECT_FALSE(project.OnOpenDocument(folder.Text() + "layers.cut"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(folder.Text()), std::string::npos) << boxes[0];
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(project.GetPathName(), folder.Text() + "layers.cut");
    EXPECT_EQ(project.editedLayout.layers.size(), layers);

    AnswerTheWaitWith([&](QProgressDialog&) { holder.Release(); });
    EXPECT_TRUE(project.OnOpenDocument(folder.Text() + "layers.cut"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(project.editedLayout.layers.size(), layers);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
}

} // namespace
