// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "SearchChecks.h"
#include "TestFont.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Asked anew at each call, so a test that sends key after key through it follows the focus
// wherever the last key took it. It is null when no widget of the program has the focus.
QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

// Each test builds its own FormFixture, so a button disabled or a window resized in one test does
// not carry over into the next.
class WindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstLook();
    void captionsTakeTheLayoutsBoxes_data();
    void captionsTakeTheLayoutsBoxes();
    void tabOrderSkipsTheGridAndADisabledStart();
    void enterPressesTheFocusedButton();
    void moveNumberFieldTakesNoTyping();
    void closeWhileIdleEndsTheProgram();
    void closeDuringAPauseEndsTheSearchAtOnce();
    void scrollBarsBelowTheControlsArea_data();
    void scrollBarsBelowTheControlsArea();
    void refusedFocusShowsAnErrorBoxAndGoesOn();
};

void WindowTest::initTestCase()
{
    // The tests below compare sizes in pixels that depend on the font's metrics. Qt Test runs this
    // first and, if it fails, runs none of the tests, so a missing font shows as one clear message
    // instead of several wrong sizes.
    QVERIFY2(useDejaVuSans(), "DejaVu Sans is missing (Debian package fonts-dejavu-core)");
}

void WindowTest::firstLook()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();

    QCOMPARE(form.windowTitle(), u"Acht-Quorin-Problem"_s);
    QCOMPARE(form.frameGeometry().size(), QSize(398, 300));
    const QSize screenSize = form.screen()->geometry().size();
    // Centred with its frame, in integer division: on a 1920 x 1080 screen the corner is at (761,
    // 390). The screen's own origin is not added, so this expects a screen that starts at (0, 0).
    QCOMPARE(form.frameGeometry().topLeft(),
             QPoint((screenSize.width() - 398) / 2, (screenSize.height() - 300) / 2));
    QCOMPARE(boardMismatch(*form.SG, TStellung{}), QString());
    QCOMPARE(form.Shape1->brushColor(), clWhite);
    QCOMPARE(form.SpinEdit1->text(), u"1000"_s);
    QCOMPARE(form.ZugNrEdit->text(), u"0"_s);
    QCOMPARE(form.StartBtn->text(), u"Start"_s);
    QCOMPARE(form.AbbruchBtn->text(), u"Abbruch"_s);
    QCOMPARE(form.Label1->text(), u"Zugzeit in ms"_s);
    QCOMPARE(form.Label2->text(), u"Zug-Nr."_s);
    QCOMPARE(focused(), form.StartBtn);
    QVERIFY(!form.SG->isEnabled());
}

void WindowTest::tabOrderSkipsTheGridAndADisabledStart()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    const QList<QWidget *> ring{form.StartBtn, form.AbbruchBtn, form.SpinEdit1, form.ZugNrEdit};
    // The focus starts on Start, which is ring[0], so the first Tab must reach ring[1]. Eight Tabs
    // go round twice: at i = 4 the index is 0 again, which proves the wrap from the move number
    // back to Start.
    for (int i = 1; i <= 2 * ring.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), ring[i % ring.size()]);
    }
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), form.ZugNrEdit);

    form.StartBtn->setEnabled(false);
    // The focus is on the move number field when Start is disabled, so this ring begins there. Its
    // first Tab must wrap past Start straight to Abbruch.
    const QList<QWidget *> withoutStart{form.ZugNrEdit, form.AbbruchBtn, form.SpinEdit1};
    for (int i = 1; i <= 2 * withoutStart.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), withoutStart[i % withoutStart.size()]);
    }
}

void WindowTest::enterPressesTheFocusedButton()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QWidget *inTheSearch = nullptr;
    // The search runs inside the key click on Start below, so the test gets a turn during it only
    // through this hook. Return goes to whatever has the focus then, which must be Abbruch for the
    // search to stop.
    fixture.duringMove(5, [&] {
        inTheSearch = focused();
        QTest::keyClick(focused(), Qt::Key_Return);
    });

    QTest::keyClick(form.StartBtn, Qt::Key_Return);
    QCOMPARE(inTheSearch, form.AbbruchBtn);
    // An undisturbed search needs 876 moves to its first solution, so a smaller number shows that
    // Return broke it off.
    QVERIFY(form.ZugNrEdit->number() < 876);
    QCOMPARE(focused(), form.StartBtn);

    // This time nothing interrupts, and the search runs to the solution. There the focus stays on
    // Abbruch, whereas the broken-off search above gave it back to Start.
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(rowsOf(Stellung), u"15863724"_s);
    QCOMPARE(focused(), form.AbbruchBtn);
}

void WindowTest::moveNumberFieldTakesNoTyping()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    form.ZugNrEdit->setFocus();
    QTest::keyClicks(form.ZugNrEdit, u"123"_s);
    QTest::keyClick(form.ZugNrEdit, Qt::Key_Backspace);
    // Home puts the cursor before the digit, as Delete removes what follows the cursor and would
    // have nothing to remove at the end of the text. Backspace above needs the cursor behind the
    // digit.
    QTest::keyClick(form.ZugNrEdit, Qt::Key_Home);
    QTest::keyClick(form.ZugNrEdit, Qt::Key_Delete);
    QCOMPARE(form.ZugNrEdit->text(), u"0"_s);
}

void WindowTest::closeWhileIdleEndsTheProgram()
{
    FormFixture fixture;
    // Queued, so that the close happens once exec() is running. Closed before that, the window
    // could no longer end the loop, and exec() would wait for good.
    QTimer::singleShot(0, &fixture.form(), &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!fixture.form().isVisible());
}

void WindowTest::closeDuringAPauseEndsTheSearchAtOnce()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    FakeClock &clock = fixture.useFakeClock(0, FakeClock::WakeUp::Never);
    // The move time stays 1000; with the clock frozen, only the close can end the pause.
    fixture.duringMove(1, [&form] { QTimer::singleShot(20, &form, &QWidget::close); });
    // Queued as well, so the search starts inside exec() and the close has a running event loop to
    // end.
    QTimer::singleShot(0, form.StartBtn, &QAbstractButton::click);
    // A pause that ignores the close would hold the test for good: thaw the clock, and fail.
    bool stillHeld = false;
    // Qt's timers follow real time, so this one can fire although the fake clock stands still.
    QTimer::singleShot(std::chrono::seconds(5), &form, [&] {
        stillHeld = true;
        // The clock counts microseconds: INT32_MAX is about 2147 s, far beyond a pause of 1000 ms.
        clock.now = INT32_MAX;
    });

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY2(!stillHeld, "the pause still held the search 5 s after the close request");
    // Still the first move: a search that went on after the close would have counted further.
    QCOMPARE(form.ZugNrEdit->number(), 1);
    QVERIFY(!form.isVisible());
}

void WindowTest::captionsTakeTheLayoutsBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("layout");

    QTest::newRow("Zugzeit in ms") << u"Label1"_s << QSize(89, 16);
    QTest::newRow("Zug-Nr.") << u"Label2"_s << QSize(48, 16);
}

void WindowTest::captionsTakeTheLayoutsBoxes()
{
    QFETCH(QString, name);
    QFETCH(QSize, layout);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    const auto *caption = form.Client->findChild<QLabel *>(name);
    QVERIFY(caption);

    // Sized to its text in the window's font, which is what the layout's sizes are.
    const QSize size = caption->size();
    // One pixel either way is allowed for rounding in the font's metrics: for 89 x 16, widths of
    // 88 to 90 and heights of 15 to 17 pass.
    QVERIFY2(std::abs(size.width() - layout.width()) <= 1 &&
                 std::abs(size.height() - layout.height()) <= 1,
             qPrintable(u"%1 x %2"_s.arg(size.width()).arg(size.height())));
    for (const QWidget *control : form.Client->findChildren<QWidget *>()) {
        if (control != caption)
            QVERIFY2(!caption->geometry().intersects(control->geometry()),
                     qPrintable(control->objectName()));
    }
}

void WindowTest::scrollBarsBelowTheControlsArea_data()
{
    QTest::addColumn<QSize>("smaller"); // than the area the controls cover, or 0 for a set size
    QTest::addColumn<QSize>("inside");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    QTest::newRow("just the controls") << QSize(0, 0) << QSize() << false << false;
    QTest::newRow("one pixel narrower") << QSize(1, 0) << QSize() << true << false;
    QTest::newRow("one pixel lower") << QSize(0, 1) << QSize() << false << true;
    QTest::newRow("larger") << QSize() << QSize(800, 600) << false << false;
}

void WindowTest::scrollBarsBelowTheControlsArea()
{
    QFETCH(QSize, smaller);
    QFETCH(QSize, inside);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // Taken before the resize, to show at the end that neither the new size nor a scroll bar has
    // moved the grid.
    const QPoint gridAt = form.SG->mapTo(&form, QPoint());
    QRect controls;
    for (const QWidget *control : form.Client->findChildren<QWidget *>())
        controls |= control->geometry();
    // The area is measured from the corner of Client, so the margin left of and above the controls
    // counts too. QRect::right() is the last column inside the rectangle, hence the + 1: a right()
    // of 368 makes a width of 369.
    QCOMPARE(QSize(controls.right() + 1, controls.bottom() + 1), QSize(369, 241));
    // A row without a set size gets the controls' area less its difference: "one pixel narrower"
    // gives 368 x 241. QSize() is invalid and counts as empty.
    if (inside.isEmpty())
        inside = QSize(controls.right() + 1, controls.bottom() + 1) - smaller;

    form.resize(inside);
    // A bar that appears takes room from the other direction, which may then need its bar too.
    if (horizontal)
        QTRY_VERIFY(form.horizontalScrollBar()->isVisible());
    if (vertical)
        QTRY_VERIFY(form.verticalScrollBar()->isVisible());
    // A visible bar would take its room from the viewport, so the full size proves that there is
    // none.
    if (!horizontal && !vertical)
        QTRY_COMPARE(form.viewport()->size(), inside);
    QCOMPARE(form.SG->mapTo(&form, QPoint()), gridAt);
    QCOMPARE(form.SG->size(), QSize(225, 225));
}

void WindowTest::refusedFocusShowsAnErrorBoxAndGoesOn()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // A hidden button cannot take the focus, so the attempt to give it to Start when Abbruch is
    // clicked must fail.
    form.StartBtn->hide();
    QString title, text;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Set up before the click, because the modal box keeps click() from returning until it is
    // dismissed. The timer fires in the box's own event loop, notes what it shows and presses OK.
    // Without a box the QVERIFY fails, but it leaves just this lambda.
    QTimer::singleShot(0, &form, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        symbol = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });

    form.AbbruchBtn->click();

    QCOMPARE(text, u"Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten"_s);
    QCOMPARE(title, QGuiApplication::applicationDisplayName());
    QCOMPARE(symbol, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Reached after the box is gone: the click has still asked for the stop, and Start is enabled,
    // though hidden.
    QVERIFY(Abbruch);
    QVERIFY(form.StartBtn->isEnabled());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
