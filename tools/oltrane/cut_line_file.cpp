/*
 * Turns cut-line ends into text records and writes the fixed comment block of the label file. The
 * two entry routines only append to a CrLfFile the caller owns, while WRITE_TAPER_LABEL_FILE
 * creates, closes and yields its own.
 */
#include "tools/oltrane/cut_line_file.h"

#include "tools/common/number_texts.h"

#include <charconv>
#include <string>

namespace oltrane {

namespace {

// The shortest decimal text that reads back as the same double.
std::string FullPrecision(double value) {
    char buffer[64];
    // A double's shortest form needs at most 24 characters, so the buffer cannot overflow and the
    // result code goes untested. No terminating null is written, so result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// " x y" at full precision.
std::string PointLine(double x, double y) {
    // The ends 0.5 and 2 give " 0.5 2".
    std::string line(1, ' ');
    line += FullPrecision(x);
    line += ' ';
    line += FullPrecision(y);
    return line;
}

} // namespace

void CUT_LINE_ENTRY(CrLfFile& file, double xa, double ya, double xb, double yb) {
    file.Line(PointLine(xa, ya));
    file.Line(PointLine(xb, yb));
    file.Line("");
}

void CUT_LINE_ENTRY_MIXED(CrLfFile& file, double RA_X, double RA_Y, double RB_X, double RB_Y,
                          double RA) {
    const std::string offset = ExponentEdit3(RA, 21, 12);
    file.Line(ExponentEdit3(RA_X, 21, 12) + ExponentEdit3(RA_Y, 21, 12) + offset);
    file.Line(ExponentEdit3(RB_X, 21, 12) + ExponentEdit3(RB_Y, 21, 12) + offset);
    file.Line("");
}

void WRITE_TAPER_LABEL_FILE() {
    CrLfFile file(kTaperLabelFileName);
    file.Line("$ this file will be used by Fabrion.exe to export");
    file.Line("$ position labels automatically.");
    file.Line("$ For this system to work, please make sure");
    file.Line("$ all mask files are numbered with mask-layer index.");
    file.Line("$ For example, for mask-layer 3, the mask file should be XXXX3.msk");
    file.Close();
    file.YieldToFoundFile();
}

} // namespace oltrane
