// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "HiddenChildren.h"
#include "Main.h"
#include "Positions.h"
#include "config.h"
#include "controls/TApplication.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAccessibleValueInterface>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString read(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(text) : u"(not accessible)"_s;
}

// The rows of the queens as the board's table tells them, column 1 first: a digit per column
// with exactly one cell that says something, "?" for any other column.
QString rowsReadFromTable(QAccessibleTableInterface &table)
{
    QString rows;
    for (int column = 0; column < table.columnCount(); ++column) {
        QString queens;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (!table.cellAt(row, column)->text(QAccessible::Name).isEmpty())
                queens += QString::number(row + 1);
        }
        rows += queens.size() == 1 ? queens : u"?"_s;
    }
    return rows;
}

// The name of the window's accessible child in that role, one the screen does not show.
QString hiddenChildSays(TForm1 &form, QAccessible::Role role)
{
    QAccessibleInterface *child = hiddenChildOf(form, role);
    return child ? child->text(QAccessible::Name) : u"(none in that role)"_s;
}

// What the window's notice said last.
QString lastSaid(TForm1 &form)
{
    return hiddenChildSays(form, QAccessible::Notification);
}

// Every phrase the window's notice says, in order, with the move it was said at: read as each
// move is shown, from inside the message processing that follows it, and once the search has
// stopped. A phrase said twice in a row is noted once.
class PhraseLog
{
public:
    struct Phrase
    {
        QString text;
        int move;
    };

    explicit PhraseLog(TForm1 &form) : form(form)
    {
        QObject::connect(form.Shape1, &TShape::brushColorSet, &form,
                         [this] { QTimer::singleShot(0, &this->form, [this] { note(); }); });
    }

    void note()
    {
        const QString text = lastSaid(form);
        if (!text.isEmpty() && (said.isEmpty() || said.last().text != text))
            said << Phrase{text, form.ZugNrEdit->number()};
    }

    QList<Phrase> said;

private:
    TForm1 &form;
};

const QString FirstSolutionSaid = u"Lösung 1 von 92 nach 876 Zügen, Zeilen 1 5 8 6 3 7 2 4"_s;

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAGermanName();
    void theLampSaysWhatItShows();
    void theBoardReadsAsATable();
    void theReserveRowNamesItsColumns();
    void theSearchIsSaidAsItGoes_data();
    void theSearchIsSaidAsItGoes();
    void everyStopIsSaidWithThePlacement_data();
    void everyStopIsSaidWithThePlacement();
    void theBoardSaysThePlacementInWords_data();
    void theBoardSaysThePlacementInWords();
    void theStatusBarTellsTheState_data();
    void theStatusBarTellsTheState();
    void aSolutionSaysWhichOfThe92();
    void theMoveTimeFieldTellsItsRangeAndWhatItReads_data();
    void theMoveTimeFieldTellsItsRangeAndWhatItReads();
    void aMoveTimeSetByAReaderIsClampedAsATypedOne_data();
    void aMoveTimeSetByAReaderIsClampedAsATypedOne();
    void aNumberFieldIsReadWholeAtEveryOffset_data();
    void aNumberFieldIsReadWholeAtEveryOffset();
    void theProgramIsAWindowNamedAsItsCaption();
    void noMoveIsSaidAfterAnAbortIsAskedFor();
    void everyPhraseIsSaidInTheSearchsOrder();
};

void AccessibilityTest::everyControlHasAGermanName()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    const QList<std::pair<QWidget *, QString>> names{
        {form.SG, u"Spielbrett"_s},
        {form.StartBtn, u"Start"_s},
        {form.AbbruchBtn, u"Abbruch"_s},
        {form.Shape1, u"Lampe"_s},
        {form.SpinEdit1, u"Zugzeit in Millisekunden"_s},
        {form.Label1, u"Zugzeit in Millisekunden"_s},
        {form.ZugNrEdit, u"Zugnummer"_s},
        {form.Label2, u"Zugnummer"_s},
    };
    for (const auto &[control, name] : names)
        QCOMPARE(read(control, QAccessible::Name), name);
    // Named for the ear, while the captions show the short forms: espeak-ng says "Zug-Nr." as
    // "Zug En Er" and the "ms" of "Zugzeit in ms" as English "em es".
    QCOMPARE(form.Label1->text(), u"Zugzeit in ms"_s);
    QCOMPARE(form.Label2->text(), u"Zug-Nr."_s);
}

void AccessibilityTest::theLampSaysWhatItShows()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QCOMPARE(read(form.Shape1, QAccessible::Description), QString());

    QStringList described;
    fixture.duringMove(1, [&] { described << read(form.Shape1, QAccessible::Description); });
    fixture.duringMove(2, [&] { described << read(form.Shape1, QAccessible::Description); });
    QCOMPARE(fixture.pressStart(), 876);

    QCOMPARE(described, QStringList({u"kein Konflikt"_s, u"Konflikt"_s}));
    QCOMPARE(read(form.Shape1, QAccessible::Description), u"kein Konflikt"_s);
    // With no reader listening, the counter's line edit takes the number a moment later.
    QTRY_COMPARE(read(form.ZugNrEdit, QAccessible::Value), u"876"_s);
    QCOMPARE(read(form.StartBtn, QAccessible::Name), u"weiter"_s);
}

void AccessibilityTest::theBoardReadsAsATable()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QCOMPARE(fixture.pressStart(), 876);

    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(form.SG);
    QVERIFY(board);
    QCOMPARE(board->role(), QAccessible::Table);
    // It takes no input, and is there to be read: read-only, not unavailable.
    QVERIFY(!board->state().disabled);
    QVERIFY(board->state().readOnly);
    QAccessibleTableInterface *table = board->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 8);
    QCOMPARE(table->columnCount(), 8);
    QCOMPARE(rowsReadFromTable(*table), u"15863724"_s);

    // The cell of the queen in column 2, row 5, with its headers: reserve cell and row label.
    QAccessibleInterface *cell = table->cellAt(4, 1);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QVERIFY(!cell->state().disabled);
    QVERIFY(cell->state().readOnly);
    QCOMPARE(cell->text(QAccessible::Name), u"Dame, Spalte 2, Zeile 5"_s);
    QCOMPARE(table->cellAt(3, 1)->text(QAccessible::Name), QString());
    QCOMPARE(cell->parent(), board);
    QCOMPARE(board->child(board->indexOfChild(cell)), cell);
    QCOMPARE(cell->rect().center(), form.SG->mapToGlobal(form.SG->cellRect(2, 5).center()));
    QAccessibleTableCellInterface *position = cell->tableCellInterface();
    QVERIFY(position);
    QCOMPARE(position->rowIndex(), 4);
    QCOMPARE(position->columnIndex(), 1);
    const QList<QAccessibleInterface *> columnHeaders = position->columnHeaderCells();
    const QList<QAccessibleInterface *> rowHeaders = position->rowHeaderCells();
    QCOMPARE(columnHeaders.size(), 1);
    QCOMPARE(rowHeaders.size(), 1);
    QCOMPARE(columnHeaders.front()->role(), QAccessible::ColumnHeader);
    QCOMPARE(columnHeaders.front()->text(QAccessible::Name), u"Spalte 2"_s); // not in reserve
    QCOMPARE(table->columnDescription(1), u"Spalte 2"_s);
    QCOMPARE(rowHeaders.front()->role(), QAccessible::RowHeader);
    QCOMPARE(rowHeaders.front()->text(QAccessible::Name), u"5"_s);

    // All 81 grid cells are children, headers first, as in Qt's own tables.
    QCOMPARE(board->childCount(), 81);
    QCOMPARE(board->child(0)->text(QAccessible::Name), QString());
    QCOMPARE(board->child(9)->text(QAccessible::Name), u"1"_s);
    QCOMPARE(board->child(9)->role(), QAccessible::RowHeader);
    QCOMPARE(board->child(10), table->cellAt(0, 0));
}

void AccessibilityTest::theReserveRowNamesItsColumns()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QAccessibleTableInterface *table =
        QAccessible::queryAccessibleInterface(form.SG)->tableInterface();
    QStringList before;
    for (int column = 0; column < 3; ++column)
        before << table->columnDescription(column);
    QCOMPARE(before, QStringList({u"Spalte 1 Dame in Reserve"_s, u"Spalte 2 Dame in Reserve"_s,
                                  u"Spalte 3 Dame in Reserve"_s}));
    // The queen of column 1 is on the board during the first move; column 2's is not yet.
    QStringList during;
    fixture.duringMove(1, [&] {
        for (const int column : {0, 1})
            during << table->cellAt(0, column)
                          ->tableCellInterface()
                          ->columnHeaderCells()
                          .front()
                          ->text(QAccessible::Name);
    });
    QCOMPARE(fixture.pressStart(), 876);
    QCOMPARE(during, QStringList({u"Spalte 1"_s, u"Spalte 2 Dame in Reserve"_s}));
}

void AccessibilityTest::theSearchIsSaidAsItGoes_data()
{
    QTest::addColumn<std::uint32_t>("clockStart");
    QTest::addColumn<int>("moveTime");
    QTest::addColumn<int>("move");
    QTest::addColumn<QString>("said");
    // The tick count is 32 bits of microseconds: half of its range reads as negative, and it
    // wraps to 0 every 71.6 minutes; what is said does not depend on where it stands.
    const QList<std::pair<std::uint32_t, const char *>> clocks{
        {0, ""},
        {0x80000000u - 1'000'000u, ", the clock past its half"},
        {0xFFFFFFFFu - 2'500'000u, ", the clock wrapping"}};
    for (const auto &entry : clocks) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const std::uint32_t start = entry.first;
        const char *const clock = entry.second;
        const auto row = [&](const char *name) {
            const QString rowName = QString::fromLatin1(name) + QLatin1StringView(clock);
            return &(QTest::newRow(qPrintable(rowName)) << start);
        };
        // A phrase goes out at the first move once the one before has been spoken (the first
        // once the reader has echoed the key and said where the focus went), and names that
        // move: at 1000 ms, moves 4 and 8, the first ones past 2.5 s and past 4 s more.
        *row("move 2 at 1000 ms") << 1000 << 2 << QString();
        *row("move 3 at 1000 ms") << 1000 << 3 << QString();
        // The first placement waits until the reader has said where the focus went; the
        // next phrase sums up the conflicts before its placement.
        *row("a free row at 1000 ms") << 1000 << 4 << u"1 auf 1 frei"_s;
        *row("move 7 at 1000 ms") << 1000 << 7 << u"2 Konflikte, Spalte 2 Zeile 3 frei"_s;
        // Move 8's conflict would hold up move 9's free row: it is left out, and counted.
        *row("move 8 at 1000 ms") << 1000 << 8 << u"2 Konflikte, Spalte 2 Zeile 3 frei"_s;
        *row("move 9 at 1000 ms") << 1000 << 9 << u"3 auf 5 frei"_s;
        // Column 6 has no free row after move 23: the search goes back to column 5 at move
        // 24, and says so with its reason.
        *row("the backtrack at 1000 ms") << 1000 << 24 << u"6 gesperrt, zurück zu 5"_s;
        // Faster than it can all be said: the latest that still stands.
        *row("summed up at 100 ms") << 100 << 69 << u"zurück bis 6"_s;
        // No time passes at 0 ms, so nothing is said until the stop.
        *row("move 61 at 0 ms") << 0 << 61 << QString();
    }
}

void AccessibilityTest::theSearchIsSaidAsItGoes()
{
    QFETCH(std::uint32_t, clockStart);
    QFETCH(int, moveTime);
    QFETCH(int, move);
    QFETCH(QString, said);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // The clock moves only with the pauses, so a search at 1000 ms takes no time.
    fixture.useFakeClock(clockStart);
    fixture.setMoveTime(moveTime);
    QString heard = u"(move not reached)"_s;
    fixture.duringMove(move, [&] {
        heard = lastSaid(form);
        Abbruch = true;
    });
    fixture.pressStart();
    QCOMPARE(heard, said);
}

void AccessibilityTest::everyStopIsSaidWithThePlacement_data()
{
    QTest::addColumn<int>("abortAt"); // 0: no abort
    QTest::addColumn<QString>("said");
    QTest::newRow("the first solution") << 0 << FirstSolutionSaid;
    QTest::newRow("an abort in move 1") << 1 << u"Abgebrochen nach 1 Zug, Zeile 1"_s;
    QTest::newRow("an abort in move 2, whose column goes on")
        << 2 << u"Abgebrochen nach 4 Zügen, Zeilen 1 3"_s;
    QTest::newRow("an abort in move 874, too late for the solution") << 874 << FirstSolutionSaid;
}

void AccessibilityTest::everyStopIsSaidWithThePlacement()
{
    QFETCH(int, abortAt);
    QFETCH(QString, said);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    fixture.setMoveTime(1000);
    if (abortAt > 0)
        fixture.clickDuringMove(abortAt, form.AbbruchBtn);
    fixture.pressStart();
    QCOMPARE(lastSaid(form), said);
}

void AccessibilityTest::theBoardSaysThePlacementInWords_data()
{
    QTest::addColumn<int>("move");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("words");
    QTest::newRow("the first move")
        << 1 << u"1"_s << u"Damen in Spalte 1 Zeile 1, in Reserve Spalte 2 bis 8"_s;
    QTest::newRow("a trial with a conflict")
        << 12 << u"13521"_s
        << u"Damen in Spalte 1 Zeile 1, Spalte 2 Zeile 3, Spalte 3 Zeile 5, Spalte 4 Zeile 2, "
           "Spalte 5 Zeile 1, in Reserve Spalte 6 bis 8"_s;
    QTest::newRow("the first solution")
        << 876 << u"15863724"_s
        << u"Damen in Spalte 1 Zeile 1, Spalte 2 Zeile 5, Spalte 3 Zeile 8, Spalte 4 Zeile 6, "
           "Spalte 5 Zeile 3, Spalte 6 Zeile 7, Spalte 7 Zeile 2, Spalte 8 Zeile 4, "
           "in Reserve keine"_s;
}

void AccessibilityTest::theBoardSaysThePlacementInWords()
{
    QFETCH(int, move);
    QFETCH(QString, rows);
    QFETCH(QString, words);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QCOMPARE(read(form.SG, QAccessible::Description),
             u"keine Dame auf dem Brett, in Reserve Spalte 1 bis 8"_s);

    QString said;
    TStellung shown;
    fixture.duringMove(move, [&] {
        said = read(form.SG, QAccessible::Description);
        shown = Stellung;
    });
    QCOMPARE(fixture.pressStart(), 876);
    QCoreApplication::processEvents();

    QCOMPARE(rowsOf(shown), rows);
    QCOMPARE(said, words);
}

void AccessibilityTest::theStatusBarTellsTheState_data()
{
    QTest::addColumn<int>("move"); // 0: before Start, -1: at the stop
    QTest::addColumn<QString>("status");
    // What matters first: the rows by column, the latest move or backtrack, the count.
    QTest::newRow("before Start") << 0 << u"Noch kein Zug"_s;
    QTest::newRow("a free row") << 11 << u"Zeilen 1 3 5 2 frei Zug 11"_s;
    // The queen tried stands on the board, with the queen it attacks.
    QTest::newRow("a trial with a conflict") << 12 << u"Zeilen 1 3 5 2 1 Konflikt mit 1 Zug 12"_s;
    QTest::newRow("the first solution") << -1 << u"Zeilen 1 5 8 6 3 7 2 4 Lösung Zug 876"_s;
}

void AccessibilityTest::theStatusBarTellsTheState()
{
    QFETCH(int, move);
    QFETCH(QString, status);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QString read = u"(move not reached)"_s;
    if (move == 0)
        read = hiddenChildSays(form, QAccessible::StatusBar);
    else if (move > 0)
        fixture.duringMove(move, [&] { read = hiddenChildSays(form, QAccessible::StatusBar); });
    QCOMPARE(fixture.pressStart(), 876);
    if (move < 0)
        read = hiddenChildSays(form, QAccessible::StatusBar);
    QCOMPARE(read, status);
}

void AccessibilityTest::aSolutionSaysWhichOfThe92()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    fixture.pressStart();
    fixture.pressStart();
    QCOMPARE(rowsOf(Stellung), u"16837425"_s);
    QVERIFY2(lastSaid(form).startsWith(u"Lösung 2 von 92 nach "_s), qPrintable(lastSaid(form)));
    // The status bar says it is a solution and where the queens stand; which one, the phrase.
    QCOMPARE(hiddenChildSays(form, QAccessible::StatusBar),
             u"Zeilen 1 6 8 3 7 4 2 5 Lösung Zug 260"_s);
}

void AccessibilityTest::theMoveTimeFieldTellsItsRangeAndWhatItReads_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("within the range") << u"340"_s << 340;
    QTest::newRow("5000, before the focus leaves") << u"5000"_s << 5000;
    QTest::newRow("-20, before the focus leaves") << u"-20"_s << -20;
    QTest::newRow("nothing") << QString() << 0;
}

void AccessibilityTest::theMoveTimeFieldTellsItsRangeAndWhatItReads()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(form.SpinEdit1);
    QAccessibleValueInterface *range = field->valueInterface();
    QVERIFY(range);
    QCOMPARE(range->minimumValue().toInt(), 0);
    QCOMPARE(range->maximumValue().toInt(), 1000);
    QCOMPARE(range->minimumStepSize().toInt(), 20);
    QCOMPARE(range->currentValue().toInt(), 1000);

    form.SpinEdit1->setFocus();
    QTest::keyClick(form.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.SpinEdit1, Qt::Key_Backspace);
    QTest::keyClicks(form.SpinEdit1, typed);
    QVERIFY(form.SpinEdit1->hasFocus());
    QCOMPARE(range->currentValue().toInt(), value);
    // Its text as typed, where a reader reads it and follows the cursor.
    QAccessibleTextInterface *text = field->textInterface();
    QVERIFY(text && field->editableTextInterface());
    QCOMPARE(text->text(0, text->characterCount()), typed);
    QCOMPARE(text->cursorPosition(), typed.size());
}

void AccessibilityTest::aMoveTimeSetByAReaderIsClampedAsATypedOne_data()
{
    QTest::addColumn<QVariant>("set");
    QTest::addColumn<int>("value");
    const double infinity = std::numeric_limits<double>::infinity();
    // The field holds 340 before; a value that is no number leaves it so.
    QTest::newRow("within the range") << QVariant(500.0) << 500;
    QTest::newRow("a fraction, rounded") << QVariant(20.6) << 21;
    QTest::newRow("1e12") << QVariant(1e12) << 1000;
    QTest::newRow("-1e12") << QVariant(-1e12) << 0;
    QTest::newRow("2147483648") << QVariant(2147483648.0) << 1000;
    QTest::newRow("-3e9") << QVariant(-3e9) << 0;
    QTest::newRow("infinity") << QVariant(infinity) << 1000;
    QTest::newRow("minus infinity") << QVariant(-infinity) << 0;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 340;
    QTest::newRow("a whole number") << QVariant(5000) << 1000;
    QTest::newRow("a text that is no number") << QVariant(u"viel"_s) << 340;
}

void AccessibilityTest::aMoveTimeSetByAReaderIsClampedAsATypedOne()
{
    QFETCH(QVariant, set);
    QFETCH(int, value);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    form.SpinEdit1->setValue(340);
    QAccessibleValueInterface *field =
        QAccessible::queryAccessibleInterface(form.SpinEdit1)->valueInterface();
    QVERIFY(field);
    field->setCurrentValue(set);
    QCOMPARE(form.SpinEdit1->value(), value);
    QCOMPARE(form.SpinEdit1->text(), QString::number(value));
    QCOMPARE(field->currentValue().toInt(), value);
}

void AccessibilityTest::aNumberFieldIsReadWholeAtEveryOffset_data()
{
    QTest::addColumn<bool>("counter"); // else the move-time field
    QTest::addColumn<QString>("number");
    // The counter is written at every move, and its line edit takes the number only a moment
    // later: read at once, it is the number shown.
    QTest::newRow("the counter at 89, just written") << true << u"89"_s;
    QTest::newRow("the counter at 1741") << true << u"1741"_s;
    QTest::newRow("the counter at 7") << true << u"7"_s;
    QTest::newRow("the move-time field at 340") << false << u"340"_s;
    QTest::newRow("the move-time field at 0") << false << u"0"_s;
}

void AccessibilityTest::aNumberFieldIsReadWholeAtEveryOffset()
{
    // Orca reads a text field on Tab as the line at its caret, in runs of its attributes: an
    // empty run had it say the counter's first digit ("8" for 89). A word or sentence asked for
    // at the end of a line edit's text never came back, and the program hung.
    QFETCH(bool, counter);
    QFETCH(QString, number);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    if (counter)
        form.ZugNrEdit->setNumber(number.toInt());
    else
        form.SpinEdit1->setText(number);
    QWidget *const field = counter ? static_cast<QWidget *>(form.ZugNrEdit) : form.SpinEdit1;
    QAccessibleTextInterface *const text =
        QAccessible::queryAccessibleInterface(field)->textInterface();
    QVERIFY(text);
    const int size = static_cast<int>(number.size());
    QCOMPARE(text->characterCount(), size);
    QCOMPARE(text->text(0, size), number);
    QVERIFY(text->cursorPosition() >= 0 && text->cursorPosition() <= size);
    const QList<QAccessible::TextBoundaryType> wholes{
        QAccessible::WordBoundary, QAccessible::SentenceBoundary, QAccessible::LineBoundary,
        QAccessible::ParagraphBoundary, QAccessible::NoBoundary};
    int start = -3;
    int end = -3;
    for (int offset = 0; offset <= size; ++offset) {
        const QString at = u" at %1"_s.arg(offset);
        for (const QAccessible::TextBoundaryType boundary : wholes) {
            const QString kind = u"boundary %1"_s.arg(boundary) + at;
            QCOMPARE(text->textAtOffset(offset, boundary, &start, &end) + kind, number + kind);
            QCOMPARE(QList<int>({start, end}), QList<int>({0, size}));
            QCOMPARE(text->textBeforeOffset(offset, boundary, &start, &end) + kind, kind);
            QCOMPARE(text->textAfterOffset(offset, boundary, &start, &end) + kind, kind);
        }
        const QString character = offset < size ? number.mid(offset, 1) : QString();
        QCOMPARE(text->textAtOffset(offset, QAccessible::CharBoundary, &start, &end) + at,
                 character + at);
        QCOMPARE(text->attributes(offset, &start, &end), QString());
        QCOMPARE(QList<int>({start, end}), QList<int>({0, size}));
    }
}

void AccessibilityTest::theProgramIsAWindowNamedAsItsCaption()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), u"Acht-Quorin-Problem"_s);
    QCOMPARE(form.windowTitle(), u"Acht-Quorin-Problem"_s);
    QCOMPARE(form.windowHandle()->title(), u"Acht-Quorin-Problem"_s);
    // The window's children are the scroll area's viewport with the controls, then the status
    // bar that says where the search stands, and inside it the notice through which the search
    // is said: Orca says a notification inside a status bar without its role word. Neither has
    // a place on the screen; the notice, with neither a place nor children, is no part of the
    // status bar's text for Orca, nor of the window's flat review.
    QCOMPARE(window->childCount(), 2);
    QCOMPARE(window->child(0)->object(), form.viewport());
    QCOMPARE(window->indexOfChild(window->child(0)), 0);
    QAccessibleInterface *status = window->child(1);
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QCOMPARE(status->parent(), window);
    QCOMPARE(window->indexOfChild(status), 1);
    QCOMPARE(status->childCount(), 1);
    QAccessibleInterface *notice = status->child(0);
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->parent(), status);
    QCOMPARE(status->indexOfChild(notice), 0);
    QCOMPARE(notice->childCount(), 0);
    QCOMPARE(notice->text(QAccessible::Name), QString());
    for (QAccessibleInterface *hidden : {status, notice}) {
        QVERIFY(hidden->rect().isEmpty());
        QVERIFY(!hidden->state().invisible);
    }

    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QCOMPARE(application->role(), QAccessible::Application);
    QCOMPARE(application->text(QAccessible::Name), u"Acht-Quorin-Problem"_s);
    QCOMPARE(application->text(QAccessible::Description),
             u"Zeigt Zug um Zug, wie eine Suche acht Damen stellt, die einander nicht schlagen"_s);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"Acht-Quorin-Problem"_s);
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(ACHTDAMEN_VERSION));
}

// The program's own application object, as it gives the window its names and accessibility.
void AccessibilityTest::noMoveIsSaidAfterAnAbortIsAskedFor()
{
    // The abort takes effect once the column is done: column 6 tries its eight rows from move
    // 16 on. Speech is free every few moves at 1000 ms, yet nothing about them may go out: the
    // stop's phrase would queue behind it.
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    fixture.setMoveTime(1000);
    PhraseLog phrases(form);
    qsizetype saidBeforeTheAbort = -1;
    fixture.duringMove(16, [&] {
        saidBeforeTheAbort = phrases.said.size();
        form.AbbruchBtn->click();
    });
    QCOMPARE(fixture.pressStart(), 23);
    phrases.note();
    QVERIFY(saidBeforeTheAbort > 0);
    QStringList afterTheAbort;
    for (qsizetype index = saidBeforeTheAbort; index < phrases.said.size(); ++index)
        afterTheAbort << phrases.said.at(index).text;
    // Only the acknowledgement at the key, then the stop.
    QCOMPARE(afterTheAbort, QStringList({u"Abbruch nach Spalte 6"_s,
                                         u"Abgebrochen nach 23 Zügen, Zeilen 1 3 5 2"_s}));
}

void AccessibilityTest::everyPhraseIsSaidInTheSearchsOrder()
{
    // All 92 solutions and on past the last, where the search starts over, at 1000 ms: every
    // kind of phrase the narration has comes up, and the move that completes a solution is
    // never said on its own, since the solution's phrase follows it at once.
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    fixture.setMoveTime(1000);
    PhraseLog phrases(form);
    for (int search = 0; search < 93; ++search) {
        fixture.pressStart();
        phrases.note();
    }

    // Every phrase is made of the narration's items, joined by commas; at 1000 ms and the
    // default rate no backtrack needs to be summed up.
    const QString free = u"(Spalte [1-7] Zeile [1-8]|[1-7] auf [1-8]) frei"_s;
    const QString conflict =
        u"(Spalte [2-8] Zeile [1-8] Konflikt mit Spalte [1-7]|[2-8] auf [1-8] Konflikt mit [1-7])"_s;
    const QString backtrack =
        u"(Spalte [1-8]( und [1-8])* ohne freie Zeile, (zurück zu [1-7]|von vorn)|"
        u"[1-8]( und [1-8])* gesperrt(, (zurück zu [1-7]|von vorn))?)"_s;
    const QString summary = u"(\\d+ Konflikte?|zurück bis [1-7]|von vorn)"_s;
    const QString item = u"(%1|%2|%3|%4)"_s.arg(free, conflict, backtrack, summary);
    const QList<std::pair<const char *, QRegularExpression>> kinds{
        {"a conflict", QRegularExpression(u"^%1$"_s.arg(conflict))},
        {"several backtracks at once", QRegularExpression(u"(Spalte|gesperrt).* und "_s)},
        {"a backtrack", QRegularExpression(u"^(\\d+ Konflikte?, )?%1(, .*)?$"_s.arg(backtrack))},
        {"phrases of the narration's items", QRegularExpression(u"^%1(, %1)*$"_s.arg(item))},
        {"a solution", QRegularExpression(u"^Lösung \\d+ von 92 nach \\d+ Zügen, Zeilen"
                                          u"( [1-8]){8}$"_s)}};
    QMap<QString, int> seen;
    QStringList unknown;
    QStringList solutions;
    for (const PhraseLog::Phrase &phrase : std::as_const(phrases.said)) {
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto &entry) {
            return entry.second.match(phrase.text).hasMatch();
        });
        if (kind == kinds.end())
            unknown << u"move %1: %2"_s.arg(phrase.move).arg(phrase.text);
        else
            ++seen[QString::fromLatin1(kind->first)];
        if (phrase.text.startsWith(u"Lösung"_s))
            solutions << phrase.text.section(u' ', 0, 1);
        else if (phrase.text.contains(u"von vorn"_s))
            solutions << u"von vorn"_s;
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.mid(0, 5).join(u"; "_s)));
    for (const auto &[name, pattern] : kinds)
        QVERIFY2(seen.value(QString::fromLatin1(name)) > 0, name);
    QStringList expected;
    for (int solution = 1; solution <= 92; ++solution)
        expected << u"Lösung %1"_s.arg(solution);
    expected << u"von vorn"_s << u"Lösung 1"_s;
    QCOMPARE(solutions, expected);
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
