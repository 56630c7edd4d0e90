// The ruler's label font as an OpenGL bitmap font of the context that is current when
// the ruler asks for it.
#pragma once

// The face of the ruler labels in place of the Windows "System" font: DejaVu Sans, which
// every install has (scripts/setup.sh installs fonts-dejavu-core), at its normal weight
// (the "System" face has one weight only).
constexpr const char* RULER_FONT_FACE = "DejaVu Sans";
constexpr int RULER_FONT_HEIGHT = 10;

// Installs the factory through which every ruler creates its label font (the face above,
// height 10 pixels).
void InstallGLRulerFont();
