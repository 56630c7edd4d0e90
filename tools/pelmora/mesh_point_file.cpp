/*
 * Formats reals in a fixed-width exponent form and writes the inner points of a mesh with it, one
 * per line after their count.
 */
#include "tools/pelmora/mesh_point_file.h"

#include "tools/common/output_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string ExponentField16(double value) {
    std::string mantissa = "00000000";
    int exponent = 0;
    if (value != 0.0) {
        // d.ddddddde+xx rounded to eight digits, then shifted to 0.dddddddd.
        char text[40];
        // For 1.5 the text is "1.5000000e+00": the digits become 15000000, and the exponent 0 goes
        // up by 1 because the point moves one place left.
        std::snprintf(text, sizeof text, "%.7e", std::abs(value));
        mantissa = std::string(1, text[0]) + std::string(text + 2, 7);
        exponent = std::atoi(text + 10) + 1;
    }
    char exponentText[16];
    // A three-digit exponent drops the "E" to keep the width: 1e-120 gives 0.10000000-119.
    if (exponent >= -99 && exponent <= 99)
        std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
    else
        std::snprintf(exponentText, sizeof exponentText, "%c%03d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
    const std::string field = std::string(value < 0.0 ? "-" : "") + "0." + mantissa + exponentText;
    return std::string(field.size() < 16 ? 16 - field.size() : 0, ' ') + field;
}

void WriteMeshPointFile(const std::string& name, const std::vector<double>& points) {
    OutputFile file(name);
    char count[16];
    const std::size_t interior = points.size() >= 2 ? points.size() - 2 : 0;
    std::snprintf(count, sizeof count, "%12zu", interior);
    file.Stream() << count << "\r\n";
    // Comparing i + 1 avoids size() - 1, which would wrap around for an empty list.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        file.Stream() << ExponentField16(points[i]) << "\r\n";
    file.Commit();
}
