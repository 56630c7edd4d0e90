#include "tools/oltrane/oltrane_main.h"

#include "platform/converter_sets.h"
#include "platform/line_reader.h"
#include "tools/common/answer_input.h"
#include "tools/common/geo_mesh.h"
#include "tools/common/list_directed.h"
#include "tools/common/output_file.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/dense_locations.h"
#include "tools/oltrane/helpdoc.h"
#include "tools/oltrane/later_stages.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_reader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Hole-layer numbers of the "-holelayer" arguments; no stage reads them.
std::vector<int> LAYOPJ;

void TakeHoleLayerArguments(int argc, char** argv) {
    for (int iopt = 2; iopt <= 29 && iopt < argc; ++iopt) {
        const std::string argument = FIXED_TEXT(argv[iopt], 68);
        if (argument.compare(0, 10, "-holelayer") != 0)
            continue;
        int layer = 0;
        if (!READ_LIST_INTEGER(argument.substr(10), layer)) {
            SAY("Sorry, the argument " + argument + " gives no layer number");
            STOP_MEM();
        }
        LAYOPJ.push_back(layer);
    }
}

void PrintBanner() {
    SAY("==>Welcome to the oltrane program by Veritane.");
    SAY("     ---  Version 2011.11 ---");
    SAY("This program converts .txt polygon data into Fabrion input decks (3D).");
    SAY("For online documentation, use -? as arguement.");
    SAY("");
}

// One answer line from standard input, without its line end; the run stops when standard
// input has ended or cannot be read.
std::string ReadAnswer() {
    static platform::LineReader answers(CONSOLE_ANSWERS());
    std::string answer;
    if (!answers.Read(answer)) {
        if (answers.Failed())
            SAY("Sorry, answer " + std::to_string(answers.LineNumber()) +
                " on standard input cannot be read: " + answers.Error());
        else
            SAY("Sorry, standard input ended before all answers were given");
        STOP_MEM();
    }
    return answer;
}

// Lines of viewlayer.gnu, CR LF each.
void WritePlotScript(OutputFile& out, int icg) {
    std::ostream& gnu = out.Stream();
    if (icg == 0) {
        gnu << " plot \"cut_zsegment.txt\" w lp\r\n";
    } else {
        gnu << " plot \"cut_zsegment.txt\" w lp, \\\r\n";
        for (int j = 1; j <= icg; ++j) {
            gnu << " \"" << TRIM_RIGHT(XYCUTCM::GNUFILE(j)) << "\" w l lw 3";
            gnu << (j < icg ? ", \\\r\n" : "\r\n");
        }
    }
    gnu << "pause -1 \"OK\"  \r\n";
    out.Close();
}

// The record of what this run converted, a result like the others: the control file as an
// absolute path, its mask name and the folder the results go to (the current one).
void WriteSourceRecord(const std::string& cutFile) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) {
        SAY("Sorry, the current folder cannot be named: " + error.message());
        STOP_MEM();
    }
    platform::ConversionSource source;
    source.cutFile = (folder / cutFile).lexically_normal().string();
    source.maskBase = CUT_CONTROL::MASK_OUTFILE;
    source.resultFolder = (folder / "").lexically_normal().string();
    OutputFile record{std::string(platform::SOURCE_RECORD)};
    record.Write(platform::SourceRecordText(source));
    record.Commit();
}

// Entries 1 .. count of a list of dense locations, as a fresh copy for one deck.
std::vector<double> DenseCopy(oltrane::Table<double>& locations, int count) {
    const auto& values = locations.Values();
    return {values.begin(), values.begin() + std::min<std::size_t>(count, values.size())};
}

// The geometry decks of the substrate, one per z-segment. Every deck starts from the dense
// locations as sorting and filtering left them, so segments of equal width get equal decks.
void WriteGeometryDecks() {
    using namespace CUT_CONTROL;
    double width = 0.0;
    double origin = 0.0;
    switch (JCUT_DIR) {
    case 1:
        width = XRANGE[1] - XRANGE[0];
        origin = XRANGE[0];
        break;
    case 2:
        width = YRANGE[1] - YRANGE[0];
        origin = YRANGE[0];
        break;
    case 3:
        break;
    default:
        SAY("Sorry, the substrate geometry decks need a cut direction:");
        SAY("cut_dir x or y in begin_topview, or a topview_mixcoord block");
        STOP_MEM();
    }
    if (JCUT_DIR != 3)
        FILTER_DENSE_LOCATIONS(origin + width);
    for (int iseg = ISEG_FROM; iseg <= ISEG_TO; ++iseg) {
        std::vector<double> xdens = DenseCopy(XDENS, NUM_XDENS);
        if (JCUT_DIR == 3) {
            width = MIXCM::RB(iseg) - MIXCM::RA(iseg);
            origin = MIXCM::RA(iseg);
            // Each cut spans its own stretch from RA to RB.
            xdens = PLANE_DENSE_LOCATIONS(origin, origin + width);
        }
        std::vector<double> ydens = DenseCopy(YDENS, NUM_YDENS);
        int nxdens = static_cast<int>(xdens.size());
        int nydens = static_cast<int>(ydens.size());
        GEO_MESH(width, SUB_THICK, NUM_HORI_MESH, NUM_VERT_MESH, xdens, nxdens, ydens, nydens,
                 ELIM_BELOW, JFLG_ELIM, SUB_MATER, HORI_SIZE_RATIO, VERT_SIZE_RATIO, iseg, iseg,
                 origin);
    }
}

} // namespace

int OLTRANE_MAIN(int argc, char** argv) {
    TakeHoleLayerArguments(argc, argv);
    if (argc > 1 && TRIM_RIGHT(argv[1]) == "-?") {
        HELPDOC();
        STOP_MEM(0);
    }
    PrintBanner();
    NOTE_ANSWER_INPUT();

    SAY("Please enter the input .cut file now:");
    const std::string cutFile = TRIM_RIGHT(ReadAnswer());
    SAY("This program would generate input decks in *.msk, ");
    SAY("and zmesh.zst which may be included in FABRION main input file.");
    SAY("Gnuplot masks only? [y], or generate the mask[n]");
    const std::string choice = FIXED_TEXT(ReadAnswer(), 88);
    const int JGNUPLOT_ONLY = (choice == "n" || choice == "N") ? 0 : 1;
    SAY("Please enter again to execute this program:");
    ReadAnswer();

    if (cutFile.empty()) {
        SAY("Sorry, no control file name was given");
        STOP_MEM();
    }
    ControlPass pass;
    READ_CONTROL_FILE(cutFile, pass);

    if (!pass.gdstxtRead) {
        SAY("Sorry, " + cutFile + " names no polygon file:");
        SAY("a line gdstxt_file <file> is needed");
        STOP_MEM();
    }
    if (!CUT_CONTROL::UNIT_FACTOR_GIVEN) {
        SAY("Sorry, " + cutFile + " gives no unit_factor:");
        SAY("without it every coordinate would be 0; add e.g. unit_factor=1.");
        STOP_MEM();
    }
    // A polygon text of nothing is no layout: a run on it would replace the earlier results
    // with a set of no mask. (Polygons that no listed layer takes still give the substrate's.)
    if (const std::string emptiness = POLYGON_TEXT_EMPTINESS(*pass.polygonFile);
        !emptiness.empty()) {
        SAY("Sorry, the polygon file " + pass.FIL1 + " named in " + cutFile + " " + emptiness +
            ":");
        SAY("nothing is converted");
        STOP_MEM();
    }

    if (CUT_CONTROL::JMIXCOORD == 1) {
        CUT_CONTROL::JCUT_DIR = 3;
        MIXCOORD_CUT();
    }
    CUT_CONTROL::CUT_EXT_LEN = 10000.0;

    const int JPRINT_GNU = 1;
    std::optional<OutputFile> gnu;
    int icg = 0;
    READ_GDS_TXT(*pass.polygonFile, JPRINT_GNU, gnu, icg, pass.MAX_LAYER, pass.MAX_POL);

    if (JGNUPLOT_ONLY == 0) {
        PROCESS_POLY();
        SORT_DENSE_LOCATIONS();
        if (CUT_CONTROL::JDO_SUBSTR == 1)
            WriteGeometryDecks();
    }

    WritePlotScript(*gnu, icg);
    WriteSourceRecord(cutFile);
    DEALLOC_XYCUTCM();
    // The files that the main program takes as the sign of a finished run come last, in the
    // order of the converter's set table: zmesh.zst when the mask decks are made, then the
    // plot script; a run of the plot files only removes the earlier zmesh.zst, which would
    // mark them with another layout. A mix with another run's results is judged by the
    // files each marker vouches for.
    KEEP_OUTPUT_FILES({platform::PLANES_MARKER, platform::PLOT_MARKER}, platform::VouchesFor);
    return 0;
}
