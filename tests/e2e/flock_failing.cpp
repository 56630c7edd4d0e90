// flock for the runs of a test, loaded with LD_PRELOAD: every call fails with the error
// that TESSARY_TEST_FLOCK_ERRNO gives by its number (ENOLCK when unset), as on a file
// system without locks.
#include <cerrno>
#include <cstdlib>

extern "C" int flock(int, int) {
    const char* number = std::getenv("TESSARY_TEST_FLOCK_ERRNO");
    errno = number != nullptr ? std::atoi(number) : ENOLCK;
    return -1;
}
