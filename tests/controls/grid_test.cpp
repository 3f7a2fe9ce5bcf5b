// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Screen.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// Runs at the device pixel ratio that QT_SCALE_FACTOR gives (see tests/CMakeLists.txt).
class GridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyLineOfAKindIsEquallyWide();
    void cellRepaintsMatchAWholeRepaint();
};

namespace {

// The widths, in device pixels, of the runs of one colour along a line of pixels that have
// other colours on both sides.
QList<int> runsOf(const QList<QRgb> &line, QRgb colour)
{
    QList<int> widths;
    int run = 0;
    bool whole = false;
    for (const QRgb pixel : line) {
        if (pixel == colour) {
            ++run;
            continue;
        }
        if (run > 0 && whole)
            widths.append(run);
        run = 0;
        whole = true;
    }
    return widths;
}

QString listed(const QList<int> &widths)
{
    QStringList texts;
    for (const int width : widths)
        texts << QString::number(width);
    return texts.join(u' ');
}

} // namespace

void GridTest::everyLineOfAKindIsEquallyWide()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // Without texts, only fills, edges and lines remain.
    for (int col = 0; col <= 8; ++col)
        for (int row = 0; row <= 8; ++row)
            form.SG->setCell(col, row, QString());
    QCoreApplication::processEvents();
    const QImage screen = flushed(form);
    QVERIFY(!screen.isNull());
    const qreal ratio = form.devicePixelRatio();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const auto toDevice = [ratio](qreal logical) { return int(std::floor(logical * ratio)); };

    // Across the grid and its border through the middles of the first, a middle and the last
    // row, and down through the same columns.
    const QRect grid(form.SG->mapTo(&form, QPoint()), form.SG->size());
    QList<QList<QRgb>> lines;
    for (const int cell : {0, 4, 8}) {
        const qreal middle = 2 + cell * 25 + 12;
        QList<QRgb> across, down;
        for (int x = toDevice(grid.left()) - 1; x <= toDevice(grid.right() + 1); ++x)
            across << screen.pixel(x, toDevice(grid.top() + middle));
        for (int y = toDevice(grid.top()) - 1; y <= toDevice(grid.bottom() + 1); ++y)
            down << screen.pixel(toDevice(grid.left() + middle), y);
        lines << across << down;
    }

    const QPalette colors = form.SG->palette();
    const auto colour = [&colors](QPalette::ColorRole role) {
        return colors.color(QPalette::Active, role).rgb();
    };
    const QList<QPair<QString, QRgb>> kinds{
        {u"black lines of the fixed cells"_s, common::toRgb(clBlack)},
        {u"silver lines of the board"_s, common::toRgb(clSilver)},
        {u"shaded edges"_s, colour(QPalette::Dark)},
        {u"the border's inner shade"_s, colour(QPalette::Shadow)},
        {u"the border's inner light"_s, colour(QPalette::Midlight)},
    };
    for (const auto &[kind, rgb] : kinds) {
        QList<int> widths;
        for (const QList<QRgb> &line : lines)
            widths << runsOf(line, rgb);
        QVERIFY2(!widths.isEmpty(), qPrintable(kind));
        QVERIFY2(widths.count(widths.first()) == widths.size(),
                 qPrintable(u"%1: %2"_s.arg(kind, listed(widths))));
    }
}

void GridTest::cellRepaintsMatchAWholeRepaint()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    // 876 moves, each repainting only the cells it wrote.
    QCOMPARE(fixture.pressStart(), 876);
    QCoreApplication::processEvents();
    const QString difference = differsFromAFullRepaint(*form.SG);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"
