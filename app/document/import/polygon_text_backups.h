// Copies of a project's polygon text kept before the program rewrites it: the numbered
// backups of an import that labels holes ("backup<k>_"), and the backup of the
// reorganisation ("backup_").
#pragma once

#include <string>

class CLayerMap;

// The hole-label message of an import, shown with OK.
extern const char* const HOLE_REWRITE_CAPTION;
std::string HoleRewriteText(const std::string& backupName);

// F + "backup<k>_" + N for the smallest k from 1 for which no such file exists.
std::string NextNumberedBackup(const std::string& folder, const std::string& name);

struct HoleRewrite {
    bool written = false;   // the data file now holds the layout with its hole marks
    std::string backupName; // name (without folder) of the copy of its old content, or empty
    std::string why;        // when a file could not be written: which, and the system's reason
};

// Rewrites the data file of an import, F + N with F the folder of `importedPath` and N its
// base name followed by `gdsTxtFile`, with `layout` as polygon text. Old content goes to a
// numbered backup first; a missing or empty data file gets none. Nothing is written when
// N would leave the folder or the backup cannot be made whole.
HoleRewrite RewriteWithHoleMarks(const std::string& importedPath, const std::string& gdsTxtFile,
                                 const CLayerMap& layout);

// Copies the project's polygon text (folder of `documentPath` + `gdsTxtFile`) whole to the
// same name with "backup_" in front; false when there is nothing to copy or the copy fails.
// A copy that fails puts the backup's path and the system's reason into `why`, when given.
bool BackupPolygonText(const std::string& documentPath, const std::string& gdsTxtFile,
                       std::string* why = nullptr);
