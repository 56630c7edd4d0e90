// Writes a few small streams into the folder given as argument: seeds for the fuzzer.
#include "gds_test_writer.h"

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    // The folder must exist already, since opening a stream does not create it.
    const std::string folder = argv[1];
    gdstest::Writer flat, hierarchy, large;
    flat.BeginLibrary().BeginStructure("TOP");
    flat.Boundary(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        .Path(2, 4, 2, {{0, 0}, {20, 0}, {20, 20}});
    flat.Box(3, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}).Text(4, {1, 1}, "seed");
    flat.EndStructure().EndLibrary();
    hierarchy.BeginLibrary();
    hierarchy.BeginStructure("CELL")
        .Boundary(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        .EndStructure();
    // 80 / 4 and 40 / 2 both give a step of 20, twice the cell's side. ROW stays open until the
    // next statement.
    hierarchy.BeginStructure("ROW").Aref("CELL", 4, 2, {0, 0}, {80, 0}, {0, 40}, 90, 2, true);
    hierarchy.EndStructure().BeginStructure("TOP").Sref("ROW", {100, 0}, 45, 0.5);
    // TOP refers to itself here, so this seed exercises the cutting of reference loops.
    hierarchy.Sref("TOP", {0, 0}).EndStructure().EndLibrary();
    // 40,000 placements of one cell: more than the target's old limit of 10,000.
    large.BeginLibrary();
    large.BeginStructure("CELL").Boundary(1, {{0, 0}, {8, 0}, {8, 8}, {0, 8}}).EndStructure();
    // The step is 2000 / 200 = 10, so cells of side 8 stay apart. FlatElements counts 1 + 40,000 x
    // 1 = 40,001, below its budget, so this seed reaches the conversion.
    large.BeginStructure("TOP").Aref("CELL", 200, 200, {0, 0}, {2000, 0}, {0, 2000});
    large.EndStructure().EndLibrary();
    std::ofstream(folder + "/large.gds", std::ios::binary) << large.Bytes();
    std::ofstream(folder + "/flat.gds", std::ios::binary) << flat.Bytes();
    std::ofstream(folder + "/hierarchy.gds", std::ios::binary) << hierarchy.Bytes();
    return 0;
}
