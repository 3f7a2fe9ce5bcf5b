// SPDX-License-Identifier: MIT
#include "TSpinEditAccessible.h"

#include "LineText.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

TSpinEditAccessible::TSpinEditAccessible(TSpinEdit *field)
    : QAccessibleWidget(field, QAccessible::SpinBox)
{}

TSpinEdit *TSpinEditAccessible::field() const
{
    return static_cast<TSpinEdit *>(widget());
}

QLineEdit *TSpinEditAccessible::lineEdit() const
{
    return field()->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

QString TSpinEditAccessible::shownText() const
{
    return lineEdit()->displayText();
}

void *TSpinEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TSpinEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return field()->text();
    return QAccessibleWidget::text(type);
}

QVariant TSpinEditAccessible::currentValue() const
{
    return field()->value();
}

void TSpinEditAccessible::setCurrentValue(const QVariant &value)
{
    // Brought within the range while still a double: any double converted to an int first
    // may wrap, and NaN has no place in the range at all.
    bool isNumber = false;
    const double wanted = value.toDouble(&isNumber);
    if (!isNumber || std::isnan(wanted))
        return;
    TSpinEdit *const edit = field();
    const int lowest = edit->minValue();
    const int highest = std::max(lowest, edit->maxValue());
    edit->setValue(static_cast<int>(std::lround(std::clamp<double>(wanted, lowest, highest))));
}

QVariant TSpinEditAccessible::maximumValue() const
{
    return field()->maxValue();
}

QVariant TSpinEditAccessible::minimumValue() const
{
    return field()->minValue();
}

QVariant TSpinEditAccessible::minimumStepSize() const
{
    return field()->increment();
}

void TSpinEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const QLineEdit *const edit = lineEdit();
    const bool selected = selectionIndex == 0 && edit->hasSelectedText();
    *startOffset = selected ? edit->selectionStart() : 0;
    *endOffset = selected ? edit->selectionEnd() : 0;
}

int TSpinEditAccessible::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void TSpinEditAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit has one selection at most.
    setSelection(0, startOffset, endOffset);
}

void TSpinEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void TSpinEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int TSpinEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void TSpinEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QString TSpinEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return shownText().mid(startOffset, endOffset - startOffset);
}

QString TSpinEditAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    return accessibility::lineTextBefore(shownText(), offset, boundaryType, startOffset, endOffset);
}

QString TSpinEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return accessibility::lineTextAfter(shownText(), offset, boundaryType, startOffset, endOffset);
}

QString TSpinEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    return accessibility::lineTextAt(shownText(), offset, boundaryType, startOffset, endOffset);
}

int TSpinEditAccessible::characterCount() const
{
    return static_cast<int>(shownText().size());
}

QRect TSpinEditAccessible::characterRect(int offset) const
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

int TSpinEditAccessible::offsetAtPoint(const QPoint &point) const
{
    QLineEdit *const edit = lineEdit(); // cursorPositionAt() is not const
    return edit->cursorPositionAt(edit->mapFromGlobal(point));
}

void TSpinEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The line edit scrolls to its cursor: the end first, so that the start shows too.
    QLineEdit *const edit = lineEdit();
    edit->setCursorPosition(endIndex);
    edit->setCursorPosition(startIndex);
}

QString TSpinEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The text has one look throughout, and no attributes to tell.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TSpinEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TSpinEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TSpinEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Taken as it is, as a paste is: the field shows what it reads once the focus leaves.
    const QString before = lineEdit()->text();
    if (startOffset < 0 || startOffset > endOffset || endOffset > before.size())
        return;
    QString after = before;
    field()->setText(after.replace(startOffset, endOffset - startOffset, text));
}
