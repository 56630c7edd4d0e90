// Answers the next modal dialog (or popup menu) of one type, as a user does once it is up.
// A timer looks every 20 ms until it is there, so a dialog that is slow to open is still
// answered: a single look taken before it is up would leave it waiting forever.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>

namespace testsupport {

template <typename Window> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(Window&)> answer)
        : answer_(std::move(answer)), timer_(std::make_unique<QTimer>()) {
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            Window* window = Current();
            if (window == nullptr)
                return;
            timer_->stop();
            answered_ = true;
            answer_(*window);
        });
        timer_->start(20);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool Answered() const { return answered_; }

private:
    static Window* Current() {
        if constexpr (std::is_base_of_v<QMenu, Window>)
            return qobject_cast<Window*>(QApplication::activePopupWidget());
        else
            return qobject_cast<Window*>(QApplication::activeModalWidget());
    }

    std::function<void(Window&)> answer_;
    std::unique_ptr<QTimer> timer_;
    bool answered_ = false;
};

} // namespace testsupport
