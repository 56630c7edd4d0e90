#include "platform/message_box.h"

#include <iostream>

namespace platform {
namespace {

MessageHandler& CurrentHandler() {
    static MessageHandler handler;
    return handler;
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

int ShowMessage(const MessageRequest& request) {
    if (auto& handler = CurrentHandler())
        return handler(request);
    std::cerr << request.caption << ": " << request.text << '\n';
    return DefaultAnswer(request.kind);
}

int ShowMessage(const std::string& text, MessageKind kind, MessageIcon icon) {
    return ShowMessage(MessageRequest{text, APPLICATION_CAPTION, kind, icon});
}

ScriptedMessages::ScriptedMessages(std::vector<int> answers) : answers_(std::move(answers)) {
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
