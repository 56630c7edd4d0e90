// The names under which the reader keeps what the model does not carry of a line and
// the writer finds it again.
#include "app/document/cutfile/cut_file_format.h"

#include "app/document/cutfile/mask_layer.h"
#include "app/document/cutfile/number_text.h"
#include "app/model/command_base.h"
#include "app/model/string_utils.h"

#include <cctype>

using Zentri::Command::CCommandBase;

namespace {

// The layer number of a layer line ("[insert] N ..."), without leading zeros; empty
// when the line is no layer line.
std::string LayerOfLayerLine(const std::string& line) {
    std::vector<std::string> words = SplitString(line, " \t");
    if (words.size() > 1 && words[0] == "insert")
        words.erase(words.begin());
    if (words.empty() || words[0].size() > 10)
        return {};
    for (char c : words[0])
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return {};
    return std::to_string(std::stoll(words[0]));
}

// What a line stands for, from its first physical line; uncounted.
std::string LineName(const std::string& line) {
    std::string text = Trim(line.substr(0, line.find('\n')));
    if (text.empty())
        return {};
    const bool commented = text[0] == '#';
    if (commented)
        text = TrimLeft(text.substr(1));
    if (commented && StartsWith(text, "begin_layer "))
        text = TrimLeft(text.substr(11));
    if (const std::string layer = LayerOfLayerLine(text); !layer.empty())
        return "layer " + layer;
    const CCommandBase statement(text, "=");
    std::string layer;
    if (statement.GetValue<std::string>(layer, "layer", 0)) {
        std::string name = statement.GetName() + " layer=" + layer;
        for (const char* key : {"mater", "side"}) {
            std::string value;
            if (statement.GetValue<std::string>(value, key, 0))
                name += std::string(" ") + key + "=" + value;
        }
        return name;
    }
    if (!commented && statement.GetName() == "add_cut") {
        double position = 0.0;
        ReadLeadingNumber(statement.GetValueTextAt(0, 0), position);
        return "add_cut " + FormatReal(static_cast<float>(position));
    }
    return (commented ? "# " : "") + statement.GetName();
}

} // namespace

namespace cutfile {

std::string LayerLineText(const CMaskLayer& layer) {
    return (layer.used ? "" : "# begin_layer ") + layer.FormatLayerLine();
}

std::string LineAnchors::Next(const std::string& line) {
    const std::string name = LineName(line);
    if (name.empty())
        return {};
    return name + " #" + std::to_string(seen_[name]++);
}

} // namespace cutfile
