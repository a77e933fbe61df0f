// Looks at the real X screen for the window tests and the screenshot script:
//   grab <out.png> [x y w h]     save the screen (or a part of it)
//   locate [scale]               print the screen position of the client area
//   outline <x> <y> <w> <h> [t]  exit 0 when a white outline (t pixels thick) lies there, 1 if not
//   scene <out.bmp>              write a 320x200 demo picture
// "locate" relies on the first display: the white 8x8 outline of cell (0, 0)
// at client (20, 90) is the first white outline on a dark screen; with the
// views enlarged `scale` times it is that much larger and thicker.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include "workspace/bmp_file.h"

namespace {

QImage grabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

bool white(const QImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    return (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
}

bool outlineAt(const QImage& img, int x, int y, int w, int h, int thick = 1) {
    for (int i = 0; i < w; ++i)
        if (!white(img, x + i, y) || !white(img, x + i, y + h - 1)) return false;
    for (int j = 0; j < h; ++j)
        if (!white(img, x, y + j) || !white(img, x + w - 1, y + j)) return false;
    return white(img, x + thick - 1, y + thick - 1) && !white(img, x + thick, y + thick) &&
           !white(img, x - 1, y + 1);
}

int locate(int scale) {
    const QImage img = grabScreen();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (outlineAt(img, x, y, 8 * scale, 8 * scale, scale)) {
                std::printf("%d %d\n", x - 20, y - 90);
                return 0;
            }
    return 1;
}

int scene(const char* out) {
    QImage img(320, 200, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(40, 60, 160));
    sky.setColorAt(1, QColor(230, 200, 150));
    p.fillRect(0, 0, 320, 120, sky);
    p.setBrush(QColor(255, 240, 180));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(230, 70), 28, 28);
    p.setBrush(QColor(60, 90, 50));
    QPolygon hills;
    hills << QPoint(0, 200) << QPoint(0, 120) << QPoint(60, 90) << QPoint(130, 125) << QPoint(200, 100)
          << QPoint(320, 130) << QPoint(320, 200);
    p.drawPolygon(hills);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor(20 + i * 15, 30 + i * 10, 20));
        p.drawRect(10 + i * 26, 150 - (i % 4) * 9, 14, 50);
    }
    p.end();
    vz::Picture picture(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb c = img.pixel(x, y);
            picture.setPixel(x, y, vz::rgbColour(qRed(c), qGreen(c), qBlue(c)));
        }
    const vz::Status s = vz::WriteBmp(picture, out);
    if (!s) std::fprintf(stderr, "scene: %s\n", s.message.c_str());
    return s ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "grab") == 0) {
        QImage img = grabScreen();
        if (argc == 7) img = img.copy(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        return img.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "locate") == 0)
        return locate(argc == 3 ? std::max(std::atoi(argv[2]), 1) : 1);
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "outline") == 0)
        return outlineAt(grabScreen(), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                         std::atoi(argv[5]), argc == 7 ? std::max(std::atoi(argv[6]), 1) : 1)
                   ? 0
                   : 1;
    if (argc == 3 && std::strcmp(argv[1], "scene") == 0) return scene(argv[2]);
    std::fprintf(stderr, "usage: screen_tool grab|locate|outline|scene ...\n");
    return 2;
}
