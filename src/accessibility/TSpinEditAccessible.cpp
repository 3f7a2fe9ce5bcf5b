// SPDX-License-Identifier: MIT
#include "TSpinEditAccessible.h"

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

void *TSpinEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    // The text is the line edit's: its own interface reads and edits it, as Qt's spin box
    // interface has it do.
    if (type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface) {
        auto *const lineEdit =
            field()->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(lineEdit);
        return edit ? edit->interface_cast(type) : nullptr;
    }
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
