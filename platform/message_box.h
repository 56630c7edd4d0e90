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
// error and the answer is IDOK, or IDYES for the kinds that have Yes.
int ShowMessage(const MessageRequest& request);
int ShowMessage(const std::string& text, MessageKind kind = MessageKind::Ok,
                MessageIcon icon = MessageIcon::None);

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
