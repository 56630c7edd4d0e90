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

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback = {}) const;
    int GetInt(const std::string& section, const std::string& key, int fallback) const;

    // Writes the value and saves the file at once, keeping every other key.
    // False when the file cannot be written, or read again in full first.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, int value);

private:
    // False when a line of the file cannot be read: no entries are kept.
    bool Load();
    bool Save() const;

    std::string path_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

} // namespace platform
