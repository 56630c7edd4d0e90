/*
 * Passes number reading on to the platform's list-value rules and cuts lines into value texts.
 */
#include "tools/common/list_directed.h"

#include "platform/list_values.h"

bool READ_LIST_REAL(std::string_view text, double& value) {
    return platform::ReadListReal(text, value);
}

bool READ_LIST_INTEGER(std::string_view text, int& value) {
    return platform::ReadListInteger(text, value);
}

std::vector<std::string> LIST_ITEMS(std::string_view line) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '/')
            break;
        // Separators in a row yield no empty item: "1.5,,2 /x" gives "1.5" and "2".
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
            continue;
        }
        std::size_t end = i;
        // Any end character must be handled above, or `i` would not advance.
        while (end < line.size() && !platform::IsListValueEnd(line[end]))
            ++end;
        items.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return items;
}
