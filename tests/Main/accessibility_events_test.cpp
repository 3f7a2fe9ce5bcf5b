// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "controls/TApplication.h"

#include <QAccessible>
#include <QTest>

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
// the program tells it as the search runs.
class AccessibilityEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theBoardTellsEveryChangedCell();
    void theMoveTimeFieldTellsItsNewValue();
};

void AccessibilityEventsTest::initTestCase()
{
    // Qt asks the bus whether assistive technology is on, and learns the answer later.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "assistive technology is not listening: run this test on an "
                              "accessibility bus with Qt's accessibility on",
                              10000);
}

void AccessibilityEventsTest::theBoardTellsEveryChangedCell()
{
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(form.SG);
    constexpr int Cells = TStringGrid::ColCount * TStringGrid::RowCount;

    // What a listener knows from the events alone: each event's cell with its text then.
    QStringList heard(Cells);
    for (int index = 0; index < Cells; ++index)
        heard[index] = board->child(index)->text(QAccessible::Name);
    int cellEvents = 0;
    int needless = 0;
    int descriptionEvents = 0;
    const EventTap tap([&](QAccessibleEvent *event) {
        if (event->type() == QAccessible::DescriptionChanged && event->object() == form.SG)
            ++descriptionEvents;
        if (event->type() != QAccessible::NameChanged)
            return;
        const int index = board->indexOfChild(event->accessibleInterface());
        if (index < 0)
            return;
        ++cellEvents;
        const QString text = event->accessibleInterface()->text(QAccessible::Name);
        if (heard[index] == text)
            ++needless;
        heard[index] = text;
    });

    // At every move, what was heard must be what the board holds.
    int moves = 0;
    QString unheard;
    connect(form.Shape1, &TShape::brushColorSet, &form, [&] {
        ++moves;
        for (int index = 0; index < Cells && unheard.isEmpty(); ++index) {
            const int col = index % TStringGrid::ColCount;
            const int row = index / TStringGrid::ColCount;
            if (heard[index] != form.SG->cell(col, row))
                unheard = u"move %1, cell (%2, %3)"_s.arg(moves).arg(col).arg(row);
        }
    });
    // Without a window manager the window may never be activated; the click initialises.
    QCOMPARE(fixture.clickStart(), 876);
    QCOMPARE(rowsOf(Stellung), u"15863724"_s);

    QVERIFY2(unheard.isEmpty(), qPrintable(u"a change went unheard at "_s + unheard));
    QCOMPARE(needless, 0);
    QCOMPARE(moves, 876);
    // Each move writes its queen and clears the cell it came from, or the reserve cell.
    QVERIFY2(cellEvents >= 2 * moves, qPrintable(QString::number(cellEvents)));
    QCOMPARE(descriptionEvents, cellEvents);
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

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    AccessibilityEventsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_events_test.moc"
