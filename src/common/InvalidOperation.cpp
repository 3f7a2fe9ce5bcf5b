// SPDX-License-Identifier: MIT
#include "InvalidOperation.h"

#include <QWidget>

// Throws InvalidOperation for a disabled or invisible control, and otherwise returns without
// changing it.
void refuseFocusIfUnable(const QWidget &control)
{
    if (!control.isEnabled() || !control.isVisible())
        throw InvalidOperation(
            "Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten");
}
