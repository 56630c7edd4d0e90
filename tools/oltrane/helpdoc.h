// The converter's built-in documentation, printed for the argument "-?".
#pragma once

// Writes the document to standard output, line by line.
void HELPDOC();
