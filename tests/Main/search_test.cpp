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

const QString ersteLoesung = u"15863724"_s;
const QString zweiteLoesung = u"16837425"_s;

// A move as "(column,row) lamp".
QString moveText(int spalte, int zeile, TColor lampe)
{
    return u"(%1,%2) %3"_s.arg(spalte).arg(zeile).arg(lampe == clRed ? u"red"_s : u"lime"_s);
}

// Records every move as the lamp judges it: the newest queen stands in the highest column.
void recordMoves(TForm1 &form, QStringList &zuege)
{
    QObject::connect(form.Shape1, &TShape::brushColorSet, &form, [&zuege](TColor lampe) {
        const int column = newestColumn(Stellung);
        zuege << moveText(column, Stellung[column], lampe);
    });
}

// How Start is pressed while a stopped search makes its last moves.
enum class StartPress {
    Click,
    EnterTwice, // the second Enter reaches whatever has the focus once the first queued the Start
};

} // namespace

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
    const QStringList erwartet = allSolutions();
    QCOMPARE(erwartet.size(), 92);

    QStringList gezeigt;
    std::vector<int> zuege;
    for (int n = 0; n < 92; ++n) {
        zuege.push_back(fixture->pressStart());
        // Each is checked against the list found without the window; the lamp shows it free.
        QCOMPARE(fixture->form().Shape1->brushColor(), clLime);
        gezeigt << rowsOf(Stellung);
    }
    QCOMPARE(gezeigt, erwartet);

    QCOMPARE(zuege[0], 876);
    QCOMPARE(zuege[1], 260);
    QCOMPARE(gezeigt[32], u"42736851"_s);
    QCOMPARE(zuege[32], 5);
    QCOMPARE(*std::min_element(zuege.begin(), zuege.end()), 5);
    QCOMPARE(gezeigt[88], u"82417536"_s);
    QCOMPARE(zuege[88], 500);
    QCOMPARE(*std::max_element(zuege.begin() + 1, zuege.end()), 500);
    QCOMPARE(std::accumulate(zuege.begin(), zuege.end(), 0), 14533);

    QCOMPARE(fixture->pressStart(), 1741);
    QCOMPARE(rowsOf(Stellung), ersteLoesung);
}

void SearchTest::firstMovesAndTheFirstSolution()
{
    TForm1 &form = fixture->form();
    QStringList zuege;
    recordMoves(form, zuege);

    QCOMPARE(fixture->pressStart(), 876);

    QStringList erwartet{moveText(1, 1, clLime), moveText(2, 1, clRed), moveText(2, 2, clRed),
                         moveText(2, 3, clLime)};
    const auto rot = [&erwartet](int spalte, int von, int bis) {
        for (int zeile = von; zeile <= bis; ++zeile)
            erwartet << moveText(spalte, zeile, clRed);
    };
    rot(3, 1, 4);
    erwartet << moveText(3, 5, clLime);
    rot(4, 1, 1);
    erwartet << moveText(4, 2, clLime);
    rot(5, 1, 3);
    erwartet << moveText(5, 4, clLime);
    rot(6, 1, 8);
    rot(5, 5, 7);
    erwartet << moveText(5, 8, clLime);
    rot(6, 1, 8);
    rot(4, 3, 3);
    QCOMPARE(erwartet.size(), 36);
    QCOMPARE(zuege.size(), 876);
    QCOMPARE(zuege.first(36), erwartet);

    QCOMPARE(rowsOf(Stellung), ersteLoesung);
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

    bool ersterZug = true;
    QObject::connect(form.Shape1, &TShape::brushColorSet, &form, [&] {
        if (!std::exchange(ersterZug, false))
            return;
        QCOMPARE(rowsOf(Stellung), u"357143"_s);
        QCOMPARE(form.SG->cell(6, 2), QString());
        QCOMPARE(form.SG->cell(7, 8), QString());
        QCOMPARE(form.SG->cell(8, 6), QString());
        for (int spalte = 7; spalte <= 8; ++spalte)
            QCOMPARE(form.SG->cell(spalte, 0), u"D"_s);
    });
    fixture->pressStart();
    QVERIFY(!ersterZug);
}

void SearchTest::abortStopsAtTheNextColumnStep_data()
{
    QTest::addColumn<int>("abbruchImZug");
    QTest::addColumn<int>("zuege");
    QTest::addColumn<QString>("stellung");
    QTest::addColumn<int>("weitereZuege");
    QTest::addColumn<QString>("weiter");

    QTest::newRow("move 1") << 1 << 1 << u"1"_s << 875 << ersteLoesung;
    QTest::newRow("move 2") << 2 << 4 << u"13"_s << 872 << ersteLoesung;
    QTest::newRow("move 871") << 871 << 872 << u"1586372"_s << 260 << zweiteLoesung;
    QTest::newRow("move 872") << 872 << 872 << u"1586372"_s << 260 << zweiteLoesung;
    QTest::newRow("move 873") << 873 << 876 << ersteLoesung << 260 << zweiteLoesung;
    QTest::newRow("move 876") << 876 << 876 << ersteLoesung << 260 << zweiteLoesung;
}

void SearchTest::abortStopsAtTheNextColumnStep()
{
    QFETCH(int, abbruchImZug);
    QFETCH(int, zuege);
    QFETCH(QString, stellung);
    QFETCH(int, weitereZuege);
    QFETCH(QString, weiter);
    TForm1 &form = fixture->form();

    fixture->clickDuringMove(abbruchImZug, form.AbbruchBtn);
    QCOMPARE(fixture->pressStart(), zuege);
    QCOMPARE(rowsOf(Stellung), stellung);
    QVERIFY(form.StartBtn->isEnabled());
    QVERIFY(form.StartBtn->hasFocus());

    QCOMPARE(fixture->pressStart(), weitereZuege);
    QCOMPARE(rowsOf(Stellung), weiter);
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
    QCOMPARE(rowsOf(Stellung), ersteLoesung);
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
    QWidget *afterQueuing = nullptr;
    fixture->duringMove(3, [&] {
        if (press == StartPress::Click)
            form.StartBtn->click();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        afterQueuing = QApplication::focusWidget();
        if (press == StartPress::EnterTwice)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });

    form.StartBtn->click();

    // One continuous search from rows 1 and 3 to the first solution, as after a later Start.
    QCOMPARE(rowsOf(Stellung), ersteLoesung);
    QCOMPARE(form.ZugNrEdit->number(), 872);
    // The disabled Start passed the focus to the window, where Enter presses nothing.
    QCOMPARE(afterQueuing, &form);
    QVERIFY(form.StartBtn->isEnabled());
    QVERIFY(form.AbbruchBtn->hasFocus());
    QCOMPARE(fixture->pressStart(), 260);
    QCOMPARE(rowsOf(Stellung), zweiteLoesung);
}

void SearchTest::aClickBeforeTheFirstActivationInitialisesFirst()
{
    // As on X11 without a window manager, the click comes before the activation.
    fixture.reset();
    fixture = std::make_unique<FormFixture>(FormFixture::Activation::HeldBack);
    fixture->setMoveTime(0);
    TForm1 &form = fixture->form();

    QCOMPARE(fixture->clickStart(), 876);
    QCOMPARE(rowsOf(Stellung), ersteLoesung);
    for (int spalte = 1; spalte <= 8; ++spalte)
        QCOMPARE(form.SG->cell(0, spalte), QString::number(spalte));
}

QTEST_MAIN(SearchTest)
#include "search_test.moc"
