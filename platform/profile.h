// The application profile: an INI file $XDG_CONFIG_HOME/Tessary/Tessary.ini
// (default ~/.config/Tessary/Tessary.ini) with sections and keys.
#pragma once

#include <map>
#include <string>

namespace platform {

class Profile {
public:
    // The profile of the application; `path` empty: the standard file.
    explicit Profile(std::string path = {});

    static std::string DefaultPath();
    const std::string& Path() const { return path_; }
    // Why the profile, which exists, could not be read when this object was made, so that
    // every value is its fallback; empty when it was read or does not exist.
    const std::string& ReadFailure() const { return readFailure_; }

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback = {}) const;
    int GetInt(const std::string& section, const std::string& key, int fallback) const;

    // Writes the value and saves the file at once, keeping every other key.
    // False when the file cannot be written, or read again in full first: a profile that
    // exists but cannot be read (no permission, a folder, a FIFO, a failed read) is never
    // written, and a message says why.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, int value);

private:
    // False, with the reason in `failure`, when the file exists but cannot be read in
    // full: no entries are kept.
    bool Load(std::string& failure);
    bool Save() const;

    std::string path_;
    std::string readFailure_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

} // namespace platform
