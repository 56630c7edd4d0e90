// Pictures of the window saved to a file: encoded in memory, then written as a fresh file
// (platform/fresh_file.h), so that a link under the name is replaced, never written through.
#pragma once

#include <QImage>
#include <QString>

// Saves `picture` under `path` in the format its extension names (PNG when none); false when
// it cannot be encoded or written.
bool SavePicture(const QImage& picture, const QString& path);
