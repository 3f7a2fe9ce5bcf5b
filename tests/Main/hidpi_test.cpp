// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QTest>

// Runs with the device pixel ratio 2 (see tests/CMakeLists.txt).
class HiDpiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameLayoutTwiceTheSizeAndSharp();
    void theIconIsCrisp();
};

namespace {

bool isPixelDoubled(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            if (image.pixel(x + 1, y) != pixel || image.pixel(x, y + 1) != pixel ||
                image.pixel(x + 1, y + 1) != pixel)
                return false;
        }
    return true;
}

} // namespace

void HiDpiTest::sameLayoutTwiceTheSizeAndSharp()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QCOMPARE(form.devicePixelRatio(), 2.0);
    QCOMPARE(form.SG->geometry(), QRect(16, 16, 225, 225));
    fixture.setMoveTime(0);
    QCOMPARE(fixture.pressStart(), 876);

    const QImage grid = form.SG->grab().toImage();
    QCOMPARE(grid.size(), QSize(450, 450));
    // Lines, edges and cell fills fall on whole device pixels: the grid without its texts is
    // its picture at ratio 1 with every pixel doubled.
    for (int col = 0; col <= 8; ++col)
        for (int row = 0; row <= 8; ++row)
            form.SG->setCell(col, row, QString());
    QVERIFY(isPixelDoubled(form.SG->grab().toImage()));

    const QImage lamp = form.Shape1->grab().toImage();
    QCOMPARE(lamp.size(), QSize(82, 82));
    QCOMPARE(QColor(lamp.pixel(41, 41)), QColor(common::toRgb(clLime)));
    // The outline is two device pixels wide and stays black, not a blurred grey.
    QVERIFY(qGray(lamp.pixel(41, 0)) < 16 && qGray(lamp.pixel(41, 1)) < 16);
}

void HiDpiTest::theIconIsCrisp()
{
    FormFixture fixture;
    const QImage icon = fixture.form().windowIcon().pixmap(QSize(32, 32), 2.0).toImage();
    QCOMPARE(icon.size(), QSize(64, 64));
    QVERIFY(isPixelDoubled(icon));
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(QColor(icon.pixel(32, 40)), QColor(Qt::black));
}

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
