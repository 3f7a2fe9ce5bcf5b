// SPDX-License-Identifier: MIT
#include "Watchdog.h"
#include "accessibility/ReaderKeys.h"
#include "controls/TApplication.h"

#include <QAccessible>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const auto FakeName = u"org.achtdamen.FakeRegistry"_s;
const auto FakePath = u"/org/a11y/atspi/registry/deviceeventcontroller"_s;
const auto FakeInterface = u"org.achtdamen.FakeRegistry"_s;
// Short, so that a key never answered is handed on within the test's patience.
constexpr std::chrono::milliseconds Timeout{600};

// Stands in for Qt's own bridge, which installs its filter anew, and so first, whenever a
// reader's listeners change: it swallows each window-system key it is given.
class LateFilter : public QObject
{
public:
    int swallowed = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (!key || !event->spontaneous())
            return false;
        ++swallowed;
        return true;
    }
};

// Every warning the program writes, where Qt's bridge would say keyEventError.
QStringList warnings;
void noteWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type >= QtWarningMsg)
        warnings << text;
}

QStringList fakeCall(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(FakeName, FakePath, FakeInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    return reply.arguments().value(0).toStringList();
}

// The keys pressed on the X server, as a user types them, into the window with the focus.
void typeOnX(const QString &keys)
{
    QStringList arguments{u"key"_s, u"--delay"_s, u"40"_s};
    for (const QChar key : keys)
        arguments << QString(key);
    QCOMPARE(QProcess::execute(u"xdotool"_s, arguments), 0);
}

} // namespace

class ReaderKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        fake.start(u"/usr/bin/python3"_s, {QStringLiteral(FAKE_REGISTRY), FakeName});
        QVERIFY(fake.waitForStarted());
        // Each waits once: a failing QTRY waits three times as long, into the watchdog's budget.
        QVERIFY(QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeName); },
            10000));
        QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
        qInstallMessageHandler(&noteWarning);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        fake.kill();
        fake.waitForFinished();
    }

    void keysAreAnsweredInOrder_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("arrived");
        QTest::addColumn<int>("timeouts");
        QTest::newRow("handed on at once") << true << u"aaa"_s << u"aaa"_s << 0;
        QTest::newRow("consumed keys go nowhere") << true << u"abab"_s << u"aa"_s << 0;
        QTest::newRow("a late answer keeps its place") << true << u"caa"_s << u"caa"_s << 0;
        QTest::newRow("consumed late") << true << u"dada"_s << u"aa"_s << 0;
        // Press and release of e each wait out the timeout.
        QTest::newRow("never answered: handed on at the timeout")
            << true << u"eaa"_s << u"eaa"_s << 2;
        QTest::newRow("no reader: nothing asked") << false << u"abe"_s << u"abe"_s << 0;
    }
    void keysAreAnsweredInOrder()
    {
        QFETCH(bool, listening);
        QFETCH(QString, typed);
        QFETCH(QString, arrived);
        QFETCH(int, timeouts);
        fakeCall(u"SetListening"_s, {listening});
        fakeCall(u"Clear"_s);
        warnings.clear();

        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        ReaderKeys keys(QDBusConnection::sessionBus(), FakeName, Timeout);
        QSignalSpy taken(&keys, &ReaderKeys::readerTookKey);
        QTRY_COMPARE(keys.readerListens(), listening);
        // Qt's bridge takes keys only while a reader listens.
        LateFilter late;
        if (listening)
            qApp->installEventFilter(&late);

        typeOnX(typed);
        QTRY_COMPARE_WITH_TIMEOUT(field.text(), arrived, 5000);
        QTRY_COMPARE(keys.waitingKeys(), 0);
        QCOMPARE(late.swallowed, 0);
        // Nothing more comes later: a consumed key is not handed on at a timeout either.
        QTest::qWait(static_cast<int>(Timeout.count()) + 300);
        QCOMPARE(field.text(), arrived);
        // Each press and release the reader consumed is told, for the narration to wait.
        QCOMPARE(taken.size(), 2 * (typed.size() - arrived.size()));

        QStringList asked;
        if (listening) {
            for (const QChar key : typed)
                asked << u"press %1 (uiiiisb)"_s.arg(key) << u"release %1 (uiiiisb)"_s.arg(key);
        }
        QCOMPARE(fakeCall(u"Received"_s), asked);
        QCOMPARE(warnings.filter(u"keyEventError"_s), QStringList());
        QCOMPARE(warnings.filter(u"ohne Antwort"_s).size(), timeouts);
    }

private:
    QProcess fake;
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    ReaderKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reader_keys_test.moc"
