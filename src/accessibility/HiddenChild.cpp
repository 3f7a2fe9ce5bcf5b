// SPDX-License-Identifier: MIT
#include "HiddenChild.h"

#include <QVariant>
#include <QWidget>

namespace {

// The window property that lists the ids of its hidden children's interfaces.
constexpr char HiddenChildrenProperty[] = "achtdamenHiddenChildren";

using Ids = QList<QAccessible::Id>;

class HiddenAccessible;

// The list is a dynamic property of the window, so it goes when the window goes; before the first
// child is made it reads as empty.
Ids idsOf(const QWidget *window)
{
    return window->property(HiddenChildrenProperty).value<Ids>();
}

// Every hidden child of the window, at any depth, in the order they were made. Only this file
// registers the ids listed there, so each is one of ours.
QList<HiddenAccessible *> allOf(const QWidget *window);
// The window's hidden child in that role, null when there is none.
QAccessibleInterface *holderOf(const QWidget *window, QAccessible::Role role);
// The window's hidden children whose parent is `holder`.
QList<QAccessibleInterface *> heldBy(const QWidget *window, const QAccessibleInterface *holder);

// The interface behind one HiddenChild. It stores no links to its parent or children: each
// question about them is answered from the window's current id list by matching roles, so a holder
// may be made or destroyed before or after what it holds.
class HiddenAccessible : public QAccessibleInterface
{
public:
    HiddenAccessible(QWidget *window, QAccessible::Role role, QAccessible::Role inside,
                     std::function<QString()> name)
        : owner(window), ownRole(role), insideRole(inside), nameNow(std::move(name))
    {}

    // The interface can outlive its window, since Qt's cache keeps it until ~HiddenChild() deletes
    // it; the lookups below then answer null, 0 or -1.
    bool isValid() const override { return !owner.isNull(); }
    // With no object to tie it to, Qt cannot delete the interface along with one, so
    // ~HiddenChild() has to.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner ? owner->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        if (!owner)
            return nullptr;
        // The window is the parent only while no child has the role asked for. HiddenChild::of()
        // applies the same test, so that both directions of the tree agree.
        if (QAccessibleInterface *holder = holderOf(owner, insideRole))
            return holder;
        return QAccessible::queryAccessibleInterface(owner.data());
    }
    QAccessibleInterface *child(int index) const override
    {
        return owner ? heldBy(owner, this).value(index) : nullptr;
    }
    int childCount() const override
    {
        // The callback runs before the count, so children it adds or removes are counted. Lookups
        // in this file use heldBy() instead of this method and so do not set it off.
        if (childrenAsked)
            childrenAsked();
        return owner ? static_cast<int>(heldBy(owner, this).size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return owner ? static_cast<int>(heldBy(owner, this).indexOf(child)) : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name && owner ? nameNow() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    void setOnChildrenAsked(std::function<void()> onAsked) { childrenAsked = std::move(onAsked); }
    QAccessible::Role role() const override { return ownRole; }
    QAccessible::Role holderRole() const { return insideRole; }
    // Shown, as far as a reader can tell, so that it is read; it only has no place.
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> owner;
    const QAccessible::Role ownRole;
    const QAccessible::Role insideRole;
    const std::function<QString()> nameNow;
    std::function<void()> childrenAsked;
};

QList<HiddenAccessible *> allOf(const QWidget *window)
{
    QList<HiddenAccessible *> children;
    for (const QAccessible::Id id : idsOf(window)) {
        if (QAccessibleInterface *child = QAccessible::accessibleInterface(id))
            children << static_cast<HiddenAccessible *>(child);
    }
    return children;
}

QAccessibleInterface *holderOf(const QWidget *window, QAccessible::Role role)
{
    // NoRole means inside nothing; without this test a child whose own role is NoRole would be
    // taken for a holder.
    if (role == QAccessible::NoRole)
        return nullptr;
    for (HiddenAccessible *child : allOf(window)) {
        // If two children share a role, the one made first is the holder.
        if (child->role() == role)
            return child;
    }
    return nullptr;
}

QList<QAccessibleInterface *> heldBy(const QWidget *window, const QAccessibleInterface *holder)
{
    QList<QAccessibleInterface *> held;
    for (HiddenAccessible *child : allOf(window)) {
        if (child->parent() == holder)
            held << child;
    }
    return held;
}

} // namespace

HiddenChild::HiddenChild(QWidget *window, QAccessible::Role role, std::function<QString()> name,
                         QAccessible::Role inside)
    : window(window), id(QAccessible::registerAccessibleInterface(
                          new HiddenAccessible(window, role, inside, std::move(name))))
{
    window->setProperty(HiddenChildrenProperty, QVariant::fromValue(idsOf(window) << id));
}

void HiddenChild::setOnChildrenAsked(std::function<void()> onAsked)
{
    // Does nothing once the window is gone, as accessible() is then null. A later call replaces
    // the earlier callback.
    if (auto *child = static_cast<HiddenAccessible *>(accessible()))
        child->setOnChildrenAsked(std::move(onAsked));
}

HiddenChild::~HiddenChild()
{
    // The id leaves the list before its interface is deleted, so that no lookup meets a deleted
    // child. With the window gone its list is gone too, but the interface is still in the cache
    // and has to be deleted all the same.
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
    QList<QAccessibleInterface *> below;
    for (HiddenAccessible *child : allOf(window)) {
        // If A sits inside the role of B, only B is listed here and A is found as B's child; once
        // B is destroyed, A is listed itself.
        if (!holderOf(window, child->holderRole()))
            below << child;
    }
    return below;
}
