// Shows the document's file and folder choices (ChooseFile) in the desktop's dialogs.
#pragma once

#include <QString>

#include <string>

void InstallFileChoiceHandler();

// "Cut Files(*.cut)|*.cut||" as the dialogs take it: "Cut Files(*.cut)".
QString DialogFilter(const std::string& filter);
