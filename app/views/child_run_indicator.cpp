#include "app/views/child_run_indicator.h"

#include "platform/child_run_watch.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kPollMilliseconds = 20;
// A run that ends sooner shows no box; its input is dropped all the same.
constexpr int kShowAfterMilliseconds = 400;

QString RunText(const platform::ChildRunWatch& watch) {
    return QString::fromStdString(watch.Status());
}

// The box of one run. Its Cancel, Escape and its close button ask the run to stop; it stays
// up, saying so, until the run has ended.
class CChildRunBox : public QDialog {
public:
    CChildRunBox(platform::ChildRunWatch& watch, QWidget* parent)
        : QDialog(parent), watch(watch), text(new QLabel(RunText(watch), this)) {
        setObjectName("childRunBox");
        setWindowTitle(QString::fromStdString(platform::APPLICATION_CAPTION));
        // No other window takes input while it is up; all of them still paint.
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        text->setMinimumWidth(300);
        layout->addWidget(text);
        auto* busy = new QProgressBar(this);
        busy->setRange(0, 0);
        layout->addWidget(busy);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &CChildRunBox::reject);
        layout->addWidget(buttons);
    }
    void Update() {
        text->setText(RunText(watch));
        if (QPushButton* cancel = findChild<QPushButton*>())
            cancel->setEnabled(!watch.StopAsked());
    }
    void reject() override {
        watch.Stop();
        Update();
    }

private:
    platform::ChildRunWatch& watch;
    QLabel* text;
};

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

// While it lives, drops the user's input to everything but the box: before the box shows,
// no other window's modality does.
class CInputDrop : public QObject {
public:
    explicit CInputDrop(QDialog* box) : box(box) { qApp->installEventFilter(this); }
    ~CInputDrop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!IsUserInput(event->type()) || ForTheBox(target))
            return false;
        // A key that would be a shortcut is taken here, so that no shortcut acts on it.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }

private:
    bool ForTheBox(QObject* target) const {
        if (box.isNull())
            return false;
        if (auto* window = qobject_cast<QWindow*>(target))
            return window == box->windowHandle();
        auto* widget = qobject_cast<QWidget*>(target);
        return widget != nullptr && (widget == box || box->isAncestorOf(widget));
    }

    QPointer<QDialog> box;
};

} // namespace

CChildRunIndicator::CChildRunIndicator(QLabel* statusPane) : statusPane(statusPane) {
    previous = platform::SetChildRunObserver(
        [this](platform::ChildRunWatch& watch, const std::function<bool()>& ended) {
            Wait(watch, ended);
        });
}

CChildRunIndicator::~CChildRunIndicator() {
    platform::SetChildRunObserver(previous);
}

void CChildRunIndicator::StopAll() {
    for (platform::ChildRunWatch* watch : watches)
        watch->Stop();
}

void CChildRunIndicator::Wait(platform::ChildRunWatch& watch, const std::function<bool()>& ended) {
    ++depth;
    watches.push_back(&watch);
    const QString savedStatus = statusPane ? statusPane->text() : QString();
    if (statusPane)
        statusPane->setText(QString("%1 %2, please wait...")
                                .arg(watch.StopAsked() ? "Stopping" : "Running",
                                     QString::fromStdString(watch.Program())));
    // The box's Cancel can still be clicked.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr && statusPane)
        owner = statusPane->window();
    // The box goes with its owner, should that go during the run.
    QPointer<CChildRunBox> box = new CChildRunBox(watch, owner);
    {
        const CInputDrop drop(box);
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kPollMilliseconds);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ended()) {
                loop.quit();
                return;
            }
            if (box)
                box->Update();
        });
        QTimer::singleShot(kShowAfterMilliseconds, box, [&box] { box->show(); });
        poll.start();
        if (!ended())
            loop.exec();
    }
    delete box.data();
    if (statusPane)
        statusPane->setText(savedStatus);
    QApplication::restoreOverrideCursor();
    watches.pop_back();
    --depth;
}
