// A folder held open, so that every call on its entries reaches that very folder wherever it
// is moved meanwhile: whatever takes a folder's lock makes, proves, renames and removes its
// entries from the descriptor, and the folder's name serves messages only.
#pragma once

#include "platform/file_identity.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class HeldFolder {
public:
    // No folder.
    HeldFolder() = default;

    // Opens the folder `folder` ("" is the current one), links followed where another user
    // planted none (platform/planted_links.h: EACCES); one the user may not read is held for
    // its entries alone. Where it cannot be opened (it is no folder), the
    // result holds nothing but its name, and OpenError() and errno say why.
    static HeldFolder Open(const std::string& folder) { return Open(folder, folder); }
    // The same, the folder named `named` in messages (its whole name, say).
    static HeldFolder Open(const std::string& folder, const std::string& named);

    bool Exists() const { return Descriptor() >= 0; }
    // Why the folder could not be opened; 0 when it is held.
    int OpenError() const;
    // The descriptor that calls on its entries start from; -1 when there is no folder.
    int Descriptor() const;
    // The folder as it was named when opened ("" the current one), for messages.
    const std::string& Name() const;
    // The entry `leaf` named for messages: Name() and the leaf, a "/" between them.
    std::string EntryName(const std::string& leaf) const;
    FileIdentity Identity() const;

private:
    struct Held;
    std::shared_ptr<const Held> held_;
};

// The names of the entries of the held `folder`, read from its descriptor ("." and ".."
// left out); none where it cannot be read.
std::vector<std::string> NamesIn(const HeldFolder& folder);

} // namespace platform
