// The converter oltrane's result sets and the success markers that stand for them: one table
// for the converter, which puts every file of a run in place before the markers and the
// markers last in the order below, and for the window, which reads a set only while its
// marker stands; and the names of the geometry decks that the converter, the setup programs
// and the window share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The converter's program, as the window starts it from the programs' folder.
inline constexpr std::string_view CONVERTER_PROGRAM = "oltrane";

enum class ConverterSet {
    None,   // no file of a result set
    Planes, // vouched for by zmesh.zst: the insert-ring cross-sections
    Plot,   // vouched for by viewlayer.gnu: the point and cut files of the plot script
};

// The markers in the order a run puts them in place. zmesh.zst is written only by a run that
// makes the mask decks; viewlayer.gnu by every run, last. So viewlayer.gnu standing says the
// last run ended normally, and without zmesh.zst beside it that run made the plot files
// only: files of the planes set are then an earlier run's, which no marker vouches for, and
// no sign of an interrupted run.
inline constexpr std::string_view PLANES_MARKER = "zmesh.zst";
inline constexpr std::string_view PLOT_MARKER = "viewlayer.gnu";

// The record of what a run converted, put in place with the run's other results, before its
// markers: a set is a project's only when its record names that project. A set without it
// was made by an older converter (or is no whole set) and is taken as no project's.
inline constexpr std::string_view SOURCE_RECORD = "converted_from.txt";

// What the record holds, one line each, CR LF ends, in this order:
//   cut_file <the control file, an absolute path>
//   mask_outfile <its mask_outfile name>
//   result_folder <the folder the results were written in, absolute, ending with "/">
// A value that holds a line feed or a carriage return, or begins with a double quote, is
// written between double quotes, with "\\", "\n" and "\r" for a backslash, a line feed and
// a carriage return; every other value as it is, as earlier records hold every value.
struct ConversionSource {
    std::string cutFile;
    std::string maskBase;
    std::string resultFolder;
};
std::string SourceRecordText(const ConversionSource& source);
// The record of `text`; none when a line is missing, empty, out of order or added.
std::optional<ConversionSource> ReadSourceRecord(std::string_view text);

// The set whose marker vouches for the file `name` (without folder): cut_zsegment.txt,
// all_zsegment_cuts.dat, layer<N>.dat and layercut<N>.dat (Plot); the ring cross-sections
// layer<L>_ixz*.txt, layer<L>_oxz*.txt and, for the rings k = 2, 3, ...,
// layer<L>_<k>ixz*.txt and layer<L>_<k>oxz*.txt (Planes).
ConverterSet ConverterSetOf(std::string_view name);

// Whether the success marker `marker` vouches for the file `name` (both without folder):
// zmesh.zst for the files of the planes set, viewlayer.gnu for those of the plot set. No
// marker vouches, in this sense, for a name outside both sets (the decks, the taper labels),
// which runs of other settings may leave as they are; the whole set a writer must prove is
// InMarkedSet's.
bool VouchesFor(std::string_view marker, std::string_view name);

// The taper-label file that zmesh.zst includes; the converter writes it where none stands.
inline constexpr std::string_view TAPER_LABEL_FILE = "fabrion_taper_label.txt";

// Whether `name` (without folder) may be a file of the whole set that the marker `marker`
// vouches for, beyond the files VouchesFor names: what its writer must prove still to be the
// files it wrote or read before it puts the marker in place (platform/set_proof.h). zmesh.zst:
// the ring cross-sections, the geometry decks (geo<n>.in and geoX.in), the layer decks and
// meshes (layer<N>.in, layer<N>.msh), the mask decks "<maskBase><n>.msk", the taper labels it
// includes and the source record; viewlayer.gnu: the plot files and the source record.
bool InMarkedSet(std::string_view marker, std::string_view name, std::string_view maskBase);

// Whether `name` (without folder) is "layer", a digit, then anything, then `extension`.
bool IsLayerFile(std::string_view name, std::string_view extension);

// Whether `name` is `stem`, decimal digits and `extension`; `digitsNeeded` says whether
// "<stem><extension>" passes too.
bool IsNumberedName(std::string_view name, std::string_view stem, std::string_view extension,
                    bool digitsNeeded);

// The geometry decks: GEOMETRY_DECK is the 2D substrate deck that a setup run puts in place
// last, as its sign of success, and that the window reads; the deck of plane or segment n is
// "geo<n>.in", the stem and the number, which the 3D decks name by the stem alone.
inline constexpr std::string_view GEOMETRY_DECK = "geoX.in";
inline constexpr std::string_view GEOMETRY_DECK_STEM = "geo";
// "geo<plane>.in".
std::string GeometryDeckName(int plane);
// Whether `name` is the deck of some plane: "geo", decimal digits, ".in".
bool IsPlaneGeometryDeck(std::string_view name);

} // namespace platform
