// SPDX-License-Identifier: MIT
#include "TIntEditAccessible.h"

#include "LineText.h"

#include <algorithm>

TIntEditAccessible::TIntEditAccessible(TIntEdit *counter)
    : QAccessibleWidget(counter, QAccessible::EditableText)
{}

TIntEdit *TIntEditAccessible::counter() const
{
    return static_cast<TIntEdit *>(widget());
}

void *TIntEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TIntEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return counter()->text();
    return QAccessibleWidget::text(type);
}

QAccessible::State TIntEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = counter()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

void TIntEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const TIntEdit *const edit = counter();
    const bool selected = selectionIndex == 0 && edit->hasSelectedText();
    *startOffset = selected ? edit->selectionStart() : 0;
    *endOffset = selected ? edit->selectionEnd() : 0;
}

int TIntEditAccessible::selectionCount() const
{
    return counter()->hasSelectedText() ? 1 : 0;
}

void TIntEditAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit has one selection at most.
    setSelection(0, startOffset, endOffset);
}

void TIntEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        counter()->deselect();
}

void TIntEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    counter()->writeTextNow();
    counter()->setSelection(startOffset, endOffset - startOffset);
}

int TIntEditAccessible::cursorPosition() const
{
    // A number not yet in the line edit's text goes there with the cursor at its end.
    const TIntEdit *const edit = counter();
    return std::min(edit->cursorPosition(), characterCount());
}

void TIntEditAccessible::setCursorPosition(int position)
{
    counter()->writeTextNow();
    counter()->setCursorPosition(position);
}

QString TIntEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return counter()->text().mid(startOffset, endOffset - startOffset);
}

QString TIntEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return accessibility::lineTextBefore(counter()->text(), offset, boundaryType, startOffset,
                                         endOffset);
}

QString TIntEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return accessibility::lineTextAfter(counter()->text(), offset, boundaryType, startOffset,
                                        endOffset);
}

QString TIntEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    return accessibility::lineTextAt(counter()->text(), offset, boundaryType, startOffset,
                                     endOffset);
}

int TIntEditAccessible::characterCount() const
{
    return static_cast<int>(counter()->text().size());
}

QRect TIntEditAccessible::characterRect(int offset) const
{
    // Where the line edit draws the character: its text starts at the left of its inside, 2
    // pixels further in, and runs on by the characters' advances.
    const TIntEdit *const edit = counter();
    const QString shown = edit->text();
    if (offset < 0 || offset >= shown.size())
        return {};
    constexpr int Inset = 2;
    const QFontMetrics metrics = edit->fontMetrics();
    const QRect inside = edit->contentsRect().marginsRemoved(edit->textMargins());
    const int left = inside.left() + Inset + metrics.horizontalAdvance(shown.left(offset));
    const QRect character(left, inside.top() + (inside.height() - metrics.height() + 1) / 2,
                          metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    return character.translated(edit->mapToGlobal(QPoint(0, 0)));
}

int TIntEditAccessible::offsetAtPoint(const QPoint &point) const
{
    TIntEdit *const edit = counter(); // cursorPositionAt() is not const
    edit->writeTextNow();
    return edit->cursorPositionAt(edit->mapFromGlobal(point));
}

void TIntEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The line edit scrolls to its cursor: the end first, so that the start shows too.
    TIntEdit *const edit = counter();
    edit->writeTextNow();
    edit->setCursorPosition(endIndex);
    edit->setCursorPosition(startIndex);
}

QString TIntEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run over the whole number, with no attributes to tell; Orca reads the text run by
    // run, and an empty run had it read one digit.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
