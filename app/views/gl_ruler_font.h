// The ruler's label font as an OpenGL bitmap font of the context that is current when
// the ruler asks for it.
#pragma once

// Installs the factory through which every ruler creates its label font ("System",
// height 10, weight 10).
void InstallGLRulerFont();
