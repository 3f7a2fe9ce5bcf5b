// SPDX-License-Identifier: MIT
#include "TButton.h"

#include "HeldKeys.h"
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

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    HeldKeys::instance();
}

void TButton::requestFocus()
{
    refuseFocusIfUnable(*this);
    setFocus(Qt::OtherFocusReason);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    // A held key presses once: its repeats go on to whichever button has the focus by then,
    // and Qt does not flag every one of them.
    if ((enter || space) && HeldKeys::instance().isRepeat(*event)) {
        event->accept();
        return;
    }
    if (enter) {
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
