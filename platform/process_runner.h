// Starting child programs: directly with an argument vector, never through a shell.
#pragma once

#include "platform/held_folder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One child program to start.
struct ChildProgram {
    std::string program;           // path of the executable
    std::vector<std::string> args; // arguments after the program name, passed literally
    std::string folder;            // current folder of the child; empty: the caller's
    std::string stdoutFile;        // standard output (and error) to this file; empty: inherited
    int stdoutDescriptor = -1;     // or to this open descriptor, when one is given
    // The token of the child's run (see RunToken), which the temporaries of a console program
    // of this system carry; empty: the child draws its own.
    std::string runToken{};
    // Standard input read from the start of this open file, which the caller wrote or judged:
    // the child reads that very file, whatever its name holds by then (see InputFromStart).
    // -1: inherited.
    int stdinDescriptor = -1;
    // The current folder of the child when given, in place of `folder`: the folder itself,
    // wherever it has been moved, never what its name leads to when the child starts. One
    // that could not be opened starts no child.
    std::optional<HeldFolder> heldFolder{};
};

struct ChildResult {
    bool started = false;  // false: the program could not be started (see error)
    bool finished = false; // the child ended within the wait
    int exitCode = -1;     // exit status when finished normally, else -1
    int signal = 0;        // the signal that ended the child, 0 when it exited
    bool stopped = false;  // ended on request (a Cancel) before its own end
    std::string error;     // why the start failed
};

// Starts the child and returns its process id, or 0 with `error` filled. The child leads a
// process group of its own; without an answer file it reads nothing from a terminal.
int StartChild(const ChildProgram& child, std::string* error);

// Waits for a started child; timeoutSeconds < 0 waits without limit.
// Fills finished/exitCode of the result.
void WaitForChild(int pid, int timeoutSeconds, ChildResult& result);

// Sends `signal` to the process group that `pid` leads; to `pid` alone when that group is
// gone (the child moved itself into another one).
void SignalProcessGroup(int pid, int signal);

// Starts the child and waits for its end (timeoutSeconds < 0: no limit).
ChildResult RunChild(const ChildProgram& child, int timeoutSeconds = -1);

class ChildRunWatch;

// A blocking run made on the thread that installed an observer is waited for through it, so
// that a window can stay with the user meanwhile: the observer is called once per run and
// returns once `ended` gives true, calling it a few times a second or more often; it shows
// the watch and passes the user's Cancel on (ChildRunWatch::Stop). Should it return before,
// the run is waited for to its end without it. Runs on other threads just wait.
using ChildRunObserver =
    std::function<void(ChildRunWatch& watch, const std::function<bool()>& ended)>;

// Stops the watched run (SIGTERM to its group, SIGKILL after the grace) and waits until it
// has ended and been reaped into `result`. The stop is waited for as a blocking run is:
// through the calling thread's observer, which shows it as stopping and keeps the window
// with the user meanwhile.
void WaitForStop(ChildRunWatch& watch, ChildResult& result);

// Installs the observer for the calling thread; returns the previous one.
ChildRunObserver SetChildRunObserver(ChildRunObserver observer);

// The path of a program given by its bare name as the start of a child would find it on
// the PATH; empty when no executable file of that name is there.
std::string FindProgram(const std::string& name);

// Splits a command-line text the way a Windows program splits its own command line:
// blanks and tabs separate, double quotes group (and are dropped), \" is a literal quote.
std::vector<std::string> SplitCommandLine(const std::string& text);

// "" stays ""; a text beginning with a double quote is returned unchanged; anything
// else gets a double quote at each end.
std::string QuoteString(const std::string& text);

// Long-path expansion of short (8.3) names; Linux has none, so the path stays as it is.
void ExpandLongPath(std::string& path);

// Starts `program` with `arguments` (a command-line text, split as above) in `folder`.
// Returns false when the program text is empty or the start failed.
bool RunProcess(std::string program, std::string arguments, std::string folder, bool wait,
                bool show);

// Starts `program` and waits at most `seconds` (-1: no limit). 0 when started, else an
// errno-style error code of the failed start.
int RunProcessWithTimeout(const std::string& program, const std::string& arguments, int seconds,
                          const std::string& folder, bool show);

// Starts `program` with the argument list in `folder` on a detached worker thread that
// waits for the child; nothing reports the outcome.
void RunProgramInThread(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, unsigned short show);
// The same in the held `folder`, wherever it has been moved.
void RunProgramInThread(const std::string& program, const std::vector<std::string>& arguments,
                        const HeldFolder& folder, unsigned short show);

} // namespace platform
