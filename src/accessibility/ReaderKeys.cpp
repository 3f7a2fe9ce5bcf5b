// SPDX-License-Identifier: MIT
#include "ReaderKeys.h"

#include "controls/TApplication.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QKeyEvent>
#include <QLoggingCategory>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A key the reader did not answer in time: QT_LOGGING_RULES="achtdamen.keys.debug=true".
Q_LOGGING_CATEGORY(lcKeys, "achtdamen.keys", QtWarningMsg)

const auto ControllerPath = "/org/a11y/atspi/registry/deviceeventcontroller"_L1;
const auto ControllerInterface = "org.a11y.atspi.DeviceEventController"_L1;
const auto ListenerInterface = "org.a11y.atspi.DeviceEventListener"_L1;

// A key as the registry takes it, laid out as Qt's bridge sends it: (uiiiisb).
struct DeviceEvent
{
    uint type = 0; // 0 pressed, 1 released
    int id = 0;    // the key symbol
    int hardwareCode = 0;
    int modifiers = 0;
    int timestamp = 0;
    QString text;
    bool isText = false;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DeviceEvent &event)
{
    argument.beginStructure();
    argument << event.type << event.id << event.hardwareCode << event.modifiers << event.timestamp
             << event.text << event.isText;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DeviceEvent &event)
{
    argument.beginStructure();
    argument >> event.type >> event.id >> event.hardwareCode >> event.modifiers >>
        event.timestamp >> event.text >> event.isText;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(DeviceEvent)

namespace {

// The names a reader knows the keys by, where the key's text does not say it; Qt's bridge names
// them so, but for the keypad's Page Down, which it calls Page Up.
QString keyName(const QKeyEvent &event)
{
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Tab:
        return u"Tab"_s;
    case Qt::Key_Backtab:
        return u"Backtab"_s;
    case Qt::Key_Control:
        return u"Control_L"_s;
    case Qt::Key_Left:
        return keypad ? u"KP_Left"_s : u"Left"_s;
    case Qt::Key_Right:
        return keypad ? u"KP_Right"_s : u"Right"_s;
    case Qt::Key_Up:
        return keypad ? u"KP_Up"_s : u"Up"_s;
    case Qt::Key_Down:
        return keypad ? u"KP_Down"_s : u"Down"_s;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return u"Return"_s;
    case Qt::Key_Backspace:
        return u"BackSpace"_s;
    case Qt::Key_Delete:
        return u"Delete"_s;
    case Qt::Key_PageUp:
        return keypad ? u"KP_Page_Up"_s : u"Page_Up"_s;
    case Qt::Key_PageDown:
        return keypad ? u"KP_Page_Down"_s : u"Page_Down"_s;
    case Qt::Key_Home:
        return keypad ? u"KP_Home"_s : u"Home"_s;
    case Qt::Key_End:
        return keypad ? u"KP_End"_s : u"End"_s;
    case Qt::Key_Clear:
        return keypad ? u"KP_Begin"_s : event.text();
    case Qt::Key_Escape:
        return u"Escape"_s;
    case Qt::Key_Space:
        return u"space"_s;
    case Qt::Key_CapsLock:
        return u"Caps_Lock"_s;
    case Qt::Key_NumLock:
        return u"Num_Lock"_s;
    case Qt::Key_Insert:
        return u"Insert"_s;
    default:
        return event.text();
    }
}

// AT-SPI's modifier bits; a modifier key itself does not count as held.
int modifierBits(const QKeyEvent &event)
{
    constexpr int Shift = 1 << 0, ShiftLock = 1 << 1, Control = 1 << 2, Alt = 1 << 3, Meta = 1 << 4;
    constexpr quint32 X11LockMask = 1 << 1;
    const Qt::KeyboardModifiers held = event.modifiers();
    int bits = 0;
    if (held & Qt::ShiftModifier && event.key() != Qt::Key_Shift)
        bits |= Shift;
    if (event.nativeModifiers() & X11LockMask)
        bits |= ShiftLock;
    if (held & Qt::ControlModifier && event.key() != Qt::Key_Control)
        bits |= Control;
    if (held & Qt::AltModifier && event.key() != Qt::Key_Alt)
        bits |= Alt;
    if (held & Qt::MetaModifier && event.key() != Qt::Key_Meta)
        bits |= Meta;
    return bits;
}

DeviceEvent deviceEvent(const QKeyEvent &event)
{
    DeviceEvent device;
    device.type = event.type() == QEvent::KeyPress ? 0 : 1;
    device.id = static_cast<int>(event.nativeVirtualKey());
    device.hardwareCode = static_cast<int>(event.nativeScanCode());
    device.modifiers = modifierBits(event);
    // Milliseconds modulo 2^32, as Qt's bridge gives them.
    device.timestamp = static_cast<int>(static_cast<qint32>(QDateTime::currentMSecsSinceEpoch()));
    device.text = keyName(event);
    device.isText = !device.text.isEmpty();
    return device;
}

bool isKey(const QEvent &event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

} // namespace

ReaderKeys::ReaderKeys(const QDBusConnection &bus, const QString &registry,
                       std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), bus(bus), registry(registry), timeout(timeout)
{
    qDBusRegisterMetaType<DeviceEvent>();
    // QtDBus connects signals by name only.
    for (const auto signal : {"KeystrokeListenerRegistered"_L1, "KeystrokeListenerDeregistered"_L1})
        this->bus.connect(registry, ControllerPath, ListenerInterface, signal, this,
                          SLOT(askWhetherReaderListens()));
    askWhetherReaderListens();
    TApplication::setFirstKeyFilter(this);
}

ReaderKeys::~ReaderKeys()
{
    TApplication::setFirstKeyFilter(nullptr);
}

bool ReaderKeys::readerListens() const
{
    return listens && QAccessible::isActive() && bus.isConnected();
}

int ReaderKeys::waitingKeys() const
{
    return static_cast<int>(keys.size());
}

void ReaderKeys::askWhetherReaderListens()
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        registry, ControllerPath, ControllerInterface, u"GetKeystrokeListeners"_s);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        bool any = false;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const auto listeners = qvariant_cast<QDBusArgument>(reply.arguments().constFirst());
            // Ended too, which frees what reading into the array took.
            listeners.beginArray();
            any = !listeners.atEnd();
            listeners.endArray();
        }
        if (any != listens) {
            listens = any;
            Q_EMIT readerListensChanged(listens);
        }
    });
}

bool ReaderKeys::eventFilter(QObject *receiver, QEvent *event)
{
    // What this filter hands on itself was posted and so is no longer spontaneous.
    if (!isKey(*event) || !event->spontaneous())
        return false;
    const bool askReader = readerListens();
    // A key behind others that wait keeps its place, asked or not.
    if (!askReader && keys.empty())
        return false;
    take(receiver, *static_cast<QKeyEvent *>(event), askReader);
    return true;
}

void ReaderKeys::take(QObject *receiver, const QKeyEvent &event, bool askReader)
{
    const std::uint64_t serial = nextSerial++;
    // The copy keeps the key's time and device, which a held key is told apart by.
    keys.push_back({serial, receiver, std::unique_ptr<QKeyEvent>(event.clone()),
                    askReader ? Answer::Pending : Answer::HandOn});
    if (!askReader) {
        handOnAnswered();
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        registry, ControllerPath, ControllerInterface, u"NotifyListenersSync"_s);
    notify.setArguments({QVariant::fromValue(deviceEvent(event))});
    auto *watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(notify, static_cast<int>(timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial](QDBusPendingCallWatcher *w) { answered(serial, w); });
}

void ReaderKeys::answered(std::uint64_t serial, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<bool> reply = *watcher;
    if (reply.isError())
        qCWarning(lcKeys, "Taste ohne Antwort des Bildschirmlesers weitergegeben: %s",
                  qPrintable(reply.error().name()));
    // Keys are answered in any order (the registry takes the next while it waits for the
    // reader), and handed on in the order typed.
    for (Key &key : keys) {
        if (key.serial == serial) {
            key.answer = reply.isValid() && reply.value() ? Answer::Consumed : Answer::HandOn;
            if (key.answer == Answer::Consumed)
                Q_EMIT readerTookKey();
            break;
        }
    }
    handOnAnswered();
}

void ReaderKeys::handOnAnswered()
{
    while (!keys.empty() && keys.front().answer != Answer::Pending) {
        Key key = std::move(keys.front());
        keys.pop_front();
        if (key.answer == Answer::HandOn && key.receiver)
            QCoreApplication::postEvent(key.receiver, key.event.release());
    }
}

namespace {

// Where the accessibility bus is: the address in the environment, or the one the session
// bus's launcher gives.
void connectToAccessibilityBus(const std::function<void(const QDBusConnection &)> &connected)
{
    const auto name = u"achtdamen-reader-keys"_s;
    const QString given = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!given.isEmpty()) {
        connected(QDBusConnection::connectToBus(given, name));
        return;
    }
    const QDBusMessage ask = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                            u"org.a11y.Bus"_s, u"GetAddress"_s);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [connected, name](QDBusPendingCallWatcher *w) {
                         w->deleteLater();
                         const QDBusPendingReply<QString> address = *w;
                         if (address.isValid())
                             connected(QDBusConnection::connectToBus(address.value(), name));
                     });
}

// Starts forwarding once accessibility is first active; a reader that comes later is found
// through the registry's own signals.
class ActivationWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active || started)
            return;
        started = true;
        connectToAccessibilityBus([](const QDBusConnection &bus) {
            if (bus.isConnected())
                new ReaderKeys(bus, u"org.a11y.atspi.Registry"_s, ReaderKeys::DefaultTimeout, qApp);
        });
    }

private:
    bool started = false;
};

} // namespace

void accessibility::forwardKeysToReader()
{
    static ActivationWatch watch;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installActivationObserver(&watch);
    // Qt's list of observers outlives the application; this one does not.
    QObject::connect(qApp, &QObject::destroyed,
                     [] { QAccessible::removeActivationObserver(&watch); });
    if (QAccessible::isActive())
        watch.accessibilityActiveChanged(true);
}
