#include "platform/fresh_file.h"

#include "platform/descriptor_write.h"
#include "platform/input_file.h"
#include "platform/name_removal.h"
#include "platform/name_replacement.h"
#include "platform/planted_links.h"
#include "platform/run_temporary_name.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::atomic<unsigned long> sideFileCount{0};

// Gives the open file `fd` (whose status is `own`) the permission bits `bits` and the group
// `group`; a group the user may not give (EPERM) stays the user's own, with no group
// permission. 0, or the system's error code.
int GiveModeAndGroup(int fd, const struct stat& own, mode_t bits, gid_t group) {
    if (own.st_gid != group && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
        if (errno != EPERM)
            return errno;
        bits &= ~mode_t(S_IRWXG);
    }
    if ((own.st_mode & 07777) != bits && ::fchmod(fd, bits) != 0)
        return errno;
    return 0;
}

// The digits of `text` as a number of at most `maxDigits` digits; nullopt when it is not.
std::optional<unsigned long> DecimalOf(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value;
}

} // namespace

int NarrowModeTo(int fd, mode_t mode, gid_t group) {
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return errno;
    return GiveModeAndGroup(fd, own, own.st_mode & mode & 07777, group);
}

int TakeModeOf(int fd, mode_t mode, gid_t group) {
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return errno;
    return GiveModeAndGroup(fd, own, mode & 0777, group);
}

std::string MakeTemporaryName(std::string_view prefix, unsigned long number,
                              std::string_view suffix) {
    return std::string(prefix) + RunToken() + "-" + std::to_string(number) + std::string(suffix);
}

std::optional<TemporaryName> ParseTemporaryName(std::string_view leaf, std::string_view prefix,
                                                std::string_view suffix) {
    if (leaf.size() <= prefix.size() + suffix.size() || !leaf.starts_with(prefix) ||
        !leaf.ends_with(suffix))
        return std::nullopt;
    const std::string_view middle =
        leaf.substr(prefix.size(), leaf.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view run = middle.substr(0, dash);
    const auto number = DecimalOf(middle.substr(dash + 1), 18);
    if (!(IsRunToken(run) || IsEarlierProcessId(run)) || !number)
        return std::nullopt;
    return TemporaryName{std::string(run), *number};
}

std::optional<TemporaryName> ParseSideFileName(std::string_view leaf) {
    return ParseTemporaryName(leaf, SIDE_FILE_PREFIX, SIDE_FILE_SUFFIX);
}

void RemoveRunTemporaries(const std::string& folder, const std::string& token) {
    if (token.empty())
        return;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        RunTemporaryParts parts;
        if (ParseRunTemporaryName(entry->path().filename().string(), parts) && parts.token == token)
            RemoveUsersLeftover(entry->path().string());
    }
}

FreshFile::FreshFile(std::string target) : target_(std::move(target)), targetAt_(target_) {}

FreshFile::FreshFile(const HeldFolder& folder, const std::string& leaf)
    : target_(folder.EntryName(leaf)), folder_(folder), targetAt_(leaf) {}

int FreshFile::At() const {
    return folder_ ? folder_->Descriptor() : AT_FDCWD;
}

FreshFile::~FreshFile() {
    if (fd_ >= 0)
        ::close(fd_);
    // A file another process put at the temporary name since stays.
    if (!temporary_.empty() && !placed_ && !kept_)
        RemoveOwnName(At(), temporaryAt_, own_);
}

bool FreshFile::Fail(int error) {
    reason_ = std::strerror(error);
    return false;
}

bool FreshFile::Create() {
    if (folder_) {
        // The held folder was reached past no planted link; a link at the leaf is replaced
        // as a name, never written through.
        if (!folder_->Exists())
            return Fail(folder_->OpenError());
        if (!mark_)
            mark_ = std::make_unique<RunMark>(*folder_);
    } else {
        PlantedLink planted;
        if (FindPlantedLink(target_, false, planted)) {
            reason_ = PlantedLinkReason(planted);
            return false;
        }
        if (!mark_)
            mark_ = std::make_unique<RunMark>(FolderOf(target_));
    }
    const std::string folder = FolderOf(target_);
    const std::string folderAt = FolderOf(targetAt_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string leaf =
            MakeTemporaryName(SIDE_FILE_PREFIX, sideFileCount++, SIDE_FILE_SUFFIX);
        const int fd =
            ::openat(At(), (folderAt + leaf).c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = folder + leaf;
            temporaryAt_ = folderAt + leaf;
            own_ = HeldFile::Hold(fd);
            return true;
        }
        // A name taken (by a file planted or left there) is passed by; any other failure is
        // the folder's.
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

bool FreshFile::Write(std::string_view text) {
    if (fd_ < 0)
        return Fail(EBADF);
    if (const int error = WriteAll(fd_, text); error != 0)
        return Fail(error);
    return true;
}

bool FreshFile::KeepClosureOf(mode_t mode, gid_t group) {
    if (fd_ < 0)
        return Fail(EBADF);
    if (const int error = NarrowModeTo(fd_, mode, group); error != 0)
        return Fail(error);
    source_ = SourceClosure{mode, group};
    return true;
}

bool FreshFile::Place(bool replace) {
    return PutInPlace(replace, false);
}

bool FreshFile::PlaceKeepingTemporary() {
    return PutInPlace(false, true);
}

bool FreshFile::PutInPlace(bool replace, bool keepTemporary) {
    if (temporary_.empty())
        return Fail(ENOENT);
    const StandingName standing =
        folder_ ? WhatStandsAt(*folder_, targetAt_, WholeFolderOf(target_)) : WhatStandsAt(target_);
    if (const int error = ReplacementRefusal(standing)) {
        reason_ = RefusalReason(standing, error);
        return false;
    }
    // A replacement keeps the earlier file's mode and group, and opens to no one its
    // source was closed to.
    if (replace && IsEarlierFile(standing) && fd_ >= 0) {
        int error = TakeModeOf(fd_, standing.status.st_mode, standing.status.st_gid);
        if (error == 0 && source_)
            error = NarrowModeTo(fd_, source_->mode, source_->group);
        if (error != 0)
            return Fail(error);
    }
    if (fd_ >= 0) {
        own_.Rewritten(fd_);
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0)
            return Fail(errno);
    }
    // Only the file made here is put in place: a file another process put at the temporary
    // name is not.
    if (!own_.StandsAt(At(), temporaryAt_)) {
        reason_ =
            "the temporary file " + temporary_ + " was removed or replaced by another process";
        return false;
    }
    if (replace) {
        if (::renameat(At(), temporaryAt_.c_str(), At(), targetAt_.c_str()) != 0)
            return Fail(errno);
    } else {
        // A second name fails on any entry under the name, a dangling link included. Where
        // the file system has no second names (vfat, exFAT, many SMB mounts), the temporary
        // takes the name itself, again only where nothing stands: the file keeps one name.
        int error = GiveSecondName(own_, At(), temporaryAt_, At(), targetAt_);
        const bool moved = NoSecondNames(error);
        if (moved) {
            error = ::renameat2(At(), temporaryAt_.c_str(), At(), targetAt_.c_str(),
                                RENAME_NOREPLACE) == 0
                        ? 0
                        : errno;
        }
        if (error != 0) {
            if (error != EEXIST)
                return Fail(error);
            reason_ = "a file of that name is there already";
            return false;
        }
        keptTemporary_ = keepTemporary && !moved;
        if (!keepTemporary && !moved)
            RemoveOwnName(At(), temporaryAt_, own_);
    }
    // A rename or a second name changes the file's time of last change of status.
    own_.NoteOwnChange(At(), targetAt_);
    placed_ = true;
    return true;
}

bool NoSecondNames(int error) {
    return error == EPERM || error == EOPNOTSUPP;
}

int GiveSecondName(const HeldFile& file, const std::string& path, const std::string& name) {
    return GiveSecondName(file, AT_FDCWD, path, AT_FDCWD, name);
}

int GiveSecondName(const HeldFile& file, int pathAt, const std::string& path, int at,
                   const std::string& name) {
    // AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH; the descriptor's entry under /proc serves
    // every user. It is used only where it leads to the held file.
    if (const int fd = file.Descriptor(); fd >= 0) {
        const std::string own = "/proc/self/fd/" + std::to_string(fd);
        struct stat shown {};
        if (::stat(own.c_str(), &shown) == 0 &&
            FileIdentity{shown.st_dev, shown.st_ino} == file.Identity())
            return ::linkat(AT_FDCWD, own.c_str(), at, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
    }
    if (!file.StandsAt(pathAt, path))
        return ENOENT;
    return ::linkat(pathAt, path.c_str(), at, name.c_str(), 0) == 0 ? 0 : errno;
}

namespace {

// Copies the source opened as `opening` on `in` (named `source` in messages) into `file`, as
// CopyToFreshFile.
bool CopyOpened(const InputOpening& opening, std::FILE* in, const std::string& source,
                FreshFile& file, bool replace, std::uintmax_t sizeLimit, std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (in == nullptr)
        return fail(source + ": " + opening.reason);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in, std::fclose);
    struct stat status {};
    if (::fstat(::fileno(in), &status) != 0)
        return fail(source + ": " + std::strerror(errno));
    if (!file.Create() || !file.KeepClosureOf(status.st_mode, status.st_gid))
        return fail(file.Error());
    char piece[1 << 16];
    std::uintmax_t copied = 0;
    for (;;) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, in);
        if (got == 0)
            break;
        copied += got;
        if (copied > sizeLimit)
            return fail(source + ": it grew while it was copied to more than the limit of " +
                        std::to_string(sizeLimit) + " bytes");
        if (!file.Write(std::string_view(piece, got)))
            return fail(file.Error());
    }
    if (std::ferror(in))
        return fail(source + ": the read failed");
    if (!file.Place(replace))
        return fail(file.Error());
    return true;
}

} // namespace

bool CopyToFreshFile(const std::string& source, const std::string& target, bool replace,
                     std::uintmax_t sizeLimit, std::string* why) {
    std::FILE* in = nullptr;
    const InputOpening opening = OpenInputFile(source, in, sizeLimit);
    FreshFile file(target);
    return CopyOpened(opening, in, source, file, replace, sizeLimit, why);
}

bool CopyToFreshFile(const HeldFolder& sourceFolder, const std::string& source,
                     const HeldFolder& targetFolder, const std::string& target, bool replace,
                     std::uintmax_t sizeLimit, std::string* why) {
    std::FILE* in = nullptr;
    const InputOpening opening = OpenInputFile(sourceFolder, source, in, sizeLimit);
    FreshFile file(targetFolder, target);
    return CopyOpened(opening, in, sourceFolder.EntryName(source), file, replace, sizeLimit, why);
}

namespace {

bool WriteFresh(FreshFile& file, std::string_view text, std::string* why, bool replace,
                HeldFile* placed) {
    const bool written = file.Create() && file.Write(text) && file.Place(replace);
    if (!written && why != nullptr)
        *why = file.Reason();
    if (written && placed != nullptr)
        *placed = file.Own();
    return written;
}

} // namespace

bool WriteFreshFile(const std::string& target, std::string_view text, std::string* why,
                    bool replace, HeldFile* placed) {
    FreshFile file(target);
    return WriteFresh(file, text, why, replace, placed);
}

bool WriteFreshFile(const HeldFolder& folder, const std::string& leaf, std::string_view text,
                    std::string* why, bool replace, HeldFile* placed) {
    FreshFile file(folder, leaf);
    return WriteFresh(file, text, why, replace, placed);
}

namespace {

// RenameName from the folders open on `fromAt` and `toAt`, `earlier` what stands at `to`.
int RenameNameAt(const HeldFile& file, int fromAt, const std::string& from, int toAt,
                 const std::string& to, const StandingName& earlier) {
    if (const int error = ReplacementRefusal(earlier))
        return error;
    if (IsEarlierFile(earlier)) {
        // The mode goes through a descriptor that is the held file, unchanged.
        const int fd =
            ::openat(fromAt, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int error = file.IsOpenOn(fd)
                              ? TakeModeOf(fd, earlier.status.st_mode, earlier.status.st_gid)
                              : EEXIST;
        ::close(fd);
        if (error != 0)
            return error;
    }
    if (!file.StandsAt(fromAt, from))
        return EEXIST;
    return ::renameat(fromAt, from.c_str(), toAt, to.c_str()) == 0 ? 0 : errno;
}

} // namespace

int RenameName(const HeldFile& file, const std::string& from, const std::string& to) {
    return RenameNameAt(file, AT_FDCWD, from, AT_FDCWD, to, WhatStandsAt(to));
}

int RenameName(const HeldFile& file, const HeldFolder& fromFolder, const std::string& from,
               const HeldFolder& toFolder, const std::string& to) {
    if (!fromFolder.Exists() || !toFolder.Exists())
        return !fromFolder.Exists() ? fromFolder.OpenError() : toFolder.OpenError();
    const std::string whole = WholeFolderOf(toFolder.EntryName(to));
    return RenameNameAt(file, fromFolder.Descriptor(), from, toFolder.Descriptor(), to,
                        WhatStandsAt(toFolder, to, whole));
}

} // namespace platform
