#include "platform/run_temporary_name.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace platform {

namespace {

constexpr std::string_view kTemporaryEnd = ".part";
// The longest name of one folder entry.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr std::size_t kTagMax = 32;

bool IsTagCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

std::string RunTemporaryTag(std::string_view programName) {
    std::string tag;
    for (const char c : programName)
        if (IsTagCharacter(c) && tag.size() < kTagMax)
            tag += c;
    return tag.empty() ? std::string("run") : tag;
}

std::string MakeRunTemporaryName(const std::string& finalName, std::string_view program,
                                 pid_t process, bool shortened, unsigned long& serial) {
    const std::string end =
        "." + std::string(program) + "-" + std::to_string(process) + std::string(kTemporaryEnd);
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
    const std::string_view digits = body.substr(dash + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const std::size_t dot = body.rfind('.', dash);
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == dash ||
        !std::all_of(body.begin() + dot + 1, body.begin() + dash, IsTagCharacter))
        return false;
    parts.stem = std::string(body.substr(0, dot));
    parts.program = std::string(body.substr(dot + 1, dash - dot - 1));
    parts.process = static_cast<pid_t>(std::stol(std::string(digits)));
    return true;
}

} // namespace platform
