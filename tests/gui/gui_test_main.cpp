// The GUI tests run inside one application object with the legacy OpenGL format the
// program asks for. Listing the tests needs no display.
#include "app/views/gl_ruler_font.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(16);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    InstallGLRulerFont();
    return RUN_ALL_TESTS();
}
