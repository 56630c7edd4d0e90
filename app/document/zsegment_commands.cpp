// The document's routing of the z-segment editing commands to the z-segment view of
// application mode 1: New (32877), Add (32869), Cut (32870), Copy (32871), Paste (32872),
// the two material pastes (32873, 32875) and Modify (32876).
#include "app/document/korvex_doc.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int ZSEGMENT_COMMANDS[] = {32869, 32870, 32871, 32872, 32873, 32875, 32876, 32877};

bool IsZSegmentCommand(int id) {
    return std::find(std::begin(ZSEGMENT_COMMANDS), std::end(ZSEGMENT_COMMANDS), id) !=
           std::end(ZSEGMENT_COMMANDS);
}

} // namespace

bool CKORVEXDoc::OnZSegmentCommand(int id) {
    IGL2dView* view = views_ != nullptr ? views_->FindGL2dView() : nullptr;
    return view != nullptr && IsZSegmentCommand(id) && view->RunZSegmentCommand(id);
}

bool CKORVEXDoc::IsZSegmentCommandEnabled(int id) const {
    IGL2dView* view = views_ != nullptr ? views_->FindGL2dView() : nullptr;
    return view != nullptr && IsZSegmentCommand(id) && view->IsZSegmentCommandEnabled(id);
}
