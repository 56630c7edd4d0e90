// What the window's process sets around its application object, the same for the program and
// for the tests of its widgets.
#pragma once

// The layout views draw with legacy OpenGL: a compatibility context with a depth buffer.
// Called before the application object exists.
void RequestLegacyOpenGL();

// The application object takes the user's locale for the C library, so that under a locale
// with a decimal comma every number written with printf or read with strtod would become
// "0,5" or stop at the point. The programs' files hold "0.5": the numbers keep the C form.
// Called once the application object exists.
void KeepCNumberFormat();
