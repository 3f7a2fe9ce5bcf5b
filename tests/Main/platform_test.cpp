// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs on a real windowing system (X11 under Xvfb, Wayland under a headless compositor): the
// window opens, shows a search and closes, and the toolkit has nothing to complain about.
class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void opensSearchesAndClosesQuietly();
};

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

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
