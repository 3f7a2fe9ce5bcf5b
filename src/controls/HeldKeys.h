// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

// The keys the window system holds down, as the application's windows receive them, whichever
// widget has the focus. A key the X server repeats without releasing it in between (detectable
// auto-repeat) comes as press after press, none of which Qt flags as a repeat: a press of a key
// that is down already is one of its repeats.
class HeldKeys : public QObject
{
    Q_OBJECT

public:
    // The one watcher, owned by the application and made at the first call.
    static HeldKeys &instance();

    // Whether the press repeats a key that is held, flagged so by Qt or not.
    bool isRepeat(const QKeyEvent &press) const;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    explicit HeldKeys(QObject *application);

    // Keyed by the key's code from the window system where it gives one, else by Qt's key;
    // each holds the time of the press that put the key down.
    QHash<quint64, quint64> downSince;
};
