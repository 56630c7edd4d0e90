// The document hands the z-segment editing commands to the z-segment view of mode 1.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "tests/support/mode_one_views.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CCommandRecordingView : public IGL2dView {
public:
    void ImportSegmentGeometry(int, const std::string&) override {}
    void SetSegmentCount(int) override {}
    void Redraw() override {}
    bool SaveStructureFiles(const std::string&) override { return true; }
    // Answers true for whatever id arrives, so a false from OnZSegmentCommand can only be the
    // document's own refusal.
    bool RunZSegmentCommand(int id) override {
        ran.push_back(id);
        return true;
    }
    // Only 32877 is disabled, so the test sees both answers pass through the document.
    bool IsZSegmentCommandEnabled(int id) const override { return id != 32877; }
    std::vector<int> ran;
};

} // namespace

TEST(ZSegmentCommandRouting, TheEightCommandsReachTheViewAndNoOthers) {
    CKORVEXDoc document{GetTessaryApp()};
    CModeOneViews views;
    CCommandRecordingView view;
    document.SetViews(&views);
    // Without a z-segment view (modes 0 and 2) nothing is routed.
    EXPECT_FALSE(document.OnZSegmentCommand(32869));
    EXPECT_FALSE(document.IsZSegmentCommandEnabled(32869));

    // The document already holds views, so it has to look the view up at each command, not once in
    // SetViews.
    views.view = &view;
    const std::vector<int> carried = {32869, 32870, 32871, 32872, 32873, 32875, 32876, 32877};
    for (int id : carried)
        EXPECT_TRUE(document.OnZSegmentCommand(id)) << id;
    // 32874 is no command; 32878 to 32881 are the view's own.
    for (int id : {32874, 32878, 32879, 32881, 32853})
        EXPECT_FALSE(document.OnZSegmentCommand(id)) << id;
    // Equality checks order and single delivery, and that the refused ids never arrived. 32877 is
    // in the list although the view reports it disabled: running does not depend on the enabled
    // state.
    EXPECT_EQ(view.ran, carried);
    EXPECT_TRUE(document.IsZSegmentCommandEnabled(32876));
    EXPECT_FALSE(document.IsZSegmentCommandEnabled(32877));
    // The view would say true for 32879, so this false comes from the document.
    EXPECT_FALSE(document.IsZSegmentCommandEnabled(32879));
    // views and view are destroyed before document, which was declared first, so it must let go of
    // them here.
    document.SetViews(nullptr);
}
