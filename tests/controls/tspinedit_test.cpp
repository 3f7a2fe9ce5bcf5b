// SPDX-License-Identifier: MIT
#include "controls/TSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum class Action { None, Up, Down, UpperArrowButton, LowerArrowButton, Type, Paste, Empty };

} // namespace

Q_DECLARE_METATYPE(Action)

class TSpinEditTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stepsTypesAndClampsOnLeaving_data();
    void stepsTypesAndClampsOnLeaving();
    void typingTakesOnlyDigitsSignsAndTheSeparator_data();
    void typingTakesOnlyDigitsSignsAndTheSeparator();
    void holdingAnArrowButtonRepeats();
    void enteringByTabSelectsTheWholeText();
    void undoAndRedoKeepTheCursorInTheText();
    void undoAndRedoLeaveNoSelectionBehind();
    void pastesKeepTheUndoHistoryBounded();

private:
    QPoint arrowButtonCentre(QStyle::SubControl button) const;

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
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    neighbour->setFocus();
}

void TSpinEditTest::cleanup()
{
    window.reset();
}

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
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("afterLeaving");

    QTest::newRow("1000 up") << u"1000"_s << Action::Up << QString() << u"1000"_s << 1000
                             << u"1000"_s;
    QTest::newRow("0 down") << u"0"_s << Action::Down << QString() << u"0"_s << 0 << u"0"_s;
    QTest::newRow("990 up") << u"990"_s << Action::Up << QString() << u"1000"_s << 1000
                            << u"1000"_s;
    QTest::newRow("10 down") << u"10"_s << Action::Down << QString() << u"0"_s << 0 << u"0"_s;
    QTest::newRow("empty up") << QString() << Action::Up << QString() << u"20"_s << 20 << u"20"_s;
    QTest::newRow("upper arrow button")
        << u"500"_s << Action::UpperArrowButton << QString() << u"520"_s << 520 << u"520"_s;
    QTest::newRow("lower arrow button")
        << u"500"_s << Action::LowerArrowButton << QString() << u"480"_s << 480 << u"480"_s;
    QTest::newRow("a letter is refused")
        << u"100"_s << Action::Type << u"a"_s << u"100"_s << 100 << u"100"_s;
    QTest::newRow("5000 until leaving")
        << u"500"_s << Action::Type << u"0"_s << u"5000"_s << 5000 << u"1000"_s;
    QTest::newRow("-20 until leaving")
        << u""_s << Action::Type << u"-20"_s << u"-20"_s << -20 << u"0"_s;
    QTest::newRow("signs and a decimal separator")
        << u""_s << Action::Type << u"+1.5"_s << u"+1.5"_s << 0 << u"+1.5"_s;
    QTest::newRow("an emptied field stays empty")
        << u"1000"_s << Action::Empty << QString() << QString() << 0 << QString();
    QTest::newRow("pasting is not filtered")
        << u""_s << Action::Paste << u"12ab"_s << u"12ab"_s << 0 << u"12ab"_s;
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
    QTest::newRow("10,000 digits up")
        << tenThousandDigits << Action::Up << QString() << u"1000"_s << 1000 << u"1000"_s;
    QTest::newRow("beyond 32 bits with a letter is no number")
        << u"99999999999x"_s << Action::None << QString() << u"99999999999x"_s << 0
        << u"99999999999x"_s;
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
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, input);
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

    neighbour->setFocus(Qt::TabFocusReason);
    QCOMPARE(field->text(), afterLeaving);
}

void TSpinEditTest::typingTakesOnlyDigitsSignsAndTheSeparator_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    const Qt::KeyboardModifiers none;
    QTest::newRow("a digit") << Qt::Key_5 << none << u"5"_s << u"125"_s;
    QTest::newRow("a digit from the keypad")
        << Qt::Key_5 << Qt::KeyboardModifiers(Qt::KeypadModifier) << u"5"_s << u"125"_s;
    QTest::newRow("a digit with AltGr")
        << Qt::Key_5 << (Qt::ControlModifier | Qt::AltModifier) << u"5"_s << u"125"_s;
    QTest::newRow("a letter with Alt")
        << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier) << u"a"_s << u"12"_s;
    QTest::newRow("AltGr+Q, an at sign on a German keyboard")
        << Qt::Key_Q << (Qt::ControlModifier | Qt::AltModifier) << u"@"_s << u"12"_s;
    QTest::newRow("a zero-width space") << Qt::Key_unknown << none << u"\u200b"_s << u"12"_s;
    QTest::newRow("a zero-width joiner with Ctrl")
        << Qt::Key_unknown << Qt::KeyboardModifiers(Qt::ControlModifier) << u"\u200d"_s << u"12"_s;
    QTest::newRow("a private-use character") << Qt::Key_unknown << none << u"\ue000"_s << u"12"_s;
    QTest::newRow("an emoji, two code units")
        << Qt::Key_unknown << none << u"\U0001F600"_s << u"12"_s;
}

void TSpinEditTest::typingTakesOnlyDigitsSignsAndTheSeparator()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    QFETCH(QString, text);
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
    QTRY_VERIFY(field->value() >= 60);
    QTest::mouseRelease(field, Qt::LeftButton, {}, up);
    QCOMPARE(field->value() % 20, 0);
}

void TSpinEditTest::enteringByTabSelectsTheWholeText()
{
    field->setText(u"1000"_s);
    QTest::keyClick(neighbour, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, u"40"_s);
    QCOMPARE(field->text(), u"40"_s);
}

void TSpinEditTest::undoAndRedoKeepTheCursorInTheText()
{
    // Two pastes undone and one redone once left the line edit's cursor past the end of its
    // text, and the next digit typed went in after a blank.
    field->setText(u"1000"_s);
    field->setFocus();
    auto *const edit = field->findChild<QLineEdit *>();
    edit->setCursorPosition(4);
    for (const QString &pasted : {u"7"_s, u"8"_s}) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), u"10007"_s);
    QVERIFY2(edit->cursorPosition() <= field->text().size(),
             qPrintable(u"cursor at %1"_s.arg(edit->cursorPosition())));
    QTest::keyClick(field, Qt::Key_5);
    QCOMPARE(field->text(), u"100075"_s);
}

void TSpinEditTest::undoAndRedoLeaveNoSelectionBehind()
{
    // Emptied, undone and redone, the field once kept the undone text's selection: the next
    // paste came out selected, and the one after replaced it.
    field->setFocus();
    field->stepBy(-50);
    QCOMPARE(field->text(), u"0"_s);
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QString());
    for (const QString &pasted : {u"5"_s, u"6"_s}) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(field->text(), u"56"_s);
}

void TSpinEditTest::pastesKeepTheUndoHistoryBounded()
{
    // The line edit keeps a record for every character pasted or replaced; pasted over and over,
    // a full field once grew the history by about a megabyte each time, for good.
    field->setFocus();
    auto *const edit = field->findChild<QLineEdit *>();
    const QString ones(edit->maxLength(), u'1');
    const QString twos(edit->maxLength(), u'2');
    for (int paste = 0; paste < 20; ++paste) {
        QGuiApplication::clipboard()->setText(paste % 2 == 0 ? ones : twos);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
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
    for (; edit->isUndoAvailable() && steps < 20; ++steps)
        edit->undo();
    QVERIFY2(steps <= 2, qPrintable(u"undo went back %1 pastes"_s.arg(steps)));

    // Typing goes on as usual after it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, u"40"_s);
    QCOMPARE(field->text(), u"40"_s);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(field->text() != u"40"_s);
}

QTEST_MAIN(TSpinEditTest)
#include "tspinedit_test.moc"
