// SPDX-License-Identifier: MIT
#pragma once

#include "controls/TSpinEdit.h"

#include "LineEditText.h"

#include <QAccessibleEditableTextInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

// The move-time field as assistive technology reads and sets it: a spin box with the field's
// value, range and step, and its line edit's text, to read and edit. A value a reader sets is
// taken as a typed one is, brought within the range; Qt's own spin box interface hands it to
// the field as an int, and a value beyond the int range came out wrapped (1e12 as 0, -1e12 as
// 1000). Qt gives a spin box's line edit no text interface of its own, so the text is served
// here, from the line edit, as Qt's spin box interface does; its words and lines too, since
// Qt's own answer for a word at the text's end never comes back (LineText).
class TSpinEditAccessible : public QAccessibleWidget,
                            public QAccessibleValueInterface,
                            public LineEditText,
                            public QAccessibleEditableTextInterface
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

    // QAccessibleTextInterface, from LineEditText
    using LineEditText::text;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TSpinEdit *field() const;
    QLineEdit *lineEdit() const override;
    QString shownText() const override;
};
