// Layouts the trovik benchmarks generate: a 1 KB hierarchy of two arrays that flattens to
// 10^7 boxes on 10 layers.
#pragma once

#include "gds_test_writer.h"

#include <string>

inline std::string HierarchyStreamBytes() {
    gdstest::Writer gds;
    gds.BeginLibrary().BeginStructure("CELL");
    for (int i = 0; i < 10; ++i)
        gds.Boundary(i, {{i * 100, 0}, {i * 100 + 50, 0}, {i * 100 + 50, 70}, {i * 100, 70}});
    gds.EndStructure();
    gds.BeginStructure("BLOCK").Aref("CELL", 100, 100, {0, 0}, {100000, 0}, {0, 10000});
    gds.EndStructure();
    gds.BeginStructure("TOP").Aref("BLOCK", 10, 10, {0, 0}, {1000000, 0}, {0, 1000000}, 90);
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}
