// SPDX-License-Identifier: MIT
#include "TIntEditAccessible.h"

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

QLineEdit *TIntEditAccessible::lineEdit() const
{
    return counter();
}

QString TIntEditAccessible::shownText() const
{
    // The number written, which the line edit's own text follows only a moment later.
    return counter()->text();
}

void TIntEditAccessible::writePendingText() const
{
    // A reader that reads the counter reads the line edit's text, which follows the number
    // written only a moment later.
    counter()->writeTextNow();
}
