#include "app/document/import/import_dialog.h"

#include <cstdio>

ImportDialogAnswer InitialImportAnswer(const ImportDialogRequest& request) {
    ImportDialogAnswer answer;
    answer.import = true;
    answer.layers = request.layers;
    return answer;
}

std::string ImportRangeText(char axis, double min, double max) {
    char text[128];
    std::snprintf(text, sizeof text, "%c(%e, %e)", axis, min, max);
    return text;
}

bool IsImportAngle(float angle) {
    return angle >= MIN_IMPORT_ANGLE && angle <= MAX_IMPORT_ANGLE;
}

CPolyline ImportPreviewPolygon(int clientWidth, int clientHeight, float angle) {
    const double left = 10, right = clientWidth - 10;
    const double top = 10, bottom = clientHeight - 10;
    CPolyline circle;
    circle.MakeCircle((left + right) / 2, (top + bottom) / 2, (right - left) / 2, 200);
    circle.SimplifyByAngle(angle);
    return circle;
}
