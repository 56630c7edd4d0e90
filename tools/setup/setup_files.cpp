/*
 * Builds the texts of the setup deck and of the z-slicing file in memory, and writes a group of
 * files together. The text functions only return strings; nothing reaches the disk until
 * PendingFiles::WriteAll. CheckSetupDeckName guards against a base name whose deck would collide
 * with a geometry deck.
 */
#include "tools/setup/setup_files.h"

#include "platform/converter_sets.h"
#include "tools/common/number_texts.h"
#include "tools/common/output_file.h"
#include "tools/setup/setup_console.h"

#include <memory>

namespace {

// Each entry gets its own CR LF, the last one too, so results can be joined directly.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

std::string SetupDeckName(const std::string& baseName) {
    return baseName + ".in";
}

void CheckSetupDeckName(const std::string& baseName, int planeCount) {
    const std::string deckName = SetupDeckName(baseName);
    bool taken = deckName == platform::GEOMETRY_DECK;
    // The unnumbered deck name is tested first, then those of planes 1 to planeCount; the search
    // ends at the first match.
    for (int plane = 1; plane <= planeCount && !taken; ++plane)
        taken = deckName == platform::GeometryDeckName(plane);
    if (taken)
        throw SetupStop{{"Error: the file base name \"" + baseName +
                         "\" would give the setup file the name of a geometry deck."}};
}

std::string SetupDeckText2D() {
    return Lines({"#mater_define material_label=NiSi macro_name=nisi", "#define @Lgate 0.1",
                  "#define @Ndose 1.e14", "include file=" + platform::GeometryDeckName(1),
                  "#restart file=12_etch_si.str", "init boron conc=1.0e15",
                  "structure outf=00_sub.str", "# process command starts from here", "  ", "quit"});
}

// Differs from the 2D deck in naming the plane count and the common stem of the geometry decks
// instead of including a single deck.
std::string SetupDeckText3D(int planeCount) {
    return Lines({"#mater_define material_label=NiSi macro_name=nisi", "#define @Lgate 0.1",
                  "#define @Ndose 1.e14", "mode quasi3d", "#mode three.dim",
                  "3d_mesh nsegm=" + IntegerEdit(planeCount, 3) +
                      " inf=" + std::string(platform::GEOMETRY_DECK_STEM),
                  "#restart file=12_etch_si.str", "init boron conc=1.0e15",
                  "structure outf=00_sub.str", "# process command starts from here", "  ", "quit"});
}

std::string ZmeshText(const std::vector<double>& positions) {
    std::string text = Lines({"begin_zst", "3d_solution_method  3d_flow=yes", " "});
    const int count = static_cast<int>(positions.size());
    for (int k = 1; k <= count; ++k) {
        // Planes count from 1 but positions from 0, so plane k takes positions[k - 1].
        const std::string z = ExponentEdit(positions[k - 1], 14, 6);
        text += Lines({"z_structure uniform_zseg_from=" + z + " uniform_zseg_to=" + z + " &&",
                       "  zplanes=1 zseg_num=" + IntegerEdit(k, 3)});
    }
    text += Lines({" "});
    // A second pass, because all z_structure entries come before the first load_mesh line.
    for (int k = 1; k <= count; ++k)
        text += Lines(
            {"load_mesh mesh_inf=f" + std::to_string(k) + ".msh zseg_num=" + IntegerEdit(k, 3)});
    return text + Lines({" ", "$Please do not modify these settings", "output  sol_outf=tmp.out",
                         "export_3dgeo   file=h_cvd.3dgeo", "end_zst"});
}

void PendingFiles::Add(const std::string& name, std::string text, platform::NameOrigin origin) {
    files_.push_back({name, std::move(text), origin});
}

void PendingFiles::WriteAll() {
    // Holds every output open for its commit until the whole group has been written.
    std::vector<std::unique_ptr<OutputFile>> outputs;
    for (const auto& [name, text, origin] : files_) {
        // Two passes: each file is written and closed before the first one is committed, so a
        // write that throws leaves none of the group committed.
        outputs.push_back(std::make_unique<OutputFile>(name, OutputFile::Mode::Replace, origin));
        outputs.back()->Write(text);
        outputs.back()->Close();
    }
    for (const auto& output : outputs)
        output->Commit();
}
