// SPDX-License-Identifier: MIT
#include "LineEditText.h"

#include "LineText.h"

#include <QLineEdit>

#include <algorithm>

QString LineEditText::shownText() const
{
    return lineEdit()->text();
}

void LineEditText::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const QLineEdit *const edit = lineEdit();
    const bool selected = selectionIndex == 0 && edit->hasSelectedText();
    *startOffset = selected ? edit->selectionStart() : 0;
    *endOffset = selected ? edit->selectionEnd() : 0;
}

int LineEditText::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void LineEditText::addSelection(int startOffset, int endOffset)
{
    // A line edit has one selection at most.
    setSelection(0, startOffset, endOffset);
}

void LineEditText::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void LineEditText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    writePendingText();
    lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditText::cursorPosition() const
{
    // A number not yet in the line edit's text goes there with the cursor at its end.
    return std::min(lineEdit()->cursorPosition(), characterCount());
}

void LineEditText::setCursorPosition(int position)
{
    writePendingText();
    lineEdit()->setCursorPosition(position);
}

QString LineEditText::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return shownText().mid(startOffset, endOffset - startOffset);
}

QString LineEditText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int *startOffset, int *endOffset) const
{
    return accessibility::lineTextBefore(shownText(), offset, boundaryType, startOffset, endOffset);
}

QString LineEditText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int *startOffset, int *endOffset) const
{
    return accessibility::lineTextAfter(shownText(), offset, boundaryType, startOffset, endOffset);
}

QString LineEditText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                   int *startOffset, int *endOffset) const
{
    return accessibility::lineTextAt(shownText(), offset, boundaryType, startOffset, endOffset);
}

int LineEditText::characterCount() const
{
    return static_cast<int>(shownText().size());
}

QRect LineEditText::characterRect(int offset) const
{
    // Where the line edit draws the character: its text starts at the left of its inside, 2
    // pixels further in, and runs on by the characters' advances.
    const QLineEdit *const edit = lineEdit();
    const QString shown = shownText();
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

int LineEditText::offsetAtPoint(const QPoint &point) const
{
    writePendingText();
    QLineEdit *const edit = lineEdit(); // cursorPositionAt() is not const
    return edit->cursorPositionAt(edit->mapFromGlobal(point));
}

void LineEditText::scrollToSubstring(int startIndex, int endIndex)
{
    // The line edit scrolls to its cursor: the end first, so that the start shows too.
    writePendingText();
    QLineEdit *const edit = lineEdit();
    edit->setCursorPosition(endIndex);
    edit->setCursorPosition(startIndex);
}

QString LineEditText::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run over the whole text, with no attributes to tell.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
