// How a console run answers SIGTERM, SIGHUP and SIGINT (a kill, a closed terminal, Ctrl+C)
// while it has temporary files. From the first temporary it makes to its end, such a signal
// removes each of the run's temporaries whose name still holds the file the run made (a file
// another process put at the name stays; one that cannot be told from the run's stays and is
// named as not removed), says so on standard output and ends the run by
// that signal, with the status a run killed by it has. A signal the program ignores stays
// ignored. A step that must not stop half done either blocks the signals
// (TerminationsBlocked: the handler acts when the step ends) or holds them
// (platform::TerminationsHeld, which gives this handler back when it ends); nothing sets
// them back to their default action while a temporary exists.
//
// The handler makes only calls that are safe in it: it removes each name only while it holds
// the file the run holds (platform::RemoveOwnNameInHandler) and writes with write. The
// list it reads is prepared outside it, and changed only within a TerminationsBlocked, while
// the handler waits.
#pragma once

#include "platform/held_file.h"
#include "platform/held_folder.h"

#include <csignal>
#include <cstddef>
#include <string>

// While the object lives, SIGTERM, SIGHUP and SIGINT wait: the handler (installed by the
// first object) notes one that comes, and it ends the run when the object ends (nested
// objects: when the outermost ends).
class TerminationsBlocked {
public:
    TerminationsBlocked();
    ~TerminationsBlocked();
    TerminationsBlocked(const TerminationsBlocked&) = delete;
    TerminationsBlocked& operator=(const TerminationsBlocked&) = delete;
};

// What the run noted of one temporary (NoteRunTemporary), to forget it by; none before.
struct RunTemporaryNote {
    std::size_t slot = 0;
    unsigned long serial = 0; // 0: nothing noted
};

// Notes the temporary `name` that the run has just made in the folder it holds, `path` its
// whole name for messages, `own` the file it holds of it: from now on a signal removes it
// while the name holds that file. Called while a TerminationsBlocked lives, from before the
// temporary is made, so that no signal finds it unnoted.
RunTemporaryNote NoteRunTemporary(const std::string& path, const platform::HeldFolder& folder,
                                  const std::string& name, const platform::HeldFile& own);

// The temporary noted no longer holds a file of the run: renamed into its place, removed, or
// given up to another process's file at the name. A note forgotten before, also through a
// copy, is forgotten already.
void ForgetRunTemporary(const RunTemporaryNote& note);

// A test pauses the run (SIGSTOP) just before its n-th removal of a file, to end it there
// by a signal: TESSARY_TEST_STOP_AT_REMOVAL=n (a hook of platform/test_hooks.h).
void RemovalPointForTests();
