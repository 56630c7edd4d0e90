/*
 * Sets two process-wide defaults, the surface format for later OpenGL contexts and the numeric
 * locale; other locale categories stay unchanged.
 */
#include "app/views/application_setup.h"

#include <QSurfaceFormat>

#include <clocale>

void RequestLegacyOpenGL() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(16);
    QSurfaceFormat::setDefaultFormat(format);
}

void KeepCNumberFormat() {
    std::setlocale(LC_NUMERIC, "C");
}
