// SPDX-License-Identifier: MIT
// The floor: the least a move must do on Qt Widgets, to measure the window's own moves against.
// A window of the same size holds a 9 x 9 grid of 24-pixel cells and a move counter, at the
// window's places and in its font. It makes the same 16,274 moves as achtdamen_bench cycle,
// with the same cell writes, and for each move: the counter's number goes up by one, every cell
// write that changes a text marks exactly that cell, the counter marks exactly its number's
// area, and one processEvents() paints them. The texts are laid out once, beforehand. There is
// no lamp, no move-time field to read and no text to parse: the floor keeps its numbers as
// numbers and skips what a move could skip.
//
//   floor_bench cycle    prints the same figures as achtdamen_bench cycle
#include "BenchSupport.h"
#include "Main.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <QTest>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr int CycleMoves = 16274;

QStaticText prepared(const QString &text, const QFont &font)
{
    QStaticText layout(text);
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(QTransform(), font);
    return layout;
}

// Cells of 24 pixels, a pitch of 25 (a 1-pixel line), inside a 2-pixel border. A cell shows one
// of the texts laid out beforehand, or none.
class FloorGrid : public QWidget
{
public:
    static constexpr int Count = 9;

    explicit FloorGrid(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void setCell(int col, int row, const QStaticText *text)
    {
        if (col >= Count || row >= Count || cells[index(col, row)] == text)
            return;
        cells[index(col, row)] = text;
        update(cellRect(col, row));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QPalette &colors = palette();
        for (const QRect &dirty : event->region()) {
            const int firstCol = std::max(0, (dirty.left() - Border) / Pitch);
            const int lastCol = std::min(Count - 1, (dirty.right() - Border) / Pitch);
            const int firstRow = std::max(0, (dirty.top() - Border) / Pitch);
            const int lastRow = std::min(Count - 1, (dirty.bottom() - Border) / Pitch);
            // A move marks whole cells only; anything else, such as the first paint, gets the
            // border and the lines too.
            if (dirty != cellRect(firstCol, firstRow))
                painter.fillRect(dirty, colors.color(QPalette::Shadow));
            for (int row = firstRow; row <= lastRow; ++row) {
                for (int col = firstCol; col <= lastCol; ++col) {
                    const QRect cell = cellRect(col, row);
                    const bool fixed = col == 0 || row == 0;
                    painter.fillRect(cell, colors.color(fixed ? QPalette::Button : QPalette::Base));
                    if (const QStaticText *text = cells[index(col, row)])
                        painter.drawStaticText(cell.topLeft() + QPoint(2, 2), *text);
                }
            }
        }
    }

private:
    static constexpr int Border = 2;
    static constexpr int Pitch = 25;
    static int index(int col, int row) { return row * Count + col; }
    static QRect cellRect(int col, int row)
    {
        return {Border + col * Pitch, Border + row * Pitch, Pitch - 1, Pitch - 1};
    }

    std::array<const QStaticText *, Count * Count> cells{};
};

// The move counter: a number drawn from its digits, each laid out beforehand, inside a 2-pixel
// edge that only the first paint draws.
class FloorCounter : public QWidget
{
public:
    explicit FloorCounter(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int digit = 0; digit < 10; ++digit) {
            digits[digit] = prepared(QString::number(digit), font());
            advances[digit] = QFontMetricsF(font()).horizontalAdvance(QString::number(digit));
        }
    }

    int number() const { return shown; }
    void setNumber(int number)
    {
        shown = number;
        update(inside());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        if (!inside().contains(event->rect()))
            painter.fillRect(rect(), palette().color(QPalette::Dark));
        painter.fillRect(inside(), palette().color(QPalette::Window));
        painter.setClipRect(inside());
        char text[12];
        const int length = std::snprintf(text, sizeof text, "%d", shown);
        QPointF at(inside().left() + 2, inside().top() + 2);
        for (int i = 0; i < length; ++i) {
            const int digit = text[i] - '0';
            painter.drawStaticText(at, digits[digit]);
            at.rx() += advances[digit];
        }
    }

private:
    QRect inside() const { return rect().adjusted(2, 2, -2, -2); }

    int shown = 0;
    std::array<QStaticText, 10> digits;
    std::array<qreal, 10> advances{};
};

// The window's search with the window's cell writes, its state kept as plain numbers.
class FloorSearch
{
public:
    FloorSearch(FloorGrid &grid, FloorCounter &counter, const QFont &font)
        : grid(grid), counter(counter), queen(prepared(QStringLiteral("D"), font))
    {
        for (int c = 1; c <= 8; ++c) {
            labels[c] = prepared(QString::number(c), font);
            grid.setCell(c, 0, &queen);
            grid.setCell(0, c, &labels[c]);
        }
    }

    // One Start: on from where the last one stopped to the next solution.
    void press()
    {
        counter.setNumber(0);
        backtrack(rows[8], 8);
        while (placed() < 8)
            columnStep();
    }

private:
    int placed() const
    {
        int count = 0;
        for (int c = 1; c <= 8; ++c)
            count += rows[c] != 0;
        return count;
    }

    void columnStep()
    {
        const int c = placed() + 1;
        int r = next[c];
        bool free = false;
        if (r <= 8) {
            for (;;) {
                free = move(c, r);
                if (free || r == 8)
                    break;
                ++r;
            }
        }
        if (free)
            next[c] = r + 1;
        else
            backtrack(r, c);
    }

    bool move(int c, int r)
    {
        counter.setNumber(counter.number() + 1);
        grid.setCell(c, r - 1, nullptr);
        grid.setCell(c, 0, nullptr);
        rows[c] = r;
        grid.setCell(c, r, &queen);
        // Only the newest queen can attack another.
        bool free = true;
        for (int other = 1; other < c; ++other)
            free = free && rows[other] != r && std::abs(rows[other] - r) != c - other;
        QCoreApplication::processEvents();
        return free;
    }

    void backtrack(int r, int c)
    {
        rows[c] = 0;
        grid.setCell(c, r, nullptr);
        grid.setCell(c, 0, &queen);
        if (c > 1) {
            if (rows[c - 1] != 0)
                grid.setCell(c - 1, rows[c - 1], nullptr);
            rows[c - 1] = 0;
            grid.setCell(c - 1, 0, &queen);
        }
        next[c] = 1;
    }

    FloorGrid &grid;
    FloorCounter &counter;
    const QStaticText queen;
    std::array<QStaticText, 9> labels;
    std::array<int, 9> rows{};
    std::array<int, 9> next{1, 1, 1, 1, 1, 1, 1, 1, 1};
};

int cycle()
{
    // The window's own size, places and font, so that only the work per move differs.
    QFont font;
    QSize size;
    QRect gridPlace;
    QRect counterPlace;
    {
        const TForm1 form;
        font = form.font();
        size = form.size();
        gridPlace = form.SG->geometry();
        counterPlace = form.ZugNrEdit->geometry();
    }
    QWidget window;
    window.setFont(font);
    window.resize(size);
    auto *grid = new FloorGrid(&window);
    grid->setGeometry(gridPlace);
    auto *counter = new FloorCounter(&window);
    counter->setGeometry(counterPlace);
    FloorSearch search(*grid, *counter, font);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was not exposed");
    const PaintCounter gridPaints(grid);
    const PaintCounter counterPaints(counter);

    constexpr int CyclePresses = 93;
    const CycleFigures run = timedCycle(CyclePresses, [&search, counter] {
        search.press();
        return counter->number();
    });
    const int moves = run.moves;

    std::printf("moves=%d seconds=%.3f moves_per_s=%.0f grid_paints=%d counter_paints=%d "
                "allocations_per_move=%.2f\n",
                moves, run.seconds, moves / run.seconds, gridPaints.paints, counterPaints.paints,
                run.allocationsPerMove);
    return moves == CycleMoves && gridPaints.paints == moves ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 2 && std::string_view(argv[1]) == "cycle")
        return cycle();
    std::fputs("usage: floor_bench cycle\n", stderr);
    return 2;
}
