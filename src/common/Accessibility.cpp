// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "controls/TStringGrid.h"
#include "controls/TStringGridAccessible.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The window property that holds the id of its notice's interface.
constexpr char NoticeProperty[] = "achtdamenNotice";

class NoticeAccessible : public QAccessibleInterface
{
public:
    explicit NoticeAccessible(QWidget *window) : owner(window) {}

    bool isValid() const override { return !owner.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner ? owner->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(owner.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? said : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

    QString said;

private:
    QPointer<QWidget> owner;
};

QAccessibleInterface *noticeOf(const QWidget *window)
{
    const QVariant id = window->property(NoticeProperty);
    return id.isValid() ? QAccessible::accessibleInterface(id.value<QAccessible::Id>()) : nullptr;
}

// A window built on a scroll area: Qt would call it a plain client area ("filler"), where
// desktop programs report a window ("frame"). Its children are the visible ones of the scroll
// area: the viewport and any scroll bar shown.
class ScrollWindowAccessible : public QAccessibleWidget
{
public:
    explicit ScrollWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {}

    int childCount() const override
    {
        return static_cast<int>(shownChildren().size()) + (noticeOf(widget()) ? 1 : 0);
    }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = shownChildren();
        if (index == shown.size())
            return noticeOf(widget());
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QList<QWidget *> shown = shownChildren();
        if (child == noticeOf(widget()))
            return static_cast<int>(shown.size());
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
    auto *widget = qobject_cast<QWidget *>(object);
    if (className == "QScrollArea"_L1 && widget && widget->isWindow())
        return new ScrollWindowAccessible(widget);
    return nullptr;
}

} // namespace

WindowNotice::WindowNotice(QWidget *window)
    : id(QAccessible::registerAccessibleInterface(new NoticeAccessible(window)))
{
    window->setProperty(NoticeProperty, QVariant::fromValue(id));
}

WindowNotice::~WindowNotice()
{
    if (QAccessibleInterface *notice = QAccessible::accessibleInterface(id)) {
        if (QAccessibleInterface *window = notice->parent())
            window->object()->setProperty(NoticeProperty, QVariant());
    }
    QAccessible::deleteAccessibleInterface(id);
}

QString WindowNotice::text() const
{
    QAccessibleInterface *notice = QAccessible::accessibleInterface(id);
    return notice ? notice->text(QAccessible::Name) : QString();
}

void WindowNotice::say(const QString &text)
{
    auto *notice = static_cast<NoticeAccessible *>(QAccessible::accessibleInterface(id));
    if (!notice)
        return;
    notice->said = text;
    if (!QAccessible::isActive())
        return;
    // Renamed first, so that a reader that keeps names learns the new one; then hidden and
    // shown again, which is what makes a reader speak a notification.
    QAccessibleEvent renamed(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent hidden(notice, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void common::installAccessibleControls()
{
    // Qt's cache owns what the factory makes and deletes it with its object.
    QAccessible::installFactory(&accessibleControl);
}
