// SPDX-License-Identifier: MIT
// The theme icons are the window's icon enlarged by whole factors: each source pixel must come
// out as a solid block of the same colour, with no smoothing at the edges.
#include "config.h"

#include <QImage>
#include <QTest>

class IconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enlargedPixelForPixel_data();
    void enlargedPixelForPixel();
};

void IconTest::enlargedPixelForPixel_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32 x 32 is the window's icon") << 32;
    QTest::newRow("64 x 64 doubles it") << 64;
    QTest::newRow("128 x 128 quadruples it") << 128;
    QTest::newRow("256 x 256 is eight times it") << 256;
}

void IconTest::enlargedPixelForPixel()
{
    QFETCH(int, size);
    const QImage source =
        QImage(QStringLiteral(ICON_SOURCE)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(source.size(), QSize(32, 32));
    const QString path =
        QStringLiteral(THEME_ICONS "/%1x%1/apps/" ACHTDAMEN_APP_ID ".png").arg(size);
    const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(size, size));
    const int factor = size / 32;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (icon.pixel(x, y) != source.pixel(x / factor, y / factor))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
}

QTEST_APPLESS_MAIN(IconTest)
#include "icon_test.moc"
