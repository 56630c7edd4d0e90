// The process-step pane of the main frame in its first form: what the frame's layout and
// the layout view need of it (the preferred width, the chosen polygon); its contents come
// later.
#pragma once

#include "app/views/view_dialogs.h"

#include <QWidget>

#include <vector>

class CRightView : public QWidget {
    Q_OBJECT
public:
    explicit CRightView(QWidget* parent = nullptr, int appMode = 0);
    // The width the pane asks for: 291 while its step grid has no window.
    int GetPreferredWidth() const { return 291; }
    // Shows a polygon chosen in the layout view; until the pane's contents come it only
    // records the request.
    void LoadLayer(int layer, int index) { loadedPolygons.push_back({layer, index}); }
    const std::vector<PolygonRef>& LoadedPolygons() const { return loadedPolygons; }

private:
    std::vector<PolygonRef> loadedPolygons;
};
