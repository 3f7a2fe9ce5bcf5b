// SPDX-License-Identifier: MIT
#include "HiddenChildren.h"

#include <QWidget>

namespace {

// Depth first through the children that have no widget of their own. How many a hidden one
// has is not asked: a reader asks that of the status bar only as it reads it out.
QAccessibleInterface *hiddenBelow(QAccessibleInterface *parent, QAccessible::Role role)
{
    const bool hidden = !parent->object();
    for (int index = 0; hidden || index < parent->childCount(); ++index) {
        QAccessibleInterface *child = parent->child(index);
        if (!child && hidden)
            break;
        if (!child || child->object())
            continue;
        if (child->role() == role)
            return child;
        if (QAccessibleInterface *below = hiddenBelow(child, role))
            return below;
    }
    return nullptr;
}

} // namespace

QAccessibleInterface *hiddenChildOf(QWidget &window, QAccessible::Role role)
{
    return hiddenBelow(QAccessible::queryAccessibleInterface(&window), role);
}
