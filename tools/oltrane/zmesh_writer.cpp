/*
 * Writes the statements of the z-slicing file, one function per kind of record, into a CrLfFile
 * that the caller owns and passes in. The functions keep no state between calls, so the order of
 * the calls is the order of the statements. The head opens the begin_zst block and the tail closes
 * it with end_zst, so plane, taper and ring records belong between the two. A statement that goes
 * on in the next line ends in "&&".
 */
#include "tools/oltrane/zmesh_writer.h"

#include "tools/common/number_texts.h"

#include <bit>
#include <cstdint>
#include <unordered_map>

namespace oltrane {

void ZMESH_HEAD(CrLfFile& zmesh) {
    zmesh.Line("begin_zst");
    zmesh.Line("3d_solution_method 3d_flow=yes");
    zmesh.Line("include file=fabrion_taper_label.txt");
}

namespace {

// PositionText of values that recur, each value formatted once (told apart by its bits,
// so 0 and -0 keep their own texts).
class PositionTexts {
public:
    // The returned reference stays good while later values are added, since an unordered_map
    // doesn't move its elements when it grows.
    const std::string& Of(double value) {
        // One lookup serves both cases: an unknown value gets an empty text here, which is filled
        // in just below.
        const auto [at, added] = texts_.try_emplace(std::bit_cast<std::uint64_t>(value));
        if (added)
            at->second = PositionText(value);
        return at->second;
    }

private:
    std::unordered_map<std::uint64_t, std::string> texts_;
};

// The position is formatted once, so both ends of the zero-length range carry identical text.
void ZStructureLine(CrLfFile& zmesh, double position) {
    const std::string Z = PositionText(position);
    zmesh.Line("z_structure uniform_zseg_from=" + Z + " uniform_zseg_to=" + Z + " &&");
}

} // namespace

void ZMESH_PLANE_ENTRY(CrLfFile& zmesh, int i, double position) {
    ZStructureLine(zmesh, position);
    zmesh.Line("zplanes=1 zseg_num=" + IntegerText(i));
    zmesh.Line(" ");
}

void ZMESH_CYLINDRICAL_PLANE_ENTRY(CrLfFile& zmesh, int i, double position, double RMIN) {
    ZStructureLine(zmesh, position);
    zmesh.Line("zplanes=1 zseg_num=" + IntegerText(i) + " &&");
    zmesh.Line("cylindrical=yes cylindrical_origin=" + GeneralEdit(RMIN, 16, 8));
    zmesh.Line(" ");
}

void PRINT_TAPER_BOUN(int ICL, CrLfFile& zmesh, const TaperSettings& taper) {
    // Only values above 0 switch a side on; 0 and negative values both mean off.
    const bool left = taper.OUTER_BOUNDARY_LEFT > 0, right = taper.OUTER_BOUNDARY_RIGHT > 0;
    if (ICL == 1 || (!left && !right))
        return;
    // The record names the segment before the plane: ICL = 3 gives from_segment=2, which is why
    // plane 1 has none.
    zmesh.Line("taper_outer_boundary from_segment=" + IntegerText(ICL - 1) + " &&");
    zmesh.Line(std::string("left_taper=") + (left ? "yes" : "no") +
               " right_taper=" + (right ? "yes" : "no"));
}

void PRN_TAPER_INFO2(CrLfFile& zmesh, int JLAY, int ICL, const TaperList& tapers,
                     const TaperSettings& taper) {
    if (taper.TAPER_CONNECT == 0)
        return;
    const std::string L = IntegerText(JLAY);
    // Labels join the layer with the cut: JLAY = 2 and ICL = 3 lead from 2_segm2 to 2_segm3.
    const std::string from = L + "_segm" + IntegerText(ICL - 1);
    const std::string to = L + "_segm" + IntegerText(ICL);
    // The lines every record of the segment shares, then its two points. A segment may
    // hold hundreds of thousands of records whose points repeat: each number is
    // formatted once.
    const std::string head = "taper_between_segments from_segment=" + IntegerEdit(ICL - 1, 4) +
                             " &&\r\n y1_from_label=bottomsurf_include" + from +
                             " &&\r\n y2_from_label=topsurf_include" + from +
                             " &&\r\n y1_to_label=bottomsurf_include" + to +
                             " &&\r\n y2_to_label=topsurf_include" + to + " &&\r\n xpoint_from=";
    PositionTexts texts;
    // Declared outside the loop so that its storage is reused from one record to the next.
    std::string record;
    for (int IPAIR = 0; IPAIR < tapers.NTAPER(); ++IPAIR) {
        // The list can hold tapers that end on other cuts; those are passed over here.
        if (tapers.ICL_TAP2[IPAIR] != ICL)
            continue;
        record = head;
        record += texts.Of(tapers.XTAP_FROM[IPAIR]);
        record += " &&\r\n xpoint_to=";
        record += texts.Of(tapers.XTAP_TO[IPAIR]);
        record += "\r\n";
        // The record already carries its own line ends, the last one included.
        zmesh.Text(record);
    }
}

void ZMESH_RING_PLANE_PAIR(CrLfFile& zmesh, const std::string& xz, const std::string& xy) {
    zmesh.Line("insert_mesh_plane xz_data=" + xz + "  &&");
    zmesh.Line("  xy_mesh=" + xy);
}

void ZMESH_TAIL(CrLfFile& zmesh, int NCLASS, const ZmeshTail& tail) {
    if (!tail.LAYER_ORDER.empty()) {
        for (int layer : tail.LAYER_ORDER)
            zmesh.Line("insert_mesh_order layer_index=" + FreeFormatInteger(layer));
        // Direction 1 takes XRANGE and 2 takes YRANGE, both written after the same xrange keyword;
        // other directions get no range line.
        if (tail.INSERT_MESH_EXIST == 1 && (tail.CUTDIR == 1 || tail.CUTDIR == 2)) {
            const double* range = tail.CUTDIR == 1 ? tail.XRANGE : tail.YRANGE;
            zmesh.Line("insert_mesh_range xrange=[ " + ExponentEdit(range[0], 16, 8) +
                       ExponentEdit(range[1], 16, 8) + " ]");
        }
    }
    // Planes count from 1, and plane i loads mesh file f<i>.msh.
    for (int i = 1; i <= NCLASS; ++i)
        zmesh.Line("load_mesh mesh_inf=f" + IntegerText(i) + ".msh zseg_num=" + IntegerText(i));
    zmesh.Line("$");
    zmesh.Line("$Please do not modify these settings");
    zmesh.Line("$-----------------------------------");
    zmesh.Line("output sol_outf=tmp.out");
    zmesh.Line("export_3dgeo   file=h_cvd.3dgeo");
    zmesh.Line("end_zst");
}

} // namespace oltrane
