// A project document opened as the window opens it, for tests beside the real programs, and
// the planes it shows.
#pragma once

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// The planes (number and position) that a document shows.
inline std::map<int, double> Planes(const CKORVEXDoc& document) {
    CCutLineSet::PlaneMap map;
    document.cutPlanes.MapPlanesByPosition(map);
    std::map<int, double> planes;
    for (const auto& [plane, entry] : map)
        planes[plane] = entry.first;
    return planes;
}

// The document of the project file `cutName` of `folder`; its programs are those of
// `programFolder` when one is given.
class OpenProject {
public:
    OpenProject(const std::filesystem::path& folder, const std::string& cutName,
                const std::string& programFolder = {})
        : document(GetTessaryApp()) {
        GetTessaryApp().SetExeDir(programFolder);
        GetTessaryApp().SetProfilePath((folder / "Tessary.ini").string());
        GetTessaryApp().SetDocument(&document);
        opened = document.OnOpenDocument((folder / cutName).string());
    }
    ~OpenProject() {
        GetTessaryApp().SetDocument(nullptr);
        GetTessaryApp().SetProfilePath({});
        GetTessaryApp().SetExeDir({});
    }
    OpenProject(const OpenProject&) = delete;
    OpenProject& operator=(const OpenProject&) = delete;
    CKORVEXDoc document;
    bool opened = false;
};

} // namespace e2e
