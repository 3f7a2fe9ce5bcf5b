// SPDX-License-Identifier: MIT
#include "TSpinEdit.h"

#include "WholeNumber.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>

TSpinEdit::TSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    // Connected first, so that whatever else hears of a change reads the new value.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        parsed.reset();
        currentText = text;
    });
    setValue(0);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TSpinEdit::keepUndoHistoryBounded);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::announceValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::keepCursorAndSelectionInText);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this,
            &TSpinEdit::keepCursorAndSelectionInText);
}

void TSpinEdit::keepCursorAndSelectionInText()
{
    // Qt 6.4's line edit can keep a cursor or a selection from before an undo or a redo that no
    // longer lies within its text: the next character typed then went in after a blank, and a
    // paste replaced a character that nobody had selected.
    QLineEdit *const edit = lineEdit();
    const int length = static_cast<int>(edit->text().size());
    const bool selectionOutside =
        edit->hasSelectedText() && (edit->selectionStart() < 0 || edit->selectionEnd() > length);
    if (length == 0 || selectionOutside)
        edit->deselect();
    if (edit->cursorPosition() > length)
        edit->setCursorPosition(length);
}

void TSpinEdit::keepUndoHistoryBounded()
{
    // Qt's line edit records every character typed, pasted or removed until its text is set
    // anew, so that pasting into a full field over and over grew its memory by a megabyte each
    // time. Past the bound the history begins again, with the latest edit still to undo.
    QLineEdit *const edit = lineEdit();
    if (edit->isRedoAvailable()) // an undo, which records nothing
        return;
    // The line edit tells of an edit before it tells of the new text.
    const QString before = currentText;
    const QString after = edit->text();
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    while (end < shorter - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    const qsizetype removed = before.size() - start - end;
    const qsizetype inserted = after.size() - start - end;
    undoHistoryCharacters += removed + inserted;
    if (undoHistoryCharacters <= UndoHistoryCharacters)
        return;
    undoHistoryCharacters = removed + inserted;

    // Once the line edit has finished the edit: it does not expect its text to change while it
    // tells of one. The text and the rest of the field have seen the edit; only the history
    // changes, unless another edit came first.
    QMetaObject::invokeMethod(
        this,
        [edit, before, after, start, removed, inserted] {
            if (edit->text() != after || edit->isRedoAvailable())
                return;
            const int cursor = edit->cursorPosition();
            const QSignalBlocker quiet(edit);
            edit->setText(before);
            edit->setSelection(static_cast<int>(start), static_cast<int>(removed));
            edit->insert(after.sliced(start, inserted));
            edit->setCursorPosition(cursor);
        },
        Qt::QueuedConnection);
}

void TSpinEdit::announceValue()
{
    // The value is the text, so a screen reader hears of every change to it, typed or stepped.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(this, value());
    QAccessible::updateAccessibility(&changed);
}

int TSpinEdit::value() const
{
    if (!parsed)
        parsed = parseWholeNumberSaturated(lineEdit()->text());
    return parsed->value_or(minimum);
}

void TSpinEdit::setValue(int value)
{
    setText(QString::number(clamped(value)));
}

void TSpinEdit::setText(const QString &text)
{
    // Setting the text clears the line edit's undo history.
    lineEdit()->setText(text);
    undoHistoryCharacters = 0;
}

int TSpinEdit::clamped(std::int64_t value) const
{
    return static_cast<int>(std::clamp<std::int64_t>(value, minimum, std::max(minimum, maximum)));
}

void TSpinEdit::stepBy(int steps)
{
    setValue(clamped(std::int64_t{value()} + std::int64_t{steps} * step));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TSpinEdit::validate(QString &, int &) const
{
    // Typing is filtered key by key; pasted text is taken as it is.
    return QValidator::Acceptable;
}

bool TSpinEdit::isAcceptedCharacter(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' ||
           ch == QLocale().decimalPoint().front();
}

namespace {

// Whether QLineEdit would insert the key's text. It does so with Alt, AltGr (Ctrl+Alt) and Meta
// too, and for formatting, private-use and surrogate characters as well, none of which is
// isPrint(). It holds back a text that starts with a control character (Backspace, Enter) and,
// but for formatting characters, any text with Ctrl or Ctrl+Shift: those are its shortcuts.
bool insertsText(const QKeyEvent &event)
{
    const QString typed = event.text();
    if (typed.isEmpty() || typed.front().category() == QChar::Other_Control)
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool shortcut =
        modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    return !shortcut || typed.front().category() == QChar::Other_Format;
}

} // namespace

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (insertsText(*event) && !std::all_of(typed.begin(), typed.end(), isAcceptedCharacter)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    const int current = value();
    if (current < minimum || current > maximum)
        setValue(current);
}
