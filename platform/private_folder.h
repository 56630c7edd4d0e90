// A fresh folder under the system's temporary folder that only its owner uses: made with
// a name no other file has, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace platform {

class PrivateFolder {
public:
    // "<temporary folder>/tessary-<purpose>-XXXXXX"; Path() is empty when it could not be made.
    explicit PrivateFolder(const std::string& purpose);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The folder with a trailing "/", or empty.
    const std::string& Path() const { return path_; }
    // Why it could not be made, in words.
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

} // namespace platform
