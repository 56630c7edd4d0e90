// The program's own images, drawn at run time: the splash picture, the toolbar button
// images and the layer list's button bitmaps.
#pragma once

#include <QIcon>
#include <QPixmap>

// The splash picture, 895 x 507 pixels.
QPixmap SplashImage();
// The 32 x 32 toolbar image of a command (an empty icon for a command without one).
QIcon ToolbarIcon(unsigned commandId);
// The 32 x 32 picture of a layer-list button by its bitmap number (213, 198, ...).
QIcon LayerListButtonImage(int bitmap);
