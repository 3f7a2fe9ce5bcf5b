// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QTest>

#include <array>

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

// The window as Qt last flushed it: its backing store holds what the repaints handled so far
// have painted. Reading it paints nothing, unlike grab(), which repaints every widget anew.
QImage flushed(QWidget &window)
{
    QBackingStore *const store = window.backingStore();
    const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    return image ? image->copy() : QImage();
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
struct Geschrieben
{
    std::array<QString, TStringGrid::ColCount * TStringGrid::RowCount> zellen;
    TColor lampe = clWhite;

    explicit Geschrieben(const TForm1 &form) : lampe(form.Shape1->brushColor())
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
        const Geschrieben jetzt(form);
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
    Geschrieben vorher;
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

} // namespace

class BildTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstSolutionAsPainted_data();
    void firstSolutionAsPainted();
    void everyMoveRepaintsWhatItWrote();
    void movesLeaveTheScreenAsAFullRepaint_data();
    void movesLeaveTheScreenAsAFullRepaint();
    void countShowsEveryDigitWhole_data();
    void countShowsEveryDigitWhole();
    void aWriteToRowNineChangesNothing();
};

void BildTest::initTestCase()
{
    QVERIFY2(useDejaVuSans(), "DejaVu Sans is missing (Debian package fonts-dejavu-core)");
}

void BildTest::firstSolutionAsPainted_data()
{
    QTest::addColumn<bool>("neuGemalt");

    QTest::newRow("painted anew by grab()") << true;
    QTest::newRow("as flushed to the screen") << false;
}

void BildTest::firstSolutionAsPainted()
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

void BildTest::everyMoveRepaintsWhatItWrote()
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

void BildTest::movesLeaveTheScreenAsAFullRepaint_data()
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
void BildTest::movesLeaveTheScreenAsAFullRepaint()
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

    const QImage shown = flushed(form).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!shown.isNull(), "the window has no backing store image to read");
    const QImage full = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), full.size());
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (shown.pixel(x, y) != full.pixel(x, y))
                QFAIL(qPrintable(u"pixel (%1, %2) differs from a full repaint"_s.arg(x).arg(y)));
        }
    }
}

void BildTest::countShowsEveryDigitWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("selected"); // as Tab selects it on entering the field
    QTest::newRow("876") << 876 << false;
    QTest::newRow("1000") << 1000 << false;
    QTest::newRow("the longest, 1741") << 1741 << false;
    QTest::newRow("1741 selected") << 1741 << true;
}

void BildTest::countShowsEveryDigitWhole()
{
    QFETCH(int, count);
    QFETCH(bool, selected);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    TIntEdit &feld = *form.ZugNrEdit;
    feld.setNumber(count);
    if (selected)
        feld.setFocus(Qt::TabFocusReason);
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

void BildTest::aWriteToRowNineChangesNothing()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QCoreApplication::processEvents();
    const Geschrieben texteVorher(form);
    const QImage vorher = form.grab().toImage();
    PaintLog gitter(*form.SG);

    form.SG->setCell(1, 9, u"D"_s);
    form.SG->setCell(9, 1, u"D"_s);
    QCoreApplication::processEvents();

    // No cell of the grid took the text, and nothing was marked for repainting.
    QVERIFY(Geschrieben(form).zellen == texteVorher.zellen);
    QVERIFY2(gitter.painted.isEmpty(), "the grid was repainted");
    QCOMPARE(form.grab().toImage(), vorher);
}

QTEST_MAIN(BildTest)
#include "bild_test.moc"
