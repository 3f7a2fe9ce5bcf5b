// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// A child of a window that only assistive technology perceives: it has no place on the screen.
// The window lists such children after its visible ones, in the order they were made. One may
// sit inside another of them, named by that one's role: then it is that one's child, whichever
// of the two was made first, and the window's only while there is none in that role.
class HiddenChild
{
public:
    // The child's name is asked of `name` whenever a reader reads it.
    HiddenChild(QWidget *window, QAccessible::Role role, std::function<QString()> name,
                QAccessible::Role inside = QAccessible::NoRole);
    ~HiddenChild();
    HiddenChild(const HiddenChild &) = delete;
    HiddenChild &operator=(const HiddenChild &) = delete;

    // Called when a reader asks how many children the child has, which it does as it reads the
    // child out: Orca looks for the items of a status bar it presents. Neither the program nor
    // Qt's bridge asks it otherwise.
    void setOnChildrenAsked(std::function<void()> onAsked);

    // Null once the window is gone.
    QAccessibleInterface *accessible() const;
    QString name() const;

    // The hidden children right below a window, for its accessible interface.
    static QList<QAccessibleInterface *> of(const QWidget *window);

private:
    QPointer<QWidget> window;
    // In Qt's cache of interfaces, which owns it.
    QAccessible::Id id = 0;
};
