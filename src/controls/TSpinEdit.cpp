// SPDX-License-Identifier: MIT
#include "TSpinEdit.h"

#include "WholeNumber.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

TSpinEdit::TSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    // Connected first, so that whatever else hears of a change reads the new value.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        parsed.upToDate = false;
        currentText = text;
    });
    setValue(0);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TSpinEdit::keepUndoHistoryBounded);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::announceValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::keepCursorAndSelectionInText);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this,
            &TSpinEdit::keepCursorAndSelectionInText);
    // The line edit tells of an edit before it tells of the selection the edit replaced.
    connect(lineEdit(), &QLineEdit::selectionChanged, this,
            [this] { selectedBeforeEdit = lineEdit()->selectedText().size(); });
    lineEdit()->installEventFilter(this);
    describeRange();
}

void TSpinEdit::setMinValue(int value)
{
    minimum = value;
    describeRange();
}

void TSpinEdit::setMaxValue(int value)
{
    maximum = value;
    describeRange();
}

void TSpinEdit::describeRange()
{
    // A screen reader says the description after the value: the range is heard with it.
    setAccessibleDescription(u"%1 bis %2"_s.arg(minimum).arg(maximum));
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
    // The line edit records every character it removes and inserts, also where the new text
    // equals the old: a selection pasted over with the same text changes nothing to be seen
    // and records twice its length. At least the replaced characters went and came back.
    const qsizetype replaced =
        std::max({removed, selectedBeforeEdit, std::exchange(replacedByInputMethod, 0)});
    const qsizetype recorded = replaced + (after.size() - before.size() + replaced);
    undoHistoryCharacters += recorded;
    if (undoHistoryCharacters <= UndoHistoryCharacters)
        return;
    // The history begins again with the latest edit as seen: what the line edit records of it.
    undoHistoryCharacters = removed + inserted;
    historyToBeginWith = LatestEdit{before, after, start, removed, inserted};
    // Once the line edit has finished the edit: it does not expect its text to change while it
    // tells of one. A key's edit is finished when the key has been handled (keyPressEvent);
    // any other (a menu's paste, a drop) when the program next processes its messages.
    QMetaObject::invokeMethod(this, &TSpinEdit::beginUndoHistoryAgainIfDue, Qt::QueuedConnection);
}

void TSpinEdit::beginUndoHistoryAgainIfDue()
{
    // The text and the rest of the field have seen the edit; only the history changes, unless
    // another edit came first.
    const std::optional<LatestEdit> latest = std::exchange(historyToBeginWith, std::nullopt);
    QLineEdit *const edit = lineEdit();
    if (!latest || edit->text() != latest->after || edit->isRedoAvailable())
        return;
    const int cursor = edit->cursorPosition();
    const QSignalBlocker quiet(edit);
    edit->setText(latest->before);
    edit->setSelection(static_cast<int>(latest->start), static_cast<int>(latest->removed));
    edit->insert(latest->after.sliced(latest->start, latest->inserted));
    edit->setCursorPosition(cursor);
    selectedBeforeEdit = 0;
}

void TSpinEdit::pasteFrom(QClipboard::Mode mode)
{
    // Qt 6.4's line edit, given more than it has room for, copies the part it keeps once for
    // every character it keeps: a paste into the full field took 75 ms, and queued up behind
    // one another, pastes held the program for a minute. It is given what it keeps; a text
    // that fits goes the line edit's own way, which makes the paste a step of its own to undo.
    QLineEdit *const edit = lineEdit();
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const qsizetype room = edit->maxLength() - (edit->text().size() - edit->selectedText().size());
    if (pasted.size() <= room && mode == QClipboard::Clipboard) {
        edit->paste();
        return;
    }
    if (pasted.isEmpty() && !edit->hasSelectedText())
        return;
    edit->insert(pasted.first(std::clamp<qsizetype>(room, 0, pasted.size())));
}

bool TSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The middle button pastes X's selection into the line edit, where the press put the
    // cursor, as the line edit does.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const auto *const release = static_cast<const QMouseEvent *>(event);
        if (release->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !lineEdit()->isReadOnly() &&
            lineEdit()->rect().contains(release->position().toPoint())) {
            lineEdit()->deselect();
            pasteFrom(QClipboard::Selection);
            beginUndoHistoryAgainIfDue();
            return true;
        }
    }
    return QAbstractSpinBox::eventFilter(watched, event);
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
    if (!parsed.upToDate)
        parsed = {true, controls::parseWholeNumberSaturated(lineEdit()->text())};
    return parsed.number.value_or(minimum);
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
    // A step that changes nothing (up at the maximum) leaves the text alone: written anew, it
    // would reach a screen reader as removed and inserted again.
    const QString stepped =
        QString::number(clamped(std::int64_t{value()} + std::int64_t{steps} * step));
    if (stepped != lineEdit()->text())
        setText(stepped);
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

namespace {

bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool isSign(QChar ch)
{
    return ch == u'+' || ch == u'-';
}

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

bool TSpinEdit::takesTyped(qsizetype at, qsizetype replaced, QStringView typed) const
{
    // Typing makes a whole number: digits anywhere, and one sign in front of them. A decimal
    // separator, a second sign or a sign behind a digit would give a text that reads as
    // MinValue, unlike what it shows.
    const QString text = lineEdit()->text();
    if (!typed.isEmpty() && isSign(typed.front())) {
        const QStringView behind = QStringView(text).sliced(std::min(at + replaced, text.size()));
        if (at != 0 || (!behind.isEmpty() && isSign(behind.front())))
            return false;
        typed = typed.sliced(1);
    }
    return std::all_of(typed.begin(), typed.end(), isDigit);
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    // Stepped here rather than by QAbstractSpinBox, which tells a screen reader of a value after
    // every step key, changed or not, beside the field's own telling of a change: a held key sent
    // two value events a step.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const auto steps = [&]() -> int {
            switch (event->key()) {
            case Qt::Key_Up:
                return 1;
            case Qt::Key_Down:
                return -1;
            case Qt::Key_PageUp:
                return 10;
            case Qt::Key_PageDown:
                return -10;
            default:
                return 0;
            }
        }();
        if (steps != 0) {
            stepBy(steps);
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        beginUndoHistoryAgainIfDue();
        event->accept();
        return;
    }
    const QLineEdit *const edit = lineEdit();
    const bool selection = edit->hasSelectedText();
    const qsizetype at = selection ? edit->selectionStart() : edit->cursorPosition();
    const qsizetype replaced = selection ? edit->selectedText().size() : 0;
    if (insertsText(*event) && !takesTyped(at, replaced, event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
    // Keys can come faster than they are handled: the history is kept bounded key by key.
    beginUndoHistoryAgainIfDue();
}

bool TSpinEdit::event(QEvent *event)
{
    // The spin box hands an input method's text to its line edit before any handler of ours.
    if (event->type() == QEvent::InputMethod) {
        takeComposedText(static_cast<QInputMethodEvent *>(event));
        return true;
    }
    return QAbstractSpinBox::event(event);
}

void TSpinEdit::takeComposedText(QInputMethodEvent *event)
{
    // An input method (a dead key, a compose sequence) inserts its text with no key event: its
    // text meets the rule typing meets.
    const QLineEdit *const edit = lineEdit();
    const QString committed = event->commitString();
    qsizetype at = edit->cursorPosition() + event->replacementStart();
    qsizetype replaced = event->replacementLength();
    if (replaced == 0 && edit->hasSelectedText()) {
        at = edit->selectionStart();
        replaced = edit->selectedText().size();
    }
    if (!committed.isEmpty() && !takesTyped(at, replaced, committed)) {
        QApplication::beep();
        // What was being composed goes too, with nothing in its place.
        QInputMethodEvent refused;
        QAbstractSpinBox::event(&refused);
        event->accept();
        return;
    }
    replacedByInputMethod = replaced;
    QAbstractSpinBox::event(event);
    replacedByInputMethod = 0;
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // The field's own context menu takes the focus only while it is open.
    if (event->reason() != Qt::PopupFocusReason)
        showWhatItHolds();
}

void TSpinEdit::showWhatItHolds()
{
    // Whatever the text, once the user has left the field it shows the value the search uses:
    // a number out of range clamped, and a text that is no whole number, or one written
    // otherwise (" 500", "+5", "0500"), as the number it reads.
    const QString held = QString::number(clamped(value()));
    if (lineEdit()->text() != held)
        setText(held);
}

void TSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // QAbstractSpinBox runs its menu in an event loop of its own, which holds up a search that
    // processes messages beneath it until the menu closes. Opened with popup(), as the line
    // edit opens its own, the menu lives on in the program's loop, whichever that is.
    QMenu *const menu = lineEdit()->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *const paste = menu->findChild<QAction *>(u"edit-paste"_s)) {
        paste->disconnect(lineEdit());
        connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->addSeparator();
    QAction *const up =
        menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
    QAction *const down =
        menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "Step &down"));
    connect(up, &QAction::triggered, this, [this] { stepBy(1); });
    connect(down, &QAction::triggered, this, [this] { stepBy(-1); });
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : mapToGlobal(QPoint(width() / 2, height() / 2));
    menu->popup(at);
    event->accept();
}
