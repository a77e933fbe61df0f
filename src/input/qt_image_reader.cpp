#include "input/qt_image_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "input/bmp_reader.h"

namespace vz {
namespace {

// Qt's image plugins report through Qt's log (libpng's own "libpng error: ..."
// lines among them). While a decode runs on a thread, what they say there is
// kept for the failure message instead of reaching the terminal.
thread_local std::string* tCapturedMessage = nullptr;
QtMessageHandler gPreviousHandler = nullptr;

void keepDecoderMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (tCapturedMessage && type != QtFatalMsg) {
        if (tCapturedMessage->empty() && type != QtDebugMsg && type != QtInfoMsg) {
            std::string line = text.toStdString();
            for (const char* prefix : {"libpng error: ", "libpng warning: "})
                if (line.rfind(prefix, 0) == 0) line.erase(0, std::strlen(prefix));
            *tCapturedMessage = line;
        }
        return;
    }
    if (gPreviousHandler) gPreviousHandler(type, context, text);
}

class DecoderMessages {
public:
    DecoderMessages() {
        static std::once_flag once;
        std::call_once(once, [] { gPreviousHandler = qInstallMessageHandler(keepDecoderMessages); });
        tCapturedMessage = &text_;
    }
    ~DecoderMessages() { tCapturedMessage = nullptr; }
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Qt's reader refuses pictures above its own allocation limit (128 MB); the
// limit is raised to what the largest picture the reader takes needs at 16
// bits per channel with alpha.
constexpr int kAllocationLimitMb = static_cast<int>(kMaxDecodedPixels * 8 / (1024 * 1024));

}  // namespace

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
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image;
    std::string libraryMessage;
    {
        DecoderMessages messages;
        image = reader.read();
        libraryMessage = messages.text();
    }
    if (image.isNull())
        return Status::failure(std::string(FormatName(format)) + " data could not be decoded: " +
                               (libraryMessage.empty() ? reader.errorString().toStdString() : libraryMessage));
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
