// The nine built-in contact macros that end the macro library: for each contact number
// an old-style and a free-style statement that no macro file has to provide.
#pragma once

#include "app/zstructure/macro_file.h"

class CUsrMacro {
public:
    virtual ~CUsrMacro() = default;

    // Refills the builder's library with the two statements of contact n:
    // contact_<n>_old_style, then contact_<n>.
    void BuildContactMacro(int n);
    CMacFileInfo& GetLibrary() { return library_; }

private:
    CMacFileInfo library_;
};
