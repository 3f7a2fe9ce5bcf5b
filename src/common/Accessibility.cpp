// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "controls/TStringGrid.h"
#include "controls/TStringGridAccessible.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// A window built on a scroll area: Qt would call it a plain client area ("filler"), where
// desktop programs report a window ("frame"). Its children are the visible ones of the scroll
// area: the viewport and any scroll bar shown.
class ScrollWindowAccessible : public QAccessibleWidget
{
public:
    explicit ScrollWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {}

    int childCount() const override { return static_cast<int>(shownChildren().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = shownChildren();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? static_cast<int>(
                           shownChildren().indexOf(qobject_cast<QWidget *>(child->object())))
                     : -1;
    }

private:
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> shown;
        for (QWidget *child : widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->isVisibleTo(widget()))
                shown << child;
        }
        return shown;
    }
};

// The program under the name it shows, not its file's name, which Qt would report.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return QGuiApplication::applicationDisplayName();
        return QAccessibleApplication::text(type);
    }
};

QAccessibleInterface *accessibleControl(const QString &className, QObject *object)
{
    if (className == "TApplication"_L1)
        return new ApplicationAccessible;
    if (className == "TStringGrid"_L1)
        return new TStringGridAccessible(static_cast<TStringGrid *>(object));
    auto *widget = qobject_cast<QWidget *>(object);
    if (className == "QScrollArea"_L1 && widget && widget->isWindow())
        return new ScrollWindowAccessible(widget);
    return nullptr;
}

} // namespace

void common::installAccessibleControls()
{
    // Qt's cache owns what the factory makes and deletes it with its object.
    QAccessible::installFactory(&accessibleControl);
}
