// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "HiddenChild.h"
#include "TIntEditAccessible.h"
#include "TSpinEditAccessible.h"
#include "TStringGridAccessible.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A window built on a scroll area: Qt would call it a plain client area ("filler"), where
// desktop programs report a window ("frame"). Its children are the visible ones of the scroll
// area, the viewport and any scroll bar shown, then the hidden ones right below it.
class ScrollWindowAccessible : public QAccessibleWidget
{
public:
    explicit ScrollWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {}

    int childCount() const override
    {
        return static_cast<int>(shownChildren().size() + HiddenChild::of(widget()).size());
    }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = shownChildren();
        if (index >= 0 && index < shown.size())
            return QAccessible::queryAccessibleInterface(shown.at(index));
        return HiddenChild::of(widget()).value(index - shown.size());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QList<QWidget *> shown = shownChildren();
        const qsizetype hidden = HiddenChild::of(widget()).indexOf(child);
        if (hidden >= 0)
            return static_cast<int>(shown.size() + hidden);
        return static_cast<int>(shown.indexOf(qobject_cast<QWidget *>(child->object())));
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

// The program under the name it shows, not its file's name, which Qt would report, and said in
// words rather than by the path of that file.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return QGuiApplication::applicationDisplayName();
        if (type == QAccessible::Description)
            return u"Zeigt Zug um Zug, wie eine Suche acht Damen stellt, die einander nicht "
                   u"schlagen"_s;
        return QAccessibleApplication::text(type);
    }
};

QAccessibleInterface *accessibleControl(const QString &className, QObject *object)
{
    if (className == "TApplication"_L1)
        return new ApplicationAccessible;
    if (className == "TStringGrid"_L1)
        return new TStringGridAccessible(static_cast<TStringGrid *>(object));
    if (className == "TIntEdit"_L1)
        return new TIntEditAccessible(static_cast<TIntEdit *>(object));
    if (className == "TSpinEdit"_L1)
        return new TSpinEditAccessible(static_cast<TSpinEdit *>(object));
    auto *widget = qobject_cast<QWidget *>(object);
    if (className == "QScrollArea"_L1 && widget && widget->isWindow())
        return new ScrollWindowAccessible(widget);
    return nullptr;
}

} // namespace

void accessibility::installAccessibleControls()
{
    // Qt's cache owns what the factory makes and deletes it with its object.
    QAccessible::installFactory(&accessibleControl);
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    if (application && !dynamic_cast<ApplicationAccessible *>(application))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
}
