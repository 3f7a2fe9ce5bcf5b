// SPDX-License-Identifier: MIT
#include "Positions.h"
#include "Solutions.h"
#include "common/Position.h"

#include <QTest>

// The rules of a position, without a window or a display: checked against the tests' own
// oracle (tests/support/Solutions, Positions), which is written apart from them on purpose.
class PositionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls each slot ending in _data once before the slot of the same name, then runs
    // that slot once per row added there. The two names and the column names must therefore keep
    // matching.
    void attacksOnRowsAndDiagonals_data();
    void attacksOnRowsAndDiagonals();
    void conflictOfAnyPair_data();
    void conflictOfAnyPair();
    void countsQueens_data();
    void countsQueens();
    void nextRowAttacksNoneToTheLeft_data();
    void nextRowAttacksNoneToTheLeft();
    void ledgerHoldsTheSolutionsInOrder_data();
    void ledgerHoldsTheSolutionsInOrder();
    void numbersOnlySolutions_data();
    void numbersOnlySolutions();
};

void PositionTest::attacksOnRowsAndDiagonals_data()
{
    QTest::addColumn<int>("column1");
    QTest::addColumn<int>("row1");
    QTest::addColumn<int>("column2");
    QTest::addColumn<int>("row2");
    QTest::addColumn<bool>("attacked");

    QTest::newRow("same row") << 1 << 3 << 5 << 3 << true;
    // A falling diagonal keeps row minus column constant: 1 - 1 and 2 - 2 are both 0.
    QTest::newRow("falling diagonal") << 1 << 1 << 2 << 2 << true;
    // A rising diagonal keeps column plus row constant: 1 + 2 and 2 + 1 are both 3.
    QTest::newRow("rising diagonal") << 1 << 2 << 2 << 1 << true;
    QTest::newRow("long diagonal") << 1 << 1 << 8 << 8 << true;
    QTest::newRow("long rising diagonal") << 1 << 8 << 8 << 1 << true;
    QTest::newRow("right to left") << 6 << 2 << 3 << 5 << true;
    // One column and two rows apart, so neither a shared row nor equal distances.
    QTest::newRow("knight's distance") << 1 << 1 << 2 << 3 << false;
    QTest::newRow("far apart") << 1 << 1 << 8 << 2 << false;
}

void PositionTest::attacksOnRowsAndDiagonals()
{
    QFETCH(int, column1);
    QFETCH(int, row1);
    QFETCH(int, column2);
    QFETCH(int, row2);
    QFETCH(bool, attacked);

    QCOMPARE(common::attacks(column1, row1, column2, row2), attacked);
    // The same pair with its ends swapped: an attack holds in both directions, whichever queen is
    // named first.
    QCOMPARE(common::attacks(column2, row2, column1, row1), attacked);
    QCOMPARE(attacks(column1, row1, column2, row2), attacked); // the oracle agrees
}

void PositionTest::conflictOfAnyPair_data()
{
    QTest::addColumn<TStellung>("position");
    QTest::addColumn<bool>("conflict");

    QTest::newRow("empty board") << TStellung{} << false;
    // An entry is the queen's row in that column, counted from 1, and 0 marks a column without a
    // queen. Here only column 4 is occupied.
    QTest::newRow("one queen") << positionFromRows({0, 0, 0, 4}) << false;
    QTest::newRow("same row, far apart") << positionFromRows({3, 0, 0, 0, 0, 0, 0, 3}) << true;
    QTest::newRow("diagonal over a gap") << positionFromRows({0, 1, 0, 3}) << true;
    // Taken as a queen in row 0, the empty column 1 would lie on a diagonal with row 1 in column
    // 2.
    QTest::newRow("a gap is no queen") << positionFromRows({0, 1}) << false;
    QTest::newRow("gaps are no queens") << positionFromRows({0, 1, 0, 2, 0, 3}) << false;
    QTest::newRow("a solution") << positionFromRows({1, 5, 8, 6, 3, 7, 2, 4}) << false;
    // The first seven queens leave each other alone. Every conflict here involves column 8, whose
    // row 3 meets columns 3, 5 and 7, so a search that stops before the last column would miss it.
    QTest::newRow("only the last pair") << positionFromRows({1, 5, 8, 6, 3, 7, 2, 3}) << true;
    // Row 4 in column 1 meets only row 5 in column 2. Column 8 stays empty because its usual row 4
    // would add a second conflict.
    QTest::newRow("only the first pair") << positionFromRows({4, 5, 8, 6, 3, 7, 2, 0}) << true;
    QTest::newRow("several pairs") << positionFromRows({1, 2, 3, 4, 5, 6, 7, 8}) << true;
}

void PositionTest::conflictOfAnyPair()
{
    QFETCH(TStellung, position);
    QFETCH(bool, conflict);

    QCOMPARE(common::hasConflict(position), conflict);
}

void PositionTest::countsQueens_data()
{
    QTest::addColumn<TStellung>("position");
    QTest::addColumn<int>("count");

    QTest::newRow("empty board") << TStellung{} << 0;
    QTest::newRow("column 1") << positionFromRows({8}) << 1;
    QTest::newRow("column 8") << positionFromRows({0, 0, 0, 0, 0, 0, 0, 1}) << 1;
    QTest::newRow("with gaps") << positionFromRows({0, 1, 0, 4, 0, 6}) << 3;
    QTest::newRow("conflicts count too") << positionFromRows({2, 2, 2}) << 3;
    QTest::newRow("full board") << positionFromRows({1, 5, 8, 6, 3, 7, 2, 4}) << 8;
}

void PositionTest::countsQueens()
{
    QFETCH(TStellung, position);
    QFETCH(int, count);

    QCOMPARE(common::queenCount(position), count);
}

void PositionTest::nextRowAttacksNoneToTheLeft_data()
{
    QTest::addColumn<TStellung>("position");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("row");

    // One past the last row is the answer when no row is free, and it is also accepted as a
    // starting row.
    const int noneLeft = BoardSize + 1;
    QTest::newRow("empty board") << TStellung{} << 1 << 1 << 1;
    QTest::newRow("from a later row") << TStellung{} << 1 << 8 << 8;
    // The queen in row 1 covers rows 1 and 2 of the next column, so 3 is the first free row.
    QTest::newRow("beside one queen") << positionFromRows({1}) << 2 << 1 << 3;
    QTest::newRow("beside one queen, later") << positionFromRows({1}) << 2 << 4 << 4;
    // In column 3 the queen in row 1 covers rows 1 and 3, the one in row 3 covers 2, 3 and 4,
    // which leaves 5.
    QTest::newRow("beside two") << positionFromRows({1, 3}) << 3 << 1 << 5;
    QTest::newRow("beside three") << positionFromRows({1, 3, 5}) << 4 << 1 << 2;
    QTest::newRow("columns to the right are not asked") << positionFromRows({0, 4}) << 1 << 1 << 1;
    QTest::newRow("the last queen of a solution")
        << positionFromRows({1, 5, 8, 6, 3, 7, 2}) << 8 << 1 << 4;
    QTest::newRow("past the last free row")
        << positionFromRows({1, 5, 8, 6, 3, 7, 2}) << 8 << 5 << noneLeft;
    // Together the five queens cover all eight rows of column 6.
    QTest::newRow("no row left") << positionFromRows({1, 3, 5, 2, 4}) << 6 << 1 << noneLeft;
    QTest::newRow("from past the board") << TStellung{} << 1 << noneLeft << noneLeft;
}

void PositionTest::nextRowAttacksNoneToTheLeft()
{
    QFETCH(TStellung, position);
    QFETCH(int, column);
    QFETCH(int, fromRow);
    QFETCH(int, row);

    QCOMPARE(common::nextRow(position, column, fromRow), row);
}

void PositionTest::ledgerHoldsTheSolutionsInOrder_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("rows");

    const QStringList oracle = allSolutions();
    // The rows below come from the oracle, so a shorter list would leave the later solutions
    // uncompared.
    QCOMPARE(oracle.size(), 92);
    for (int i = 0; i < oracle.size(); ++i)
        QTest::addRow("solution %d", i + 1) << i + 1 << oracle.at(i);
}

void PositionTest::ledgerHoldsTheSolutionsInOrder()
{
    QFETCH(int, number);
    QFETCH(QString, rows);

    const std::vector<TStellung> &ledger = common::solutions();
    QCOMPARE(ledger.size(), std::size_t{92});
    // Solutions are numbered from 1, the ledger is indexed from 0.
    const TStellung &solution = ledger.at(static_cast<std::size_t>(number - 1));
    QCOMPARE(rowsOf(solution), rows);
    // The way back: looking up the ledger's own entry must give the number it was fetched by.
    QCOMPARE(common::solutionNumber(solution), number);
}

void PositionTest::numbersOnlySolutions_data()
{
    QTest::addColumn<TStellung>("position");
    QTest::addColumn<int>("number");

    QTest::newRow("empty board") << TStellung{} << 0;
    // Free of conflicts but with column 8 empty, so it has no number and gives 0.
    QTest::newRow("seven of the first") << positionFromRows({1, 5, 8, 6, 3, 7, 2}) << 0;
    QTest::newRow("a conflict") << positionFromRows({1, 2, 3, 4, 5, 6, 7, 8}) << 0;
    QTest::newRow("the first") << positionFromRows({1, 5, 8, 6, 3, 7, 2, 4}) << 1;
    // The first solution mirrored top to bottom, each row r becoming 9 - r.
    QTest::newRow("the last") << positionFromRows({8, 4, 1, 3, 6, 2, 7, 5}) << 92;
}

void PositionTest::numbersOnlySolutions()
{
    QFETCH(TStellung, position);
    QFETCH(int, number);

    QCOMPARE(common::solutionNumber(position), number);
}

QTEST_GUILESS_MAIN(PositionTest)
#include "position_test.moc"
