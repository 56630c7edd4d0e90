// The windows of a mode-1 document in tests: nothing but the z-segment view the test gives.
#pragma once

#include "app/document/korvex_doc.h"

#include <set>
#include <string>

// Answers a document's calls to its windows with empty bodies and fixed values; the only state is
// the view pointer it hands back and the last title set.
class CModeOneViews : public IDocumentViews {
public:
    explicit CModeOneViews(IGL2dView* view = nullptr) : view(view) {}
    void StoreLayersInDocument() override {}
    void RefreshLayerGrid() override {}
    std::set<int> GetAllMaskLayers() override { return {}; }
    void ResetLayoutView() override {}
    void InvalidateLayoutView(bool) override {}
    void SetDrawingExtents(double, double, double, double, double, double) override {}
    void ClearProcessPanel() override {}
    void SetConverterMode(bool) override {}
    int GetAppMode() const override { return 1; }
    IGL2dView* FindGL2dView() override { return view; }
    void SetMainWindowTitle(const std::string& text) override { title = text; }

    // Not owned and never deleted here, so the view must outlive its use through FindGL2dView,
    // which returns null when none was given.
    IGL2dView* view;
    std::string title;
};
