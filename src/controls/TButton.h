// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

// A push button as the window's buttons behave: Enter presses the focused button as Space
// does, a held key presses it once, and disabling the focused button leaves the focus with the
// window itself.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

    // Throws InvalidOperation when the button is disabled or not visible.
    void requestFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};
