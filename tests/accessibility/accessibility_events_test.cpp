// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "HiddenChildren.h"
#include "Main.h"
#include "Positions.h"
#include "accessibility/Narration.h"
#include "accessibility/SpeakingTime.h"
#include "controls/TApplication.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Hands every accessibility event the program sends to a test while it lives.
class EventTap
{
public:
    explicit EventTap(std::function<void(QAccessibleEvent *)> onEvent) : onEvent(std::move(onEvent))
    {
        tap = this;
        QAccessible::installUpdateHandler(&forward);
    }
    ~EventTap()
    {
        QAccessible::installUpdateHandler(nullptr);
        tap = nullptr;
    }
    EventTap(const EventTap &) = delete;
    EventTap &operator=(const EventTap &) = delete;

private:
    static void forward(QAccessibleEvent *event)
    {
        if (tap)
            tap->onEvent(event);
    }
    static inline EventTap *tap = nullptr;
    std::function<void(QAccessibleEvent *)> onEvent;
};

} // namespace

// Runs where assistive technology listens (an accessibility bus, Qt's accessibility on): what
// the program tells it as the search runs. A reader drowns in more than about a hundred queued
// events, so the search tells it a few at a time and says where it stands.
class AccessibilityEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aReaderKeepsUpAtEveryMoveTime_data();
    void aReaderKeepsUpAtEveryMoveTime();
    void theMoveTimeFieldTellsItsNewValue();
    void aKeyHeldInTheFieldDuringASearchDoesNotFloodAReader();
    void startGivesAbbruchTheFocusWithoutPassingIt();
    void aStepTellsTheReaderOnceAndOnlyOfAChange_data();
    void aStepTellsTheReaderOnceAndOnlyOfAChange();
    void theCounterIsReadWholeOnTab();
    void eachPhraseFindsTheReaderUpToDate();
    void eachPhraseIsTwoEventsOfTheNotice();
};

void AccessibilityEventsTest::initTestCase()
{
    // Qt asks the bus whether assistive technology is on, and learns the answer later.
    // Waits once: a failing QTRY waits three times as long, into the watchdog's budget.
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
             "assistive technology is not listening: run this test on an accessibility bus with "
             "Qt's accessibility on");
}

void AccessibilityEventsTest::aReaderKeepsUpAtEveryMoveTime_data()
{
    QTest::addColumn<int>("moveTime");
    // The most events a reader is sent from Start to the solution, in all or per second of the
    // search (-1: no limit); at 0 ms the search takes a fraction of a second, and its stop is
    // what counts. Told every change, a reader got some 6,200 events for these 876 moves.
    QTest::addColumn<int>("mostInAll");
    QTest::addColumn<int>("mostPerSecond");
    QTest::newRow("0 ms") << 0 << 30 << -1;
    QTest::newRow("100 ms") << 100 << -1 << 3;
    QTest::newRow("1000 ms") << 1000 << -1 << 2;
}

void AccessibilityEventsTest::aReaderKeepsUpAtEveryMoveTime()
{
    QFETCH(int, moveTime);
    QFETCH(int, mostInAll);
    QFETCH(int, mostPerSecond);
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    // The clock moves only with the pauses: 876 moves at 1000 ms take no time, and which
    // moves come within a few seconds of each other is the same on every machine.
    const FakeClock &clock = fixture.useFakeClock();
    // Without a window manager the window may never be activated; this initialises.
    form.FormActivate();
    fixture.setMoveTime(moveTime);
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(form.SG);
    QAccessibleInterface *notice = hiddenChildOf(form, QAccessible::Notification);
    QAccessibleInterface *status = hiddenChildOf(form, QAccessible::StatusBar);
    QVERIFY(notice && status);
    constexpr int Cells = TStringGrid::ColCount * TStringGrid::RowCount;

    // What a listener knows from the events alone: each event's cell with its name then, the
    // counter's text and the lamp's description.
    QStringList heard(Cells);
    for (int index = 0; index < Cells; ++index)
        heard[index] = board->child(index)->text(QAccessible::Name);
    int counterTold = 0;
    QString lampHeard;
    // Each phrase with the clock's reading, and whether the listener then knew the status bar
    // as it stood, which a reader reads on request.
    struct Phrase
    {
        QString text;
        std::uint32_t at;
        bool statusUpToDate;
    };
    QList<Phrase> said;
    QString statusHeard;
    int events = 0;
    int needless = 0;
    const EventTap tap([&](QAccessibleEvent *event) {
        ++events;
        if (event->object() == form.ZugNrEdit)
            ++counterTold;
        if (event->type() == QAccessible::DescriptionChanged && event->object() == form.Shape1)
            lampHeard = form.Shape1->accessibleDescription();
        if (event->type() == QAccessible::NameChanged && event->accessibleInterface() == status)
            statusHeard = status->text(QAccessible::Name);
        if (event->type() == QAccessible::ObjectShow && event->accessibleInterface() == notice)
            said << Phrase{notice->text(QAccessible::Name), clock.now,
                           statusHeard == status->text(QAccessible::Name)};
        const int index = event->type() == QAccessible::NameChanged
                              ? board->indexOfChild(event->accessibleInterface())
                              : -1;
        if (index < 0)
            return;
        const QString name = event->accessibleInterface()->text(QAccessible::Name);
        if (heard[index] == name)
            ++needless;
        heard[index] = name;
    });

    QCOMPARE(fixture.clickStart(), 876);
    QCOMPARE(rowsOf(Stellung), u"15863724"_s);
    const double seconds = clock.now / 1e6;

    // At the stop a reader knows the board, the counter and the lamp as they are.
    for (int index = 0; index < Cells; ++index)
        QCOMPARE(heard[index], board->child(index)->text(QAccessible::Name));
    // The counter, unfocused, is read when a reader reads it, and told nothing: a reader keeps
    // no text.
    QAccessibleTextInterface *const counterText =
        QAccessible::queryAccessibleInterface(form.ZugNrEdit)->textInterface();
    QCOMPARE(counterText->text(0, counterText->characterCount()), u"876"_s);
    QCOMPARE(counterTold, 0);
    QCOMPARE(lampHeard, u"kein Konflikt"_s);
    QCOMPARE(needless, 0);
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.last().text, u"Lösung 1 von 92 nach 876 Zügen, Zeilen 1 5 8 6 3 7 2 4"_s);
    // A reader queues what it is sent: each phrase waits until the one before has been spoken,
    // and finds the listener knowing the status bar as it stands.
    for (qsizetype index = 1; index < said.size(); ++index) {
        const Phrase &before = said.at(index - 1);
        const Phrase &phrase = said.at(index);
        const bool stop = index == said.size() - 1;
        if (!stop)
            QVERIFY2(phrase.at - before.at >= accessibility::nextPhraseAfterMs(
                                                  before.text, accessibility::DefaultReaderRate) *
                                                  1000,
                     qPrintable(u"%1 after %2"_s.arg(phrase.text, before.text)));
    }
    // The stop's phrase goes out first, before the reader is told of anything else.
    for (const Phrase &phrase : said.first(said.size() - 1))
        QVERIFY2(phrase.statusUpToDate, qPrintable(phrase.text));
    // With a phrase every few seconds, the search is heard all along, backtracks too.
    if (moveTime > 0) {
        const qsizetype backtracks = std::count_if(said.begin(), said.end(), [](const Phrase &p) {
            return p.text.contains(u"gesperrt"_s) || p.text.contains(u"ohne freie Zeile"_s) ||
                   p.text.contains(u"zurück"_s);
        });
        QVERIFY2(
            said.size() > seconds / 6 && backtracks > said.size() / 10,
            qPrintable(u"%1 phrases, %2 of them backtracks"_s.arg(said.size()).arg(backtracks)));
    }
    qInfo("move time %d ms: %d events in %.1f s of the search, %.1f a second", moveTime, events,
          seconds, seconds > 0 ? events / seconds : 0.0);
    if (mostInAll >= 0)
        QVERIFY2(events <= mostInAll, qPrintable(QString::number(events)));
    if (mostPerSecond >= 0)
        QVERIFY2(events <= mostPerSecond * seconds, qPrintable(QString::number(events / seconds)));
}

void AccessibilityEventsTest::theMoveTimeFieldTellsItsNewValue()
{
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    QList<int> values;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->type() == QAccessible::ValueChanged && event->object() == form.SpinEdit1)
            values << static_cast<QAccessibleValueChangeEvent *>(event)->value().toInt();
    });
    form.SpinEdit1->stepBy(-1);
    form.SpinEdit1->setText(u"5000"_s);
    QCOMPARE(values, QList<int>({980, 5000}));
}

void AccessibilityEventsTest::aKeyHeldInTheFieldDuringASearchDoesNotFloodAReader()
{
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    form.FormActivate();
    fixture.setMoveTime(1000);
    const auto isField = [&](QObject *object) {
        for (; object; object = object->parent()) {
            if (object == form.SpinEdit1)
                return true;
        }
        return false;
    };
    int duringTheKeys = 0;
    QList<int> toldValues;
    bool keysDown = false;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (!isField(event->object()))
            return;
        if (keysDown)
            ++duringTheKeys;
        if (event->type() == QAccessible::ValueChanged)
            toldValues << static_cast<QAccessibleValueChangeEvent *>(event)->value().toInt();
    });
    // Down held for a second and a half at a desktop's repeat rate, 25 a second, during move 3.
    fixture.duringMove(3, [&] {
        keysDown = true;
        for (int repeat = 0; repeat < 38; ++repeat)
            QTest::keyClick(form.SpinEdit1, Qt::Key_Down);
        keysDown = false;
    });
    fixture.clickDuringMove(6, form.AbbruchBtn);
    fixture.pressStart();
    QCOMPARE(duringTheKeys, 0);
    // The reader learns the value the field came to, once.
    QCOMPARE(form.SpinEdit1->value(), 240);
    QVERIFY2(!toldValues.isEmpty() && toldValues.last() == 240 && toldValues.size() <= 3,
             qPrintable(QString::number(toldValues.size())));
}

void AccessibilityEventsTest::startGivesAbbruchTheFocusWithoutPassingIt()
{
    // A reader follows every focus it is told of, and reads a window that gets it: a focus that
    // passes through the window on its way to Abbruch has it read the whole window as the
    // search runs.
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    form.FormActivate();
    fixture.setMoveTime(0);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.StartBtn->setFocus();
    QTRY_VERIFY(form.StartBtn->hasFocus());
    QList<QObject *> focused;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->type() == QAccessible::Focus)
            focused << event->object();
    });
    QTest::keyClick(form.StartBtn, Qt::Key_Return);
    QCOMPARE(rowsOf(Stellung), u"15863724"_s);
    QCOMPARE(focused, QList<QObject *>({form.AbbruchBtn}));
}

void AccessibilityEventsTest::aStepTellsTheReaderOnceAndOnlyOfAChange_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QList<int>>("told"); // the value of each event, one per change
    QTest::newRow("990 up") << u"990"_s << Qt::Key_Up << QList<int>{1000};
    QTest::newRow("1000 up, a step that changes nothing")
        << u"1000"_s << Qt::Key_Up << QList<int>{};
    QTest::newRow("1000 page up") << u"1000"_s << Qt::Key_PageUp << QList<int>{};
    QTest::newRow("0 down") << u"0"_s << Qt::Key_Down << QList<int>{};
    QTest::newRow("20 down") << u"20"_s << Qt::Key_Down << QList<int>{0};
}

void AccessibilityEventsTest::aStepTellsTheReaderOnceAndOnlyOfAChange()
{
    // Qt's spin box tells of a value after every step key, and the field told of its own:
    // holding a key sent two value events a step. A step that changed nothing rewrote the text,
    // and Orca said "100", then "1000" for an Up at 1000.
    QFETCH(QString, before);
    QFETCH(Qt::Key, key);
    QFETCH(QList<int>, told);
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TSpinEdit *const field = fixture.form().SpinEdit1;
    field->setText(before);
    field->setFocus();
    QList<int> values;
    int events = 0;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->object() != field || event->type() == QAccessible::Focus)
            return;
        ++events;
        if (event->type() == QAccessible::ValueChanged) {
            const QVariant value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
            values << (value.isValid() ? value.toInt() : -1);
        }
    });
    QTest::keyClick(field, key);
    QCOMPARE(values, told);
    if (told.isEmpty())
        QCOMPARE(events, 0);
}

void AccessibilityEventsTest::theCounterIsReadWholeOnTab()
{
    // Entered by Tab, a line edit selects its text, and Orca read the counter as a selection:
    // "87 ausgewählt", then its first digit selected when the next move rewrote it.
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    form.FormActivate();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ZugNrEdit->setNumber(87);
    form.SpinEdit1->setFocus();
    QTRY_VERIFY(form.SpinEdit1->hasFocus());
    QStringList selections;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->object() == form.ZugNrEdit && event->type() == QAccessible::TextSelectionChanged)
            selections << u"selected"_s;
    });
    QTest::keyClick(form.SpinEdit1, Qt::Key_Tab);
    QVERIFY(form.ZugNrEdit->hasFocus());
    form.ZugNrEdit->setNumber(88);
    QCOMPARE(selections, QStringList());
    QAccessibleInterface *const counter = QAccessible::queryAccessibleInterface(form.ZugNrEdit);
    QAccessibleTextInterface *const text = counter->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), u"88"_s);
    QCOMPARE(text->selectionCount(), 0);
}

void AccessibilityEventsTest::eachPhraseFindsTheReaderUpToDate()
{
    // Whatever is said, a reader that reads the status bar on hearing it must find the state
    // the window shows; at a stop, the board, the counter and the lamp too, though their
    // changes are held back while the search runs.
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    form.FormActivate();
    fixture.setMoveTime(1000);
    QAccessibleInterface *const board = QAccessible::queryAccessibleInterface(form.SG);
    QAccessibleInterface *const notice = hiddenChildOf(form, QAccessible::Notification);
    QAccessibleInterface *const status = hiddenChildOf(form, QAccessible::StatusBar);
    QVERIFY(notice && status);
    // The counter's text as a reader reads it (AT-SPI's Text.getText), not as the window knows it.
    QAccessibleTextInterface *const counterText =
        QAccessible::queryAccessibleInterface(form.ZugNrEdit)->textInterface();
    QVERIFY(counterText);
    constexpr int Cells = TStringGrid::ColCount * TStringGrid::RowCount;
    QStringList cellsHeard(Cells);
    for (int index = 0; index < Cells; ++index)
        cellsHeard[index] = board->child(index)->text(QAccessible::Name);
    QString lampHeard = form.Shape1->accessibleDescription();
    QString statusHeard;
    int phrases = 0;
    bool stopSaid = false;
    bool boardStillToTell = false;
    QStringList behind;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->type() == QAccessible::DescriptionChanged && event->object() == form.Shape1)
            lampHeard = form.Shape1->accessibleDescription();
        if (event->type() == QAccessible::NameChanged) {
            if (event->accessibleInterface() == status)
                statusHeard = status->text(QAccessible::Name);
            const int index = board->indexOfChild(event->accessibleInterface());
            if (index >= 0)
                cellsHeard[index] = event->accessibleInterface()->text(QAccessible::Name);
        }
        if (event->type() != QAccessible::ObjectShow || event->accessibleInterface() != notice)
            return;
        ++phrases;
        QStringList stale;
        if (statusHeard != status->text(QAccessible::Name))
            stale << u"status bar"_s;
        // The stop's phrase goes out first; the board, counter and lamp are told right after.
        if (notice->text(QAccessible::Name).startsWith(u"Abgebrochen"_s)) {
            stopSaid = true;
            for (int index = 0; index < Cells; ++index)
                boardStillToTell |=
                    cellsHeard[index] != board->child(index)->text(QAccessible::Name);
            return;
        }
        if (!stale.isEmpty())
            behind << u"phrase %1: %2"_s.arg(phrases).arg(stale.join(u", "_s));
    });
    fixture.clickDuringMove(40, form.AbbruchBtn);
    fixture.clickStart();
    QVERIFY2(phrases > 8, qPrintable(QString::number(phrases)));
    QVERIFY2(behind.isEmpty(), qPrintable(behind.mid(0, 5).join(u"; "_s)));
    QVERIFY(stopSaid);
    // Since the last phrase the board has changed: told only after the stop's phrase.
    QVERIFY(boardStillToTell);
    for (int index = 0; index < Cells; ++index)
        QCOMPARE(cellsHeard[index], board->child(index)->text(QAccessible::Name));
    const QString moves = QString::number(form.ZugNrEdit->number());
    QCOMPARE(counterText->text(0, counterText->characterCount()), moves);
    QCOMPARE(lampHeard, form.Shape1->accessibleDescription());
}

void AccessibilityEventsTest::eachPhraseIsTwoEventsOfTheNotice()
{
    // Orca answers a key only between the events it handles, and Qt gives it 100 ms: a phrase
    // is the notice renamed (a reader keeps names) and shown, never hidden in between, and at
    // most one change of the status bar.
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    fixture.useFakeClock();
    form.FormActivate();
    fixture.setMoveTime(1000);
    QAccessibleInterface *const notice = hiddenChildOf(form, QAccessible::Notification);
    QAccessibleInterface *const status = hiddenChildOf(form, QAccessible::StatusBar);
    QVERIFY(notice && status);
    QList<QAccessible::Event> ofTheNotice;
    int ofTheStatusBar = 0;
    int phrases = 0;
    QStringList wrong;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->accessibleInterface() == status)
            ++ofTheStatusBar;
        if (event->accessibleInterface() != notice)
            return;
        ofTheNotice << event->type();
        if (event->type() != QAccessible::ObjectShow)
            return;
        ++phrases;
        const QList<QAccessible::Event> onePhrase{QAccessible::NameChanged,
                                                  QAccessible::ObjectShow};
        if (ofTheNotice != onePhrase || ofTheStatusBar > 1)
            wrong << u"phrase %1: %2 events of the notice, %3 of the status bar"_s.arg(phrases)
                         .arg(ofTheNotice.size())
                         .arg(ofTheStatusBar);
        ofTheNotice.clear();
        ofTheStatusBar = 0;
    });
    fixture.clickDuringMove(40, form.AbbruchBtn);
    fixture.clickStart();
    QVERIFY2(phrases > 8, qPrintable(QString::number(phrases)));
    QVERIFY2(ofTheNotice.isEmpty(), "the notice had events of no phrase");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(u"; "_s)));
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    AccessibilityEventsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_events_test.moc"
