// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs on X11 under Xvfb: another client destroys the program's window outright, as
// `xdotool windowclose` does, instead of asking it to close. A program whose only window is gone
// ends, idle or in the middle of a search.
class WindowDestroyedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theProgramEnds_data();
    void theProgramEnds();
};

void WindowDestroyedTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(!QStandardPaths::findExecutable(u"xdotool"_s).isEmpty(),
             "xdotool is missing (Debian package xdotool)");
}

void WindowDestroyedTest::theProgramEnds_data()
{
    QTest::addColumn<bool>("duringASearch");
    QTest::newRow("idle") << false;
    QTest::newRow("during a move's pause") << true;
}

void WindowDestroyedTest::theProgramEnds()
{
    QFETCH(bool, duringASearch);
    // No window manager runs, so the window may never be activated.
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    const QString window = QString::number(form.winId());
    int xdotool = -1;
    const auto destroy = [&] {
        xdotool = QProcess::execute(u"xdotool"_s, {u"windowclose"_s, window});
    };
    if (duringASearch) {
        // The move time stays 1000: the window goes in the first move's pause.
        fixture.duringMove(1, destroy);
        QTimer::singleShot(0, form.StartBtn, &QAbstractButton::click);
    } else {
        QTimer::singleShot(0, &form, destroy);
    }
    // Should the program run on, a close request ends it, and the test fails.
    bool ranOn = false;
    QTimer::singleShot(std::chrono::seconds(10), &form, [&] {
        ranOn = true;
        form.close();
    });

    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(xdotool, 0);
    QVERIFY2(!ranOn, "the program still ran 10 s after its window was destroyed");
    QCOMPARE(form.ZugNrEdit->number(), duringASearch ? 1 : 0);
}

QTEST_MAIN(WindowDestroyedTest)
#include "window_destroyed_test.moc"
