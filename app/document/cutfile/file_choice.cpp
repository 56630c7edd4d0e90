/*
 * Holds one handler for the whole process, which ChooseFile calls; scripted answers replace it for
 * their lifetime, so nested instances must be destroyed in reverse order of construction.
 */
#include "app/document/cutfile/file_choice.h"

#include <utility>

namespace {

FileChoiceHandler& CurrentHandler() {
    static FileChoiceHandler handler;
    return handler;
}

} // namespace

FileChoiceHandler SetFileChoiceHandler(FileChoiceHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

std::optional<std::string> ChooseFile(const FileChoiceRequest& request) {
    const FileChoiceHandler& handler = CurrentHandler();
    if (!handler)
        return std::nullopt;
    return handler(request);
}

ScriptedFileChoices::ScriptedFileChoices(std::vector<std::optional<std::string>> answers)
    : answers_(std::move(answers)) {
    // The handler captures `this`, so the object must stay at its address while installed.
    previous_ = SetFileChoiceHandler([this](const FileChoiceRequest& request) {
        requests_.push_back(request);
        if (next_ < answers_.size())
            return answers_[next_++];
        return std::optional<std::string>();
    });
}

ScriptedFileChoices::~ScriptedFileChoices() {
    SetFileChoiceHandler(std::move(previous_));
}
