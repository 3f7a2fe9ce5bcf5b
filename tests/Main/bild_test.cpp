// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cell's visible inside, within the edge that fixed cells have and the grid's border.
QRect cellOnForm(TForm1 &form, int col, int row)
{
    const QRect inside = form.SG->rect().adjusted(2, 2, -2, -2);
    const QRect cell = (form.SG->cellRect(col, row) & inside).adjusted(1, 1, -1, -1);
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

// The window as the screen shows it, read back once the pending messages are handled.
QImage shownOnScreen(TForm1 &form)
{
    QCoreApplication::processEvents();
    return form.screen()->grabWindow(form.winId()).toImage();
}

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
    void firstSolutionAsPainted();
    void countShowsEveryDigitWhole_data();
    void countShowsEveryDigitWhole();
    void aWriteToRowNineChangesNothing();
};

void BildTest::initTestCase()
{
    QVERIFY2(useDejaVuSans(), "DejaVu Sans is missing (Debian package fonts-dejavu-core)");
}

void BildTest::firstSolutionAsPainted()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QCOMPARE(fixture.pressStart(), 876);
    const QImage bild = form.grab().toImage();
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
    const QImage bild = shownOnScreen(form);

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
    const QImage vorher = form.grab().toImage();

    form.SG->setCell(1, 9, u"D"_s);
    form.SG->setCell(9, 1, u"D"_s);

    QCOMPARE(form.SG->cell(1, 9), QString());
    QCOMPARE(form.grab().toImage(), vorher);
}

QTEST_MAIN(BildTest)
#include "bild_test.moc"
