// The window opening a project whose folder another process holds: it waits once, with its
// events running, in a box that names the folder and whose Cancel ends the Open with the
// project shown as it was.
#include "app/views/folder_wait_qt.h"
#include "platform/folder_wait.h"
#include "project_frame_test.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another process holding the folder's exclusive lock until Release().
class FolderHolder {
public:
    explicit FolderHolder(const std::string& folder) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go_), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::flock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY), LOCK_EX);
            (void)!::write(ready[1], "x", 1);
            char byte = 0;
            ::close(go_[1]);
            (void)!::read(go_[0], &byte, 1);
            ::_exit(0);
        }
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(go_[0]);
    }
    ~FolderHolder() { Release(); }
    void Release() {
        if (child_ <= 0)
            return;
        ::close(go_[1]);
        ::waitpid(child_, nullptr, 0);
        child_ = 0;
    }

private:
    pid_t child_ = 0;
    int go_[2] = {-1, -1};
};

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
    FolderHolder holder(folder.Text());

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
