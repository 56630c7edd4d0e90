/*
 * Reads a begin_layer block one layer line per call. Each turn of the loop takes a control line,
 * strips the prefix, splits the rest into the pass's words and converts the first word, going
 * round again when there is nothing to read. The caller repeats the call until it returns false.
 */
#include "tools/oltrane/layer_list.h"

#include "tools/common/list_directed.h"

bool READ_LAYER_LINE(ControlPass& pass, LayerLine& layerLine) {
    while (true) {
        if (!READ_CONTROL_LINE(pass))
            END_OF_FILE_IN_BLOCK(pass, "begin_layer", "end_layer");
        layerLine.insert = pass.LINE888.compare(0, 6, "insert") == 0;
        // Set afresh on every turn, so a skipped line leaves no flag behind; "insert 12" leaves "
        // 12" to be split.
        const std::string text = layerLine.insert ? pass.LINE888.substr(6) : pass.LINE888;
        if (LINE_IS(text, "end_layer"))
            return false;
        auto firstChar = text.find_first_not_of(' ');
        if (firstChar != std::string::npos && text[firstChar] == '#')
            continue;
        CHSEP888(text, pass.CHWK, WORD_LIMIT_299, 1, pass.N, pass.continuation);
        GATHER_CONTINUATION_LINES(pass);
        if (pass.N == 0)
            continue;
        if (!READ_LIST_INTEGER(pass.CHWK[1], layerLine.layer)) {
            const std::string& word = pass.CHWK[1];
            // Picks the message after a failed read: 70000 has only digits and is called out of
            // range, while "12a" or a lone "+" counts as no number.
            const bool digits = word.find_first_not_of("+-0123456789") == std::string::npos &&
                                word.find_first_of("0123456789") != std::string::npos;
            CONTROL_FILE_ERROR(pass, digits ? "layer number " + word + " is outside 0 to 65535"
                                            : "a layer line needs a layer number first");
        }
        CHECK_LAYER_NUMBER(pass, layerLine.layer);
        return true;
    }
}
