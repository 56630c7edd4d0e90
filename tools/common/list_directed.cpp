#include "tools/common/list_directed.h"

#include "platform/fortran_real.h"

#include <limits>

namespace {

bool IsValueEnd(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '/';
}

// The first value of the text, without the blanks before it.
std::string_view FirstItem(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    std::size_t end = begin;
    while (end < text.size() && !IsValueEnd(text[end]))
        ++end;
    return text.substr(begin, end - begin);
}

} // namespace

bool READ_LIST_REAL(std::string_view text, double& value) {
    return platform::ReadFortranReal(FirstItem(text), value);
}

bool READ_LIST_INTEGER(std::string_view text, int& value) {
    std::string_view item = FirstItem(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
        negative = item[i++] == '-';
    if (i == item.size())
        return false;
    long long result = 0;
    for (; i < item.size(); ++i) {
        if (item[i] < '0' || item[i] > '9')
            return false;
        result = result * 10 + (item[i] - '0');
        if (result > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

std::vector<std::string> LIST_ITEMS(std::string_view line) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '/')
            break;
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !IsValueEnd(line[end]))
            ++end;
        items.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return items;
}
