// File and folder choices through a replaceable hook, beside the platform's message
// hook: the GUI installs real dialogs, tests install scripted answers, and code that
// asks for a file never needs a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class FileChoiceKind { Open, Save, Folder };

struct FileChoiceRequest {
    FileChoiceKind kind = FileChoiceKind::Open;
    std::string filter;           // "Cut Files(*.cut)|*.cut||"
    std::string defaultExtension; // added to a name typed without one; may be empty
    std::string initialName;
    bool confirmOverwrite = false; // a save dialog asks before replacing a file
    std::string title;             // the folder picker's title; may be empty
};

// The chosen path, or nothing when the user cancelled.
using FileChoiceHandler = std::function<std::optional<std::string>(const FileChoiceRequest&)>;

// Installs the handler that shows the dialogs; returns the previous one.
FileChoiceHandler SetFileChoiceHandler(FileChoiceHandler handler);

// Asks for a file or folder. Without a handler the answer is "cancelled".
std::optional<std::string> ChooseFile(const FileChoiceRequest& request);

// A handler for tests: records every request and gives the scripted answers in order
// (nothing, that is cancel, once they run out).
class ScriptedFileChoices {
public:
    explicit ScriptedFileChoices(std::vector<std::optional<std::string>> answers = {});
    ~ScriptedFileChoices(); // restores the previous handler

    ScriptedFileChoices(const ScriptedFileChoices&) = delete;
    ScriptedFileChoices& operator=(const ScriptedFileChoices&) = delete;

    void Answer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
    const std::vector<FileChoiceRequest>& Requests() const { return requests_; }

private:
    std::vector<std::optional<std::string>> answers_;
    std::size_t next_ = 0;
    std::vector<FileChoiceRequest> requests_;
    FileChoiceHandler previous_;
};
