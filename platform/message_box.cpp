/*
 * Routes each message to a holder, to the installed handler or to standard error. The handlers and
 * the innermost holder live in process-wide slots; HeldBackMessages and ScriptedMessages each take
 * over one slot when made and put its former content back when destroyed, so nested objects must
 * end in the reverse order of their making.
 */
#include "platform/message_box.h"

#include "platform/folder_lock.h"

#include <iostream>

namespace platform {
namespace {

MessageHandler& CurrentHandler() {
    static MessageHandler handler;
    return handler;
}

MessageUnderLockHandler& UnderLockHandler() {
    static MessageUnderLockHandler handler;
    return handler;
}

HeldBackMessages*& Holder() {
    static HeldBackMessages* holder = nullptr;
    return holder;
}

int DefaultAnswer(MessageKind kind) {
    return kind == MessageKind::YesNo || kind == MessageKind::YesNoCancel ? IDYES : IDOK;
}

} // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
    auto previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

MessageUnderLockHandler SetMessageUnderLockHandler(MessageUnderLockHandler handler) {
    auto previous = std::move(UnderLockHandler());
    UnderLockHandler() = std::move(handler);
    return previous;
}

HeldBackMessages::HeldBackMessages() : outer_(Holder()) {
    Holder() = this;
}

HeldBackMessages::~HeldBackMessages() {
    // Unhooked before the loop, so that ShowMessage passes the messages to the outer holder, if
    // there is one, instead of adding to held_ while the loop walks it.
    Holder() = outer_;
    for (const MessageRequest& request : held_)
        ShowMessage(request);
}

int ShowMessage(const MessageRequest& request) {
    if (HeldBackMessages* holder = Holder(); holder != nullptr && request.kind == MessageKind::Ok) {
        // The caller gets IDOK at once, before the message has been shown.
        holder->Hold(request);
        return IDOK;
    }
    // The process may be ended while the box is up: a refused command's lock files go first.
    TakeBackLockFilesMade();
    // This report comes in addition: the message itself is still shown below.
    if (HeldFolderLockCount() != 0) {
        if (const auto& underLock = UnderLockHandler())
            underLock(request);
        else
            std::cerr << "A message was shown while a folder's lock was held: " << request.text
                      << '\n';
    }
    if (auto& handler = CurrentHandler())
        return handler(request);
    std::cerr << request.caption << ": " << request.text << '\n';
    return DefaultAnswer(request.kind);
}

int ShowMessage(const std::string& text, MessageKind kind, MessageIcon icon) {
    return ShowMessage(MessageRequest{text, APPLICATION_CAPTION, kind, icon});
}

ScriptedMessages::ScriptedMessages(std::vector<int> answers) : answers_(std::move(answers)) {
    // The handler keeps this, so the object must stay in place while installed. With the answers
    // {IDNO}, a second YesNo request finds the script used up and gets IDYES.
    previous_ = SetMessageHandler([this](const MessageRequest& request) {
        requests_.push_back(request);
        return next_ < answers_.size() ? answers_[next_++] : DefaultAnswer(request.kind);
    });
}

ScriptedMessages::~ScriptedMessages() {
    SetMessageHandler(std::move(previous_));
}

std::vector<std::string> ScriptedMessages::Texts() const {
    std::vector<std::string> texts;
    for (const auto& request : requests_)
        texts.push_back(request.text);
    return texts;
}

} // namespace platform
