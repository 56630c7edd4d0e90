// Trial run of the self-union: curves from standard input, their union to standard output.
#include "tools/oltrane/self_union.h"
#include "tools/oltrane/union_run.h"

#include <iostream>

int main() {
    oltrane::CurveSet curves = oltrane::READ_UNION_CURVES(std::cin);
    oltrane::SELF_UNION(curves);
    oltrane::WRITE_UNION_CURVES(std::cout, curves);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
