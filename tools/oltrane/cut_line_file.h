// cut_zsegment.txt (the ends of every plane's cut line) and the taper-label include file.
#pragma once

#include "tools/oltrane/crlf_file.h"

namespace oltrane {

inline constexpr const char* kCutLineFileName = "cut_zsegment.txt";
inline constexpr const char* kTaperLabelFileName = "fabrion_taper_label.txt";

// The two end points of a straight cut line, each as two numbers at full precision,
// then the empty line that separates the cuts.
void CUT_LINE_ENTRY(CrLfFile& file, double xa, double ya, double xb, double yb);

// The ends of a mixed-coordinate cut in E21.12E3 fields, each followed by the left-side
// offset RA, then the empty line.
void CUT_LINE_ENTRY_MIXED(CrLfFile& file, double RA_X, double RA_Y, double RB_X, double RB_Y,
                          double RA);

// Writes the five comment lines of the taper-label include file, which zmesh.zst includes; a
// regular file found under its name when the results go in place is kept instead, decided
// under the folder's lock, and zmesh.zst vouches for it as found.
void WRITE_TAPER_LABEL_FILE();

} // namespace oltrane
