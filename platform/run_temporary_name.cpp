#include "platform/run_temporary_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <sys/random.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kTemporaryEnd = ".part";
// The longest name of one folder entry.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr std::size_t kTagMax = 32;
// A run's token: the mark, then ten characters drawn at random. The mark is what tells a
// temporary of a run from a file a user named alike: no word of letters and digits has it.
constexpr char kTokenMark = '=';
constexpr std::size_t kTokenDrawn = 10;
constexpr std::string_view kTokenCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";
// Earlier builds put the process id in the window's temporary names, in decimal without
// leading zeros: 1 up to the kernel's highest process id (PID_MAX_LIMIT).
constexpr std::size_t kProcessDigits = 7;
constexpr unsigned long kHighestProcess = 4194304;

bool IsTokenCharacter(char c) {
    return kTokenCharacters.find(c) != std::string_view::npos;
}

bool IsTagCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether `text` has the form of a drawn token: the mark and ten token characters.
bool IsDrawnToken(std::string_view text) {
    return text.size() == 1 + kTokenDrawn && text[0] == kTokenMark &&
           std::all_of(text.begin() + 1, text.end(), IsTokenCharacter);
}

// The token that the process that started this one gave it, when the variable names this
// process's parent and holds a drawn token.
std::optional<std::string> GivenRunToken() {
    const char* value = std::getenv(kRunTokenVariable);
    if (value == nullptr)
        return std::nullopt;
    const std::string_view text(value);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    long long starter = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, starter);
    if (error != std::errc() || end != text.data() + colon || starter != ::getppid() ||
        !IsDrawnToken(text.substr(colon + 1)))
        return std::nullopt;
    return std::string(text.substr(colon + 1));
}

} // namespace

std::string DrawRunToken() {
    std::array<unsigned char, kTokenDrawn> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::random_device device; // where the call is missing
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    std::string text(1, kTokenMark);
    for (const unsigned char byte : bytes)
        text += kTokenCharacters[byte % kTokenCharacters.size()];
    return text;
}

const std::string& RunToken() {
    static const std::string token = [] {
        std::optional<std::string> given = GivenRunToken();
        return given ? std::move(*given) : DrawRunToken();
    }();
    return token;
}

std::string RunTokenEntry(const std::string& token) {
    return std::string(kRunTokenVariable) + "=" + std::to_string(::getpid()) + ":" + token;
}

bool IsRunToken(std::string_view text) {
    return IsDrawnToken(text);
}

bool IsEarlierProcessId(std::string_view text) {
    if (text.empty() || text.size() > kProcessDigits || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return std::stoul(std::string(text)) <= kHighestProcess;
}

std::string RunTemporaryTag(std::string_view programName) {
    std::string tag;
    for (const char c : programName)
        if (IsTagCharacter(c) && tag.size() < kTagMax)
            tag += c;
    return tag.empty() ? std::string("run") : tag;
}

std::string MakeRunTemporaryName(const std::string& finalName, std::string_view program,
                                 std::string_view token, bool shortened, unsigned long& serial) {
    const std::string end =
        "." + std::string(program) + "-" + std::string(token) + std::string(kTemporaryEnd);
    const std::size_t slash = finalName.rfind('/');
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t leafSize = finalName.size() - leafStart;
    if (!shortened && leafSize + end.size() <= kNameMax)
        return finalName + end;
    const std::string suffix = "~" + std::to_string(++serial);
    std::size_t keep = std::min(leafSize, kNameMax - end.size() - suffix.size());
    while (keep > 0 && keep < leafSize &&
           (static_cast<unsigned char>(finalName[leafStart + keep]) & 0xC0) == 0x80)
        --keep;
    return finalName.substr(0, leafStart + keep) + suffix + end;
}

bool ParseRunTemporaryName(std::string_view leaf, RunTemporaryParts& parts) {
    if (leaf.size() <= kTemporaryEnd.size() || !leaf.ends_with(kTemporaryEnd))
        return false;
    const std::string_view body = leaf.substr(0, leaf.size() - kTemporaryEnd.size());
    const std::size_t dash = body.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == body.size())
        return false;
    const std::string_view token = body.substr(dash + 1);
    if (!IsRunToken(token))
        return false;
    const std::size_t dot = body.rfind('.', dash);
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == dash ||
        !std::all_of(body.begin() + dot + 1, body.begin() + dash, IsTagCharacter))
        return false;
    parts.stem = std::string(body.substr(0, dot));
    parts.program = std::string(body.substr(dot + 1, dash - dot - 1));
    parts.token = std::string(token);
    return true;
}

} // namespace platform
