// SPDX-License-Identifier: MIT
#include "TSpinEditAccessible.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

// Presents a spin field to assistive technology both as a number with a range and as editable
// text, from one object that interface_cast() hands out under each interface. Numbers set from
// outside are brought into the field's range, while text edits all end in replaceText() and reach
// the field unchecked.
TSpinEditAccessible::TSpinEditAccessible(TSpinEdit *field)
    : QAccessibleWidget(field, QAccessible::SpinBox)
{}

TSpinEdit *TSpinEditAccessible::field() const
{
    return static_cast<TSpinEdit *>(widget());
}

// Looked up anew at each call, among direct children only; shownText() and replaceText() rely on
// finding one.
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
    // The caller gets a bare void pointer, so each cast must already point at the base asked for;
    // a plain "this" would address the wrong one.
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
    // std::clamp needs its lower bound no higher than its upper; with a minimum of 5 and a maximum
    // of 0, only 5 remains.
    const int highest = std::max(lowest, edit->maxValue());
    // Rounding after clamping cannot leave the range, as both bounds are whole: within 1 to 99,
    // 2.5 becomes 3 and 1e12 becomes 99.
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
    // An end equal to the length is valid, which lets insertText() append.
    if (startOffset < 0 || startOffset > endOffset || endOffset > before.size())
        return;
    QString after = before;
    // With "1200", offsets 1 to 3 and the text "5", the field receives "150".
    field()->setText(after.replace(startOffset, endOffset - startOffset, text));
}
