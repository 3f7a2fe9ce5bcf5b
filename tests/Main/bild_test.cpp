// SPDX-License-Identifier: MIT
#include "FormFixture.h"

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

} // namespace

class BildTest : public QObject
{
    Q_OBJECT

private slots:
    void firstSolutionAsPainted();
    void aWriteToRowNineChangesNothing();
};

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
