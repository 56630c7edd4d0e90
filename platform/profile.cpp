#include "platform/profile.h"

#include "platform/folder_door.h"
#include "platform/fresh_file.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/name_removal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace platform {
namespace {

std::string StripLine(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
}

} // namespace

Profile::Profile(std::string path) : path_(path.empty() ? DefaultPath() : std::move(path)) {
    // A profile that cannot be read gives the fallbacks; a write says why it is refused.
    Load(readFailure_);
}

namespace {

// Where the profile's folder is made: `base` is the deepest folder of its path that exists
// (the path may pass through links the user set up, such as a settings folder kept among
// dotfiles); `relative` names the levels below it, the profile's own folder last, each
// made when missing, or taken, without following a link.
struct ProfileFolder {
    std::string base;
    std::string relative;
};

ProfileFolder PlaceBelow(std::filesystem::path base, const std::string& own) {
    std::filesystem::path relative = own;
    std::error_code error;
    while (base.has_relative_path() && !base.has_filename())
        base = base.parent_path();
    while (!base.empty() && !std::filesystem::is_directory(base, error)) {
        relative = base.filename() / relative;
        base = base.parent_path();
    }
    return {base.empty() ? "." : base.string(), relative.string()};
}

// The folder of the user's settings as the environment names it, and ours in it. A settings
// folder that XDG_CONFIG_HOME names is made with every missing level; the home folder is
// never made.
ProfileFolder DefaultFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return PlaceBelow(config, "Tessary");
    if (const char* home = std::getenv("HOME"); home && *home) {
        // The user's settings folder may be a link of the user's (to a folder of dotfiles).
        const std::string config = std::string(home) + "/.config";
        std::error_code error;
        if (std::filesystem::is_directory(config, error))
            return {config, "Tessary"};
        return {home, ".config/Tessary"};
    }
    return {".", "Tessary"};
}

// A note in the user's runtime folder, which the system empties when the user logs out,
// holding why a setting was last not kept, so that a later start says it again only when
// the reason has changed. Empty where the system gives no runtime folder.
std::string UnkeptSettingNote() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::string(runtime) + "/Tessary/unkept-setting.txt"
                               : std::string();
}

// The texts said by this process (the window writes its settings from one thread).
std::set<std::string> saidTexts;

// Says why a setting is not kept (`text`, with the reason), once in this process: in a box,
// or on standard error only where an earlier start of this login said the same in its box.
void SayNotKept(const std::string& text) {
    if (!saidTexts.insert(text).second)
        return;
    const std::string note = UnkeptSettingNote();
    if (std::string noted;
        !note.empty() && ReadInputFile(note, noted, 1 << 16).IsOpen() && noted == text) {
        std::fprintf(stderr, "Tessary: %s\n", text.c_str());
        return;
    }
    ShowMessage(text);
    if (note.empty())
        return;
    const std::filesystem::path folder = std::filesystem::path(note).parent_path();
    if (MakeFolder(folder.parent_path().string(), folder.filename().string(),
                   FolderUse::TakeExisting, 0700)
            .Made())
        WriteFreshFile(note, text);
}

// A setting was kept: a later failure is said again, whatever its reason.
void ForgetNotKept() {
    saidTexts.clear();
    if (const std::string note = UnkeptSettingNote(); !note.empty())
        RemoveUsersLeftover(note); // written by an earlier start: held, judged, removed
}

} // namespace

std::string Profile::DefaultPath() {
    const ProfileFolder folder = DefaultFolder();
    return folder.base + "/" + folder.relative + "/Tessary.ini";
}

// Lines that are neither "[section]" nor "key=value" are ignored, so a damaged file
// reads as whatever valid entries it still holds.
// A profile that does not exist yet has no entries. One that exists but cannot be read in
// full (no permission, a folder, a FIFO that would never end, a line that cannot be read)
// leaves no entries and says why in `failure`: what was not read is never written back.
bool Profile::Load(std::string& failure) {
    sections_.clear();
    InputStream in;
    const InputOpening opening = OpenInputFile(path_, in);
    if (opening.outcome == InputOpening::Outcome::Missing)
        return true;
    if (!opening.IsOpen()) {
        failure = "Cannot read " + path_ + ": " + opening.reason;
        return false;
    }
    std::string line;
    std::string section;
    LineReader lines(in);
    while (lines.Read(line)) {
        line = StripLine(line);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        std::size_t equals = line.find('=');
        if (section.empty() || equals == std::string::npos || equals == 0)
            continue;
        sections_[section][StripLine(line.substr(0, equals))] = line.substr(equals + 1);
    }
    if (!lines.Failed())
        return true;
    sections_.clear();
    failure = lines.FailureText(path_);
    return false;
}

bool Profile::Save() const {
    // The profile's own folder is made, or taken, as a real folder of the user's: a link
    // planted under its name is never followed. A profile named elsewhere goes into the
    // folder that holds it. Every folder made is private to the user: the profile names the
    // files they work on.
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    const ProfileFolder place = path_ == DefaultPath()
                                    ? DefaultFolder()
                                    : PlaceBelow(folder.parent_path(), folder.filename().string());
    if (const MadeFolder made =
            MakeFolder(place.base, place.relative, FolderUse::TakeExisting, 0700);
        !made.Made()) {
        SayNotKept(made.error + "\nThe setting is not saved.");
        return false;
    }
    std::string text;
    for (const auto& [section, keys] : sections_) {
        text += '[' + section + "]\n";
        for (const auto& [key, value] : keys)
            text += key + '=' + value + '\n';
    }
    // A fresh file: a link under the profile's name is replaced, never written through.
    if (std::string why; !WriteFreshFile(path_, text, &why)) {
        SayNotKept(path_ + ": " + why + "\nThe setting is not saved.");
        return false;
    }
    ForgetNotKept();
    return true;
}

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    auto found = sections_.find(section);
    if (found == sections_.end())
        return fallback;
    auto value = found->second.find(key);
    return value == found->second.end() ? fallback : value->second;
}

int Profile::GetInt(const std::string& section, const std::string& key, int fallback) const {
    std::string text = GetString(section, key);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : static_cast<int>(value);
}

bool Profile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    std::string clean = value;
    for (char& c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Another profile object (or trovik) may have written the file since this one read
    // it: read it again so that their keys are kept. A profile that cannot be read in full
    // is never replaced by the one key.
    if (std::string failure; !Load(failure)) {
        SayNotKept(failure + "\nThe setting is not saved, so that the profile keeps the others.");
        return false;
    }
    sections_[section][key] = clean;
    return Save();
}

bool Profile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

} // namespace platform
