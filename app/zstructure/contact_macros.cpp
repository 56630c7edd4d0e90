/*
 * Builds the two statements of one contact, which differ only in the "[free-style]" line.
 */
#include "app/zstructure/contact_macros.h"

#include <string>

void CUsrMacro::BuildContactMacro(int n) {
    // Emptied first, so statements of an earlier contact number do not pile up.
    library_.RemoveAllStatements();
    const std::string call = "load_macro macro_name=contact_" + std::to_string(n) + " mater=#m  ";
    const std::string stars(48, '*');
    const std::string head = "/" + stars +
                             " \r\n Contact macro\r\n"
                             " contact_type: 0 is ohmic, 1 is schottky\r\n";
    const std::string tail = call + "\r\n" + stars + "/ \r\n";
    // The stars of head open a comment and those of tail close it.
    library_.AddStatementText(call, head + tail);
    library_.AddStatementText(call, head + "   [free-style] \r\n" + tail);
}
