// SPDX-License-Identifier: MIT
// Enlarges the window's 32 x 32 icon for the desktop's icon theme. Every source pixel becomes a
// factor x factor block, so the pixel-art silhouette stays crisp instead of being smoothed.
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: scale_icon INPUT OUTPUT.png FACTOR\n");
        return 2;
    }
    const QImage source =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const int factor = std::atoi(argv[3]);
    if (source.isNull() || factor < 1) {
        std::fprintf(stderr, "scale_icon: cannot read %s or bad factor %s\n", argv[1], argv[3]);
        return 1;
    }
    QImage scaled(source.size() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < scaled.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y / factor));
        auto *to = reinterpret_cast<QRgb *>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x)
            to[x] = from[x / factor];
    }
    return scaled.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
