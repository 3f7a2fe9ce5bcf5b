// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Watchdog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Presses reach the program from an X server of its own, through XTEST, as a keyboard's do.
void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    QString failure;
    if (!process.waitForStarted()) {
        failure = process.errorString();
    } else if (!process.waitForFinished(10'000)) {
        process.kill();
        failure = u"no answer within 10 s"_s;
    } else if (process.exitStatus() != QProcess::NormalExit) {
        failure = process.errorString();
    } else if (process.exitCode() != 0) {
        failure = u"exit code %1"_s.arg(process.exitCode());
    }
    if (!failure.isEmpty())
        qFatal("xdotool %s failed: %s", qPrintable(arguments.join(u' ')), qPrintable(failure));
}

// Holds a key down in the X server until the program has had `presses` presses of it, the
// server's own repeats, then lets it go. Once the program has handled the release, and so
// every event the held key made, `released` runs. Each X key event reaches the program's
// window once, whichever widget it goes to then.
class XKeyHold : public QObject
{
public:
    XKeyHold(QString keysym, Qt::Key key, int presses, std::function<void()> released)
        : keysym(std::move(keysym)), key(key), presses(presses), released(std::move(released))
    {
        qApp->installEventFilter(this);
        xdotool({u"keydown"_s, this->keysym});
    }

    int pressesSeen() const { return seen; }
    int releasesSeen() const { return releases; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Windows are sent other events too (queued calls among them): only key events are
        // read as such.
        const bool keyEventType =
            event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (!receiver->isWindowType() || !keyEventType)
            return false;
        const auto *const keyEvent = static_cast<const QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress && keyEvent->key() == key && ++seen == presses) {
            lettingGo = true;
            QTimer::singleShot(0, this, [this] {
                xdotool({u"keyup"_s, keysym});
                xdotool({u"key"_s, u"shift"_s});
            });
        }
        if (event->type() == QEvent::KeyRelease && keyEvent->key() == key)
            ++releases;
        // Another key, pressed and released after the held one: X delivers in order, so the
        // held key's release and everything before it has been handled.
        if (event->type() == QEvent::KeyRelease && keyEvent->key() == Qt::Key_Shift && lettingGo) {
            lettingGo = false;
            QTimer::singleShot(0, this, released);
        }
        return false;
    }

private:
    const QString keysym;
    const Qt::Key key;
    const int presses;
    const std::function<void()> released;
    int seen = 0;
    int releases = 0;
    bool lettingGo = false;
};

} // namespace

// Runs on X under openbox: a key held on a button, repeated by the X server itself, presses the
// button once. Qt on X tells a repeat from a new press by the X event that follows a release,
// and where that has not arrived yet it delivered both as new: the search, started by Enter,
// was stopped again, or stopped and started over.
class HeldKeyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aHeldKeyPressesOnce_data();
    void aHeldKeyPressesOnce();

private:
    // One hold on a new window; appends to `wrong` what went otherwise than one press.
    static void holdOnce(const QString &button, const QString &keysym, Qt::Key key,
                         QStringList &wrong);
};

void HeldKeyTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    for (const QString &tool : {u"xdotool"_s, u"xset"_s})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + u" is missing (Debian packages xdotool, x11-xserver-utils)"_s));
    // Repeats sooner and faster than X's 660 ms and 25 a second: more repeats in less time.
    QCOMPARE(QProcess::execute(u"xset"_s, {u"r"_s, u"rate"_s, u"200"_s, u"50"_s}), 0);
}

void HeldKeyTest::aHeldKeyPressesOnce_data()
{
    QTest::addColumn<QString>("button"); // the one the key is held on
    QTest::addColumn<QString>("keysym");
    QTest::addColumn<Qt::Key>("key");
    for (const QString &button : {u"Start"_s, u"Abbruch"_s, u"weiter"_s}) {
        QTest::newRow(qPrintable(button + u", Enter"_s)) << button << u"Return"_s << Qt::Key_Return;
        QTest::newRow(qPrintable(button + u", Space"_s)) << button << u"space"_s << Qt::Key_Space;
    }
    // A row takes some 3 s in the sanitizer build, and the watchdog may count all six as one.
    allowPerTestFunction(std::chrono::seconds(90));
}

void HeldKeyTest::aHeldKeyPressesOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, keysym);
    QFETCH(Qt::Key, key);
    // Four holds a row, six rows: 24 holds of 12 presses or more each.
    constexpr int Holds = 4;
    QStringList wrong;
    for (int hold = 1; hold <= Holds; ++hold) {
        const qsizetype before = wrong.size();
        holdOnce(button, keysym, key, wrong);
        if (QTest::currentTestFailed())
            return;
        for (qsizetype line = before; line < wrong.size(); ++line)
            wrong[line] = u"hold %1: "_s.arg(hold) + wrong[line];
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
}

void HeldKeyTest::holdOnce(const QString &button, const QString &keysym, Qt::Key key,
                           QStringList &wrong)
{
    constexpr int Presses = 12;
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // Time stands still: the search holds its first move, processing messages as in any pause,
    // until the test lets it go on.
    FakeClock &clock = fixture.useFakeClock(0, FakeClock::WakeUp::Never);
    if (button == u"weiter"_s) {
        // Stopped in its first move, the search offers to go on.
        fixture.setMoveTime(0);
        fixture.clickDuringMove(1, form.AbbruchBtn);
        QCOMPARE(fixture.pressStart(), 1);
    }
    fixture.setMoveTime(1000);
    const bool onStart = button != u"Abbruch"_s;
    QSignalSpy starts(form.StartBtn, &QAbstractButton::clicked);
    QSignalSpy aborts(form.AbbruchBtn, &QAbstractButton::clicked);
    std::unique_ptr<XKeyHold> held;
    struct Seen
    {
        bool done = false;
        bool startEnabled = false;
        QString startCaption;
        int moves = 0;
    } seen;
    const auto released = [&] {
        seen = {true, form.StartBtn->isEnabled(), form.StartBtn->text(), form.ZugNrEdit->number()};
        // The search goes on at once to its next stop.
        fixture.setMoveTime(0);
        clock.now += 2'000'000'000;
    };
    const auto holdKey = [&] { held = std::make_unique<XKeyHold>(keysym, key, Presses, released); };
    if (onStart) {
        form.StartBtn->setFocus();
        holdKey();
    } else {
        // The search runs, with Abbruch focused, when the key goes down.
        fixture.duringMove(1, holdKey);
        QTimer::singleShot(0, form.StartBtn, &QAbstractButton::click);
    }
    // Waits once: a failing QTRY waits three times as long.
    QVERIFY(QTest::qWaitFor([&] { return seen.done && form.StartBtn->isEnabled(); }, 10000));
    QVERIFY(held->pressesSeen() >= Presses);

    const auto expect = [&](const auto &actual, const auto &expected, const QString &what) {
        if (actual != expected)
            wrong.append(u"%1 %2, not %3"_s.arg(what).arg(actual).arg(expected));
    };
    // The server repeats the key without releasing it in between.
    expect(held->releasesSeen(), 1, u"releases"_s);
    // A handler that runs a search returns, and the spies hear of its click, only once the
    // search has stopped: Start's is heard also where Abbruch is held.
    expect(starts.size(), 1, u"Start pressed"_s);
    expect(aborts.size(), onStart ? 0 : 1, u"Abbruch pressed"_s);
    // At the key's release a started search holds its first move; a stopped one waits with
    // weiter.
    expect(seen.startEnabled, !onStart, u"Start enabled at the release"_s);
    expect(seen.startCaption, u"weiter"_s, u"Start's caption at the release"_s);
    expect(seen.moves, 1, u"moves at the release"_s);
    // Let go on, a search that was stopped ends with its column, and one that was started runs
    // to its next solution.
    if (button != u"weiter"_s)
        expect(form.ZugNrEdit->number(), onStart ? 876 : 1, u"moves at the end"_s);
}

QTEST_MAIN(HeldKeyTest)
#include "held_key_test.moc"
