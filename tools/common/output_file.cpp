#include "tools/common/output_file.h"

#include "platform/descriptor_write.h"
#include "platform/held_terminations.h"
#include "platform/name_removal.h"
#include "platform/set_proof.h"
#include "platform/test_hooks.h"
#include "tools/common/program_stop.h"
#include "tools/common/run_terminations.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Result {
    OutputPlace place;
    bool complete = false;
    bool yields = false; // to a regular file found at its name (YIELD_TO_FOUND_FILE)
};

using FileId = std::pair<dev_t, ino_t>;

struct Registry {
    std::list<Result> results; // under temporary names, complete ones in completion order
    std::unordered_map<std::string, std::list<Result>::iterator> byName; // by final name
    std::map<FileId, std::string> inputs;  // the names they were read under
    std::map<FileId, std::string> outputs; // those that existed when opened, by their names
    // The files of the set the run's markers vouch for that it did not write.
    platform::SetProof proof;
    // The files the run put in place, held until it ends (the system closes them at its exit).
    std::vector<platform::HeldFile> held;
};

void RemoveTemporaryFiles();

// Never destroyed: the exit handler still uses it after static destruction.
Registry& Files() {
    static Registry* registry = [] {
        std::atexit(RemoveTemporaryFiles);
        SET_TEMPORARY_CLEANUP(RemoveTemporaryFiles);
        return new Registry();
    }();
    return *registry;
}

// A run that ends before KEEP_OUTPUT_FILES leaves no temporary file of its own; a file
// another process put at a temporary name stays.
void RemoveTemporaryFiles() {
    for (const Result& result : Files().results)
        DROP_OUTPUT_PLACE(result.place);
    Files().results.clear();
    Files().byName.clear();
    FORGET_RUN_FOLDERS();
}

Result* FindResult(const std::string& finalName) {
    const auto found = Files().byName.find(finalName);
    return found == Files().byName.end() ? nullptr : &*found->second;
}

void DropResult(const std::string& finalName) {
    const auto found = Files().byName.find(finalName);
    if (found == Files().byName.end())
        return;
    Files().results.erase(found->second);
    Files().byName.erase(found);
}

std::string InputReason(const std::string& input, const std::string& what = "overwritten") {
    return "it is the input file \"" + input + "\" of this run; it is not " + what;
}

void StopWhenInput(const OutputPlace& place) {
    if (!place.exists)
        return;
    const auto input = Files().inputs.find({place.device, place.inode});
    if (input != Files().inputs.end())
        STOP_ON_OUTPUT_ERROR(place.name, InputReason(input->second));
    Files().outputs.emplace(FileId{place.device, place.inode}, place.name);
}

// How many of the run's results, counted from the end, are the set's success markers: those
// named in `last` (moved to the end), or the last result when none of them is written.
std::size_t MarkerCount(const std::list<Result>& results,
                        std::initializer_list<std::string_view> last) {
    const auto named = std::count_if(results.begin(), results.end(), [&](const Result& r) {
        return std::find(last.begin(), last.end(), r.place.name) != last.end();
    });
    return named > 0 ? static_cast<std::size_t>(named) : std::min<std::size_t>(results.size(), 1);
}

std::string Listed(const std::vector<std::string>& names, const std::string& joint) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? joint : ", ") + names[i];
    return text;
}

// What the removal of the earlier markers has done, once those `removed` went.
std::string RemovedSoFar(const std::vector<std::string>& removed) {
    return removed.empty() ? "; nothing has been put in place"
                           : "; the earlier " + Listed(removed, " and ") +
                                 (removed.size() == 1 ? " has" : " have") + " been removed";
}

// Why an earlier marker cannot go, after those `removed` went.
std::string EarlierMarkerReason(const OutputPlace& place, int error,
                                const std::vector<std::string>& removed) {
    return "the earlier file cannot be removed: " + OUTPUT_ERROR_TEXT(place, error) +
           RemovedSoFar(removed);
}

// The markers named in `last` that the run does not write, where an earlier run left them:
// a run that puts only part of the set in place (oltrane's plot files alone) leaves none of
// the earlier set's markers over it. Each goes as a name in its folder: a link is removed,
// never the file it leads to. A marker that is one of the run's inputs, by any name, or
// that cannot go stops the run before any change.
std::vector<OutputPlace> EarlierMarkersNotWritten(std::initializer_list<std::string_view> last) {
    std::vector<OutputPlace> markers;
    for (const std::string_view marker : last) {
        const std::string name(marker);
        // A link into the program's own descriptors leads to no file of the folder: it goes
        // as a name, whatever the descriptor holds.
        const platform::StandingName standing = platform::WhatStandsAt(name);
        const bool intoDescriptor =
            standing.holder == platform::NameHolder::Link && standing.descriptor >= 0;
        if (!intoDescriptor && (!standing.leadsSomewhere || !S_ISREG(standing.target.st_mode)))
            continue; // nothing that a reader takes for a marker
        // A marker the run writes, through a link too, is registered by its name.
        if (FindResult(OUTPUT_FINAL_NAME(name)) != nullptr)
            continue;
        const auto input = Files().inputs.find({standing.target.st_dev, standing.target.st_ino});
        if (!intoDescriptor && input != Files().inputs.end())
            STOP_ON_OUTPUT_ERROR(name, InputReason(input->second, "removed"));
        OutputPlace place;
        if (const int error = FIND_EARLIER_NAME(name, place))
            STOP_ON_OUTPUT_ERROR(name, EarlierMarkerReason(place, error, {}));
        markers.push_back(place);
    }
    return markers;
}

// The earlier files at the names of `markers`, held as they stand when the checks under the
// folders' locks have passed them: what RemoveEarlierMarkers may remove.
std::vector<platform::HeldFile> HoldEarlierFiles(const std::vector<OutputPlace>& markers) {
    std::vector<platform::HeldFile> earlier;
    for (const OutputPlace& place : markers)
        earlier.push_back(platform::HeldFile::HoldAt(place.At(), place.FinalEntry()));
    return earlier;
}

// A set of several results appears by several renames: so that a run stopped or killed
// between two of them never leaves a mix of two runs' results under the earlier set's
// success markers, those go first, the one put in place last first. Each goes as a name, a
// link too (what it leads to stays), whether the run writes it or not (FIND_EARLIER_NAME), and
// only while its name still holds the very file `earlier` holds for it (HoldEarlierFiles): a file
// another process put there since is never removed. Returns the names of the markers removed; a
// marker that cannot be removed (which the checks before have found unless the folder changed
// since) or that another file replaced stops the run before any rename.
std::vector<std::string> RemoveEarlierMarkers(const std::vector<OutputPlace>& markers,
                                              const std::vector<platform::HeldFile>& earlier) {
    std::vector<std::string> removed;
    for (std::size_t i = markers.size(); i-- > 0;) {
        const OutputPlace& place = markers[i];
        const platform::HeldFile& judged = earlier[i];
        const mode_t type = judged.Status().st_mode;
        if (!judged.Exists() || !(S_ISREG(type) || S_ISLNK(type)))
            continue;
        RemovalPointForTests();
        struct stat entry {};
        if (::fstatat(place.At(), place.FinalEntry(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            STOP_ON_OUTPUT_ERROR(place.name, EarlierMarkerReason(place, errno, removed));
        }
        // Removed as the held file, proven on the status just taken.
        const int error =
            platform::RemoveJudgedEntry(place.At(), place.FinalEntry(), entry, judged);
        if (error == 0) {
            removed.push_back(place.name);
            continue;
        }
        if (error == EEXIST)
            STOP_ON_OUTPUT_ERROR(place.name, "another process replaced the earlier file while "
                                             "this run put its results in place" +
                                                 RemovedSoFar(removed));
        STOP_ON_OUTPUT_ERROR(place.name, EarlierMarkerReason(place, error, removed));
    }
    return removed;
}

// A test ends or pauses the run at a chosen point of its renames, just before the n-th
// rename or, at one more than their number, after the last one while the run still holds
// its folders' locks: TESSARY_TEST_KILL_AT_RENAME=n kills it, TESSARY_TEST_STOP_AT_RENAME=n
// stops it (SIGSTOP) until it is continued (hooks of platform/test_hooks.h).
void PointForTests(std::size_t point) {
    constexpr long long kNoPoint = -1;
    static const long long killAt =
        platform::TestHookNumber("TESSARY_TEST_KILL_AT_RENAME", LLONG_MAX).value_or(kNoPoint);
    static const long long stopAt =
        platform::TestHookNumber("TESSARY_TEST_STOP_AT_RENAME", LLONG_MAX).value_or(kNoPoint);
    if (killAt == static_cast<long long>(point))
        ::kill(::getpid(), SIGKILL);
    if (stopAt == static_cast<long long>(point))
        ::kill(::getpid(), SIGSTOP);
}

// The file the run put under the place's name, which it holds.
platform::PlacedFile PlacedOf(const OutputPlace& place) {
    return {place.finalName, place.made ? place.own : platform::HeldFile{}, place.folder,
            place.FinalEntry()};
}

// Whether the name holds the file that the run put there.
bool HoldsOwnFile(const OutputPlace& place) {
    return place.inPlace || platform::HoldsOwnFile(PlacedOf(place));
}

std::size_t OwnFilesAmong(const std::vector<OutputPlace>& placed) {
    return static_cast<std::size_t>(std::count_if(placed.begin(), placed.end(), HoldsOwnFile));
}

std::vector<std::string> NamesOf(const std::vector<OutputPlace>& places) {
    std::vector<std::string> names;
    for (const OutputPlace& place : places)
        names.push_back(place.name);
    return names;
}

// The success markers that may stand over a run's set once it has changed it, and which of
// the run's results each vouches for.
struct MarkerSet {
    std::vector<OutputPlace> places;
    MarkerVouches vouches = nullptr;
};

// What RemoveMarkersOverOwnFiles did, the markers by the names the program gave them.
struct MarkersRemoved {
    std::vector<std::string> standing; // that cannot be removed, with the reason
    std::vector<std::string> kept;     // another run's, over none of this run's files
    bool othersRemoved = false;        // another run's marker went
};

std::vector<platform::PlacedFile> PlacedFilesOf(const std::vector<OutputPlace>& places) {
    std::vector<platform::PlacedFile> files;
    for (const OutputPlace& place : places)
        if (!place.inPlace)
            files.push_back(PlacedOf(place));
    return files;
}

// What the withdrawal of markers did, each marker by the name the program gave it.
MarkersRemoved NamedWithdrawal(const platform::MarkerWithdrawal& withdrawal,
                               const MarkerSet& markers) {
    auto named = [&](const std::string& path) {
        for (const OutputPlace& marker : markers.places)
            if (path.starts_with(marker.finalName) &&
                (path.size() == marker.finalName.size() || path[marker.finalName.size()] == ' '))
                return marker.name + path.substr(marker.finalName.size());
        return path;
    };
    MarkersRemoved result;
    for (const std::string& path : withdrawal.standing)
        result.standing.push_back(named(path));
    for (const std::string& path : withdrawal.kept)
        result.kept.push_back(named(path));
    result.othersRemoved = withdrawal.othersRemoved;
    return result;
}

// Removes every success marker of the set that stands over a name still holding a file
// this run put there, by the one rule of platform::WithdrawMarkersOverOwnFiles.
MarkersRemoved RemoveMarkersOverOwnFiles(const std::vector<OutputPlace>& placed,
                                         const MarkerSet& markers) {
    return NamedWithdrawal(platform::WithdrawMarkersOverOwnFiles(PlacedFilesOf(markers.places),
                                                                 PlacedFilesOf(placed),
                                                                 markers.vouches),
                           markers);
}

const char* const kReplacedByAnotherRun =
    "another run's results, put in this folder at the same time, have replaced all that this "
    "run put in place; they are left as they are";

// What the markers said to stand after RemoveMarkersOverOwnFiles: another run's set whose
// files this run's results are not among.
std::string KeptMarkersText(const MarkersRemoved& removed) {
    if (removed.kept.empty())
        return {};
    return "; another run's " + Listed(removed.kept, " and ") +
           (removed.kept.size() == 1 ? " stands" : " stand") + " over that run's files only and " +
           (removed.kept.size() == 1 ? "stays" : "stay");
}

// What a run that stops inside its renames leaves, said after `incomplete` (how the results
// it put in place stand). Where a name still holds a file that the run put there, the set
// is neither the earlier one nor another run's whole, and every marker over such a name
// goes; where another run has replaced all that this run put in place, that run's set stays
// as it is.
// `removed` is what the withdrawal of the markers over the run's own files did, where `own`
// of its placed names still hold them.
std::string UnfinishedText(const std::string& incomplete, std::size_t own,
                           const std::vector<OutputPlace>& placed, const MarkerSet& markers,
                           const std::vector<std::string>& earlierRemoved,
                           const MarkersRemoved& removed) {
    if (own > 0) {
        if (!removed.standing.empty())
            return incomplete + ", but " + Listed(removed.standing, " and ") + " cannot be removed";
        return incomplete + ", and no " + Listed(NamesOf(markers.places), " or ") +
               " marks them finished" +
               (removed.othersRemoved
                    ? " (another run's markers, put in place meanwhile, are removed)"
                    : "") +
               KeptMarkersText(removed);
    }
    if (!placed.empty())
        return kReplacedByAnotherRun;
    if (!earlierRemoved.empty())
        return "the earlier " + Listed(earlierRemoved, " and ") +
               (earlierRemoved.size() == 1 ? " has" : " have") +
               " been removed, so the earlier results are no longer marked finished";
    return {};
}

std::string UnfinishedReason(const std::string& incomplete, const std::vector<OutputPlace>& placed,
                             const MarkerSet& markers,
                             const std::vector<std::string>& earlierRemoved) {
    const std::size_t own = OwnFilesAmong(placed);
    return UnfinishedText(incomplete, own, placed, markers, earlierRemoved,
                          own > 0 ? RemoveMarkersOverOwnFiles(placed, markers) : MarkersRemoved{});
}

// The sentence that says that a result folder's lock file was removed or replaced while the
// run held its lock; empty while every lock is on its name.
std::string LostLock(const platform::FolderLocks& locks) {
    const auto folder = locks.FolderOffItsName();
    return folder ? platform::LockFileLostLine(*folder, "this run put its results in place")
                  : std::string();
}

// A rename that failed, after those of `placed`: the run stops saying what it left, and
// `lost` (LostLock) when its lock was lost meanwhile.
[[noreturn]] void StopUnfinished(OutputPlace place, int error,
                                 const std::vector<OutputPlace>& placed, const MarkerSet& markers,
                                 const std::vector<std::string>& earlierRemoved,
                                 const std::string& lost) {
    const std::string left =
        UnfinishedReason("the results put in place before it are incomplete without it", placed,
                         markers, earlierRemoved);
    // A temporary gone from under the run is said as such, not as a missing file.
    if (error == ENOENT && !place.own.StandsAt(place.At(), place.WriteEntry()))
        place.obstacle = OutputObstacle::TemporaryTaken;
    STOP_ON_OUTPUT_ERROR(place.name, OUTPUT_ERROR_TEXT(place, error) +
                                         (lost.empty() ? "" : "; " + lost) +
                                         (left.empty() ? "" : "; " + left));
}

// A held signal that came while the run put its results in place ends it once the step it
// came in is done: the run says so with what it `left`, removes its temporaries and ends by
// the signal.
[[noreturn]] void EndBySignal(platform::TerminationsHeld& held, int signal,
                              const std::string& left) {
    const std::string message =
        " Error: the run was ended (" + std::string(TERMINATION_NAME(signal)) +
        ") while it put its results in place" + (left.empty() ? "" : "; " + left);
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    RemoveTemporaryFiles();
    held.EndBy(signal);
}

// The same before a rename: the run tidies up as after a failed rename.
[[noreturn]] void EndUnfinished(platform::TerminationsHeld& held, int signal,
                                const std::vector<OutputPlace>& placed, const MarkerSet& markers,
                                const std::vector<std::string>& earlierRemoved) {
    EndBySignal(held, signal,
                UnfinishedReason("the results put in place so far are incomplete", placed, markers,
                                 earlierRemoved));
}

// A proof of the set that failed stops the run saying why; where a held signal came
// meanwhile, the run ends by it, saying the same.
[[noreturn]] void StopProving(platform::TerminationsHeld& held, const std::string& name,
                              const std::string& reason) {
    if (const int signal = held.Pending())
        EndBySignal(held, signal, "cannot write the file \"" + name + "\": " + reason);
    STOP_ON_OUTPUT_ERROR(name, reason);
}

// Before the markers go in place and after the last rename, the run proves its set in the one
// order of platform::ProveSetStage: its folders' locks (a lock file removed or replaced
// meanwhile, whose file now there the run cannot lock), then whether every name it renamed
// still holds its file (another run may put its results in place between this run's renames
// where either could not lock the folder), then the files it kept (platform::SetProof).
// Whatever fails, no marker stands over a name that holds one of this run's files, whoever
// put it there, and the run stops at `next` saying why; another run's markers that vouch for
// none of them stay with that run's set, as they do where another run's results have
// replaced all of this run's. A `single` result alone is the earlier one or the new one at
// every moment, whoever put it there: it mixes with nothing.
void StandBackUnlessProven(platform::FolderLocks& locks, const std::string& next,
                           const std::vector<OutputPlace>& placed, bool single,
                           const MarkerSet& markers, const std::vector<std::string>& earlierRemoved,
                           platform::TerminationsHeld& held) {
    using Fault = platform::SetVerdict::Fault;
    const platform::SetVerdict verdict = platform::ProveSetStage(
        [&] {
            platform::LockCheck check{LostLock(locks)};
            std::string folder;
            check.takenAgain = !check.lost.empty() && locks.TakeAgainWhereMoved(folder) == 0;
            return check;
        },
        PlacedFilesOf(placed), Files().proof, PlacedFilesOf(markers.places), markers.vouches);
    if (verdict.fault == Fault::None || (verdict.fault == Fault::Replaced && single))
        return;
    const MarkersRemoved removed = NamedWithdrawal(verdict.withdrawal, markers);
    // A name that holds this run's file rewritten by another program holds no other run's set.
    const auto unfinished = [&](const std::string& incomplete) {
        return UnfinishedText(incomplete, verdict.own + verdict.rewritten, placed, markers,
                              earlierRemoved, removed);
    };
    const std::string lost = verdict.lockLossReason.empty() ? "" : verdict.lockLossReason + "; ";
    const auto other = std::find_if_not(placed.begin(), placed.end(), HoldsOwnFile);
    const std::string& at = other != placed.end() ? other->name : next;
    switch (verdict.fault) {
    case Fault::LockLost: {
        const std::string left = unfinished("the results put in place so far are incomplete");
        StopProving(held, next, verdict.lockLossReason + (left.empty() ? "" : "; " + left));
    }
    case Fault::Replaced:
        StopProving(held, at, lost + kReplacedByAnotherRun);
    case Fault::Mixed:
        if (removed.standing.empty() && !removed.othersRemoved && !removed.kept.empty())
            StopProving(
                held, at,
                lost +
                    "another run's results, put in this folder at the same time, have "
                    "replaced this run's results that the markers vouch for; that run's set "
                    "is left as it is, and no marker of this run stands" +
                    KeptMarkersText(removed));
        StopProving(
            held, at,
            lost +
                "another run put its results in this folder at the same time, and one of the "
                "two could not lock the folder; " +
                (removed.standing.empty()
                     ? "no " + Listed(NamesOf(markers.places), " or ") +
                           " marks the mixed results finished" + KeptMarkersText(removed)
                     : "but " + Listed(removed.standing, " and ") + " cannot be removed"));
    case Fault::Unproven:
    case Fault::None:
        break;
    }
    // A single result rewritten since it was put in place is named, and stays as it is.
    const std::string left = single && verdict.own == 0
                                 ? ""
                                 : unfinished("the set is not the one this run made, and the "
                                              "results put in place so far are no whole set");
    StopProving(held, at, lost + verdict.unproven + (left.empty() ? "" : "; " + left));
}

// Under the folders' locks, just before the renames: a result that yields to a file found at
// its name (YIELD_TO_FOUND_FILE) is dropped where a regular file stands there, and that file,
// as it stands now, is one of the set the markers vouch for.
void YieldToFoundFiles(std::list<Result>& results) {
    for (auto result = results.begin(); result != results.end();) {
        const OutputPlace& place = result->place;
        platform::HeldFile found = result->yields
                                       ? platform::HeldFile::HoldAt(place.At(), place.FinalEntry())
                                       : platform::HeldFile();
        if (!found.Exists() || !S_ISREG(found.Status().st_mode)) {
            ++result;
            continue;
        }
        Files().proof.Keep({place.finalName, std::move(found), place.folder, place.FinalEntry()});
        DROP_OUTPUT_PLACE(result->place);
        Files().byName.erase(result->place.finalName);
        result = results.erase(result);
    }
}

} // namespace

namespace {

constexpr std::size_t kWriteBufferSize = std::size_t{1} << 16;

// The memory of the last write buffer let go, which the next result's buffer takes: a run
// of many results neither allocates one for each, nor makes the heap grow and shrink between
// them while the files it holds take memory of their own. It is never cleared, so a run of
// small results touches only the buffer's first pages.
std::mutex spareLock;
std::unique_ptr<char[]> spareBuffer;

std::unique_ptr<char[]> TakeWriteBuffer() {
    const std::lock_guard guard(spareLock);
    std::unique_ptr<char[]> data = std::move(spareBuffer);
    return data ? std::move(data) : std::make_unique_for_overwrite<char[]>(kWriteBufferSize);
}

void LetGoOfWriteBuffer(std::unique_ptr<char[]> data) {
    const std::lock_guard guard(spareLock);
    spareBuffer = std::move(data);
}

} // namespace

// A stream buffer on a file descriptor that keeps the error of the first write that failed;
// after it every write fails.
class OutputFile::Buffer : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd), data_(TakeWriteBuffer()) {
        setp(data_.get(), data_.get() + kWriteBufferSize);
    }
    ~Buffer() override {
        if (fd_ >= 0)
            ::close(fd_);
        LetGoOfWriteBuffer(std::move(data_));
    }
    int Error() const { return error_; }
    bool Failed() const { return failed_; }

    // Writes what is buffered, notes the file written in `place` and closes the descriptor;
    // false on any failure.
    bool Close(OutputPlace& place) {
        const bool flushed = sync() == 0;
        const int fd = fd_;
        RECORD_OUTPUT_WRITTEN(place, fd);
        fd_ = -1;
        if (::close(fd) != 0 && !failed_)
            Fail(errno);
        return flushed && !failed_;
    }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        if (!failed_)
            if (const int error =
                    platform::WriteAll(fd_, {pbase(), static_cast<std::size_t>(pptr() - pbase())}))
                Fail(error);
        setp(data_.get(), data_.get() + kWriteBufferSize);
        return failed_ ? -1 : 0;
    }

private:
    void Fail(int error) {
        failed_ = true;
        error_ = error;
    }

    int fd_;
    std::unique_ptr<char[]> data_;
    bool failed_ = false;
    int error_ = 0;
};

namespace {

void NoteInput(const std::string& name, const struct stat& status) {
    const FileId id{status.st_dev, status.st_ino};
    const auto output = Files().outputs.find(id);
    if (output != Files().outputs.end())
        STOP_ON_OUTPUT_ERROR(output->second, InputReason(name));
    Files().inputs.emplace(id, name);
}

} // namespace

void NOTE_INPUT_FILE(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0)
        NoteInput(name, status);
}

void NOTE_INPUT_FILE(const std::string& name, int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0)
        NoteInput(name, status);
}

namespace {

// The results in the order of their renames, the markers named in `last` last; a result
// never completed goes.
void OrderForRenames(std::list<Result>& results, std::initializer_list<std::string_view> last) {
    for (const std::string_view name : last) {
        const auto named = std::find_if(results.begin(), results.end(),
                                        [&](const Result& r) { return r.place.name == name; });
        if (named != results.end())
            results.splice(results.end(), results, named);
    }
    for (auto result = results.begin(); result != results.end();) {
        if (result->complete) {
            ++result;
            continue;
        }
        DROP_OUTPUT_PLACE(result->place);
        Files().byName.erase(result->place.finalName);
        result = results.erase(result);
    }
}

// Locks the folders of every result and of every earlier marker that goes.
void LockResultFolders(platform::FolderLocks& locks, std::list<Result>& results,
                       std::vector<OutputPlace>& unwritten) {
    std::vector<OutputPlace*> places;
    for (Result& result : results)
        places.push_back(&result.place);
    for (OutputPlace& marker : unwritten)
        places.push_back(&marker);
    OutputPlace* unlocked = nullptr;
    if (const int error = LOCK_OUTPUT_FOLDERS(locks, places, unlocked))
        STOP_ON_OUTPUT_ERROR(unlocked->name, OUTPUT_ERROR_TEXT(*unlocked, error));
}

// Checks every result and every earlier marker that goes, within a check round, before
// anything changes.
void CheckBeforeAnyChange(std::list<Result>& results, std::vector<OutputPlace>& unwritten) {
    for (Result& result : results)
        if (const int error = CHECK_OUTPUT_PLACE(result.place))
            STOP_ON_OUTPUT_ERROR(result.place.name, OUTPUT_ERROR_TEXT(result.place, error));
    for (OutputPlace& marker : unwritten)
        if (const int error = CHECK_EARLIER_FILE(marker))
            STOP_ON_OUTPUT_ERROR(marker.name, EarlierMarkerReason(marker, error, {}));
}

// The places of the results from `first` on: the run's markers.
std::vector<OutputPlace> PlacesFrom(const std::list<Result>& results, std::size_t first) {
    std::vector<OutputPlace> places;
    for (auto result = std::next(results.begin(), static_cast<std::ptrdiff_t>(first));
         result != results.end(); ++result)
        places.push_back(result->place);
    return places;
}

// Renames the results into place in their order, the markers after the rest; a signal held
// meanwhile, a failed rename or a set no longer proven before the markers ends the run with
// what it did said. Returns the places put in place.
std::vector<OutputPlace> RenameInOrder(platform::FolderLocks& locks, std::list<Result>& results,
                                       std::size_t firstMarker, const MarkerSet& over,
                                       const std::vector<std::string>& earlierRemoved,
                                       platform::TerminationsHeld& held) {
    const std::size_t renames = results.size();
    std::vector<OutputPlace> placed;
    for (std::size_t done = 0; done < renames; ++done) {
        PointForTests(done + 1);
        if (const int signal = held.Pending())
            EndUnfinished(held, signal, placed, over, earlierRemoved);
        if (done == firstMarker)
            StandBackUnlessProven(locks, results.front().place.name, placed, renames == 1, over,
                                  earlierRemoved, held);
        OutputPlace place = results.front().place;
        Files().byName.erase(place.finalName);
        results.pop_front();
        // Each rename proves just before it acts that the temporary still holds the run's
        // file as written: one that another process took since CHECK_OUTPUT_PLACE is never
        // renamed, and stays where that process put it.
        if (const int error = RENAME_OUTPUT_PLACE(place)) {
            DROP_OUTPUT_PLACE(place);
            StopUnfinished(place, error, placed, over, earlierRemoved, LostLock(locks));
        }
        placed.push_back(place);
    }
    return placed;
}

// The run's results are in place: they are held until it ends, and what it read and found
// is forgotten.
void KeepPlaced(const std::vector<OutputPlace>& placed) {
    for (const OutputPlace& place : placed)
        Files().held.push_back(place.own);
    Files().inputs.clear();
    Files().outputs.clear();
    Files().proof = {};
    FORGET_RUN_FOLDERS();
}

} // namespace

void KEEP_OUTPUT_FILES(std::initializer_list<std::string_view> last, MarkerVouches vouches) {
    auto& results = Files().results;
    OrderForRenames(results, last);
    std::vector<OutputPlace> unwritten =
        results.empty() ? std::vector<OutputPlace>() : EarlierMarkersNotWritten(last);
    // The renames happen under the locks of the result folders, so that no other run's
    // renames come between them. Every result, and every earlier marker that goes, is
    // checked before anything changes, so that a failure that can be known leaves the
    // folder as it was.
    platform::FolderLocks locks;
    LockResultFolders(locks, results, unwritten);
    // What the set includes but the run does not write is decided now, under the locks.
    YieldToFoundFiles(results);
    const std::size_t renames = results.size();
    const OutputCheckRound round;
    CheckBeforeAnyChange(results, unwritten);
    const std::size_t firstMarker = renames - MarkerCount(results, last);
    const std::vector<OutputPlace> markers = PlacesFrom(results, firstMarker);
    // One result alone is the earlier one or the new one at every moment; the earlier
    // markers of results this run does not write go whenever it changes the set.
    std::vector<OutputPlace> going = renames > 1 ? markers : std::vector<OutputPlace>();
    going.insert(going.end(), unwritten.begin(), unwritten.end());
    // Every marker that may stand over the set once this run has changed it.
    MarkerSet over{markers, vouches};
    over.places.insert(over.places.end(), unwritten.begin(), unwritten.end());
    const std::vector<platform::HeldFile> earlier = HoldEarlierFiles(going);
    platform::TerminationsHeld held;
    const std::vector<std::string> earlierRemoved = RemoveEarlierMarkers(going, earlier);
    const std::vector<OutputPlace> placed =
        RenameInOrder(locks, results, firstMarker, over, earlierRemoved, held);
    PointForTests(renames + 1);
    if (renames > 0)
        StandBackUnlessProven(locks, placed.back().name, placed, renames == 1, over, earlierRemoved,
                              held);
    // A signal that came at the last rename ends the run now, with its set whole.
    if (const int signal = held.Pending())
        EndBySignal(held, signal,
                    renames > 0 ? "every result is in place, and the set stands whole" : "");
    KeepPlaced(placed);
}

void STOP_ON_OUTPUT_ERROR(const std::string& name, int error) {
    STOP_ON_OUTPUT_ERROR(name, error != 0 ? std::string(std::strerror(error)) : std::string());
}

void STOP_ON_OUTPUT_ERROR(const std::string& name, const std::string& reason) {
    std::string message = " Error: cannot write the file \"" + name + "\"";
    if (!reason.empty())
        message += ": " + reason;
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    STOP_PROGRAM(1);
}

OutputFile::OutputFile(std::string name, Mode mode, platform::NameOrigin origin) : mode_(mode) {
    if (const int error = FIND_OUTPUT_PLACE(name, place_, origin))
        STOP_ON_OUTPUT_ERROR(name, OUTPUT_ERROR_TEXT(place_, error));
    StopWhenInput(place_);
    // A result of this run opened again is written under the temporary name it has.
    Result* known = place_.inPlace ? nullptr : FindResult(place_.finalName);
    if (known != nullptr) {
        known->complete = false;
        place_ = known->place;
        place_.name = name;
    }
    const int fd = OPEN_OUTPUT_PLACE(place_, mode == Mode::Append);
    if (fd < 0) {
        const int error = errno;
        STOP_ON_OUTPUT_ERROR(place_.name, OUTPUT_ERROR_TEXT(place_, error));
    }
    if (!place_.inPlace && known == nullptr) {
        Files().results.push_back({place_, false});
        Files().byName.emplace(place_.finalName, std::prev(Files().results.end()));
    }
    buffer_ = std::make_unique<Buffer>(fd);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

OutputFile::~OutputFile() {
    stream_.reset();
    buffer_.reset();
    if (mode_ != Mode::Replace || committed_ || place_.inPlace)
        return;
    DropResult(place_.finalName);
    DROP_OUTPUT_PLACE(place_);
}

std::ostream& OutputFile::Stream() {
    return *stream_;
}

void OutputFile::Write(std::string_view text) {
    stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
    Check();
}

void OutputFile::Check() {
    if (!*stream_ || buffer_->Failed())
        STOP_ON_OUTPUT_ERROR(place_.name, buffer_->Error());
}

void OutputFile::Close() {
    if (closed_)
        return;
    closed_ = true;
    if (!*stream_ || !buffer_->Close(place_))
        STOP_ON_OUTPUT_ERROR(place_.name, buffer_->Error());
    // The run's record of the result knows the file as it was written.
    if (Result* known = place_.inPlace ? nullptr : FindResult(place_.finalName))
        known->place.own = place_.own;
    if (mode_ != Mode::Replace)
        Complete();
}

void OutputFile::Commit() {
    Close();
    if (mode_ != Mode::Replace || committed_)
        return;
    Complete();
    committed_ = true;
}

void OutputFile::KeepNow() {
    Close();
    committed_ = true;
    if (place_.inPlace)
        return;
    DropResult(place_.finalName);
    if (const int error = FINISH_OUTPUT_PLACE(place_)) {
        DROP_OUTPUT_PLACE(place_);
        STOP_ON_OUTPUT_ERROR(place_.name, OUTPUT_ERROR_TEXT(place_, error));
    }
}

void OutputFile::YieldToFoundFile() {
    if (Result* known = place_.inPlace ? nullptr : FindResult(place_.finalName))
        known->yields = true;
}

// The file is a complete result: it moves behind the results completed before it.
void OutputFile::Complete() {
    if (place_.inPlace)
        return;
    const auto found = Files().byName.find(place_.finalName);
    if (found == Files().byName.end())
        return;
    found->second->complete = true;
    Files().results.splice(Files().results.end(), Files().results, found->second);
}
