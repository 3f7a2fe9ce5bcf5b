// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "SearchChecks.h"
#include "Solutions.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Presses the form's buttons and compares the queens' rows, the move counts, the lamp, the board
// and the focus with fixed numbers, for searches that run to a solution, are aborted or are
// started again while stopping. Each test gets a new form with move time 0. A press gives back the
// number of moves it made, and whatever should happen inside a search is arranged by move number
// before that press. Placements are digit strings: "13" means column 1 has its queen in row 1 and
// column 2 in row 3.
const QString FirstSolution = u"15863724"_s;
const QString SecondSolution = u"16837425"_s;

// A move as "(column,row) lamp".
QString moveText(int column, int row, TColor lamp)
{
    return u"(%1,%2) %3"_s.arg(column).arg(row).arg(lamp == clRed ? u"red"_s : u"lime"_s);
}

// Records every move as the lamp judges it: the newest queen stands in the highest column.
void recordMoves(TForm1 &form, QStringList &moves)
{
    // The list is captured by reference and the connection lasts as long as the form, so no search
    // may run once the list is gone.
    QObject::connect(form.Shape1, &TShape::brushColorSet, &form, [&moves](TColor lamp) {
        const int column = newestColumn(Stellung);
        moves << moveText(column, Stellung[column], lamp);
    });
}

// How Start is pressed while a stopped search makes its last moves.
enum class StartPress {
    Click,
    EnterTwice, // the second Enter reaches whatever has the focus once the first queued the Start
};

} // namespace

// QVariant needs this to carry the enum through addColumn and QFETCH; it has to stand at global
// scope, outside the namespace above.
Q_DECLARE_METATYPE(StartPress)

class SearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsEverySolutionInOrderAndStartsOver();
    void firstMovesAndTheFirstSolution();
    void resumesAfterASeventhQueenInRowEight();
    void abortStopsAtTheNextColumnStep_data();
    void abortStopsAtTheNextColumnStep();
    void abortOutsideASearchChangesNothing();
    void startWhileStoppingWaitsForTheRunningChain_data();
    void startWhileStoppingWaitsForTheRunningChain();
    void aClickBeforeTheFirstActivationInitialisesFirst();

private:
    // Held by pointer so that a test can drop the form and build another one with a different
    // activation.
    std::unique_ptr<FormFixture> fixture;
};

void SearchTest::init()
{
    fixture = std::make_unique<FormFixture>();
    fixture->setMoveTime(0);
}

void SearchTest::cleanup()
{
    fixture.reset();
}

void SearchTest::showsEverySolutionInOrderAndStartsOver()
{
    const QStringList expected = allSolutions();
    QCOMPARE(expected.size(), 92);

    QStringList shown;
    std::vector<int> moves;
    for (int n = 0; n < 92; ++n) {
        moves.push_back(fixture->pressStart());
        // Each is checked against the list found without the window; the lamp shows it free.
        QCOMPARE(fixture->form().Shape1->brushColor(), clLime);
        shown << rowsOf(Stellung);
    }
    QCOMPARE(shown, expected);

    QCOMPARE(moves[0], 876);
    QCOMPARE(moves[1], 260);
    QCOMPARE(shown[32], u"42736851"_s);
    QCOMPARE(moves[32], 5);
    QCOMPARE(*std::min_element(moves.begin(), moves.end()), 5);
    QCOMPARE(shown[88], u"82417536"_s);
    QCOMPARE(moves[88], 500);
    // The first search is left out because its 876 moves from the empty board exceed the 500 of
    // the longest continuation.
    QCOMPARE(*std::max_element(moves.begin() + 1, moves.end()), 500);
    QCOMPARE(std::accumulate(moves.begin(), moves.end(), 0), 14533);

    // After the last solution 865 moves use up the remaining placements, then the search starts
    // over and needs the usual 876: 865 + 876 = 1741.
    QCOMPARE(fixture->pressStart(), 1741);
    QCOMPARE(rowsOf(Stellung), FirstSolution);
}

void SearchTest::firstMovesAndTheFirstSolution()
{
    TForm1 &form = fixture->form();
    QStringList moves;
    recordMoves(form, moves);

    QCOMPARE(fixture->pressStart(), 876);

    QStringList expected{moveText(1, 1, clLime), moveText(2, 1, clRed), moveText(2, 2, clRed),
                         moveText(2, 3, clLime)};
    const auto redMoves = [&expected](int column, int from, int to) {
        for (int row = from; row <= to; ++row)
            expected << moveText(column, row, clRed);
    };
    // With queens in rows 1 and 3, column 3 is attacked in row 1 by the first, in rows 2 and 4
    // diagonally by the second and in row 3 by both, so row 5 is the first free one.
    redMoves(3, 1, 4);
    expected << moveText(3, 5, clLime);
    redMoves(4, 1, 1);
    expected << moveText(4, 2, clLime);
    redMoves(5, 1, 3);
    expected << moveText(5, 4, clLime);
    redMoves(6, 1, 8);
    // Column 6 found no free row, so column 5 goes on below its row 4 instead of starting again at
    // row 1.
    redMoves(5, 5, 7);
    expected << moveText(5, 8, clLime);
    redMoves(6, 1, 8);
    // Column 5 already stood in row 8 and has no move left, so the search falls back two columns,
    // to column 4, which moves on from row 2.
    redMoves(4, 3, 3);
    QCOMPARE(expected.size(), 36);
    QCOMPARE(moves.size(), 876);
    QCOMPARE(moves.first(36), expected);

    QCOMPARE(rowsOf(Stellung), FirstSolution);
    QCOMPARE(boardMismatch(*form.SG, Stellung), QString());
    QCOMPARE(form.Shape1->brushColor(), clLime);
    QCOMPARE(form.ZugNrEdit->text(), u"876"_s);
    QCOMPARE(form.StartBtn->text(), u"weiter"_s);
    QVERIFY(form.StartBtn->isEnabled());
    QVERIFY(form.AbbruchBtn->hasFocus());
}

void SearchTest::resumesAfterASeventhQueenInRowEight()
{
    TForm1 &form = fixture->form();
    while (rowsOf(Stellung) != u"35714286"_s)
        QVERIFY(fixture->pressStart() > 0);

    bool firstMove = true;
    QObject::connect(form.Shape1, &TShape::brushColorSet, &form, [&] {
        // The exchange returns the old value and clears the flag, so the checks below see the
        // first move only.
        if (!std::exchange(firstMove, false))
            return;
        // The seventh queen in row 8 cannot go further, so it leaves the board with the eighth,
        // and column 6 moves from row 2 to row 3.
        QCOMPARE(rowsOf(Stellung), u"357143"_s);
        QCOMPARE(form.SG->cell(6, 2), QString());
        QCOMPARE(form.SG->cell(7, 8), QString());
        QCOMPARE(form.SG->cell(8, 6), QString());
        // Row 0 is where a queen waits while it is off the board.
        for (int column = 7; column <= 8; ++column)
            QCOMPARE(form.SG->cell(column, 0), u"D"_s);
    });
    fixture->pressStart();
    // Fails if no move came, in which case the checks in the lambda would never have run.
    QVERIFY(!firstMove);
}

void SearchTest::abortStopsAtTheNextColumnStep_data()
{
    QTest::addColumn<int>("abortInMove");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("placement");
    QTest::addColumn<int>("movesOnContinuing");
    QTest::addColumn<QString>("solutionOnContinuing");

    QTest::newRow("move 1") << 1 << 1 << u"1"_s << 875 << FirstSolution;
    // Column 2 finishes its rows 1 to 3 as moves 2 to 4 before the stop; the remaining 872 moves
    // make up the 876 of an unbroken search.
    QTest::newRow("move 2") << 2 << 4 << u"13"_s << 872 << FirstSolution;
    // Moves 871 and 872 are column 7's rows 1 and 2. Continuing from seven queens does not try
    // column 8, so the first solution is passed over and the second comes next.
    QTest::newRow("move 871") << 871 << 872 << u"1586372"_s << 260 << SecondSolution;
    QTest::newRow("move 872") << 872 << 872 << u"1586372"_s << 260 << SecondSolution;
    // Move 873 is already in column 8, which runs on to row 4 at move 876 and completes the
    // solution despite the abort.
    QTest::newRow("move 873") << 873 << 876 << FirstSolution << 260 << SecondSolution;
    QTest::newRow("move 876") << 876 << 876 << FirstSolution << 260 << SecondSolution;
}

void SearchTest::abortStopsAtTheNextColumnStep()
{
    QFETCH(int, abortInMove);
    QFETCH(int, moves);
    QFETCH(QString, placement);
    QFETCH(int, movesOnContinuing);
    QFETCH(QString, solutionOnContinuing);
    TForm1 &form = fixture->form();

    fixture->clickDuringMove(abortInMove, form.AbbruchBtn);
    QCOMPARE(fixture->pressStart(), moves);
    QCOMPARE(rowsOf(Stellung), placement);
    QVERIFY(form.StartBtn->isEnabled());
    QVERIFY(form.StartBtn->hasFocus());

    QCOMPARE(fixture->pressStart(), movesOnContinuing);
    QCOMPARE(rowsOf(Stellung), solutionOnContinuing);
}

void SearchTest::abortOutsideASearchChangesNothing()
{
    TForm1 &form = fixture->form();
    form.AbbruchBtn->click();
    QVERIFY(form.StartBtn->isEnabled());
    QVERIFY(form.StartBtn->hasFocus());
    QCOMPARE(form.SG->cell(1, 0), u"D"_s);
    QCOMPARE(form.ZugNrEdit->text(), u"0"_s);
    QCOMPARE(form.Shape1->brushColor(), clWhite);

    QCOMPARE(fixture->pressStart(), 876);
    QCOMPARE(rowsOf(Stellung), FirstSolution);
}

void SearchTest::startWhileStoppingWaitsForTheRunningChain_data()
{
    QTest::addColumn<StartPress>("press");

    QTest::newRow("Start clicked") << StartPress::Click;
    QTest::newRow("Enter twice on Start") << StartPress::EnterTwice;
}

void SearchTest::startWhileStoppingWaitsForTheRunningChain()
{
    QFETCH(StartPress, press);
    TForm1 &form = fixture->form();
    // The abort in move 2 gives Start the focus and lets column 2 go on to row 3, its last move;
    // Start comes during move 3.
    fixture->clickDuringMove(2, form.AbbruchBtn);
    // Stays null if the action in move 3 never runs, which the comparison with the form then
    // reports.
    QWidget *afterQueuing = nullptr;
    fixture->duringMove(3, [&] {
        if (press == StartPress::Click)
            form.StartBtn->click();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Read before the second Enter, which could move the focus itself.
        afterQueuing = QApplication::focusWidget();
        if (press == StartPress::EnterTwice)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });

    form.StartBtn->click();

    // One continuous search from rows 1 and 3 to the first solution, as after a later Start.
    QCOMPARE(rowsOf(Stellung), FirstSolution);
    // The queued Start counts from 0 again: the 4 moves before the stop are missing from 876.
    QCOMPARE(form.ZugNrEdit->number(), 872);
    // The disabled Start passed the focus to the window, where Enter presses nothing.
    QCOMPARE(afterQueuing, &form);
    QVERIFY(form.StartBtn->isEnabled());
    QVERIFY(form.AbbruchBtn->hasFocus());
    QCOMPARE(fixture->pressStart(), 260);
    QCOMPARE(rowsOf(Stellung), SecondSolution);
}

void SearchTest::aClickBeforeTheFirstActivationInitialisesFirst()
{
    // As on X11 without a window manager, the click comes before the activation.
    fixture.reset();
    // The old fixture is reset first because make_unique builds the new one before the assignment
    // destroys the old, and both forms would then share Stellung.
    fixture = std::make_unique<FormFixture>(FormFixture::Activation::HeldBack);
    fixture->setMoveTime(0);
    TForm1 &form = fixture->form();

    QCOMPARE(fixture->clickStart(), 876);
    QCOMPARE(rowsOf(Stellung), FirstSolution);
    // The cell's column comes first, so this loop runs down column 0, whose row numbers show that
    // the board was initialised.
    for (int column = 1; column <= 8; ++column)
        QCOMPARE(form.SG->cell(0, column), QString::number(column));
}

QTEST_MAIN(SearchTest)
#include "search_test.moc"
