// The standard streams of a program that was started with some of them closed.
#pragma once

namespace platform {

// Opens each of standard input, output and error that is closed on /dev/null (or, where
// there is none, on the root folder, which takes no write). Otherwise the program's first
// opened files would take their numbers, and its prompts and notices would be written into
// them: into a result, or the folder's lock file. Call it first, before any file is opened.
void OpenClosedStandardStreams();

} // namespace platform
