// SPDX-License-Identifier: MIT
#include "HeldKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

quint64 keyOf(const QKeyEvent &event)
{
    // Qt's key for one physical key can change with the modifiers between press and release.
    if (event.nativeScanCode() != 0)
        return event.nativeScanCode();
    return quint64{1} << 32 | static_cast<quint32>(event.key());
}

} // namespace

HeldKeys &HeldKeys::instance()
{
    static QPointer<HeldKeys> watcher;
    if (!watcher)
        watcher = new HeldKeys(QCoreApplication::instance());
    return *watcher;
}

HeldKeys::HeldKeys(QObject *application) : QObject(application)
{
    application->installEventFilter(this);
    // A key released while another program has the focus tells this one nothing.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    downSince.clear();
            });
}

bool HeldKeys::isRepeat(const QKeyEvent &press) const
{
    if (press.isAutoRepeat())
        return true;
    const auto down = downSince.constFind(keyOf(press));
    return down != downSince.cend() && *down != press.timestamp();
}

bool HeldKeys::eventFilter(QObject *receiver, QEvent *event)
{
    // Each key event of the window system reaches a window first, once, and then the widget
    // with the focus and maybe its parents; a key event sent to a widget directly is none.
    if (!receiver->isWindowType())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *const press = static_cast<const QKeyEvent *>(event);
        const quint64 key = keyOf(*press);
        if (!downSince.contains(key))
            downSince.insert(key, press->timestamp());
    } else if (event->type() == QEvent::KeyRelease) {
        downSince.remove(keyOf(*static_cast<const QKeyEvent *>(event)));
    }
    return false;
}
