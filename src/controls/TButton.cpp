// SPDX-License-Identifier: MIT
#include "TButton.h"

#include "InvalidOperation.h"

#include <QKeyEvent>

namespace {

// A disabled or hidden control cannot take the focus.
void refuseFocusIfUnable(const QWidget &control)
{
    if (!control.isEnabled() || !control.isVisible())
        throw InvalidOperation(
            "Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten");
}

} // namespace

TButton::TButton(QWidget *parent) : QPushButton(parent) {}

void TButton::requestFocus()
{
    refuseFocusIfUnable(*this);
    setFocus(Qt::OtherFocusReason);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool TButton::focusNextPrevChild(bool next)
{
    // Qt asks the widget that is being disabled while it has the focus to pass the focus on.
    if (!isEnabled() && hasFocus()) {
        window()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QPushButton::focusNextPrevChild(next);
}
