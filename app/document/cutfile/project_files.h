// The files that projects own in a folder, for the writers other than Save: they never take
// such a name, or take it only after a question that names it and its project.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProjectFileOwner {
    std::string project; // the project's .cut file
    std::string role;    // what the file is to it, e.g. "the polygon text"
};

// A project known to the window: the open one, with its polygon-text name as the window
// holds it (which may differ from what its .cut on disk names). Empty fields are unknown.
struct KnownProject {
    std::string cutPath;
    std::string polygonText;
};

// The projects that own `path`: `open` first, then every project whose .cut lies in the
// folder of `path` or in a folder above it. A project owns its .cut, the polygon text it
// names and that text's processed copy (each of the two names is the other's twin), the .gds
// beside its .cut, and its folder's temp.in. Each .cut found is outside input: only a
// regular file is read, and only its first megabytes.
std::vector<ProjectFileOwner> FindProjectsOwning(const std::string& path,
                                                 const KnownProject& open = {});

// The first of them, if any.
std::optional<ProjectFileOwner> FindProjectOwning(const std::string& path,
                                                  const KnownProject& open = {});

// "<path>, <role> of the project <cut>" or just "<path>": how a question names a file.
std::string DescribeFile(const std::string& path, const std::optional<ProjectFileOwner>& owner);

// Whether the two paths name the same file (or would, once made): compared with links and
// "." and ".." resolved.
bool IsSameFile(const std::string& first, const std::string& second);
