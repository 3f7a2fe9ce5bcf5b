// SPDX-License-Identifier: MIT
#include "Main.h"
#include "Positions.h"

#include <QTest>

#include <type_traits>

// Both take the position by value, so neither can change the caller's array; a check of the
// array after the call could never fail.
static_assert(std::is_same_v<decltype(&TForm1::Anzahl), int (TForm1::*)(TStellung) const>);
static_assert(std::is_same_v<decltype(&TForm1::stellungOK), bool (TForm1::*)(TStellung)>);

// One table drives both functions: each row holds a position, how many queens stand on it and
// whether none of them attacks another.
class JudgementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void judgesEveryPairAndSetsTheLamp_data();
    void judgesEveryPairAndSetsTheLamp();
};

void JudgementTest::judgesEveryPairAndSetsTheLamp_data()
{
    QTest::addColumn<TStellung>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");

    QTest::newRow("empty board") << TStellung{} << 0 << true;
    // Each list gives the queens' rows from column 1 on; a 0 is an empty column, and so are the
    // columns left off the end.
    QTest::newRow("one queen, column 1") << positionFromRows({8}) << 1 << true;
    QTest::newRow("one queen, column 8") << positionFromRows({0, 0, 0, 0, 0, 0, 0, 1}) << 1 << true;
    QTest::newRow("same row") << positionFromRows({3, 0, 0, 0, 3}) << 2 << false;
    QTest::newRow("falling diagonal") << positionFromRows({1, 2}) << 2 << false;
    QTest::newRow("rising diagonal") << positionFromRows({2, 1}) << 2 << false;
    QTest::newRow("knight's distance") << positionFromRows({1, 3}) << 2 << true;
    QTest::newRow("a solution") << positionFromRows({1, 5, 8, 6, 3, 7, 2, 4}) << 8 << true;
    QTest::newRow("seven of a solution") << positionFromRows({1, 5, 8, 6, 3, 7, 2}) << 7 << true;
    // Columns 1 and 2 clash, while the queen in column 3 attacks neither, so a check of the last
    // queen against the others would wrongly pass this.
    QTest::newRow("conflict without the last queen") << positionFromRows({1, 2, 5}) << 3 << false;
    // The queens are two columns and two rows apart, so they clash across the empty column; the
    // next row moves one to three rows apart, which is no diagonal.
    QTest::newRow("gap, diagonal") << positionFromRows({0, 1, 0, 3}) << 2 << false;
    QTest::newRow("gap, no conflict") << positionFromRows({0, 1, 0, 4}) << 2 << true;
    QTest::newRow("long diagonal") << positionFromRows({1, 0, 0, 0, 0, 0, 0, 8}) << 2 << false;
}

void JudgementTest::judgesEveryPairAndSetsTheLamp()
{
    QFETCH(TStellung, position);
    QFETCH(int, count);
    QFETCH(bool, ok);
    TForm1 form;

    QCOMPARE(form.Anzahl(position), count);
    // The lamp starts in the opposite colour, so the last comparison holds only if stellungOK sets
    // it itself.
    form.Shape1->setBrushColor(ok ? clRed : clLime);
    QCOMPARE(form.stellungOK(position), ok);
    QCOMPARE(form.Shape1->brushColor(), ok ? clLime : clRed);
}

QTEST_MAIN(JudgementTest)
#include "judgement_test.moc"
