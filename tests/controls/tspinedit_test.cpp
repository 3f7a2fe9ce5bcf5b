// SPDX-License-Identifier: MIT
#include "controls/TSpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Drives a TSpinEdit through real key, mouse, input method, clipboard, drop and menu events and
// checks its text, value, cursor and undo history. Before each data row a new window is built with
// the field and a neighbour that holds the focus, because moving the focus away is what turns a
// typed text into a value within the range. Table rows name an action from this enum or carry a
// recorded key list, which is replayed on the field. Steps of 20 and the range 0 to 1000 underlie
// most of the expected numbers.
enum class Action {
    None,
    Up,
    Down,
    UpperArrowButton,
    LowerArrowButton,
    Type,
    Compose, // each character committed by an input method, as a dead key gives it, no key event
    Paste,
    Empty
};

// A step of a key sequence: puts a text on the clipboard and pastes it with Ctrl+V.
class PasteEvent : public QTestEvent
{
public:
    explicit PasteEvent(QString text) : text(std::move(text)) {}

    // The clipboard is filled when the step is replayed, not when the list is built, so that
    // several pastes in one list each bring their own text.
    void simulate(QWidget *widget) override
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    }
    // A QTestEventList copies itself by cloning its events, and the lists are copied into the data
    // rows, so a clone must carry the text along. The caller owns it.
    QTestEvent *clone() const override { return new PasteEvent(text); }

private:
    QString text;
};

// Builds a key sequence step by step, pastes included.
class Keys
{
public:
    // Returns the object itself so that steps can be chained.
    Keys &paste(const QString &text)
    {
        // The list owns its events and deletes them.
        events.append(new PasteEvent(text));
        return *this;
    }
    Keys &key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        events.addKeyClick(key, modifiers);
        return *this;
    }
    Keys &undo() { return key(Qt::Key_Z, Qt::ControlModifier); }
    Keys &redo() { return key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    // Hands out a copy of the steps. The data rows still convert explicitly, since a row stores
    // the type it is given and the column expects a QTestEventList, not a Keys.
    operator QTestEventList() const { return events; }

private:
    QTestEventList events;
};

} // namespace

// Makes the enum usable as a column type for test data. It has to stand outside any namespace,
// because it specialises a template of Qt's.
Q_DECLARE_METATYPE(Action)

class TSpinEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before and cleanup after every data row, so no text, focus or undo history
    // passes from one row to the next.
    void init();
    void cleanup();
    void stepsTypesAndClampsOnLeaving_data();
    void stepsTypesAndClampsOnLeaving();
    void typingTakesOnlyDigitsAndALeadingSign_data();
    void typingTakesOnlyDigitsAndALeadingSign();
    void holdingAnArrowButtonRepeats();
    void enteringByTabSelectsTheWholeText();
    void undoAndRedoLeaveTheCursorInTheTextAndNothingSelected_data();
    void undoAndRedoLeaveTheCursorInTheTextAndNothingSelected();
    void pastesKeepTheUndoHistoryBounded_data();
    void pastesKeepTheUndoHistoryBounded();
    void aDropBringsNoTextIn();
    void itsMenuOpensWithoutALoopOfItsOwn();
    void aReaderHearsTheRange();

private:
    QPoint arrowButtonCentre(QStyle::SubControl button) const;

    // Owns the two widgets below through Qt's parent-child tree. After cleanup their pointers
    // dangle until the next init sets them again.
    std::unique_ptr<QWidget> window;
    TSpinEdit *field = nullptr;
    QLineEdit *neighbour = nullptr;
};

void TSpinEditTest::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    neighbour = new QLineEdit;
    field = new TSpinEdit;
    field->setIncrement(20);
    field->setMaxValue(1000);
    field->setMinValue(0);
    layout->addWidget(neighbour);
    layout->addWidget(field);
    window->show();
    // Only an active window gives its widgets the focus, on which nearly every test here depends.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Starts with the field unfocused, so that clicking it, tabbing into it or dropping on it
    // begins from outside.
    neighbour->setFocus();
}

void TSpinEditTest::cleanup()
{
    window.reset();
}

// Asks the style where it draws the button, in the field's own coordinates, instead of assuming a
// place that changes with the style. The option is filled by hand because the spin box's own
// method for it is protected.
QPoint TSpinEditTest::arrowButtonCentre(QStyle::SubControl button) const
{
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return field->style()->subControlRect(QStyle::CC_SpinBox, &option, button, field).center();
}

void TSpinEditTest::stepsTypesAndClampsOnLeaving_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("input");
    // Text and value are checked while the field still has the focus, afterLeaving once the
    // neighbour has taken it. In between, a text outside the range may stand.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("afterLeaving");

    QTest::newRow("1000 up") << u"1000"_s << Action::Up << QString() << u"1000"_s << 1000
                             << u"1000"_s;
    QTest::newRow("0 down") << u"0"_s << Action::Down << QString() << u"0"_s << 0 << u"0"_s;
    // 990 + 20 would be 1010; the step stops at the upper end instead of being refused.
    QTest::newRow("990 up") << u"990"_s << Action::Up << QString() << u"1000"_s << 1000
                            << u"1000"_s;
    QTest::newRow("10 down") << u"10"_s << Action::Down << QString() << u"0"_s << 0 << u"0"_s;
    // An empty field counts as 0, so one step up gives 20.
    QTest::newRow("empty up") << QString() << Action::Up << QString() << u"20"_s << 20 << u"20"_s;
    QTest::newRow("upper arrow button")
        << u"500"_s << Action::UpperArrowButton << QString() << u"520"_s << 520 << u"520"_s;
    QTest::newRow("lower arrow button")
        << u"500"_s << Action::LowerArrowButton << QString() << u"480"_s << 480 << u"480"_s;
    QTest::newRow("a letter is refused")
        << u"100"_s << Action::Type << u"a"_s << u"100"_s << 100 << u"100"_s;
    // The 0 typed behind 500 makes 5000. It stands and is also the value until the focus leaves,
    // which cuts both to 1000.
    QTest::newRow("5000 until leaving")
        << u"500"_s << Action::Type << u"0"_s << u"5000"_s << 5000 << u"1000"_s;
    QTest::newRow("-20 until leaving")
        << u""_s << Action::Type << u"-20"_s << u"-20"_s << -20 << u"0"_s;
    // Typing makes a whole number: a decimal separator, a second sign or one behind a digit
    // would read as 0 while the field showed a number.
    QTest::newRow("999.9 typed: no decimal separator")
        << u""_s << Action::Type << u"999.9"_s << u"9999"_s << 9999 << u"1000"_s;
    QTest::newRow("+-5 typed: one sign")
        << u""_s << Action::Type << u"+-5"_s << u"+5"_s << 5 << u"5"_s;
    QTest::newRow("5- typed: the sign in front only")
        << u""_s << Action::Type << u"5-"_s << u"5"_s << 5 << u"5"_s;
    // The superscript counts as a digit character in Unicode but is not one of 0 to 9, so only the
    // 5 and the 0 get in.
    QTest::newRow("5, superscript 1, 0 from a dead key")
        << u""_s << Action::Compose << u"5\u00b90"_s << u"50"_s << 50 << u"50"_s;
    QTest::newRow("a sign from an input method")
        << u""_s << Action::Compose << u"-20"_s << u"-20"_s << -20 << u"0"_s;
    // Leaving shows the value the search uses, whatever the text was.
    QTest::newRow("an emptied field shows 0 on leaving")
        << u"1000"_s << Action::Empty << QString() << QString() << 0 << u"0"_s;
    // Pasted text comes in whole, unlike typed text. It is no number, so it reads as 0 and is
    // replaced by 0 on leaving.
    QTest::newRow("pasting is not filtered")
        << u""_s << Action::Paste << u"12ab"_s << u"12ab"_s << 0 << u"0"_s;
    QTest::newRow("999.9 pasted") << u""_s << Action::Paste << u"999.9"_s << u"999.9"_s << 0
                                  << u"0"_s;
    QTest::newRow("a blank and 500 pasted")
        << u""_s << Action::Paste << u" 500"_s << u" 500"_s << 0 << u"0"_s;
    QTest::newRow("Arabic-Indic 500 pasted") << u""_s << Action::Paste << u"\u0665\u0660\u0660"_s
                                             << u"\u0665\u0660\u0660"_s << 0 << u"0"_s;
    // The mark is invisible, so the field appears to show 1000 while it reads as 0; leaving makes
    // the two agree.
    QTest::newRow("1000 behind a right-to-left mark pasted")
        << u""_s << Action::Paste << u"\u200f1000"_s << u"\u200f1000"_s << 0 << u"0"_s;
    // A leading plus sign or zero still reads as a number, and leaving rewrites it in plain form.
    QTest::newRow("+500 pasted") << u""_s << Action::Paste << u"+500"_s << u"+500"_s << 500
                                 << u"500"_s;
    QTest::newRow("0500 pasted") << u""_s << Action::Paste << u"0500"_s << u"0500"_s << 500
                                 << u"500"_s;
    // Beyond the 32-bit range a whole number reads as the range's nearest end.
    QTest::newRow("2147483647") << u"2147483647"_s << Action::None << QString() << u"2147483647"_s
                                << 2147483647 << u"1000"_s;
    QTest::newRow("2147483648, one beyond 32 bits") << u"2147483648"_s << Action::None << QString()
                                                    << u"2147483648"_s << 2147483647 << u"1000"_s;
    QTest::newRow("twenty nines") << u"99999999999999999999"_s << Action::None << QString()
                                  << u"99999999999999999999"_s << 2147483647 << u"1000"_s;
    QTest::newRow("-2147483649, one below 32 bits") << u"-2147483649"_s << Action::None << QString()
                                                    << u"-2147483649"_s << int(INT32_MIN) << u"0"_s;
    const QString tenThousandDigits = QString(10'000, u'9');
    QTest::newRow("a pasted number of 10,000 digits")
        << QString() << Action::Paste << tenThousandDigits << tenThousandDigits << 2147483647
        << u"1000"_s;
    // The text reads as 2147483647, to which 20 cannot be added within an int. The step must end
    // at 1000 all the same.
    QTest::newRow("10,000 digits up")
        << tenThousandDigits << Action::Up << QString() << u"1000"_s << 1000 << u"1000"_s;
    // The nearest end of the range is given only for whole numbers; one letter makes the whole
    // text read as 0.
    QTest::newRow("beyond 32 bits with a letter is no number")
        << u"99999999999x"_s << Action::None << QString() << u"99999999999x"_s << 0 << u"0"_s;
}

void TSpinEditTest::stepsTypesAndClampsOnLeaving()
{
    QFETCH(QString, before);
    QFETCH(Action, action);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, afterLeaving);
    field->setText(before);
    // Read once before the action, as the search reads at every move: the action's text must
    // be read anew.
    field->value();
    // For the arrow buttons the focus stays with the neighbour, so that the click itself has to
    // bring it, as checked after it.
    if (action != Action::UpperArrowButton && action != Action::LowerArrowButton)
        field->setFocus(Qt::OtherFocusReason);

    switch (action) {
    case Action::None:
        break;
    case Action::Up:
        QTest::keyClick(field, Qt::Key_Up);
        break;
    case Action::Down:
        QTest::keyClick(field, Qt::Key_Down);
        break;
    case Action::UpperArrowButton:
    case Action::LowerArrowButton: {
        const auto button =
            action == Action::UpperArrowButton ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
        QTest::mouseClick(field, Qt::LeftButton, {}, arrowButtonCentre(button));
        QVERIFY(field->hasFocus());
        break;
    }
    case Action::Type:
        // Puts the cursor behind the existing text, so that the input is appended: 500 and then 0
        // give 5000.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, input);
        break;
    case Action::Compose:
        QTest::keyClick(field, Qt::Key_End);
        // One event per character, so that each is accepted or dropped by itself, as with typed
        // keys.
        for (const QChar ch : input) {
            QInputMethodEvent composed;
            composed.setCommitString(ch);
            QApplication::sendEvent(field, &composed);
        }
        break;
    case Action::Paste:
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Action::Empty:
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        break;
    }
    QCOMPARE(field->text(), text);
    QCOMPARE(field->value(), value);

    // Takes the focus away, which is what brings the text into the range.
    neighbour->setFocus(Qt::TabFocusReason);
    QCOMPARE(field->value(), afterLeaving.isEmpty() ? 0 : afterLeaving.toInt());
    QCOMPARE(field->text(), afterLeaving);
}

void TSpinEditTest::typingTakesOnlyDigitsAndALeadingSign_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    const Qt::KeyboardModifiers none;
    QTest::newRow("a digit") << Qt::Key_5 << none << u"5"_s << u"125"_s;
    QTest::newRow("a digit from the keypad")
        << Qt::Key_5 << Qt::KeyboardModifiers(Qt::KeypadModifier) << u"5"_s << u"125"_s;
    // AltGr can arrive as Ctrl and Alt together, so these modifiers alone must not keep a digit
    // out.
    QTest::newRow("a digit with AltGr")
        << Qt::Key_5 << (Qt::ControlModifier | Qt::AltModifier) << u"5"_s << u"125"_s;
    QTest::newRow("a letter with Alt")
        << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier) << u"a"_s << u"12"_s;
    QTest::newRow("AltGr+Q, an at sign on a German keyboard")
        << Qt::Key_Q << (Qt::ControlModifier | Qt::AltModifier) << u"@"_s << u"12"_s;
    QTest::newRow("a zero-width space") << Qt::Key_unknown << none << u"\u200b"_s << u"12"_s;
    // Even with Ctrl held the event carries a text, and this one would leave an invisible
    // character in the field.
    QTest::newRow("a zero-width joiner with Ctrl")
        << Qt::Key_unknown << Qt::KeyboardModifiers(Qt::ControlModifier) << u"\u200d"_s << u"12"_s;
    QTest::newRow("a private-use character") << Qt::Key_unknown << none << u"\ue000"_s << u"12"_s;
    // Beyond 16 bits the character comes as a surrogate pair in one event, and neither half may
    // get in.
    QTest::newRow("an emoji, two code units")
        << Qt::Key_unknown << none << u"\U0001F600"_s << u"12"_s;
}

void TSpinEditTest::typingTakesOnlyDigitsAndALeadingSign()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    // Every row starts with 12 and the cursor behind it: an accepted 5 gives 125, a refused
    // character leaves 12.
    field->setText(u"12"_s);
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_End);

    // QTest's own key clicks carry Latin-1 text only.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
    QApplication::sendEvent(field, &release);
    QCOMPARE(field->text(), text);
}

void TSpinEditTest::holdingAnArrowButtonRepeats()
{
    field->setText(u"0"_s);
    const QPoint up = arrowButtonCentre(QStyle::SC_SpinBoxUp);
    QTest::mousePress(field, Qt::LeftButton, {}, up);
    // One press alone gives 20, so reaching 60 takes at least two repeats. The macro keeps the
    // event loop running meanwhile, without which the repeat timer would not fire.
    QTRY_VERIFY(field->value() >= 60);
    QTest::mouseRelease(field, Qt::LeftButton, {}, up);
    // Whatever number of repeats came through, only whole steps may have been added.
    QCOMPARE(field->value() % 20, 0);
}

void TSpinEditTest::enteringByTabSelectsTheWholeText()
{
    field->setText(u"1000"_s);
    QTest::keyClick(neighbour, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    // Replaces the 1000 only if the Tab key selected it all; otherwise the old digits would remain
    // beside the 40.
    QTest::keyClicks(field, u"40"_s);
    QCOMPARE(field->text(), u"40"_s);
}

void TSpinEditTest::undoAndRedoLeaveTheCursorInTheTextAndNothingSelected_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");

    // Two pastes undone and one redone once left the line edit's cursor past the end of its
    // text, and the next digit typed went in after a blank.
    const Keys twoPastesUndoneOneRedone = Keys().paste(u"7"_s).paste(u"8"_s).undo().undo().redo();
    // 1000 grows to 10007 and 100078, two undos lead back to 1000, and the redo brings the 7
    // again.
    QTest::newRow("two pastes undone, one redone")
        << u"1000"_s << QTestEventList(twoPastesUndoneOneRedone) << u"10007"_s;
    QTest::newRow("then a digit") << u"1000"_s
                                  << QTestEventList(Keys(twoPastesUndoneOneRedone).key(Qt::Key_5))
                                  << u"100075"_s;
    // Emptied, undone and redone, the field once kept the undone text's selection: the next
    // paste came out selected, and the one after replaced it.
    const Keys emptied = Keys().key(Qt::Key_Backspace, Qt::ControlModifier);
    // Ctrl+Backspace deletes the word before the cursor, here the single 0.
    QTest::newRow("emptied") << u"0"_s << QTestEventList(emptied) << QString();
    const Keys emptiedUndoneRedone = Keys(emptied).undo().redo();
    QTest::newRow("emptied, undone and redone")
        << u"0"_s << QTestEventList(emptiedUndoneRedone) << QString();
    // If the pasted 5 came out selected, the 6 would replace it and leave "6" instead of "56".
    QTest::newRow("then two pastes")
        << u"0"_s << QTestEventList(Keys(emptiedUndoneRedone).paste(u"5"_s).paste(u"6"_s))
        << u"56"_s;
}

void TSpinEditTest::undoAndRedoLeaveTheCursorInTheTextAndNothingSelected()
{
    QFETCH(QString, before);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    field->setFocus();
    field->setText(before);
    QCOMPARE(field->text(), before);
    // The spin box keeps its text in a child line edit, and only there can the cursor be set and
    // read.
    auto *const edit = field->findChild<QLineEdit *>();
    edit->setCursorPosition(static_cast<int>(before.size()));

    keys.simulate(field);

    QCOMPARE(field->text(), text);
    QVERIFY2(edit->cursorPosition() <= field->text().size(),
             qPrintable(u"cursor at %1"_s.arg(edit->cursorPosition())));
}

void TSpinEditTest::pastesKeepTheUndoHistoryBounded_data()
{
    QTest::addColumn<bool>("identical");
    // Keys queued up come one after another with nothing else handled between them.
    QTest::addColumn<bool>("burst");
    QTest::newRow("two texts in turn") << false << false;
    // The same text pasted over itself changes nothing to be seen, and was not counted.
    QTest::newRow("one text again and again") << true << false;
    QTest::newRow("two texts in turn, in a burst") << false << true;
    QTest::newRow("one text again and again, in a burst") << true << true;
}

void TSpinEditTest::pastesKeepTheUndoHistoryBounded()
{
    QFETCH(bool, identical);
    QFETCH(bool, burst);
    // The line edit keeps a record for every character pasted or replaced; pasted over and over,
    // a full field once grew the history by about a megabyte each time, for good.
    field->setFocus();
    auto *const edit = field->findChild<QLineEdit *>();
    // As long as the line edit allows, so that every paste replaces a full field.
    const QString ones(edit->maxLength(), u'1');
    const QString twos(edit->maxLength(), identical ? u'1' : u'2');
    for (int paste = 0; paste < 20; ++paste) {
        // Even rounds paste the ones, odd rounds the other text. The last round is number 19, so
        // the field ends with the second text and one undo leads to the first.
        QGuiApplication::clipboard()->setText(paste % 2 == 0 ? ones : twos);
        // Selects everything, since a full field would have no room for a further paste.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        if (!burst)
            QCoreApplication::processEvents(); // as between two keys in use
    }
    QCOMPARE(field->text(), twos);
    QCOMPARE(edit->cursorPosition(), edit->maxLength());

    // The last paste is undone and redone as ever; undo reaches no further than the one before.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), ones);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), twos);
    int steps = 0;
    // Counts the undo steps left. The limit of 20 ends the loop even if the history never runs
    // out.
    for (; edit->isUndoAvailable() && steps < 20; ++steps)
        edit->undo();
    // Two steps are enough for the last paste and the one before it; without a bound the history
    // would reach back through all 20.
    QVERIFY2(steps <= 2, qPrintable(u"undo went back %1 pastes"_s.arg(steps)));

    // Typing goes on as usual after it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, u"40"_s);
    QCOMPARE(field->text(), u"40"_s);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(field->text() != u"40"_s);
}

void TSpinEditTest::aDropBringsNoTextIn()
{
    // A spin box takes no drops: dropped while the focus is elsewhere, a text would never see
    // the focus leave and be shown as read.
    field->setText(u"1000"_s);
    QVERIFY(!field->hasFocus());
    auto *const edit = field->findChild<QLineEdit *>();
    // The events below only point to this data, so it has to outlive them.
    QMimeData dragged;
    dragged.setText(u" 500"_s);
    const QPoint at = edit->rect().center();
    // Enter, move and drop go straight to the line edit in the order of a real drag, without a
    // pointer or a source window.
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &drop);
    QCoreApplication::processEvents();
    QCOMPARE(field->text(), u"1000"_s);
}

void TSpinEditTest::itsMenuOpensWithoutALoopOfItsOwn()
{
    // A menu run in a loop of its own returns only when it closes: this closes it after a
    // while, so that the test fails rather than hangs.
    bool closedByTest = false;
    // Declared after the flag its handler writes to, so the timer is destroyed first and cannot
    // reach a flag that is gone.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, [&closedByTest] {
        if (QWidget *const popup = QApplication::activePopupWidget()) {
            closedByTest = true;
            popup->close();
        }
    });
    closer.start(3000);
    field->setFocus();
    field->setText(u"500"_s);
    const QPoint centre = field->rect().center();
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, centre, field->mapToGlobal(centre));
    QApplication::sendEvent(field, &opened);
    // The timer can only have fired by now if sending the event ran an event loop for those three
    // seconds.
    QVERIFY2(!closedByTest, "the menu ran until it was closed");
    auto *const menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);

    // Its steps still step, and the menu only borrows the focus: the text stays as typed.
    field->findChild<QLineEdit *>()->setText(u"0500"_s);
    const QList<QAction *> actions = menu->actions();
    QVERIFY(actions.size() >= 2);
    // The last two entries are step up and step down, so counting from the end does not depend on
    // the editing entries before them.
    actions.at(actions.size() - 2)->trigger(); // step up
    // The 0500 put in while the menu was open reads as 500, and one step of 20 follows.
    QCOMPARE(field->text(), u"520"_s);
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(field->hasFocus());
}

void TSpinEditTest::aReaderHearsTheRange()
{
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(accessible->text(QAccessible::Description), u"0 bis 1000"_s);
    // The same interface object is asked again, so the description has to follow the range and not
    // keep its first wording.
    field->setMaxValue(500);
    QCOMPARE(accessible->text(QAccessible::Description), u"0 bis 500"_s);
}

QTEST_MAIN(TSpinEditTest)
#include "tspinedit_test.moc"
