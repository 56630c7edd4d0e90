// open and openat for the runs of a test, loaded with LD_PRELOAD: each open of a file whose
// last name component is TESSARY_TEST_COUNTED_NAME adds a line to the file that
// TESSARY_TEST_OPEN_LOG names, then the C library opens it as asked.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// RTLD_NEXT starts the search after this library in load order, so the lookup passes over the
// wrappers defined below and finds the function they stand in front of.
template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

// Runs before the real open, so an attempt that then fails is counted too.
void Count(const char* path) {
    const char* counted = std::getenv("TESSARY_TEST_COUNTED_NAME");
    const char* log = std::getenv("TESSARY_TEST_OPEN_LOG");
    // Without both variables the wrappers only forward.
    if (counted == nullptr || log == nullptr || path == nullptr)
        return;
    // Compares text and resolves no links: for the name demo.cut, "sub/demo.cut" and plain
    // "demo.cut" match, "demo.cut.part" does not.
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : path, counted) != 0)
        return;
    // This local open hides the wrapper of the same name. Through the wrapper, a log whose own
    // name is the counted one would call Count without end.
    static const OpenFunction open = Next<OpenFunction>("open");
    // O_APPEND puts each write at the log's end, so several processes can add to one log.
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A log that cannot be opened loses the line, but the program's own open still goes on.
    if (fd < 0)
        return;
    const std::size_t size = std::strlen(path);
    (void)!write(fd, path, size);
    (void)!write(fd, "\n", 1);
    close(fd);
}

// Callers may leave the mode out, so it is fetched only on these flags and is 0 otherwise. Call it
// between va_start and va_end.
mode_t ModeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
}

} // namespace

// The argument becomes both the exported symbol and, through #name, the string looked up, so
// open64 forwards to open64.
#define COUNTED_OPEN(name)                                                                         \
    extern "C" int name(const char* path, int flags, ...) {                                        \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = ModeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        Count(path);                                                                               \
        static const OpenFunction next = Next<OpenFunction>(#name);                                \
        return next(path, flags, mode);                                                            \
    }

// The folder matters only to the forwarded call, since Count looks at the last component alone.
#define COUNTED_OPENAT(name)                                                                       \
    extern "C" int name(int folder, const char* path, int flags, ...) {                            \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = ModeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        Count(path);                                                                               \
        static const OpenAtFunction next = Next<OpenAtFunction>(#name);                            \
        return next(folder, path, flags, mode);                                                    \
    }

// Programs built for large files call the 64 names, which are symbols of their own and need their
// own wrappers.
COUNTED_OPEN(open)
COUNTED_OPEN(open64)
COUNTED_OPENAT(openat)
COUNTED_OPENAT(openat64)
