// SPDX-License-Identifier: MIT
#include "platform/FrameExtents.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Which frames a window manager reports are believed: those that fit on the screen and leave
// the window an inside it can show something in, judged by the size the window can have there.
class FrameExtentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFrameMustLeaveAnInsideOnTheScreen_data();
    void aFrameMustLeaveAnInsideOnTheScreen();
    void theInsideMakesTheNearestOuterRectangle_data();
    void theInsideMakesTheNearestOuterRectangle();
};

namespace {
// How far, in device pixels, a logical length from a logical start lands from the device
// length wanted: what Qt's rounding of the window's edges makes of it.
std::int64_t deviceMiss(int start, int length, qreal ratio, std::int64_t wanted)
{
    return std::abs(std::lround((start + length) * ratio) - std::lround(start * ratio) - wanted);
}

// The most a whole logical pixel can miss by at this ratio: half the widest device step.
std::int64_t mostMiss(qreal ratio)
{
    return static_cast<std::int64_t>(std::ceil(ratio)) / 2;
}
} // namespace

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

void FrameExtentsTest::theInsideMakesTheNearestOuterRectangle_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("frame"); // in device pixels
    QTest::addColumn<QPoint>("outerTopLeft");
    QTest::addColumn<QSize>("outer");

    const QList<QMargins> frames{{0, 37, 0, 0}, {1, 23, 1, 1}, {3, 27, 5, 3}, {5, 31, 7, 9}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const QMargins &frame : frames) {
            QTest::addRow("ratio %g, sides %d %d %d %d", ratio, frame.left(), frame.top(),
                          frame.right(), frame.bottom())
                << ratio << frame << QPoint(101, 57) << QSize(398, 300);
        }
    }
}

// The inside's place and size, in logical pixels, are those whose device edges come nearest to
// the outer rectangle's less the frame: no other whole logical pixel comes nearer.
void FrameExtentsTest::theInsideMakesTheNearestOuterRectangle()
{
    QFETCH(qreal, ratio);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, outerTopLeft);
    QFETCH(QSize, outer);

    const QPoint inside = platform::insideTopLeft(outerTopLeft, frame, ratio);
    const auto placeMiss = [ratio](int logical, int outerLogical, int side) {
        return std::abs(std::lround(logical * ratio) - (std::lround(outerLogical * ratio) + side));
    };
    const QSize size = platform::insideSize(inside, outer, frame, ratio);
    const std::int64_t wantedWidth =
        std::lround(outer.width() * ratio) - frame.left() - frame.right();
    const std::int64_t wantedHeight =
        std::lround(outer.height() * ratio) - frame.top() - frame.bottom();
    for (int step = -3; step <= 3; ++step) {
        QVERIFY(placeMiss(inside.x(), outerTopLeft.x(), frame.left()) <=
                placeMiss(inside.x() + step, outerTopLeft.x(), frame.left()));
        QVERIFY(placeMiss(inside.y(), outerTopLeft.y(), frame.top()) <=
                placeMiss(inside.y() + step, outerTopLeft.y(), frame.top()));
        QVERIFY(deviceMiss(inside.x(), size.width(), ratio, wantedWidth) <=
                deviceMiss(inside.x(), size.width() + step, ratio, wantedWidth));
        QVERIFY(deviceMiss(inside.y(), size.height(), ratio, wantedHeight) <=
                deviceMiss(inside.y(), size.height() + step, ratio, wantedHeight));
    }
    QVERIFY(placeMiss(inside.x(), outerTopLeft.x(), frame.left()) <= mostMiss(ratio));
    QVERIFY(placeMiss(inside.y(), outerTopLeft.y(), frame.top()) <= mostMiss(ratio));
    QVERIFY(deviceMiss(inside.x(), size.width(), ratio, wantedWidth) <= mostMiss(ratio));
    QVERIFY(deviceMiss(inside.y(), size.height(), ratio, wantedHeight) <= mostMiss(ratio));
}

QTEST_GUILESS_MAIN(FrameExtentsTest)
#include "frameextents_test.moc"
