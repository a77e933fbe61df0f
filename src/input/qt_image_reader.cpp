#include "input/qt_image_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>

namespace vz {

Status DecodeWithQt(std::span<const std::uint8_t> bytes, PictureFormat format, int maxWidth, int maxHeight,
                    Picture& out) {
    const char* qtFormat = format == PictureFormat::Bmp ? "bmp" : format == PictureFormat::Png ? "png" : "gif";
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, qtFormat);
    reader.setDecideFormatFromContent(false);  // the content was already recognised
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return Status::failure(std::string(FormatName(format)) + " data could not be decoded: " +
                               reader.errorString().toStdString());
    // ARGB32 holds every palette, 16-, 24- and 32-bit colour exactly, alpha unpremultiplied.
    if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return Status::failure("not enough memory to convert the picture");

    const int w = std::min(image.width(), maxWidth);
    const int h = std::min(image.height(), maxHeight);
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            const auto over = [a](int c) { return a == 255 ? c : (c * a + 127) / 255; };
            picture.setPixel(x, y, rgbColour(over(qRed(p)), over(qGreen(p)), over(qBlue(p))));
        }
    }
    out = std::move(picture);
    return Status::success();
}

}  // namespace vz
