// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Main.h"
#include "Positions.h"
#include "Screen.h"
#include "TestFont.h"

#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The cell as far as the grid's border lets it show, in the grid's coordinates.
QRect cellInGrid(const TForm1 &form, int col, int row)
{
    return form.SG->cellRect(col, row) & form.SG->rect().adjusted(2, 2, -2, -2);
}

// The cell's visible inside, within the edge that fixed cells have and the grid's border.
QRect cellOnForm(TForm1 &form, int col, int row)
{
    const QRect cell = cellInGrid(form, col, row).adjusted(1, 1, -1, -1);
    return cell.translated(form.SG->mapTo(&form, QPoint()));
}

// Pixels of the area that differ from the colour of its bottom-right pixel, the background.
int inkIn(const QImage &image, const QRect &area)
{
    const QRgb background = image.pixel(area.bottomRight());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixel(x, y) != background;
    return ink;
}

// The region a widget has painted since the last clear, from the paint events it received.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget &widget) { widget.installEventFilter(this); }

    QRegion painted;

    // What of the area is left unpainted.
    QRegion missing(const QRect &area) const { return QRegion(area).subtracted(painted); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// The grid's texts and the lamp's colour, as the search last wrote them.
struct Written
{
    std::array<QString, TStringGrid::ColCount * TStringGrid::RowCount> cells;
    TColor lamp = clWhite;

    explicit Written(const TForm1 &form) : lamp(form.Shape1->brushColor())
    {
        for (int row = 0; row < TStringGrid::RowCount; ++row)
            for (int column = 0; column < TStringGrid::ColCount; ++column)
                cells[row * TStringGrid::ColCount + column] = form.SG->cell(column, row);
    }
};

// Checks, move by move, that every cell and lamp colour written is repainted before the next
// move; only then does the screen show the move.
class RepaintCheck
{
public:
    explicit RepaintCheck(TForm1 &form)
        : form(form), grid(*form.SG), lamp(*form.Shape1), before(form)
    {}

    // Called as the lamp judges a move, after its writes and before they are painted.
    void atMove(int move)
    {
        checkPainted();
        const Written now(form);
        for (int row = 0; row < TStringGrid::RowCount; ++row) {
            for (int column = 0; column < TStringGrid::ColCount; ++column) {
                const int i = row * TStringGrid::ColCount + column;
                if (now.cells[i] != before.cells[i])
                    unpaintedCells.push_back({column, row});
            }
        }
        lampUnpainted = now.lamp != before.lamp;
        before = now;
        grid.painted = {};
        lamp.painted = {};
        this->move = move;
    }

    // What the last move left unpainted, once the search has stopped.
    QString fault()
    {
        checkPainted();
        return failure;
    }

private:
    void checkPainted()
    {
        for (const QPoint &where : unpaintedCells) {
            const QRect area = cellInGrid(form, where.x(), where.y());
            if (failure.isEmpty() && !grid.missing(area).isEmpty()) {
                failure = u"move %1 wrote cell (%2,%3), but the grid did not repaint it"_s.arg(move)
                              .arg(where.x())
                              .arg(where.y());
            }
        }
        if (failure.isEmpty() && lampUnpainted && !lamp.missing(form.Shape1->rect()).isEmpty())
            failure =
                u"move %1 changed the lamp's colour, but the lamp was not repainted"_s.arg(move);
        unpaintedCells.clear();
        lampUnpainted = false;
    }

    TForm1 &form;
    PaintLog grid;
    PaintLog lamp;
    Written before;
    QList<QPoint> unpaintedCells;
    bool lampUnpainted = false;
    int move = 0;
    QString failure;
};

// The runs of columns holding ink, left to right, as [first, last] column pairs. Ink is a pixel
// nearer the text's grey than the background's; the fainter rims of smoothed glyphs may touch.
QList<QPair<int, int>> inkColumns(const QImage &image, const QRect &area, const QColor &background,
                                  const QColor &text)
{
    const int middle = (qGray(background.rgb()) + qGray(text.rgb())) / 2;
    const bool darkText = qGray(text.rgb()) < middle;
    QList<QPair<int, int>> runs;
    bool inRun = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y)
            ink = (qGray(image.pixel(x, y)) < middle) == darkText;
        if (ink && !inRun)
            runs.append({x, x});
        if (ink)
            runs.last().second = x;
        inRun = ink;
    }
    return runs;
}

// The smallest rectangle holding every pixel of the colour within the area.
QRect areaOf(const QImage &image, const QRect &area, const QColor &colour)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                found |= QRect(x, y, 1, 1);
    return found;
}

// One trial placement of a round of the search, as a plain depth-first recursion makes it: the
// queens of columns 1 to `column` after the move, and whether the new one is safe.
struct Trial
{
    std::array<int, 9> rows{}; // 1 to 8 used
    int column = 0;
    bool safe = false;
};

void tryColumn(std::array<int, 9> &rows, int column, std::vector<Trial> &round)
{
    for (int row = 1; row <= 8; ++row) {
        bool safe = true;
        for (int left = 1; left < column; ++left)
            safe = safe && !attacks(left, rows[left], column, row);
        rows[column] = row;
        round.push_back({rows, column, safe});
        rows[column] = 0;
        // After a solution the search goes on in column 7: column 8 has no other safe row.
        if (safe && column == 8)
            return;
        if (safe) {
            rows[column] = row;
            tryColumn(rows, column + 1, round);
            rows[column] = 0;
        }
    }
}

// What the window must show when the search has stopped, worked out from the round of trials
// alone: the queens, the lamp, the counter, the Start button and where the focus is.
struct Stop
{
    std::array<int, 9> rows{};
    TColor lamp = clWhite;
    int moves = 0;
    QString startText = u"Start"_s;
    bool aborted = false; // the focus is then on Start, else on Abbruch

    int queens() const
    {
        return static_cast<int>(
            std::count_if(rows.begin() + 1, rows.end(), [](int row) { return row != 0; }));
    }
    QString cell(int column, int row) const
    {
        if (column == 0)
            return row == 0 ? QString() : QString::number(row);
        if (row == 0)
            return rows[column] == 0 ? u"D"_s : QString();
        return rows[column] == row ? u"D"_s : QString();
    }
};

// The search as a user drives it, on the round of trials: each Start goes on from the stop
// before, and an abort during a move lets that column finish its moves first.
class Reference
{
public:
    Reference()
    {
        std::array<int, 9> empty{};
        tryColumn(empty, 1, round);
    }

    qsizetype roundLength() const { return round.size(); }

    // A Start, aborted during the given move of it, or not at all for 0.
    const Stop &start(int abortInMove)
    {
        // Start takes back the queens of columns 8 and 7; with seven queens standing, column 8
        // is not tried for them.
        if (stop.queens() == 7) {
            while (round[next].column == 8)
                next = (next + 1) % round.size();
        }
        stop.moves = 0;
        stop.startText = u"weiter"_s;
        stop.aborted = false;
        for (;;) {
            const Trial &move = round[next];
            next = (next + 1) % round.size();
            ++stop.moves;
            stop.aborted = stop.aborted || stop.moves == abortInMove;
            stop.lamp = move.safe ? clLime : clRed;
            const bool columnDone = move.safe || move.rows[move.column] == 8;
            if (!columnDone)
                continue;
            stop.rows = move.rows;
            if (!move.safe) {
                // The backtrack takes back the queen tried and the one of the column before.
                stop.rows[move.column] = 0;
                if (move.column > 1)
                    stop.rows[move.column - 1] = 0;
            }
            if ((move.safe && move.column == 8) || stop.aborted)
                return stop;
        }
    }

private:
    std::vector<Trial> round;
    std::size_t next = 0;
    Stop stop;
};

QString colourName(QRgb roleColour)
{
    return QColor(roleColour).name();
}

// What differs between the window, as its backing store shows it, and the stop worked out.
QString screenDiffersFrom(TForm1 &form, const Stop &stop)
{
    QCoreApplication::processEvents();
    const QImage picture = flushed(form).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return u"the window has no backing store image to read"_s;
    for (int row = 0; row < TStringGrid::RowCount; ++row) {
        for (int column = 0; column < TStringGrid::ColCount; ++column) {
            const QString text = stop.cell(column, row);
            if (form.SG->cell(column, row) != text) {
                return u"cell (%1,%2) holds \"%3\" instead of \"%4\""_s.arg(column).arg(row).arg(
                    form.SG->cell(column, row), text);
            }
            if ((inkIn(picture, cellOnForm(form, column, row)) > 0) != !text.isEmpty()) {
                return u"cell (%1,%2) shows %3 on the screen"_s.arg(column).arg(row).arg(
                    text.isEmpty() ? u"ink"_s : u"no text"_s);
            }
        }
    }
    const QPoint lampCentre = form.Shape1->mapTo(&form, form.Shape1->rect().center());
    if (form.Shape1->brushColor() != stop.lamp ||
        picture.pixel(lampCentre) != common::toRgb(stop.lamp)) {
        return u"the lamp is %1 and shows %2 instead of %3"_s.arg(
            colourName(common::toRgb(form.Shape1->brushColor())),
            colourName(picture.pixel(lampCentre)), colourName(common::toRgb(stop.lamp)));
    }
    if (form.ZugNrEdit->text() != QString::number(stop.moves))
        return u"the counter reads %1 instead of %2"_s.arg(form.ZugNrEdit->text()).arg(stop.moves);
    if (form.StartBtn->text() != stop.startText || !form.StartBtn->isEnabled())
        return u"Start reads \"%1\", %2"_s.arg(
            form.StartBtn->text(), form.StartBtn->isEnabled() ? u"enabled"_s : u"disabled"_s);
    QWidget *const fokus =
        stop.aborted || stop.moves == 0 ? static_cast<QWidget *>(form.StartBtn) : form.AbbruchBtn;
    if (QApplication::focusWidget() != fokus)
        return u"the focus is not on %1"_s.arg(fokus->objectName());
    // The counter, the buttons and everything else show what they hold, as a full repaint would.
    return differsFromAFullRepaint(form);
}
} // namespace

class PictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstSolutionAsPainted_data();
    void firstSolutionAsPainted();
    void everyMoveRepaintsWhatItWrote();
    void movesLeaveTheScreenAsAFullRepaint_data();
    void movesLeaveTheScreenAsAFullRepaint();
    void countShowsEveryDigitWhole_data();
    void countShowsEveryDigitWhole();
    void aWriteToRowNineChangesNothing();
    void firstLookOnScreen();
    void everyKindOfStopOnScreen_data();
    void everyKindOfStopOnScreen();
};

void PictureTest::initTestCase()
{
    QVERIFY2(useDejaVuSans(), "DejaVu Sans is missing (Debian package fonts-dejavu-core)");
}

void PictureTest::firstSolutionAsPainted_data()
{
    QTest::addColumn<bool>("repainted");

    QTest::newRow("painted anew by grab()") << true;
    QTest::newRow("as flushed to the screen") << false;
}

void PictureTest::firstSolutionAsPainted()
{
    QFETCH(bool, repainted);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QCOMPARE(fixture.pressStart(), 876);
    const QImage picture = repainted ? form.grab().toImage() : flushed(form);
    QVERIFY2(!picture.isNull(), "the window has no backing store image to read");
    const QPalette palette = form.SG->palette();

    const QPoint lampCentre = form.Shape1->mapTo(&form, form.Shape1->rect().center());
    QCOMPARE(QColor(picture.pixel(lampCentre)), QColor(common::toRgb(clLime)));

    for (int column = 1; column <= 8; ++column) {
        QCOMPARE(inkIn(picture, cellOnForm(form, column, 0)), 0);
        for (int row = 1; row <= 8; ++row) {
            const bool queen = Stellung[column] == row;
            QVERIFY2((inkIn(picture, cellOnForm(form, column, row)) > 0) == queen,
                     qPrintable(u"cell %1,%2"_s.arg(column).arg(row)));
        }
    }
    // The grid is disabled, yet painted from the active colours.
    const QRect current = cellOnForm(form, 1, 1);
    QCOMPARE(QColor(picture.pixel(current.bottomRight())),
             palette.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(QColor(picture.pixel(cellOnForm(form, 2, 2).bottomRight())),
             palette.color(QPalette::Active, QPalette::Base));
    QCOMPARE(QColor(picture.pixel(cellOnForm(form, 0, 3).bottomRight())),
             palette.color(QPalette::Active, QPalette::Button));
    QVERIFY(inkIn(picture, cellOnForm(form, 0, 3)) > 0);
}

void PictureTest::everyMoveRepaintsWhatItWrote()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    RepaintCheck check(form);
    QObject::connect(form.Shape1, &TShape::brushColorSet, &form,
                     [&] { check.atMove(form.ZugNrEdit->number()); });

    QCOMPARE(fixture.pressStart(), 876);
    const QString fault = check.fault();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void PictureTest::movesLeaveTheScreenAsAFullRepaint_data()
{
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("abortInMove");

    QTest::newRow("the first solution") << 1 << 0;
    QTest::newRow("the first ten solutions") << 10 << 0;
    QTest::newRow("stopped in move 3 (column 2, row 3)") << 1 << 3;
    QTest::newRow("stopped in move 871, a backtrack behind") << 1 << 871;
}

// Moves repaint only what they change; pixel for pixel, the screen must still show what a full
// repaint would.
void PictureTest::movesLeaveTheScreenAsAFullRepaint()
{
    QFETCH(int, starts);
    QFETCH(int, abortInMove);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    if (abortInMove > 0)
        fixture.clickDuringMove(abortInMove, form.AbbruchBtn);
    for (int start = 0; start < starts; ++start)
        QVERIFY(fixture.pressStart() > 0);
    // What the last column step changed after its last move (the Start button) shows too.
    QCoreApplication::processEvents();

    const QString difference = differsFromAFullRepaint(form);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void PictureTest::countShowsEveryDigitWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("selected"); // as a user may select it, with Shift+Home
    QTest::newRow("876") << 876 << false;
    QTest::newRow("1000") << 1000 << false;
    QTest::newRow("the longest, 1741") << 1741 << false;
    QTest::newRow("1741 selected") << 1741 << true;
}

void PictureTest::countShowsEveryDigitWhole()
{
    QFETCH(int, count);
    QFETCH(bool, selected);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    TIntEdit &field = *form.ZugNrEdit;
    field.setNumber(count);
    if (selected) {
        field.setFocus(Qt::TabFocusReason);
        field.selectAll();
    }
    QCOMPARE(field.hasSelectedText(), selected);
    QCoreApplication::processEvents();
    const QImage picture = flushed(form);
    QVERIFY2(!picture.isNull(), "the window has no backing store image to read");

    // Inside the field's edge, every digit stands apart from its neighbours and the last one
    // ends before the edge: cut off there, it would touch it or be missing.
    const QRect inside =
        field.rect().marginsRemoved(field.textMargins()).translated(field.mapTo(&form, QPoint()));
    const QPalette palette = field.palette();
    QColor background = palette.color(QPalette::Active, QPalette::Base);
    QColor textColour = palette.color(QPalette::Active, QPalette::Text);
    QRect digitArea = inside;
    if (selected) {
        background = palette.color(QPalette::Active, QPalette::Highlight);
        textColour = palette.color(QPalette::Active, QPalette::HighlightedText);
        digitArea = areaOf(picture, inside, background);
    }
    const auto digits = inkColumns(picture, digitArea, background, textColour);
    QCOMPARE(digits.size(), QString::number(count).size());
    QVERIFY2(digits.last().second < inside.right(),
             qPrintable(u"the last digit reaches column %1 of %2"_s.arg(digits.last().second)
                            .arg(inside.right())));
}

void PictureTest::aWriteToRowNineChangesNothing()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QCoreApplication::processEvents();
    const Written textsBefore(form);
    const QImage before = form.grab().toImage();
    PaintLog gridLog(*form.SG);

    form.SG->setCell(1, 9, u"D"_s);
    form.SG->setCell(9, 1, u"D"_s);
    QCoreApplication::processEvents();

    // No cell of the grid took the text, and nothing was marked for repainting.
    QVERIFY(Written(form).cells == textsBefore.cells);
    QVERIFY2(gridLog.painted.isEmpty(), "the grid was repainted");
    QCOMPARE(form.grab().toImage(), before);
}

void PictureTest::firstLookOnScreen()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    const QString mismatch = screenDiffersFrom(form, Stop{});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Fixed cells are raised: lit at the top and left, shaded at the bottom and right, where the
    // border lets these show, with black lines; board cells are flat, with silver lines.
    const QImage picture = flushed(form).convertToFormat(QImage::Format_RGB32);
    const QPalette palette = form.SG->palette();
    const auto roleColour = [&palette](QPalette::ColorRole role) {
        return palette.color(QPalette::Active, role).rgb();
    };
    QVERIFY(roleColour(QPalette::Light) != roleColour(QPalette::Button));
    QVERIFY(roleColour(QPalette::Dark) != roleColour(QPalette::Button));
    const QPoint origin = form.SG->mapTo(&form, QPoint());
    for (int row = 0; row < TStringGrid::RowCount; ++row) {
        for (int column = 0; column < TStringGrid::ColCount; ++column) {
            const bool fixed = column == 0 || row == 0;
            const QRect whole = form.SG->cellRect(column, row).translated(origin);
            const QRect visible = cellInGrid(form, column, row).translated(origin);
            const QPoint inside = visible.bottomRight() - QPoint(1, 1);
            QList<std::pair<QPoint, QRgb>> expected;
            if (fixed) {
                expected << std::pair{inside, roleColour(QPalette::Button)}
                         << std::pair{QPoint(whole.center().x(), whole.top()),
                                      roleColour(QPalette::Light)}
                         << std::pair{QPoint(whole.left(), whole.center().y()),
                                      roleColour(QPalette::Light)};
                if (visible.bottom() == whole.bottom())
                    expected << std::pair{QPoint(whole.center().x(), whole.bottom()),
                                          roleColour(QPalette::Dark)};
                if (visible.right() == whole.right())
                    expected << std::pair{QPoint(whole.right(), whole.center().y()),
                                          roleColour(QPalette::Dark)};
            } else {
                const bool current = column == 1 && row == 1;
                expected << std::pair{whole.topLeft(),
                                      roleColour(current ? QPalette::Highlight : QPalette::Base)}
                         << std::pair{inside,
                                      roleColour(current ? QPalette::Highlight : QPalette::Base)};
            }
            if (visible.right() == whole.right())
                expected << std::pair{QPoint(whole.right() + 1, whole.center().y()),
                                      fixed ? common::toRgb(clBlack) : common::toRgb(clSilver)};
            for (const auto &[point, rgb] : expected) {
                QVERIFY2(picture.pixel(point) == rgb,
                         qPrintable(u"cell (%1,%2) at (%3,%4): %5 instead of %6"_s.arg(column)
                                        .arg(row)
                                        .arg(point.x() - whole.left())
                                        .arg(point.y() - whole.top())
                                        .arg(colourName(picture.pixel(point)), colourName(rgb))));
            }
        }
    }
}

void PictureTest::everyKindOfStopOnScreen_data()
{
    // The move during which Abbruch is clicked, for each Start in turn; 0 for none.
    QTest::addColumn<QList<int>>("aborts");

    QTest::newRow("a solution") << QList<int>{0};
    QTest::newRow("an abort after an advance") << QList<int>{2};
    QTest::newRow("an abort after a backtrack, then weiter") << QList<int>{61, 0};
    QTest::newRow("an abort with seven queens, then weiter") << QList<int>{871, 0};
    QTest::newRow("an abort in the first move of three Starts in turn") << QList<int>{869, 1, 1, 1};
    QList<int> roundTrip(93, 0);
    QTest::newRow("the start over after the 92nd solution") << roundTrip;
    roundTrip.back() = 866; // the first move from the empty board again
    QTest::newRow("an abort at the start over") << roundTrip;
}

// At every stop the screen shows what the search reached, as worked out from the order of the
// trials alone: all cells, the lamp, the counter, the Start button and the focus.
void PictureTest::everyKindOfStopOnScreen()
{
    QFETCH(QList<int>, aborts);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    Reference reference;
    QCOMPARE(reference.roundLength(), 15398); // 14,533 moves to the 92nd solution, 1,741 on
    for (qsizetype i = 0; i < aborts.size(); ++i) {
        if (aborts[i] > 0)
            fixture.clickDuringMove(aborts[i], form.AbbruchBtn);
        fixture.pressStart();
        const Stop &stop = reference.start(aborts[i]);
        const QString mismatch = screenDiffersFrom(form, stop);
        QVERIFY2(
            mismatch.isEmpty(),
            qPrintable(u"at stop %1 (%2 moves): %3"_s.arg(i + 1).arg(stop.moves).arg(mismatch)));
    }
}

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
