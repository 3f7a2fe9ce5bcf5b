// SPDX-License-Identifier: MIT
#include "FormFixture.h"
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
    std::array<QString, TStringGrid::ColCount * TStringGrid::RowCount> zellen;
    TColor lampe = clWhite;

    explicit Written(const TForm1 &form) : lampe(form.Shape1->brushColor())
    {
        for (int zeile = 0; zeile < TStringGrid::RowCount; ++zeile)
            for (int spalte = 0; spalte < TStringGrid::ColCount; ++spalte)
                zellen[zeile * TStringGrid::ColCount + spalte] = form.SG->cell(spalte, zeile);
    }
};

// Checks, move by move, that every cell and lamp colour written is repainted before the next
// move; only then does the screen show the move.
class RepaintCheck
{
public:
    explicit RepaintCheck(TForm1 &form)
        : form(form), grid(*form.SG), lamp(*form.Shape1), vorher(form)
    {}

    // Called as the lamp judges a move, after its writes and before they are painted.
    void atMove(int zug)
    {
        checkPainted();
        const Written jetzt(form);
        for (int zeile = 0; zeile < TStringGrid::RowCount; ++zeile) {
            for (int spalte = 0; spalte < TStringGrid::ColCount; ++spalte) {
                const int i = zeile * TStringGrid::ColCount + spalte;
                if (jetzt.zellen[i] != vorher.zellen[i])
                    offeneZellen.push_back({spalte, zeile});
            }
        }
        lampeOffen = jetzt.lampe != vorher.lampe;
        vorher = jetzt;
        grid.painted = {};
        lamp.painted = {};
        this->zug = zug;
    }

    // What the last move left unpainted, once the search has stopped.
    QString fault()
    {
        checkPainted();
        return fehler;
    }

private:
    void checkPainted()
    {
        for (const QPoint &zelle : offeneZellen) {
            const QRect area = cellInGrid(form, zelle.x(), zelle.y());
            if (fehler.isEmpty() && !grid.missing(area).isEmpty()) {
                fehler = u"move %1 wrote cell (%2,%3), but the grid did not repaint it"_s.arg(zug)
                             .arg(zelle.x())
                             .arg(zelle.y());
            }
        }
        if (fehler.isEmpty() && lampeOffen && !lamp.missing(form.Shape1->rect()).isEmpty())
            fehler =
                u"move %1 changed the lamp's colour, but the lamp was not repainted"_s.arg(zug);
        offeneZellen.clear();
        lampeOffen = false;
    }

    TForm1 &form;
    PaintLog grid;
    PaintLog lamp;
    Written vorher;
    QList<QPoint> offeneZellen;
    bool lampeOffen = false;
    int zug = 0;
    QString fehler;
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
// queens of columns 1 to `spalte` after the move, and whether the new one is safe.
struct Trial
{
    std::array<int, 9> zeilen{}; // 1 to 8 used
    int spalte = 0;
    bool frei = false;
};

void tryColumn(std::array<int, 9> &zeilen, int spalte, std::vector<Trial> &runde)
{
    for (int zeile = 1; zeile <= 8; ++zeile) {
        bool frei = true;
        for (int links = 1; links < spalte; ++links)
            frei = frei && !attacks(links, zeilen[links], spalte, zeile);
        zeilen[spalte] = zeile;
        runde.push_back({zeilen, spalte, frei});
        zeilen[spalte] = 0;
        // After a solution the search goes on in column 7: column 8 has no other safe row.
        if (frei && spalte == 8)
            return;
        if (frei) {
            zeilen[spalte] = zeile;
            tryColumn(zeilen, spalte + 1, runde);
            zeilen[spalte] = 0;
        }
    }
}

// What the window must show when the search has stopped, worked out from the round of trials
// alone: the queens, the lamp, the counter, the Start button and where the focus is.
struct Stop
{
    std::array<int, 9> zeilen{};
    TColor lampe = clWhite;
    int zuege = 0;
    QString startText = u"Start"_s;
    bool abgebrochen = false; // the focus is then on Start, else on Abbruch

    int queens() const
    {
        return static_cast<int>(
            std::count_if(zeilen.begin() + 1, zeilen.end(), [](int zeile) { return zeile != 0; }));
    }
    QString cell(int spalte, int zeile) const
    {
        if (spalte == 0)
            return zeile == 0 ? QString() : QString::number(zeile);
        if (zeile == 0)
            return zeilen[spalte] == 0 ? u"D"_s : QString();
        return zeilen[spalte] == zeile ? u"D"_s : QString();
    }
};

// The search as a user drives it, on the round of trials: each Start goes on from the stop
// before, and an abort during a move lets that column finish its moves first.
class Reference
{
public:
    Reference()
    {
        std::array<int, 9> leer{};
        tryColumn(leer, 1, runde);
    }

    qsizetype roundLength() const { return runde.size(); }

    // A Start, aborted during the given move of it, or not at all for 0.
    const Stop &start(int abbruchImZug)
    {
        // Start takes back the queens of columns 8 and 7; with seven queens standing, column 8
        // is not tried for them.
        if (halt.queens() == 7) {
            while (runde[naechster].spalte == 8)
                naechster = (naechster + 1) % runde.size();
        }
        halt.zuege = 0;
        halt.startText = u"weiter"_s;
        halt.abgebrochen = false;
        for (;;) {
            const Trial &zug = runde[naechster];
            naechster = (naechster + 1) % runde.size();
            ++halt.zuege;
            halt.abgebrochen = halt.abgebrochen || halt.zuege == abbruchImZug;
            halt.lampe = zug.frei ? clLime : clRed;
            const bool spalteFertig = zug.frei || zug.zeilen[zug.spalte] == 8;
            if (!spalteFertig)
                continue;
            halt.zeilen = zug.zeilen;
            if (!zug.frei) {
                // The backtrack takes back the queen tried and the one of the column before.
                halt.zeilen[zug.spalte] = 0;
                if (zug.spalte > 1)
                    halt.zeilen[zug.spalte - 1] = 0;
            }
            if ((zug.frei && zug.spalte == 8) || halt.abgebrochen)
                return halt;
        }
    }

private:
    std::vector<Trial> runde;
    std::size_t naechster = 0;
    Stop halt;
};

QString colourName(QRgb farbe)
{
    return QColor(farbe).name();
}

// What differs between the window, as its backing store shows it, and the stop worked out.
QString screenDiffersFrom(TForm1 &form, const Stop &halt)
{
    QCoreApplication::processEvents();
    const QImage bild = flushed(form).convertToFormat(QImage::Format_RGB32);
    if (bild.isNull())
        return u"the window has no backing store image to read"_s;
    for (int zeile = 0; zeile < TStringGrid::RowCount; ++zeile) {
        for (int spalte = 0; spalte < TStringGrid::ColCount; ++spalte) {
            const QString text = halt.cell(spalte, zeile);
            if (form.SG->cell(spalte, zeile) != text) {
                return u"cell (%1,%2) holds \"%3\" instead of \"%4\""_s.arg(spalte).arg(zeile).arg(
                    form.SG->cell(spalte, zeile), text);
            }
            if ((inkIn(bild, cellOnForm(form, spalte, zeile)) > 0) != !text.isEmpty()) {
                return u"cell (%1,%2) shows %3 on the screen"_s.arg(spalte).arg(zeile).arg(
                    text.isEmpty() ? u"ink"_s : u"no text"_s);
            }
        }
    }
    const QPoint mitte = form.Shape1->mapTo(&form, form.Shape1->rect().center());
    if (form.Shape1->brushColor() != halt.lampe || bild.pixel(mitte) != toRgb(halt.lampe)) {
        return u"the lamp is %1 and shows %2 instead of %3"_s.arg(
            colourName(toRgb(form.Shape1->brushColor())), colourName(bild.pixel(mitte)),
            colourName(toRgb(halt.lampe)));
    }
    if (form.ZugNrEdit->text() != QString::number(halt.zuege))
        return u"the counter reads %1 instead of %2"_s.arg(form.ZugNrEdit->text()).arg(halt.zuege);
    if (form.StartBtn->text() != halt.startText || !form.StartBtn->isEnabled())
        return u"Start reads \"%1\", %2"_s.arg(
            form.StartBtn->text(), form.StartBtn->isEnabled() ? u"enabled"_s : u"disabled"_s);
    QWidget *const fokus = halt.abgebrochen || halt.zuege == 0
                               ? static_cast<QWidget *>(form.StartBtn)
                               : form.AbbruchBtn;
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
    QTest::addColumn<bool>("neuGemalt");

    QTest::newRow("painted anew by grab()") << true;
    QTest::newRow("as flushed to the screen") << false;
}

void PictureTest::firstSolutionAsPainted()
{
    QFETCH(bool, neuGemalt);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QCOMPARE(fixture.pressStart(), 876);
    const QImage bild = neuGemalt ? form.grab().toImage() : flushed(form);
    QVERIFY2(!bild.isNull(), "the window has no backing store image to read");
    const QPalette farben = form.SG->palette();

    const QPoint lampe = form.Shape1->mapTo(&form, form.Shape1->rect().center());
    QCOMPARE(QColor(bild.pixel(lampe)), QColor(toRgb(clLime)));

    for (int spalte = 1; spalte <= 8; ++spalte) {
        QCOMPARE(inkIn(bild, cellOnForm(form, spalte, 0)), 0);
        for (int zeile = 1; zeile <= 8; ++zeile) {
            const bool dame = Stellung[spalte] == zeile;
            QVERIFY2((inkIn(bild, cellOnForm(form, spalte, zeile)) > 0) == dame,
                     qPrintable(u"cell %1,%2"_s.arg(spalte).arg(zeile)));
        }
    }
    // The grid is disabled, yet painted from the active colours.
    const QRect aktuell = cellOnForm(form, 1, 1);
    QCOMPARE(QColor(bild.pixel(aktuell.bottomRight())),
             farben.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(QColor(bild.pixel(cellOnForm(form, 2, 2).bottomRight())),
             farben.color(QPalette::Active, QPalette::Base));
    QCOMPARE(QColor(bild.pixel(cellOnForm(form, 0, 3).bottomRight())),
             farben.color(QPalette::Active, QPalette::Button));
    QVERIFY(inkIn(bild, cellOnForm(form, 0, 3)) > 0);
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
    QTest::addColumn<int>("abbruchImZug");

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
    TIntEdit &feld = *form.ZugNrEdit;
    feld.setNumber(count);
    if (selected) {
        feld.setFocus(Qt::TabFocusReason);
        feld.selectAll();
    }
    QCOMPARE(feld.hasSelectedText(), selected);
    QCoreApplication::processEvents();
    const QImage bild = flushed(form);
    QVERIFY2(!bild.isNull(), "the window has no backing store image to read");

    // Inside the field's edge, every digit stands apart from its neighbours and the last one
    // ends before the edge: cut off there, it would touch it or be missing.
    const QRect innen =
        feld.rect().marginsRemoved(feld.textMargins()).translated(feld.mapTo(&form, QPoint()));
    const QPalette farben = feld.palette();
    QColor hintergrund = farben.color(QPalette::Active, QPalette::Base);
    QColor schrift = farben.color(QPalette::Active, QPalette::Text);
    QRect ziffernfeld = innen;
    if (selected) {
        hintergrund = farben.color(QPalette::Active, QPalette::Highlight);
        schrift = farben.color(QPalette::Active, QPalette::HighlightedText);
        ziffernfeld = areaOf(bild, innen, hintergrund);
    }
    const auto ziffern = inkColumns(bild, ziffernfeld, hintergrund, schrift);
    QCOMPARE(ziffern.size(), QString::number(count).size());
    QVERIFY2(ziffern.last().second < innen.right(),
             qPrintable(u"the last digit reaches column %1 of %2"_s.arg(ziffern.last().second)
                            .arg(innen.right())));
}

void PictureTest::aWriteToRowNineChangesNothing()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QCoreApplication::processEvents();
    const Written texteVorher(form);
    const QImage vorher = form.grab().toImage();
    PaintLog gitter(*form.SG);

    form.SG->setCell(1, 9, u"D"_s);
    form.SG->setCell(9, 1, u"D"_s);
    QCoreApplication::processEvents();

    // No cell of the grid took the text, and nothing was marked for repainting.
    QVERIFY(Written(form).zellen == texteVorher.zellen);
    QVERIFY2(gitter.painted.isEmpty(), "the grid was repainted");
    QCOMPARE(form.grab().toImage(), vorher);
}

void PictureTest::firstLookOnScreen()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    const QString abweichung = screenDiffersFrom(form, Stop{});
    QVERIFY2(abweichung.isEmpty(), qPrintable(abweichung));

    // Fixed cells are raised: lit at the top and left, shaded at the bottom and right, where the
    // border lets these show, with black lines; board cells are flat, with silver lines.
    const QImage bild = flushed(form).convertToFormat(QImage::Format_RGB32);
    const QPalette farben = form.SG->palette();
    const auto farbe = [&farben](QPalette::ColorRole role) {
        return farben.color(QPalette::Active, role).rgb();
    };
    QVERIFY(farbe(QPalette::Light) != farbe(QPalette::Button));
    QVERIFY(farbe(QPalette::Dark) != farbe(QPalette::Button));
    const QPoint ursprung = form.SG->mapTo(&form, QPoint());
    for (int zeile = 0; zeile < TStringGrid::RowCount; ++zeile) {
        for (int spalte = 0; spalte < TStringGrid::ColCount; ++spalte) {
            const bool fest = spalte == 0 || zeile == 0;
            const QRect ganz = form.SG->cellRect(spalte, zeile).translated(ursprung);
            const QRect sichtbar = cellInGrid(form, spalte, zeile).translated(ursprung);
            const QPoint innen = sichtbar.bottomRight() - QPoint(1, 1);
            QList<std::pair<QPoint, QRgb>> erwartet;
            if (fest) {
                erwartet << std::pair{innen, farbe(QPalette::Button)}
                         << std::pair{QPoint(ganz.center().x(), ganz.top()), farbe(QPalette::Light)}
                         << std::pair{QPoint(ganz.left(), ganz.center().y()),
                                      farbe(QPalette::Light)};
                if (sichtbar.bottom() == ganz.bottom())
                    erwartet << std::pair{QPoint(ganz.center().x(), ganz.bottom()),
                                          farbe(QPalette::Dark)};
                if (sichtbar.right() == ganz.right())
                    erwartet << std::pair{QPoint(ganz.right(), ganz.center().y()),
                                          farbe(QPalette::Dark)};
            } else {
                const bool aktuell = spalte == 1 && zeile == 1;
                erwartet << std::pair{ganz.topLeft(),
                                      farbe(aktuell ? QPalette::Highlight : QPalette::Base)}
                         << std::pair{innen, farbe(aktuell ? QPalette::Highlight : QPalette::Base)};
            }
            if (sichtbar.right() == ganz.right())
                erwartet << std::pair{QPoint(ganz.right() + 1, ganz.center().y()),
                                      fest ? toRgb(clBlack) : toRgb(clSilver)};
            for (const auto &[punkt, rgb] : erwartet) {
                QVERIFY2(bild.pixel(punkt) == rgb,
                         qPrintable(u"cell (%1,%2) at (%3,%4): %5 instead of %6"_s.arg(spalte)
                                        .arg(zeile)
                                        .arg(punkt.x() - ganz.left())
                                        .arg(punkt.y() - ganz.top())
                                        .arg(colourName(bild.pixel(punkt)), colourName(rgb))));
            }
        }
    }
}

void PictureTest::everyKindOfStopOnScreen_data()
{
    // The move during which Abbruch is clicked, for each Start in turn; 0 for none.
    QTest::addColumn<QList<int>>("abbrueche");

    QTest::newRow("a solution") << QList<int>{0};
    QTest::newRow("an abort after an advance") << QList<int>{2};
    QTest::newRow("an abort after a backtrack, then weiter") << QList<int>{61, 0};
    QTest::newRow("an abort with seven queens, then weiter") << QList<int>{871, 0};
    QTest::newRow("an abort in the first move of three Starts in turn") << QList<int>{869, 1, 1, 1};
    QList<int> rundgang(93, 0);
    QTest::newRow("the start over after the 92nd solution") << rundgang;
    rundgang.back() = 866; // the first move from the empty board again
    QTest::newRow("an abort at the start over") << rundgang;
}

// At every stop the screen shows what the search reached, as worked out from the order of the
// trials alone: all cells, the lamp, the counter, the Start button and the focus.
void PictureTest::everyKindOfStopOnScreen()
{
    QFETCH(QList<int>, abbrueche);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    Reference referenz;
    QCOMPARE(referenz.roundLength(), 15398); // 14,533 moves to the 92nd solution, 1,741 on
    for (qsizetype i = 0; i < abbrueche.size(); ++i) {
        if (abbrueche[i] > 0)
            fixture.clickDuringMove(abbrueche[i], form.AbbruchBtn);
        fixture.pressStart();
        const Stop &halt = referenz.start(abbrueche[i]);
        const QString abweichung = screenDiffersFrom(form, halt);
        QVERIFY2(
            abweichung.isEmpty(),
            qPrintable(u"at stop %1 (%2 moves): %3"_s.arg(i + 1).arg(halt.zuege).arg(abweichung)));
    }
}

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
