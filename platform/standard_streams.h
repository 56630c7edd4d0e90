// The standard streams of a program that was started with some of them closed, and the
// other descriptors it was started with: its caller's.
#pragma once

#include <string>

namespace platform {

// Opens each of standard input, output and error that is closed on /dev/null (or, where
// there is none, on the root folder, which takes no write). Otherwise the program's first
// opened files would take their numbers, and its prompts and notices would be written into
// them: into a result, or the folder's lock file. It keeps which streams it opened, and
// which other descriptors were open: those its caller gave it (`3>file`, `>(cmd)`, a pipe).
// Call it first, before any file is opened.
void OpenClosedStandardStreams();

// Whether the standard stream `stream` (0, 1 or 2) was closed when the program started and
// OpenClosedStandardStreams opened it: a product written there would go nowhere.
bool WasClosedAtStart(int stream);

// "standard output was closed when the program started", for the stream's messages.
std::string ClosedAtStartReason(int stream);

// Whether `fd` (above the standard streams) is a descriptor the caller gave the program: open
// when the program started, and open on the same file still. Every other one is the
// program's own. Without /proc, where no name leads to a descriptor, none is known.
bool IsCallersDescriptor(int fd);

} // namespace platform
