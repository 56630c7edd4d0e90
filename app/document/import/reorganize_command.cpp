#include "app/document/import/reorganize_command.h"

#include "app/document/import/polygon_text_backups.h"
#include "app/geometry/layout_reorganize.h"
#include "platform/message_box.h"

void OnReorganizeGdsData(IReorganizeHost& host) {
    // The unsaved changes are saved first; what the user would not save is not reorganised.
    if (host.IsModified() && !(host.MaySaveUnsavedChanges() && host.SaveDocument()))
        return;
    switch (layoutcheck::ReorganizeLayout(host.EditedLayout())) {
    case layoutcheck::ReorganizeResult::Unchanged:
        return;
    case layoutcheck::ReorganizeResult::OutOfMemory:
        platform::ShowMessage("Not enough memory to reorganize the layout data; the layout is "
                              "left unchanged!");
        return;
    case layoutcheck::ReorganizeResult::Changed:
        break;
    }
    host.RecordChange();
    // Without its backup the reorganised layout is still saved, and the user told so.
    if (std::string why;
        !BackupPolygonText(host.GetPathName(), host.GetGdsTxtFile(), &why) && !why.empty())
        platform::ShowMessage("Can not create file " + why);
    // The reorganised layout stays in the window, one Undo away, when it was not saved.
    if (host.SaveDocument())
        host.SaveAndCut();
}
