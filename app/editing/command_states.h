// The update rules of the main frame's commands: whether a command is enabled and
// checked for the document and the layout view as they are. The frame applies them to
// its actions; tests ask them without a window.
#pragma once

class CKORVEXDoc;
class CLayoutEditor;

struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

// A missing document or view counts as the command's target missing.
CommandState GetCommandState(unsigned id, const CKORVEXDoc* document, const CLayoutEditor* view,
                             int appMode);
