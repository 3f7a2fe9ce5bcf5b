// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Main.h"
#include "Positions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How a held key's repeats reach the program.
enum class Repeats {
    // A release and a press, both flagged as repeats, to the widget that has the focus: what Qt
    // on X makes of X's usual repeat once it sees the press behind the release.
    FlaggedPairs,
    // Presses alone, none flagged, to the window, which hands each to the widget that has the
    // focus: what Qt on X delivers where the X server repeats without releases (XKB's
    // detectable auto-repeat).
    PressesAlone,
};

// A key held down, and how it repeats.
struct Hold
{
    Qt::Key key;
    Repeats repeats;
    int count;
    int intervalMs;
    std::function<void()> done;

    void send(QEvent::Type type, bool repeat) const
    {
        if (repeats == Repeats::PressesAlone) {
            QWindow *const window = QGuiApplication::focusWindow();
            if (!window)
                return;
            if (type == QEvent::KeyPress)
                QTest::keyPress(window, key);
            else
                QTest::keyRelease(window, key);
            return;
        }
        QWidget *const target = QApplication::focusWidget();
        if (!target)
            return;
        QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? u" "_s : u"\r"_s, repeat);
        QApplication::sendEvent(target, &event);
    }
};

// Each repeat is timed from the one before, so that no two come in the same millisecond: the
// window system's keys never do. The next is timed before this one is sent, since a press may
// run a whole search before it returns.
void repeatKey(const std::shared_ptr<const Hold> &hold, int repeat)
{
    if (repeat == hold->count) {
        QTimer::singleShot(3 * hold->intervalMs, Qt::PreciseTimer, qApp, hold->done);
        hold->send(QEvent::KeyRelease, false);
        return;
    }
    QTimer::singleShot(hold->intervalMs, Qt::PreciseTimer, qApp,
                       [hold, repeat] { repeatKey(hold, repeat + 1); });
    if (hold->repeats == Repeats::FlaggedPairs)
        hold->send(QEvent::KeyRelease, true);
    hold->send(QEvent::KeyPress, true);
}

// A key held down as a desktop repeats it: the press, after the delay the repeats at the
// desktop's rate, then the release. Each goes to the widget that has the focus when it comes,
// as the window system's keys do; `done` runs a few repeats after the release.
void holdKey(Qt::Key key, Repeats repeats, int count, std::function<void()> done)
{
    // The delay is the usual desktop's; Qt tells the rate only.
    constexpr int DelayMs = 600;
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    const int intervalMs = rate > 0 ? std::max(1, 1000 / rate) : 25;
    const auto hold =
        std::make_shared<const Hold>(Hold{key, repeats, count, intervalMs, std::move(done)});
    QTimer::singleShot(0, Qt::PreciseTimer, qApp, [hold] {
        QTimer::singleShot(DelayMs, Qt::PreciseTimer, qApp, [hold] { repeatKey(hold, 0); });
        hold->send(QEvent::KeyPress, false);
    });
}

} // namespace

Q_DECLARE_METATYPE(Repeats)

// The commands as keys, menus and clicks reach them while a search runs.
class CommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHeldKeyPressesAButtonOnce_data();
    void aHeldKeyPressesAButtonOnce();
    void anAbortTakesBackAStartThatWaited();
    void aMenuLetsTheSearchGoOn_data();
    void aMenuLetsTheSearchGoOn();
};

void CommandsTest::aHeldKeyPressesAButtonOnce_data()
{
    QTest::addColumn<QString>("button"); // the one the key is held on
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Repeats>("repeats");
    for (const QString &button : {u"Start"_s, u"Abbruch"_s, u"weiter"_s}) {
        for (const auto &[how, repeats] : {std::pair(u"flagged pairs"_s, Repeats::FlaggedPairs),
                                           std::pair(u"presses alone"_s, Repeats::PressesAlone)}) {
            const QString row = button + u", %1, "_s + how;
            QTest::newRow(qPrintable(row.arg(u"Enter"_s))) << button << Qt::Key_Return << repeats;
            QTest::newRow(qPrintable(row.arg(u"Space"_s))) << button << Qt::Key_Space << repeats;
        }
    }
}

void CommandsTest::aHeldKeyPressesAButtonOnce()
{
    // Start and weiter hand the focus to Abbruch, and Abbruch hands it to weiter: a key that
    // repeats the press goes on to the next button.
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    QFETCH(Repeats, repeats);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // Time stands still: the search holds its move, processing messages as in any pause, until
    // the test lets it go on.
    FakeClock &clock = fixture.useFakeClock(0, FakeClock::WakeUp::Never);
    fixture.setMoveTime(1000);
    if (button == u"weiter"_s) {
        fixture.setMoveTime(0);
        QCOMPARE(fixture.pressStart(), 876);
        fixture.setMoveTime(1000);
        form.StartBtn->setFocus();
    }
    QCOMPARE(form.StartBtn->text(), button == u"Abbruch"_s ? u"Start"_s : button);

    bool done = false;
    const auto letTheSearchEnd = [&] {
        fixture.setMoveTime(0);
        clock.now += 2'000'000'000; // ends the pause of the move that holds
        done = true;
    };
    const auto hold = [&] { holdKey(key, repeats, 12, letTheSearchEnd); };
    std::unique_ptr<QSignalSpy> starts;
    std::unique_ptr<QSignalSpy> aborts;
    const auto count = [&] {
        starts = std::make_unique<QSignalSpy>(form.StartBtn, &QAbstractButton::clicked);
        aborts = std::make_unique<QSignalSpy>(form.AbbruchBtn, &QAbstractButton::clicked);
    };
    if (button == u"Abbruch"_s) {
        // The search runs, with Abbruch focused, when the key goes down.
        fixture.duringMove(1, [&] {
            count();
            hold();
        });
        fixture.pressStart();
    } else {
        form.StartBtn->setFocus();
        count();
        hold();
    }
    // Waits once: a failing QTRY waits three times as long, into the watchdog's budget.
    QVERIFY(QTest::qWaitFor([&] { return done && form.StartBtn->isEnabled(); }, 10000));
    QCoreApplication::processEvents();

    const bool onStart = button != u"Abbruch"_s;
    QCOMPARE(starts->size(), onStart ? 1 : 0);
    QCOMPARE(aborts->size(), onStart ? 0 : 1);
}

void CommandsTest::anAbortTakesBackAStartThatWaited()
{
    // Column 3 tries rows 1 to 5 in moves 5 to 9 and stops at its end: within it, an abort,
    // a Start that waits for the stopping chain, and an abort that takes that Start back.
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    fixture.clickDuringMove(5, form.AbbruchBtn);
    bool waited = false;
    fixture.duringMove(6, [&] {
        form.StartBtn->click();
        waited = !form.StartBtn->isEnabled();
    });
    fixture.clickDuringMove(7, form.AbbruchBtn);

    QCOMPARE(fixture.pressStart(), 9);
    QVERIFY2(waited, "the second Start did not wait");
    QCOMPARE(rowsOf(Stellung), u"135"_s);
    QVERIFY(form.StartBtn->isEnabled());
    QCOMPARE(form.StartBtn->text(), u"weiter"_s);
}

void CommandsTest::aMenuLetsTheSearchGoOn_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("the move-time field") << u"SpinEdit1"_s;
    QTest::newRow("the counter") << u"ZugNrEdit"_s;
}

void CommandsTest::aMenuLetsTheSearchGoOn()
{
    QFETCH(QString, control);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    fixture.setMoveTime(200);
    auto *const widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);

    // A menu with a loop of its own holds the search until it closes: closed here after a
    // while, the test then fails rather than hangs.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget *const popup = QApplication::activePopupWidget())
            popup->close();
    });
    fixture.duringMove(3, [&] {
        closer.start(3000);
        const QPoint centre = widget->rect().center();
        QContextMenuEvent opened(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &opened);
    });
    bool openAtMove20 = false;
    fixture.duringMove(20, [&] {
        openAtMove20 = QApplication::activePopupWidget() != nullptr;
        form.AbbruchBtn->click();
    });
    QVERIFY(fixture.pressStart() >= 20);
    QVERIFY2(openAtMove20, "the search stood still while the menu was open");
    if (QWidget *const popup = QApplication::activePopupWidget())
        popup->close();
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
