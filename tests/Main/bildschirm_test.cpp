// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QBackingStore>
#include <QTest>

namespace {

// The window as Qt last flushed it, repaint by repaint: reading it paints nothing.
QImage onScreen(QWidget &window)
{
    QBackingStore *const store = window.backingStore();
    const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
}

// The window painted anew, every widget whole.
QImage paintedAnew(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The moves repaint only what they change; the screen must still show what a full repaint
// would, pixel for pixel.
class BildschirmTest : public QObject
{
    Q_OBJECT

private slots:
    void movesLeaveTheScreenAsAFullRepaint_data();
    void movesLeaveTheScreenAsAFullRepaint();
};

void BildschirmTest::movesLeaveTheScreenAsAFullRepaint_data()
{
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("abbruchImZug");

    QTest::newRow("the first solution") << 1 << 0;
    QTest::newRow("the first ten solutions") << 10 << 0;
    QTest::newRow("stopped in move 3 (column 2, row 3)") << 1 << 3;
    QTest::newRow("stopped in move 871, a backtrack behind") << 1 << 871;
}

void BildschirmTest::movesLeaveTheScreenAsAFullRepaint()
{
    QFETCH(int, starts);
    QFETCH(int, abbruchImZug);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    if (abbruchImZug > 0)
        fixture.clickDuringMove(abbruchImZug, form.AbbruchBtn);
    for (int start = 0; start < starts; ++start)
        QVERIFY(fixture.pressStart() > 0);
    // What the last column step changed after its last move (the Start button) shows too.
    QCoreApplication::processEvents();

    const QImage shown = onScreen(form);
    QVERIFY2(!shown.isNull(), "the window has no backing store image to read");
    const QImage full = paintedAnew(form);
    QCOMPARE(shown.size(), full.size());
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (shown.pixel(x, y) != full.pixel(x, y))
                QFAIL(qPrintable(
                    QStringLiteral("pixel (%1, %2) differs from a full repaint").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(BildschirmTest)
#include "bildschirm_test.moc"
