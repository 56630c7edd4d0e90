/*
 * Implements text clean-up, line and piece extraction, void macro naming and two folder helpers.
 * Several functions change their argument in place, so a caller that still needs the old text must
 * copy it first. Number clean-up and the plain-number test both start from TrimBlanks. Folder
 * creation and the program's location come from the platform layer.
 */
#include "app/model/text_helpers.h"

#include "platform/folder_door.h"
#include "platform/program_folder.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

std::string TrimBlanks(std::string text) {
    // A smaller set than BLANK_CHARACTERS: vertical tabs and form feeds are kept, unlike in Trim.
    const char* blanks = " \r\n\t";
    const std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(blanks);
    return text.substr(start, end - start + 1);
}

bool IsPlainNumber(const std::string& text) {
    // Signs and exponents fail, so "-1" and "1e3" are not plain numbers. The number of points is
    // not checked.
    return TrimBlanks(text).find_first_not_of("0123456789.") == std::string::npos;
}

void TrimNumberZeros(std::string& text) {
    std::string number = TrimBlanks(text);
    for (char& c : number) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const std::size_t point = number.find('.');
    // A text without a point is left exactly as it came, with its blanks and capitals.
    if (number.empty() || point == std::string::npos)
        return;
    text = number;

    const std::size_t exponent = number.find('e');
    if (exponent != std::string::npos) {
        if (exponent < point)
            return;
        // The exponent stands after the point here, so this cannot go below 0. For "2.000e-5" last
        // moves from 4 back to the point at 1, giving "2." and "e-5".
        std::size_t last = exponent - 1;
        while (last > point && number[last] == '0')
            --last;
        text = number.substr(0, last + 1) + number.substr(exponent);
        return;
    }
    std::size_t last = number.size() - 1;
    while (last > point && number[last] == '0')
        --last;
    // "1.500" stops at the 5 and gives "1.5"; "2.000" runs back to the point, which is then
    // dropped too.
    text = last > point ? number.substr(0, last + 1) : number.substr(0, point);
}

double WrapModulo(double& value, double period) {
    // floor rounds downwards, so negative values wrap up into the period: -30 with period 360
    // gives quotient -1 and result 330.
    const double quotient = std::floor(value / period);
    // The quotient is taken as a 32-bit integer; a value beyond its range (or a zero
    // period) leaves the value unchanged instead of invoking undefined conversion.
    if (std::isfinite(quotient) && quotient >= -2147483648.0 && quotient <= 2147483647.0)
        value -= period * static_cast<int>(quotient);
    return value;
}

bool CreateFolder(const std::string& path) {
    const fs::path folder(path);
    return platform::MakeFolder(folder.parent_path().string(), folder.filename().string(),
                                platform::FolderUse::MakeNew)
        .Made();
}

std::string GetExeAncestorFolder(int levels) {
    std::string path = platform::GetExecutableFolder();
    // Without this the first level would remove just the closing "/". From "/opt/app/bin/", one
    // level up then gives "/opt/app/"; too many levels end at "/".
    path.pop_back(); // the "/" at the end
    for (int i = 0; i < levels; ++i) {
        const std::size_t separator = path.find_last_of('/');
        if (separator == std::string::npos)
            break;
        path.erase(separator);
    }
    return path + "/";
}

std::string GetTextLine(const std::string& text, int& line) {
    // A negative line reads the first line but leaves the counter at 0, so the next call returns
    // that line again.
    const int wanted = line < 0 ? 0 : line;
    std::size_t start = 0;
    for (int number = 0; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        else if (end > start && text[end - 1] == '\r')
            --end;
        if (number == wanted) {
            std::string result = text.substr(start, end - start);
            if (line < 0) {
                line = 0;
            } else {
                ++line;
                // Tells an empty line from the end of the text, where the result is empty. An
                // empty last line still gives an empty result, though the counter moves on.
                if (result.empty() && next < text.size())
                    result = "\r\n";
            }
            return result;
        }
        start = next;
    }
    return {};
}

bool IsVoidMacroName(const std::string& name) {
    return name.size() <= 1 || name.starts_with(VOID_MACRO_NAME);
}

void ToLongVoidName(std::string& name) {
    // The long name begins with the short one, so without the second test "void macro" would grow
    // to "void macro macro".
    if (name.size() >= 2 && name.starts_with(VOID_MACRO_NAME) &&
        !name.starts_with(VOID_MACRO_LONG_NAME))
        name.replace(0, VOID_MACRO_NAME.size(), VOID_MACRO_LONG_NAME);
}

void ToShortVoidName(std::string& name) {
    if (name.size() >= 2 && name.starts_with(VOID_MACRO_LONG_NAME))
        name.replace(0, VOID_MACRO_LONG_NAME.size(), VOID_MACRO_NAME);
}

void QuoteText(std::string& text, bool onlyIfBlank) {
    // The empty test guards front and back below. A space is the one character that counts as
    // blank here; a tab does not.
    if ((onlyIfBlank && text.find(' ') == std::string::npos) || text.empty())
        return;
    if (text.front() != '"')
        text.insert(text.begin(), '"');
    if (text.back() != '"')
        text.push_back('"');
}

std::vector<std::string> SplitAtChar(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    // "a,,b," gives "a", "" and "b", where SplitString would drop the empty piece.
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}
