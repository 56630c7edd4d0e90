// Shows the program's messages (platform::ShowMessage) in modal message boxes.
#pragma once

void InstallMessageBoxHandler();
