// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

QT_BEGIN_NAMESPACE
class QDBusPendingCallWatcher;
class QKeyEvent;
QT_END_NAMESPACE

// Hands each key press and release to the screen reader first, as Qt's bridge does, but waits
// for the reader's answer as long as the registry itself does: Qt waits 100 ms, and a reader
// answers a key only between the events it is handling, so a busy one missed that and its own
// commands reached the window. A key the reader consumes goes nowhere; any other goes on to the
// window it was meant for, in the order typed, once every key before it is answered. Without a
// reader listening for keys, and with accessibility off, the keys pass untouched.
class ReaderKeys : public QObject
{
    Q_OBJECT

public:
    // The registry waits 3 s for a reader before it calls it hung and answers for it; a little
    // longer here, so that its answer comes first whenever it runs.
    static constexpr std::chrono::milliseconds DefaultTimeout{3500};

    // The registry's service on `bus`: the accessibility bus's "org.a11y.atspi.Registry" for the
    // program, another for a test. Comes before every filter of the application (TApplication).
    ReaderKeys(const QDBusConnection &bus, const QString &registry,
               std::chrono::milliseconds timeout = DefaultTimeout, QObject *parent = nullptr);
    ~ReaderKeys() override;

    // Whether a reader listens for keys now, as the registry last said.
    bool readerListens() const;
    // The keys taken and not yet handed on or dropped.
    int waitingKeys() const;

    bool eventFilter(QObject *receiver, QEvent *event) override;

Q_SIGNALS:
    void readerListensChanged(bool listens);
    // The reader consumed a key: a command of its own, of which it is about to speak.
    void readerTookKey();

private Q_SLOTS:
    // The registry said that a keystroke listener came or went.
    void askWhetherReaderListens();

private:
    enum class Answer { Pending, HandOn, Consumed };
    struct Key
    {
        std::uint64_t serial;
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
        Answer answer;
    };

    void take(QObject *receiver, const QKeyEvent &event, bool askReader);
    void answered(std::uint64_t serial, QDBusPendingCallWatcher *watcher);
    void handOnAnswered();

    QDBusConnection bus;
    const QString registry;
    const std::chrono::milliseconds timeout;
    bool listens = false;
    std::uint64_t nextSerial = 0;
    std::deque<Key> keys;
};

namespace accessibility {

// Once accessibility is active, hands the program's keys to the screen reader on the
// accessibility bus through a ReaderKeys owned by the application.
void forwardKeysToReader();

} // namespace accessibility
