// The window's wait for a folder that another process holds (platform::WaitForFolder): a
// box that names the folder and offers Cancel, while the window's events keep running.
#pragma once

void InstallFolderWaitHandler();
