// SPDX-License-Identifier: MIT
#include "platform/FrameExtents.h"

#include <QTest>

#include <cstdint>

// Which frames a window manager reports are believed: those that fit on the screen and leave
// the window an inside it can show something in, judged by the size the window can have there.
class FrameExtentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFrameMustLeaveAnInsideOnTheScreen_data();
    void aFrameMustLeaveAnInsideOnTheScreen();
};

void FrameExtentsTest::aFrameMustLeaveAnInsideOnTheScreen_data()
{
    QTest::addColumn<QList<std::int64_t>>("sides"); // left, right, top, bottom, as X has them
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("sane");
    const QSize desktop(1024, 768);
    const QSize small(160, 120);
    using Sides = QList<std::int64_t>;
    QTest::newRow("a title bar") << Sides{0, 0, 37, 0} << desktop << true;
    QTest::newRow("every side") << Sides{1, 1, 20, 1} << desktop << true;
    QTest::newRow("none") << Sides{0, 0, 0, 0} << desktop << true;
    QTest::newRow("a title bar, small screen") << Sides{0, 0, 37, 0} << small << true;
    QTest::newRow("the least inside left") << Sides{50, 50, 30, 30} << small << true;
    QTest::newRow("a pixel less than it") << Sides{50, 51, 30, 30} << small << false;
    QTest::newRow("wider than the layout") << Sides{200, 200, 0, 0} << desktop << false;
    QTest::newRow("taller than the screen") << Sides{0, 0, 5000, 0} << desktop << false;
    QTest::newRow("a side larger than the screen") << Sides{100000, 0, 0, 0} << desktop << false;
    QTest::newRow("sides that overflow 32 bits")
        << Sides{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff} << desktop << false;
    // Within the layout's 398 x 300, but not within the screen's 160 x 120.
    QTest::newRow("top and bottom, small screen") << Sides{0, 0, 100, 100} << small << false;
    QTest::newRow("a title bar of all but a pixel") << Sides{0, 0, 119, 0} << small << false;
    QTest::newRow("left and right, small screen") << Sides{100, 100, 0, 0} << small << false;
    QTest::newRow("every side, small screen") << Sides{150, 150, 110, 110} << small << false;
}

void FrameExtentsTest::aFrameMustLeaveAnInsideOnTheScreen()
{
    QFETCH(QList<std::int64_t>, sides);
    QFETCH(QSize, screen);
    QFETCH(bool, sane);
    // The layout's outer size, and about the least inside the window's scroll bars need.
    const platform::WindowSizes sizes{QSize(398, 300), QSize(60, 60)};
    QCOMPARE(platform::isSaneFrame(sides[0], sides[2], sides[1], sides[3], sizes, screen), sane);
}

QTEST_GUILESS_MAIN(FrameExtentsTest)
#include "frameextents_test.moc"
