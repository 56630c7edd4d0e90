// Modal messages to the user through a replaceable hook: the GUI installs a real
// dialog, tests install a scripted one, console-less code never blocks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// YesNoCancel is for a question whose No ends work (discards an edit): Cancel, Escape and
// closing the box keep everything as it was.
enum class MessageKind { Ok, YesNo, OkCancel, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };

// Answers, with the platform's numeric values.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

inline const std::string APPLICATION_CAPTION = "Tessary";

struct MessageRequest {
    std::string text;
    std::string caption = APPLICATION_CAPTION;
    MessageKind kind = MessageKind::Ok;
    MessageIcon icon = MessageIcon::None;
};

using MessageHandler = std::function<int(const MessageRequest&)>;

// Installs the handler that shows messages; returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// Shows a message and returns the answer. Without a handler the text goes to standard
// error and the answer is IDOK, or IDYES for the kinds that have Yes. The lock files that the
// command showing it made and has not kept are taken back first (TakeBackLockFilesMade).
int ShowMessage(const MessageRequest& request);
int ShowMessage(const std::string& text, MessageKind kind = MessageKind::Ok,
                MessageIcon icon = MessageIcon::None);

// Called for each message shown while this process holds a folder's lock: a fault, since a
// person reading it keeps every other run in that folder waiting. Tests install one that
// fails the test; without one the fault is written to standard error. Returns the previous.
using MessageUnderLockHandler = std::function<void(const MessageRequest&)>;
MessageUnderLockHandler SetMessageUnderLockHandler(MessageUnderLockHandler handler);

// Holds back the messages of kind Ok shown while it lives and shows them, in order, when it
// ends: a section that holds a folder's lock declares one before the lock, and says what it
// has to say once the lock is released. A question cannot wait and goes through.
class HeldBackMessages {
public:
    HeldBackMessages();
    ~HeldBackMessages();

    HeldBackMessages(const HeldBackMessages&) = delete;
    HeldBackMessages& operator=(const HeldBackMessages&) = delete;

    void Hold(const MessageRequest& request) { held_.push_back(request); }

private:
    std::vector<MessageRequest> held_;
    HeldBackMessages* outer_;
};

// A handler for tests: records every request and gives scripted answers in order
// (when they run out, the default answer of the kind).
class ScriptedMessages {
public:
    explicit ScriptedMessages(std::vector<int> answers = {});
    ~ScriptedMessages(); // restores the previous handler

    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Answer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageRequest>& Requests() const { return requests_; }
    std::vector<std::string> Texts() const;

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
    std::vector<MessageRequest> requests_;
    MessageHandler previous_;
};

} // namespace platform
