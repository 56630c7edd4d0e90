/*
 * Decides whether a project name survives being written into the project file and read back, and
 * derives the polygon text's name from it. ProjectNameProblem returns at the first rule broken,
 * testing the whole name's length and first character before scanning the rest. Refused and Shown
 * only word the message, and an empty result means the name is accepted.
 */
#include "app/document/project_names.h"

#include "app/document/workflow/converter_results.h"
#include "app/model/string_utils.h"

#include <string>

namespace {

// The longest file name the file systems of this platform keep, in bytes.
constexpr std::size_t LONGEST_FILE_NAME = 255;
// The longest name derived from the project's: a mask deck "<name>_mask65535.msk".
const std::string LONGEST_SUFFIX = "_mask65535.msk";

std::string Refused(const std::string& name, const std::string& why) {
    return "The project cannot be saved as \"" + name + "\": " + why +
           ". Please choose another name.";
}

std::string Shown(char c) {
    if (c == '\t')
        return "a tab";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        return "a control character";
    return std::string("the character \"") + c + "\"";
}

} // namespace

std::string ProjectNameProblem(const std::string& name) {
    if (name.empty())
        return Refused(name, "the name is empty");
    // The suffix has 14 bytes, so a name of 241 bytes passes and one of 242 is refused.
    if (name.size() + LONGEST_SUFFIX.size() > LONGEST_FILE_NAME)
        return Refused(name, "the name is too long: the file names made from it (up to \"" + name +
                                 LONGEST_SUFFIX + "\") would exceed " +
                                 std::to_string(LONGEST_FILE_NAME) + " bytes");
    if (name[0] == ' ' || name[0] == '=')
        return Refused(name, Shown(name[0]) +
                                 " at its start would be lost when the project file is read");
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and be
        // refused as control characters.
        if (c == '\t' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return Refused(name, Shown(c) + " cannot stand in a line of the project file");
        if (c == '\\')
            return Refused(name, Shown(c) + " would be read as a folder separator");
        // "a #1" is refused but "a#1" is accepted.
        if ((c == '#' || c == '$') && i > 0 && name[i - 1] == ' ')
            return Refused(name, Shown(c) + " after a blank would begin a comment where the "
                                            "project file names the polygon text");
    }
    return {};
}

// The suffix is compared in lower case, so "OLD_Processed.TXT" also counts as a processed copy.
std::string OwnPolygonTextName(const std::string& polygonText, const std::string& projectName) {
    const std::string name = projectName + "_polygon.txt";
    return EndsWith(ToLower(polygonText), "_processed.txt") ? results::ProcessedName(name) : name;
}
