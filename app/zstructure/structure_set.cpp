#include "app/zstructure/structure_set.h"

#include "app/document/workflow/result_folder.h"
#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "platform/fresh_file.h"
#include "platform/held_terminations.h"
#include "platform/message_box.h"
#include "platform/name_removal.h"
#include "platform/set_proof.h"
#include "platform/test_hooks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

namespace {

// A test kills the window, or stops it until it is continued, just before the n-th change of
// a save's structure files: TESSARY_TEST_KILL_AT_STRUCTURE_STEP=n or
// TESSARY_TEST_STOP_AT_STRUCTURE_STEP=n (hooks of platform/test_hooks.h).
void StepForTests(std::size_t step) {
    platform::KillAtTestPoint("TESSARY_TEST_KILL_AT_STRUCTURE_STEP", step);
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_STRUCTURE_STEP", step);
}

std::string CannotWrite(const std::string& file, const std::string& why) {
    return "Can't open file:" + file + " to write!\n" + why;
}

std::string Incomplete(const platform::HeldFolder& folder) {
    return "\n\n" + std::string(platform::PLANES_MARKER) +
           " was not written: the structure files in " + platform::FolderForMessage(folder.Name()) +
           " are incomplete. Please save again.";
}

// The marker's temporary, written before anything is changed and closed to everyone the
// marker it replaces is closed to; empty when it is ready, else why not.
std::string PrepareMarker(const platform::HeldFolder& folder, platform::FreshFile& marker,
                          const std::string& text) {
    if (!marker.Create() || !marker.Write(text))
        return CannotWrite(marker.Target(), marker.Reason());
    struct stat earlier {};
    if (::fstatat(folder.Descriptor(), std::string(platform::PLANES_MARKER).c_str(), &earlier,
                  AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(earlier.st_mode) && !marker.KeepClosureOf(earlier.st_mode, earlier.st_gid))
        return CannotWrite(marker.Target(), marker.Reason());
    return {};
}

// The proof of the decks written and of the folder's lock, in the order every writer of a
// marked set keeps (platform::ProveSetStage), with the markers of `markers` withdrawn where it
// fails; empty, or why it failed.
std::string StructureSetDisproof(const platform::HeldFolder& folder,
                                 const std::vector<platform::PlacedFile>& written,
                                 const std::vector<platform::PlacedFile>& markers) {
    using Fault = platform::SetVerdict::Fault;
    const platform::SetVerdict verdict = platform::ProveSetStage(
        [&] {
            return platform::FolderLocks::KeepHeldLocksOf(folder) == 0
                       ? platform::LockCheck{}
                       : platform::LockCheck{platform::LockFileLostLine(
                             folder.Name(), "the structure files were written")};
        },
        written, platform::SetProof{}, markers, nullptr);
    // Where no deck holds this save's file any more, its own marker goes all the same.
    if (verdict.fault != Fault::None && verdict.own == 0)
        platform::WithdrawMarkersOverOwnFiles(markers, written, nullptr);
    switch (verdict.fault) {
    case Fault::None:
        return {};
    case Fault::LockLost:
        return verdict.lockLossReason;
    case Fault::Mixed:
    case Fault::Replaced:
        return verdict.firstReplaced +
               " no longer holds the file put there: another program has replaced or removed it";
    case Fault::Unproven:
        break;
    }
    return verdict.unproven;
}

// The changes themselves, under the folder's exclusive lock, each made in the folder the lock
// holds, wherever it is moved meanwhile; empty, or why they stopped.
std::string ReplaceStructureFiles(const platform::HeldFolder& folder, const std::string& zstText,
                                  const std::vector<std::string>& decks) {
    platform::FreshFile marker(folder, std::string(platform::PLANES_MARKER));
    if (const std::string failure = PrepareMarker(folder, marker, zstText); !failure.empty())
        return failure;
    // Once begun, the changes end before a termination takes effect.
    const platform::TerminationsHeld held;
    std::size_t step = 0;
    StepForTests(++step);
    if (const int failed =
            platform::RemoveWhatStandsAt(folder, std::string(platform::PLANES_MARKER));
        failed != 0)
        return CannotWrite(marker.Target(),
                           failed == EISDIR ? "it is a folder" : std::strerror(failed));
    // The decks of segments the new set has are replaced below; the others go.
    std::set<std::string> replaced;
    for (std::size_t segment = 1; segment <= decks.size(); ++segment)
        replaced.insert(platform::GeometryDeckName(static_cast<int>(segment)));
    const auto earlier = [&](const std::string& name) {
        return platform::IsPlaneGeometryDeck(name) && replaced.count(name) == 0;
    };
    for (const results::FoundFile& found : results::OwnEarlierFiles(folder, earlier)) {
        StepForTests(++step);
        platform::RemoveNameOf(folder, found.name, found.file);
    }
    // The decks as written: the set the marker vouches for (platform/set_proof.h).
    std::vector<platform::PlacedFile> written;
    for (std::size_t segment = 1; segment <= decks.size(); ++segment) {
        StepForTests(++step);
        const std::string deck = platform::GeometryDeckName(static_cast<int>(segment));
        // A fresh file: a link under the deck's name is replaced, never written through.
        platform::HeldFile own;
        if (std::string why;
            !platform::WriteFreshFile(folder, deck, decks[segment - 1], &why, true, &own))
            return "Save " + folder.EntryName(deck) + " failed!\n" + why + Incomplete(folder);
        written.push_back({folder.EntryName(deck), own, folder, deck});
    }
    StepForTests(++step);
    if (const std::string why = StructureSetDisproof(folder, written, {}); !why.empty())
        return CannotWrite(marker.Target(), why) + Incomplete(folder);
    if (!marker.Place())
        return CannotWrite(marker.Target(), marker.Reason()) + Incomplete(folder);
    // Placed over decks that another program replaced meanwhile, or after the folder's lock
    // was lost, the marker is withdrawn.
    if (const std::string why = StructureSetDisproof(
            folder, written,
            {{marker.Target(), marker.Own(), folder, std::string(platform::PLANES_MARKER)}});
        !why.empty())
        return CannotWrite(marker.Target(), why) + Incomplete(folder);
    return {};
}

} // namespace

bool PlaceStructureFiles(const std::string& folder, const std::string& zstText,
                         const std::vector<std::string>& decks) {
    std::string failure;
    // A save refused on its way leaves no lock file that it made.
    platform::LockFilesMade lockFiles;
    {
        // What is to be said waits until the lock is released.
        platform::HeldBackMessages said;
        const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
        if (lock.Cancelled())
            return false;
        failure = lock.Failure().empty() ? ReplaceStructureFiles(lock.Folder(), zstText, decks)
                                         : lock.Failure() + ". The structure files were not saved.";
    }
    if (failure.empty())
        lockFiles.Keep();
    else
        platform::ShowMessage(failure);
    return failure.empty();
}
