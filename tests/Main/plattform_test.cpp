// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

// Runs on a real windowing system (X11 under Xvfb, Wayland under a headless compositor): the
// window opens, shows a search and closes, and the toolkit has nothing to complain about; it
// opens with the layout's outer size and place, whatever frame the window manager gives it.
class PlattformTest : public QObject
{
    Q_OBJECT

private slots:
    void opensSearchesAndClosesQuietly();
    void outerSizeAndPlaceAsTheLayoutSays();
};

namespace {
// The inside's size when the window is first exposed: what its first picture shows.
class FirstPicture : public QObject
{
public:
    explicit FirstPicture(QWindow *window) { window->installEventFilter(this); }
    QSize size;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && size.isEmpty())
            size = window->size();
        return false;
    }
};

bool isX11()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

QString ausgabe(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int zahlNach(const QString &text, const QString &label)
{
    const auto match =
        QRegularExpression(QRegularExpression::escape(label) + u"\\s*(-?\\d+)"_s).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The frame as the X window manager reports it; no sides where it reports none.
QMargins frameOnX(WId window)
{
    const auto extents = QRegularExpression(u"= (\\d+), (\\d+), (\\d+), (\\d+)"_s)
                             .match(ausgabe(u"xprop"_s, {u"-id"_s, QString::number(window),
                                                         u"_NET_FRAME_EXTENTS"_s}));
    const auto side = [&](int i) { return extents.hasMatch() ? extents.captured(i).toInt() : 0; };
    return {side(1), side(3), side(2), side(4)};
}

// The frame's outer rectangle as the X server has it: the window's place and size with the
// frame the window manager reports around it.
QRect outerRectOnX(WId window)
{
    const QString info = ausgabe(u"xwininfo"_s, {u"-id"_s, QString::number(window)});
    const QRect inside(zahlNach(info, u"Absolute upper-left X:"_s),
                       zahlNach(info, u"Absolute upper-left Y:"_s), zahlNach(info, u"Width:"_s),
                       zahlNach(info, u"Height:"_s));
    return inside.marginsAdded(frameOnX(window));
}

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

void PlattformTest::opensSearchesAndClosesQuietly()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    TForm1 form;
    Form1 = &form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.SpinEdit1->setValue(0);

    // Without a window manager the window may never be activated; the click initialises.
    QTest::mouseClick(form.StartBtn, Qt::LeftButton);
    QCOMPARE(form.ZugNrEdit->number(), 876);
    QCOMPARE(zeilenVon(Stellung), u"15863724"_s);

    QTimer::singleShot(0, &form, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
    Form1 = nullptr;
}

// Frame and title bar included, whatever the frame's shape; the first picture already has that
// size, and an X window manager puts the frame where the layout's formula does.
void PlattformTest::outerSizeAndPlaceAsTheLayoutSays()
{
    // A window manager that reports its frame only once it has framed the window (as kwin does
    // on X): the window can take its size only then, after its first picture.
    const bool frameToldLate = qEnvironmentVariableIsSet("ACHTDAMEN_TEST_FRAME_LATE");
    if (frameToldLate)
        withdrawFrameRequest();
    TForm1 form;
    Form1 = &form;
    const WId id = form.winId();
    const FirstPicture firstPicture(form.windowHandle());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto frame = [&] { return isX11() ? frameOnX(id) : form.windowHandle()->frameMargins(); };
    if (!qEnvironmentVariableIsEmpty("ACHTDAMEN_TEST_FRAME")) {
        // An X window manager has framed the window by the time it activates it.
        if (isX11())
            QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY2(hasExpectedShape(frame()), qPrintable(QDebug::toString(frame())));
    }

    const QSize screen = form.screen()->geometry().size();
    const QRect outer(QPoint((screen.width() - 398) / 2, (screen.height() - 300) / 2),
                      QSize(398, 300));
    if (isX11())
        QTRY_COMPARE(outerRectOnX(id), outer);
    QTRY_COMPARE(form.frameGeometry().size(), outer.size());
    if (isX11())
        QCOMPARE(form.frameGeometry(), outer);
    if (!frameToldLate)
        QCOMPARE(firstPicture.size, form.size());
    Form1 = nullptr;
}

QTEST_MAIN(PlattformTest)
#include "plattform_test.moc"
