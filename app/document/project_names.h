// Which project names the project file can carry. The .cut file names the polygon text
// and the mask decks after the project ("gdstxt_file <name>_polygon.txt"), and both the
// main program and oltrane read such a line's value as the rest of the line: a name
// that would end that value early, start it late or name another folder cannot be used.
#pragma once

#include <string>

// Empty when a project can be saved under `projectName` (the file name of the .cut file
// without ".cut"); otherwise the message that tells the user why not.
std::string ProjectNameProblem(const std::string& projectName);

// The polygon text of project `projectName` when it takes the place of `polygonText`:
// "<projectName>_polygon.txt", as the first save of a project names it, and its processed
// copy's name when `polygonText` is a processed copy.
std::string OwnPolygonTextName(const std::string& polygonText, const std::string& projectName);
