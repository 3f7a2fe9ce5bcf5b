// SPDX-License-Identifier: MIT
#include "HiddenChild.h"

#include <QVariant>
#include <QWidget>

namespace {

// The window property that lists the ids of its hidden children's interfaces.
constexpr char HiddenChildrenProperty[] = "achtdamenHiddenChildren";

using Ids = QList<QAccessible::Id>;

class HiddenAccessible : public QAccessibleInterface
{
public:
    HiddenAccessible(QWidget *window, QAccessible::Role role, std::function<QString()> name)
        : owner(window), ownRole(role), nameNow(std::move(name))
    {}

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
        return type == QAccessible::Name && owner ? nameNow() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return ownRole; }
    // Shown, as far as a reader can tell, so that it is read; it only has no place.
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> owner;
    const QAccessible::Role ownRole;
    const std::function<QString()> nameNow;
};

Ids idsOf(const QWidget *window)
{
    return window->property(HiddenChildrenProperty).value<Ids>();
}

} // namespace

HiddenChild::HiddenChild(QWidget *window, QAccessible::Role role, std::function<QString()> name)
    : window(window), id(QAccessible::registerAccessibleInterface(
                          new HiddenAccessible(window, role, std::move(name))))
{
    window->setProperty(HiddenChildrenProperty, QVariant::fromValue(idsOf(window) << id));
}

HiddenChild::~HiddenChild()
{
    if (window) {
        Ids ids = idsOf(window);
        ids.removeAll(id);
        window->setProperty(HiddenChildrenProperty, QVariant::fromValue(ids));
    }
    QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *HiddenChild::accessible() const
{
    return window ? QAccessible::accessibleInterface(id) : nullptr;
}

QString HiddenChild::name() const
{
    QAccessibleInterface *child = accessible();
    return child ? child->text(QAccessible::Name) : QString();
}

QList<QAccessibleInterface *> HiddenChild::of(const QWidget *window)
{
    QList<QAccessibleInterface *> children;
    for (const QAccessible::Id id : idsOf(window)) {
        if (QAccessibleInterface *child = QAccessible::accessibleInterface(id))
            children << child;
    }
    return children;
}
