// The files of the structure tools: the setup project files, varnel3d's z-slicing file and
// a set of files that appear together or not at all.
#pragma once

#include "platform/name_replacement.h"

#include <string>
#include <utility>
#include <vector>

// The plane numbers that the 3-character fields of zmesh.zst and the setup file hold.
constexpr int PLANE_LIMIT_999 = 999;

// The setup project file's name: the base name followed by ".in".
std::string SetupDeckName(const std::string& baseName);

// Stops when the setup project file would take the name of a geometry deck: geoX.in or
// geo<i>.in of a plane 1 .. planeCount.
void CheckSetupDeckName(const std::string& baseName, int planeCount);

// varnel2d's setup project file (CR LF lines).
std::string SetupDeckText2D();

// varnel3d's setup project file for a quasi-3D run over `planeCount` planes.
std::string SetupDeckText3D(int planeCount);

// zmesh.zst with one z-segment per plane, at the given z positions (um).
std::string ZmeshText(const std::vector<double>& positions);

// Files written together: each goes to a temporary name first, and only when all are
// written are they renamed, in the order given. A file that cannot be written or renamed
// stops the program, which removes every file this run wrote.
class PendingFiles {
public:
    // `origin`: whether the user gave the name (platform/name_replacement.h).
    void Add(const std::string& name, std::string text,
             platform::NameOrigin origin = platform::NameOrigin::Derived);
    void WriteAll();

private:
    struct File {
        std::string name;
        std::string text;
        platform::NameOrigin origin;
    };
    std::vector<File> files_;
};
