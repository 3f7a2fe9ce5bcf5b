// SPDX-License-Identifier: MIT
#include "HiddenChildren.h"

#include <QWidget>

QAccessibleInterface *hiddenChildOf(QWidget &window, QAccessible::Role role)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&window);
    for (int index = 0; index < accessible->childCount(); ++index) {
        QAccessibleInterface *child = accessible->child(index);
        if (child && child->role() == role && child->rect().isEmpty())
            return child;
    }
    return nullptr;
}
