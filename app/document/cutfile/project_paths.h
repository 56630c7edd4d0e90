// Names stored in a project (polygon text, mesh files) are relative to the project
// folder; these helpers keep every file the program writes or deletes through such
// a name inside that folder.
#pragma once

#include <string>

// True when `name` is a plain relative name that stays inside the project folder:
// not empty, not absolute (no leading "/" or "\", no drive letter) and without a
// ".." part. Both "/" and "\" count as separators.
bool IsInsideProjectFolder(const std::string& name);

// folder + name with "\" turned into "/"; empty when the name leaves the folder.
std::string ResolveProjectFile(const std::string& folder, const std::string& name);

// The part of a path after its last "/" or "\".
std::string FileNameOf(const std::string& path);

// The name of the processed copy of a polygon text name: base + "_processed." + extension;
// a name that already ends with "_processed.txt" (any case) is its own copy.
std::string ProcessedCopyName(const std::string& name);
