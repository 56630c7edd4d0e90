/*
 * Lets a test cap a number or end or pause the process at a numbered point, through environment
 * variables. Both point functions read their hook through TestHookNumber, which gives nothing
 * unless HooksAreForThisRun accepts the run.
 */
#include "platform/test_hooks.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace platform {
namespace {

// Whether a test started this run, or is this run, and set its hooks for it.
bool HooksAreForThisRun() {
    const char* text = std::getenv(kTestRunVariable);
    if (text == nullptr)
        return false;
    const std::string_view id(text);
    long long process = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), process);
    // The whole text must be one positive number: "123x" is refused although from_chars reads 123
    // from it.
    return error == std::errc() && end == id.data() + id.size() && process > 0 &&
           (process == ::getpid() || process == ::getppid());
}

} // namespace

std::optional<long long> TestHookNumber(const char* name, long long high) {
    const char* text = std::getenv(name);
    if (text == nullptr || !HooksAreForThisRun())
        return std::nullopt;
    const std::string_view digits(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // With digits only, out of range can only mean too large, so it becomes `high` like other
    // excess.
    if (error == std::errc::result_out_of_range || value > high)
        return high;
    return value;
}

void KillAtTestPoint(const char* name, std::size_t point) {
    // A hook above 1048576 counts as that point.
    const auto at = TestHookNumber(name, 1 << 20);
    if (at && static_cast<std::size_t>(*at) == point)
        ::kill(::getpid(), SIGKILL);
}

void StopAtTestPoint(const char* name, std::size_t point) {
    const auto at = TestHookNumber(name, 1 << 20);
    if (at && static_cast<std::size_t>(*at) == point)
        ::kill(::getpid(), SIGSTOP);
}

} // namespace platform
