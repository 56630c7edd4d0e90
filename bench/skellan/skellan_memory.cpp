// skellan's peak memory as "zmesh.zst" grows: the checked-in project with a "zmesh.zst"
// of about 3, 35 and 350 MB, segment 1 extracted each time. The deck written is the same
// each time, so the peak memory should not grow with the file.
//   skellan_memory [skellan executable] [work folder]
// The skellan executable defaults to the one beside this program.
#include "bench/support/measured_run.h"
#include "platform/program_folder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A "zmesh.zst" in the converter's form with planes 1 .. count, written in pieces so that
// this program stays small.
void WriteZmesh(const fs::path& path, int count) {
    std::ofstream out(path, std::ios::binary);
    out << "begin_zst\r\n3d_solution_method 3d_flow=yes\r\n";
    std::string piece;
    for (int i = 1; i <= count; ++i) {
        piece += "z_structure uniform_zseg_from=0. uniform_zseg_to=0. &&\r\nzplanes=1 zseg_num=" +
                 std::to_string(i) + "\r\n \r\n";
        if (piece.size() > (1 << 20)) {
            out << piece;
            piece.clear();
        }
    }
    for (int i = 1; i <= count; ++i) {
        piece += "load_mesh mesh_inf=f" + std::to_string(i) + ".msh zseg_num=" + std::to_string(i) +
                 "\r\n";
        if (piece.size() > (1 << 20)) {
            out << piece;
            piece.clear();
        }
    }
    out << piece << "end_zst\r\n";
}

} // namespace

int main(int argc, char** argv) {
    const std::string skellan =
        fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(platform::SiblingProgram("skellan")))
            .string();
    const fs::path folder =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "skellan-memory";
    fs::create_directories(folder);
    for (const char* name : {"temp.in", "geo1.in", "geo2.in", "geo3.in", "mos_mask1.msk"})
        fs::copy_file(fs::path(SKELLAN_DECK_FOLDER) / name, folder / name,
                      fs::copy_options::overwrite_existing);
    { std::ofstream(folder / "answers.txt", std::ios::binary) << "temp.in\n1\nmain_2d.in\n\n"; }
    std::printf("%14s %10s %10s %12s\n", "zmesh.zst", "wall s", "cpu s", "peak MiB");
    for (const int planes : {25000, 250000, 2500000}) {
        WriteZmesh(folder / "zmesh.zst", planes);
        const bench::Figures run = bench::MeasureRun({.program = skellan,
                                                      .log = folder / "skellan.log",
                                                      .folder = folder,
                                                      .stdinFile = folder / "answers.txt"});
        std::printf("%11.1f MB %10.2f %10.2f %12.1f%s\n",
                    double(fs::file_size(folder / "zmesh.zst")) / 1e6, run.wallSeconds,
                    run.cpuSeconds, run.peakMiB, run.exitCode == 0 ? "" : "  (failed)");
        std::fflush(stdout);
    }
    fs::remove(folder / "zmesh.zst");
    return 0;
}
