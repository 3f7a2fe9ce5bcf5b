// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Main.h"
#include "Positions.h"
#include "Watchdog.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// How long a window manager may take to frame, place or fit the window. On a loaded machine,
// beside both builds' suites and a parallel build, the sanitizer build's window was once still
// unfitted after the 5 s QTest waits by default; a hang still ends within the watchdog's budget.
constexpr int WindowManagerMs = 15000;
// A failing QTRY waits three times its time before it says what it found; the function's budget
// leaves room for that, and for the waits that passed before it.
constexpr std::chrono::milliseconds FunctionBudget = 4 * std::chrono::milliseconds(WindowManagerMs);
} // namespace

// Runs on a real windowing system (X11 under Xvfb, Wayland under a headless compositor): the
// window opens, shows a search and closes, and the toolkit has nothing to complain about; it
// opens with the layout's outer size and place, whatever frame the window manager gives it.
class PlatformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensSearchesAndClosesQuietly();
    void outerSizeAndPlaceAsTheLayoutSays_data();
    void outerSizeAndPlaceAsTheLayoutSays();
    void frameCornerStaysWhenTheManagerChanges();
};

namespace {
bool isX11()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int numberAfter(const QString &text, const QString &label)
{
    const auto match =
        QRegularExpression(QRegularExpression::escape(label) + u"\\s*(-?\\d+)"_s).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The frame as the X window manager reports it; no sides where it reports none. A stand-in may
// report sides up to 2^32 - 1; no X window is larger than 65535 pixels, so a side beyond that is
// taken as 65535, and the outer rectangle of any window with it still fits an int.
QMargins frameOnX(WId window)
{
    const auto extents = QRegularExpression(u"= (\\d+), (\\d+), (\\d+), (\\d+)"_s)
                             .match(outputOf(u"xprop"_s, {u"-id"_s, QString::number(window),
                                                          u"_NET_FRAME_EXTENTS"_s}));
    const auto side = [&](int i) {
        constexpr qint64 LargestX = 65535;
        return extents.hasMatch()
                   ? static_cast<int>(std::min(extents.captured(i).toLongLong(), LargestX))
                   : 0;
    };
    return {side(1), side(3), side(2), side(4)};
}

// The frame's outer rectangle as the X server has it: the window's place and size with the
// frame the window manager reports around it.
QRect outerRectOnX(WId window)
{
    const QString info = outputOf(u"xwininfo"_s, {u"-id"_s, QString::number(window)});
    const QRect inside(numberAfter(info, u"Absolute upper-left X:"_s),
                       numberAfter(info, u"Absolute upper-left Y:"_s),
                       numberAfter(info, u"Width:"_s), numberAfter(info, u"Height:"_s));
    return inside.marginsAdded(frameOnX(window));
}

// The window when it is first exposed, as it paints its first picture: its inside as Qt has it
// and, on X, its outer size as the X server has it then, frame included.
class FirstPicture : public QObject
{
public:
    explicit FirstPicture(QWindow *window) { window->installEventFilter(this); }
    QSize size;
    QSize outerOnX;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && size.isEmpty()) {
            size = window->size();
            if (isX11())
                outerOnX = outerRectOnX(window->winId()).size();
        }
        return false;
    }
};

// The frame the test run's window manager draws: "top" (a title bar only), "all" (every side)
// or "none".
bool hasExpectedShape(const QMargins &frame)
{
    const QByteArray shape = qgetenv("ACHTDAMEN_TEST_FRAME");
    if (shape == "top")
        return frame.top() > 0 && frame.left() == 0 && frame.right() == 0 && frame.bottom() == 0;
    if (shape == "all")
        return frame.top() > 0 && frame.left() > 0 && frame.right() > 0 && frame.bottom() > 0;
    return frame.isNull();
}

// Sees, on a connection of its own, the frame requests that clients send to the window manager.
class FrameRequestWatch
{
public:
    FrameRequestWatch() : connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_REQUEST_FRAME_EXTENTS";
        auto *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        request = reply->atom;
        std::free(reply);
    }
    ~FrameRequestWatch() { xcb_disconnect(connection); }
    FrameRequestWatch(const FrameRequestWatch &) = delete;
    FrameRequestWatch &operator=(const FrameRequestWatch &) = delete;

    // How many have come so far.
    int requests()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
                                            nullptr)); // a round trip: whatever was sent is here
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<xcb_client_message_event_t *>(event)->type == request)
                ++seen;
            std::free(event);
        }
        return seen;
    }

private:
    xcb_connection_t *connection;
    xcb_atom_t request = XCB_ATOM_NONE;
    int seen = 0;
};

// Every event the window manager sent for the window reaches it, and what the window does about
// it is done and has reached the window manager and, through it, the X server.
void settle()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    for (int pass = 0; pass < 2; ++pass) {
        std::free(xcb_get_input_focus_reply(x11->connection(),
                                            xcb_get_input_focus(x11->connection()), nullptr));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        // A window manager that is a client of its own has had the window's requests by now;
        // the outer window a round trip of its own shows what it made of them.
        outputOf(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
    }
}

// Makes the running window manager one that does not tell a window's frame before mapping it, as
// kwin on X: it no longer lists the question among what it supports.
void withdrawFrameRequest()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const auto atom = [c](const char *name) {
        auto *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t supported = atom("_NET_SUPPORTED");
    const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    std::vector<xcb_atom_t> rest(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    std::erase(rest, request);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(rest.size()), rest.data());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
}
} // namespace

void PlatformTest::initTestCase()
{
    allowPerTestFunction(FunctionBudget);
}

void PlatformTest::opensSearchesAndClosesQuietly()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // Without a window manager the window may never be activated; the click initialises.
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    fixture.setMoveTime(0);
    QCOMPARE(fixture.clickStart(), 876);
    QCOMPARE(rowsOf(Stellung), u"15863724"_s);

    QTimer::singleShot(0, &fixture.form(), &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
}

namespace {
int device(int logical, qreal ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}
// The inside as the X server has it, in its own pixels.
QRect insideOnX(WId window)
{
    const QString info = outputOf(u"xwininfo"_s, {u"-id"_s, QString::number(window)});
    return {numberAfter(info, u"Absolute upper-left X:"_s),
            numberAfter(info, u"Absolute upper-left Y:"_s), numberAfter(info, u"Width:"_s),
            numberAfter(info, u"Height:"_s)};
}

// Whatever the window cannot show can be scrolled to: the controls keep their places and sizes,
// and a scroll bar appears in each direction the window is too small for them.
bool everythingReachable(const TForm1 &form)
{
    QRect controls;
    for (const QWidget *control : form.Client->findChildren<QWidget *>())
        controls |= control->geometry();
    const QSize needed(controls.right() + 1, controls.bottom() + 1);
    const QSize shown = form.viewport()->size();
    return needed == QSize(369, 241) &&
           form.Client->size().expandedTo(needed) == form.Client->size() &&
           (shown.width() >= needed.width() || form.horizontalScrollBar()->isVisible()) &&
           (shown.height() >= needed.height() || form.verticalScrollBar()->isVisible());
}
} // namespace

// Frame and title bar included, whatever the frame's shape; the first picture already has that
// size where the window manager tells the frame before mapping, and an X window manager puts
// the frame where the layout's formula does. A frame that makes no sense is not trusted, a
// window manager that does not answer does not hold the window back, and on a screen smaller
// than the window its title bar stays on the screen and its controls within reach.
// Where the window manager's order of events varies from run to run (kwin), the window opens a
// few times, so that an order that shows a fault comes up.
void PlatformTest::outerSizeAndPlaceAsTheLayoutSays_data()
{
    QTest::addColumn<int>("opening");
    const int openings = std::max(1, qEnvironmentVariableIntValue("ACHTDAMEN_TEST_OPENINGS"));
    for (int opening = 1; opening <= openings; ++opening)
        QTest::addRow("opening %d", opening) << opening;
}

void PlatformTest::outerSizeAndPlaceAsTheLayoutSays()
{
    const QByteArray shape = qgetenv("ACHTDAMEN_TEST_FRAME");
    // A window manager that reports its frame only once it has framed the window (as kwin does
    // on X): the window can take its size only then, after its first picture.
    const bool frameToldLate = qEnvironmentVariableIsSet("ACHTDAMEN_TEST_FRAME_LATE");
    if (qEnvironmentVariableIsSet("ACHTDAMEN_TEST_WITHDRAW_REQUEST"))
        withdrawFrameRequest();
    std::optional<FrameRequestWatch> requestWatch;
    if (isX11())
        requestWatch.emplace();
    TForm1 form;
    const WId id = form.winId();
    const FirstPicture firstPicture(form.windowHandle());
    QElapsedTimer showing;
    showing.start();
    form.show();
    const qint64 showMs = showing.elapsed();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (const int within = qEnvironmentVariableIntValue("ACHTDAMEN_TEST_SHOWN_WITHIN_MS"))
        QVERIFY2(showMs <= within, qPrintable(u"show() took %1 ms"_s.arg(showMs)));
    // Only a window manager that runs and offers it is asked for the frame; one killed leaves
    // its offer behind, with a check window that no longer exists.
    if (qEnvironmentVariableIsSet("ACHTDAMEN_TEST_FRAME_REQUESTS"))
        QCOMPARE(requestWatch->requests(),
                 qEnvironmentVariableIntValue("ACHTDAMEN_TEST_FRAME_REQUESTS"));

    const QRect monitor = QGuiApplication::primaryScreen()->availableGeometry();
    if (qEnvironmentVariableIsSet("ACHTDAMEN_TEST_MONITORS"))
        QCOMPARE(QGuiApplication::screens().size(),
                 qEnvironmentVariableIntValue("ACHTDAMEN_TEST_MONITORS"));
    const QSize screen = monitor.size();
    const QPoint place = monitor.topLeft() + QPoint(std::max(0, (screen.width() - 398) / 2),
                                                    std::max(0, (screen.height() - 300) / 2));
    const qreal ratio = form.devicePixelRatio();
    const QPoint placeOnX = place * ratio;
    if (shape == "ignored" || shape.startsWith("late_")) {
        // The frame the window manager tells is not believed, or not yet told: the window
        // takes the layout's size and place as its inside, and is shown at once.
        const QRect asLaidOut(placeOnX, QSize(398, 300) * ratio);
        QTRY_COMPARE_WITH_TIMEOUT(insideOnX(id), asLaidOut, WindowManagerMs);
        if (shape.startsWith("late_")) {
            // Told after mapping, once the window is shown: xprop reads the first four items.
            QTRY_COMPARE_WITH_TIMEOUT(frameOnX(id), QMargins(4, 24, 4, 4), WindowManagerMs);
            if (shape == "late_answer") {
                QTRY_COMPARE_WITH_TIMEOUT(insideOnX(id), QRect(placeOnX, QSize(390, 272) * ratio),
                                          WindowManagerMs);
            } else {
                // A malformed answer tells no frame, not even the one Qt reads from it.
                settle();
                QCOMPARE(insideOnX(id), asLaidOut);
            }
        }
        return;
    }
    const auto frame = [&] { return isX11() ? frameOnX(id) : form.windowHandle()->frameMargins(); };
    if (!shape.isEmpty()) {
        // An X window manager has framed the window by the time it activates it.
        if (isX11())
            QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY2_WITH_TIMEOUT(hasExpectedShape(frame()), qPrintable(QDebug::toString(frame())),
                                  WindowManagerMs);
    }

    if (qEnvironmentVariableIsSet("ACHTDAMEN_TEST_KEPT")) {
        // A window rule or a pager gave the window its size (and place) before the frame was
        // known: the program's one late fit does not undo it.
        const auto kept = QRegularExpression(u"(\\d+)x(\\d+)(?:\\+(\\d+)\\+(\\d+))?"_s)
                              .match(qEnvironmentVariable("ACHTDAMEN_TEST_KEPT"));
        const QSize size(kept.captured(1).toInt(), kept.captured(2).toInt());
        const auto asKept = [&] {
            const QRect inside = insideOnX(id);
            return inside.size() == size &&
                   (kept.captured(3).isEmpty() ||
                    inside.topLeft() == QPoint(kept.captured(3).toInt(), kept.captured(4).toInt()));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(asKept(), qPrintable(QDebug::toString(insideOnX(id))),
                                  WindowManagerMs);
        // Whatever the window does about the manager's placement is done, and went out.
        QTRY_VERIFY_WITH_TIMEOUT(form.size() * ratio == size, WindowManagerMs);
        settle();
        QVERIFY2(asKept(), qPrintable(QDebug::toString(insideOnX(id))));
        QCOMPARE(form.size() * ratio, size);
        return;
    }

    if (qEnvironmentVariableIsSet("ACHTDAMEN_TEST_SMALL_SCREEN")) {
        // The window manager shrinks the window to the screen: the frame stays on it, Qt lays
        // out the window it has (not one larger, cut off unseen), and the scroll bars reach
        // what the window cannot show.
        QTRY_COMPARE_WITH_TIMEOUT(form.size() * ratio, insideOnX(id).size(), WindowManagerMs);
        QTRY_VERIFY_WITH_TIMEOUT(everythingReachable(form), WindowManagerMs);
        const QRect outer = outerRectOnX(id);
        QVERIFY2(QRect(QPoint(), screen * ratio).contains(outer),
                 qPrintable(QDebug::toString(outer)));
        QCOMPARE(outer.topLeft(), QPoint());
        return;
    }
    if (isX11() && qEnvironmentVariableIsSet("ACHTDAMEN_TEST_MONITORS")) {
        // Wholly on the primary monitor.
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        QTRY_VERIFY2_WITH_TIMEOUT(
            QRect(primary.topLeft() * ratio, primary.size() * ratio).contains(outerRectOnX(id)),
            qPrintable(QDebug::toString(outerRectOnX(id))), WindowManagerMs);
    }

    if (isX11()) {
        // The frame's corner and its size exactly the scaled layout's, in device pixels, at any
        // scale.
        QTRY_COMPARE_WITH_TIMEOUT(outerRectOnX(id),
                                  QRect(placeOnX, QSize(device(398, ratio), device(300, ratio))),
                                  WindowManagerMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().size(), QSize(398, 300), WindowManagerMs);
    }
    if (!frameToldLate) {
        // Nothing larger than the window is shown first, also where the window manager frames
        // it only as it maps it and says nothing before (fluxbox).
        if (isX11())
            QCOMPARE(firstPicture.outerOnX, outerRectOnX(id).size());
        QCOMPARE(firstPicture.size, form.size());
    }

    if (isX11() && !shape.isEmpty()) {
        // A size given later, as by the user, stays: the window is fitted to its frame once.
        const QSize given(350, 250);
        form.resize(given);
        // Within the device pixel that a fractional scale may round to.
        const auto near = [](QSize a, QSize b) {
            return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(near(insideOnX(id).size(), given * ratio), WindowManagerMs);
        settle();
        QVERIFY2(near(form.size(), given), qPrintable(QDebug::toString(form.size())));
    }
}

// When another window manager takes the window over (openbox --replace, metacity --replace), the
// frame's corner stays where it was, and the outer size, still the program's, is fitted to the
// new frame.
void PlatformTest::frameCornerStaysWhenTheManagerChanges()
{
    const QString next = qEnvironmentVariable("ACHTDAMEN_TEST_REPLACE_WITH");
    if (next.isEmpty())
        QSKIP("no window manager to take the window over");
    TForm1 form;
    const WId id = form.winId();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QRect monitor = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer(monitor.topLeft() +
                          QPoint((monitor.width() - 398) / 2, (monitor.height() - 300) / 2),
                      QSize(398, 300));
    QTRY_COMPARE_WITH_TIMEOUT(outerRectOnX(id), outer, WindowManagerMs);
    const QMargins before = frameOnX(id);

    QProcess manager;
    manager.start(next, {u"--replace"_s});
    QVERIFY(manager.waitForStarted());
    const auto framedAnew = [&] {
        const QMargins frame = frameOnX(id);
        return !frame.isNull() && frame != before;
    };
    QTRY_VERIFY_WITH_TIMEOUT(framedAnew(), WindowManagerMs);
    const auto kept = [&] {
        const QRect now = outerRectOnX(id);
        return (now.topLeft() - outer.topLeft()).manhattanLength() <= 1 &&
               now.size() == outer.size();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(kept(), qPrintable(QDebug::toString(outerRectOnX(id))),
                              WindowManagerMs);
    settle();
    QVERIFY2(kept(), qPrintable(QDebug::toString(outerRectOnX(id))));
    manager.kill();
    manager.waitForFinished();
}

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
