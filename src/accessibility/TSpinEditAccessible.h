// SPDX-License-Identifier: MIT
#pragma once

#include "controls/TSpinEdit.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

// The move-time field as assistive technology reads and sets it: a spin box with the field's
// value, range and step, and its line edit's text. A value a reader sets is taken as a typed
// one is, brought within the range; Qt's own spin box interface hands it to the field as an
// int, and a value beyond the int range came out wrapped (1e12 as 0, -1e12 as 1000).
class TSpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TSpinEditAccessible(TSpinEdit *field);

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TSpinEdit *field() const;
};
