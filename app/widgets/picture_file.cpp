/*
 * Encodes a picture into memory and passes the bytes to the file writer only once encoding has
 * succeeded, so a failed encoding leaves the target file untouched.
 */
#include "app/widgets/picture_file.h"

#include "platform/fresh_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>

#include <string_view>

bool SavePicture(const QImage& picture, const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    QByteArray encoded;
    QBuffer memory(&encoded);
    memory.open(QIODevice::WriteOnly);
    // The toLatin1() temporary lives until the whole condition is evaluated, so the format pointer
    // stays valid during save().
    if (!picture.save(&memory, suffix.isEmpty() ? "PNG" : suffix.toLatin1().constData()))
        return false;
    return platform::WriteFreshFile(path.toStdString(),
                                    std::string_view(encoded.constData(), encoded.size()));
}
