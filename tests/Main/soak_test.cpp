// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "SearchChecks.h"
#include "Watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <array>
#include <deque>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Few enough for CI; SOAK_ACTIONS asks for more.
constexpr int DefaultActions = 3000;
// While a search runs, the user acts during about one move in this many; while it is stopping,
// during every other move, so that Start and Abbruch also meet in those few moves.
constexpr int MovesPerAction = 12;
constexpr int MovesPerActionWhileStopping = 2;

enum class Action {
    StartClick,
    AbbruchClick,
    Enter,
    Space,
    Tab,
    Backtab,
    Up,
    Down,
    FieldClick,
    Type,
    Backspace,
    Replace,
    Close,
};

struct Kind
{
    Action action;
    double weight;
    const char *name;
};

// Keys go to whichever widget has the focus, as a user's keyboard does.
constexpr std::array kinds{
    Kind{Action::StartClick, 6, "click Start"},
    Kind{Action::AbbruchClick, 5, "click Abbruch"},
    Kind{Action::Enter, 4, "Enter"},
    Kind{Action::Space, 2, "Space"},
    Kind{Action::Tab, 4, "Tab"},
    Kind{Action::Backtab, 2, "Backtab"},
    Kind{Action::Up, 3, "Up"},
    Kind{Action::Down, 3, "Down"},
    Kind{Action::FieldClick, 3, "click the move-time field"},
    Kind{Action::Type, 3, "type"},
    Kind{Action::Backspace, 2, "Backspace"},
    Kind{Action::Replace, 2, "select all and type"},
    Kind{Action::Close, 0, "close the window"}, // only as the very last action
};

struct LogEntry
{
    int index;
    Action action;
    bool inSearch;
    int moveNumber;
    QString typed;
};

// A user who, from a seed, presses the buttons, edits the move time and moves the focus, both
// between searches and from inside a search's message processing, and closes the window at the
// end. Every move and every stop is checked as it comes: the search state, the board, the hold
// time and the solutions by the checks of SearchChecks.h; the counter, the captions and what
// each press should start or stop here, from what this user did. The first fault ends the run.
class Soak : public QObject
{
public:
    Soak(TForm1 &form, std::uint32_t seed, int actions);

    void run();

    QString failure;
    QString summary() const;
    // What the close request met: a search, one stopping with or without a Start pending, or none.
    const QString &closedHow() const { return howClosed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void untilTheActionsAreSpent();
    void closeAtTheEnd();

    Action choose();
    void perform(Action action);
    void later(int steps, Action action);
    void closeWindow();
    void drain();

    void atMove(TColor lamp);
    void checkMove(TColor lamp);
    void checkStop();
    void fail(const QString &what);

    TForm1 &form;
    FakeClock *clock = nullptr;
    const std::uint32_t seed;
    const int budget;
    std::mt19937 rng;
    std::bernoulli_distribution actsInAMove{1.0 / MovesPerAction};
    std::bernoulli_distribution actsWhileStopping{1.0 / MovesPerActionWhileStopping};
    QLineEdit *const moveTimeInput;
    const bool tracing = qEnvironmentVariableIsSet("SOAK_TRACE");

    int done = 0;
    int pending = 0;
    int depth = 0;
    std::deque<LogEntry> log;

    int expectedMove = 0;
    bool startAtRest = false;
    bool startPending = false;
    int movesSinceAbort = -1; // since the first abort of the running command, -1 for none
    HoldTimeCheck holdTime;
    SolutionLedger ledger;

    bool finale = false;
    int finalActions = 0;
    bool closePlanned = false;
    bool closed = false;
    QString howClosed;
    int movesAfterClose = 0;

    int moves = 0;
    int actionsInSearch = 0;
    int startsWhileStopping = 0;
    int pendingStartsCancelled = 0;
};

Soak::Soak(TForm1 &form, std::uint32_t seed, int actions)
    : form(form), seed(seed), budget(actions), rng(seed),
      moveTimeInput(form.SpinEdit1->findChild<QLineEdit *>())
{
    // Pauses cost no time, whatever the move time; near the wrap of the tick count, which the
    // pauses then cross.
    clock = &installFakeClock(form, std::numeric_limits<std::uint32_t>::max() - 50'000'000);
    if (moveTimeInput) {
        connect(moveTimeInput, &QLineEdit::textChanged, this,
                [this] { holdTime.moveTimeEdited(); });
    }
    connect(form.Shape1, &TShape::brushColorSet, this, &Soak::atMove);
    connect(form.ZugNrEdit, &TIntEdit::numberSet, this, [this](int number) {
        // The Start command resets the counter before it touches the board: the state is still
        // the one that the last chain of column steps left.
        if (number != 0 || !failure.isEmpty())
            return;
        checkStop();
        expectedMove = 0;
        movesSinceAbort = -1;
        // A Start command runs for a press at rest, or for one given while the search was
        // stopping once that search has ended; an abort in between cancels the latter.
        if (startAtRest)
            startAtRest = false;
        else if (startPending)
            startPending = false;
        else
            fail(u"a Start command began with no Start pending"_s);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        const bool leavesTheField = old == this->form.SpinEdit1 || old == moveTimeInput;
        const int value = this->form.SpinEdit1->value();
        if (leavesTheField && failure.isEmpty() && (value < 0 || value > 1000))
            fail(u"the move-time field keeps \"%1\" when left"_s.arg(moveTimeInput->text()));
    });
    qApp->installEventFilter(this);
}

bool Soak::eventFilter(QObject *watched, QEvent *event)
{
    // An error box would wait for a user that is not there.
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            fail(u"an error box: %1"_s.arg(box->text()));
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return false;
}

void Soak::run()
{
    if (!moveTimeInput)
        return fail(u"the move-time field has no text field"_s);
    untilTheActionsAreSpent();
    if (failure.isEmpty())
        closeAtTheEnd();
}

void Soak::untilTheActionsAreSpent()
{
    while (done < budget && failure.isEmpty()) {
        perform(choose());
        drain();
        if (!failure.isEmpty())
            break;
        // Between searches: the state is a stop, and Start can be pressed.
        checkStop();
        if (!form.StartBtn->isEnabled())
            fail(u"Start is disabled while no search runs"_s);
        if (startPending)
            fail(u"a Start given while the search was stopping never ran"_s);
        movesSinceAbort = -1;
    }
}

void Soak::closeAtTheEnd()
{
    // A last search, in which the user's last few actions are followed by the close request.
    finale = true;
    finalActions = std::uniform_int_distribution(0, 3)(rng);
    QTimer::singleShot(0, this, [this] {
        perform(Action::StartClick);
        drain();
        // That search reached a solution before the close came: close with no search running.
        if (!closed)
            perform(Action::Close);
    });
    const int result = QApplication::exec();
    if (result != 0)
        fail(u"the program ended with %1"_s.arg(result));
    if (!closed)
        fail(u"the program ended before the close request"_s);
    if (form.isVisible())
        fail(u"the window is still open"_s);
    if (movesAfterClose > 0)
        fail(u"%1 moves after the close request"_s.arg(movesAfterClose));
}

Action Soak::choose()
{
    static const auto weights = [] {
        std::array<double, kinds.size()> w{};
        for (std::size_t i = 0; i < kinds.size(); ++i)
            w[i] = kinds[i].weight;
        return w;
    }();
    std::discrete_distribution<std::size_t> kind(weights.begin(), weights.end());
    return kinds[kind(rng)].action;
}

void Soak::later(int steps, Action action)
{
    // Each step is one more round of message processing, so the action lands in this move's
    // processing, in its pause or in a later move.
    ++pending;
    QMetaObject::invokeMethod(
        this,
        [this, steps, action] {
            --pending;
            if (steps > 1)
                later(steps - 1, action);
            else if (failure.isEmpty())
                perform(action);
        },
        Qt::QueuedConnection);
}

void Soak::drain()
{
    while (pending > 0)
        QCoreApplication::processEvents();
}

void Soak::perform(Action action)
{
    // A closed window takes no more input.
    if (!form.isVisible())
        return;
    const bool inSearch = depth > 0;
    ++done;
    QWidget *const focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QString typed;
    if (action == Action::Type) {
        // No space: on a focused button it would be a press of its own.
        static const QString characters = u"0123456789-+.,x"_s;
        std::uniform_int_distribution<qsizetype> which(0, characters.size() - 1);
        for (int n = std::uniform_int_distribution(1, 4)(rng); n > 0; --n)
            typed += characters[which(rng)];
    } else if (action == Action::Replace) {
        typed = QString::number(std::uniform_int_distribution(-50, 1500)(rng));
    }
    const auto presses = [&](QAbstractButton *button, Action click) {
        const bool key = action == Action::Enter || action == Action::Space;
        return button->isEnabled() && (action == click || (key && focus == button));
    };
    const bool startPressed = presses(form.StartBtn, Action::StartClick);
    if (presses(form.AbbruchBtn, Action::AbbruchClick)) {
        if (startPending)
            ++pendingStartsCancelled;
        startPending = false;
        if (inSearch && movesSinceAbort < 0)
            movesSinceAbort = 0;
    }
    if (inSearch)
        ++actionsInSearch;
    if (startPressed && inSearch) {
        // Start is enabled during a search only while it is stopping.
        startPending = true;
        ++startsWhileStopping;
    }
    // Every reset of the counter is seen, also one to the 0 it reads before the first Start.
    if (startPressed && !inSearch)
        startAtRest = true;
    const int movesBefore = moves;
    log.push_back({done, action, inSearch, form.ZugNrEdit->number(), typed});
    if (log.size() > 40)
        log.pop_front();
    if (tracing) {
        qInfo().noquote() << u"#%1 %2%3 %4 %5"_s.arg(done)
                                 .arg(inSearch ? u"in move "_s : u"idle"_s)
                                 .arg(inSearch ? QString::number(form.ZugNrEdit->number())
                                               : QString())
                                 .arg(QString::fromLatin1(kinds[std::size_t(action)].name), typed);
    }

    ++depth;
    switch (action) {
    case Action::StartClick:
        QTest::mouseClick(form.StartBtn, Qt::LeftButton);
        break;
    case Action::AbbruchClick:
        QTest::mouseClick(form.AbbruchBtn, Qt::LeftButton);
        break;
    case Action::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
    case Action::Space:
        QTest::keyClick(focus, Qt::Key_Space);
        break;
    case Action::Tab:
        QTest::keyClick(focus, Qt::Key_Tab);
        break;
    case Action::Backtab:
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Action::Up:
        QTest::keyClick(focus, Qt::Key_Up);
        break;
    case Action::Down:
        QTest::keyClick(focus, Qt::Key_Down);
        break;
    case Action::FieldClick:
        QTest::mouseClick(moveTimeInput, Qt::LeftButton);
        break;
    case Action::Type:
        QTest::keyClicks(focus, typed);
        break;
    case Action::Backspace:
        QTest::keyClick(focus, Qt::Key_Backspace);
        break;
    case Action::Replace:
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, typed);
        break;
    case Action::Close:
        howClosed = !inSearch              ? u"at rest"_s
                    : startPending         ? u"while stopping, with a Start pending"_s
                    : movesSinceAbort >= 0 ? u"while stopping"_s
                                           : u"during a search"_s;
        closeWindow();
        break;
    }
    --depth;
    if (startPressed && !inSearch) {
        startAtRest = false;
        if (moves == movesBefore)
            fail(u"Start made no move"_s);
    }
}

void Soak::closeWindow()
{
    // As the window's close box does: through the platform window.
    form.windowHandle()->close();
    closed = true;
}

void Soak::atMove(TColor lamp)
{
    ++moves;
    if (closed)
        ++movesAfterClose;
    if (!failure.isEmpty())
        return;
    checkMove(lamp);
    if (failure.isEmpty()) {
        // Only the pauses move the clock.
        fail(holdTime.atMove(clock->now, form.SpinEdit1->value(), form.SpinEdit1->maxValue(),
                             moveTimeInput->text()));
    }
    if (!failure.isEmpty()) {
        // Let the search end soon, so that the fault is reported.
        QMetaObject::invokeMethod(form.AbbruchBtn, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    }
    const bool acts = movesSinceAbort >= 0 ? actsWhileStopping(rng) : actsInAMove(rng);
    if (!acts || closePlanned)
        return;
    const int steps = std::uniform_int_distribution(1, 3)(rng);
    if (!finale) {
        if (done + pending < budget)
            later(steps, choose());
    } else if (finalActions-- > 0) {
        later(steps, choose());
    } else {
        closePlanned = true;
        later(steps, Action::Close);
    }
}

void Soak::checkMove(TColor lamp)
{
    const int column = newestColumn(Stellung);
    const int row = Stellung[column];
    if (row == 0)
        return fail(u"a move with no queen on the board"_s);
    const QString atTheMove = u"at the move (%1,%2): %3"_s.arg(column).arg(row);
    if (const QString wrong = brokenInvariant(Stellung, NaechsteZeile, column - 1, true);
        !wrong.isEmpty())
        return fail(atTheMove.arg(wrong));

    const bool conflict = attackedFromTheLeft(Stellung, column);
    if (lamp != (conflict ? clRed : clLime))
        return fail(u"the lamp is wrong at the move (%1,%2)"_s.arg(column).arg(row));
    if (const QString wrong = boardMismatch(*form.SG, Stellung); !wrong.isEmpty())
        return fail(atTheMove.arg(wrong));
    if (const int moveNumber = form.ZugNrEdit->number(); moveNumber != ++expectedMove)
        return fail(u"the counter shows %1 at move %2"_s.arg(moveNumber).arg(expectedMove));
    // An abort lets the column in progress finish its moves, at most up to row 8.
    if (movesSinceAbort >= 0 && ++movesSinceAbort > 7)
        return fail(u"a move %1 moves after an abort"_s.arg(movesSinceAbort));
    if (form.StartBtn->text() != u"weiter"_s)
        return fail(u"Start does not read \"weiter\" during a search"_s);
    fail(ledger.atMove(Stellung, column, conflict));
}

void Soak::checkStop()
{
    int k = 0;
    while (k < 8 && Stellung[k + 1] != 0)
        ++k;
    if (const QString wrong = brokenInvariant(Stellung, NaechsteZeile, k, false); !wrong.isEmpty())
        return fail(u"stopped: %1"_s.arg(wrong));
    if (const QString wrong = boardMismatch(*form.SG, Stellung); !wrong.isEmpty())
        return fail(u"stopped: %1"_s.arg(wrong));
    if (const QString wrong = ledger.atStop(Stellung, k); !wrong.isEmpty())
        return fail(wrong);
    if (k == 8 && form.Shape1->brushColor() != clLime)
        return fail(u"stopped at a solution with the lamp not lime"_s);
}

void Soak::fail(const QString &what)
{
    // Only the first fault counts; the checks report none as an empty text.
    if (!failure.isEmpty() || what.isEmpty())
        return;
    QStringList lines{u"seed %1, after %2 actions, at move %3 of the current search: %4"_s.arg(seed)
                          .arg(done)
                          .arg(form.ZugNrEdit->number())
                          .arg(what),
                      searchState(Stellung, NaechsteZeile), u"the last actions:"_s};
    for (const LogEntry &entry : log) {
        lines << u"  #%1 %2 %3 %4"_s.arg(entry.index)
                     .arg(entry.inSearch ? u"in move %1"_s.arg(entry.moveNumber) : u"idle"_s)
                     .arg(QString::fromLatin1(kinds[std::size_t(entry.action)].name), entry.typed);
    }
    failure = lines.join(u'\n');
}

QString Soak::summary() const
{
    return u"seed %1: %2 actions (%3 inside a search, %4 Starts while stopping, %10 of them "
           "cancelled), %5 moves, "
           "%6 solutions (%7 passed over after stops with seven queens), %8 rounds begun, "
           "closed %9"_s.arg(seed)
               .arg(done)
               .arg(actionsInSearch)
               .arg(startsWhileStopping)
               .arg(moves)
               .arg(ledger.found())
               .arg(ledger.skipped())
               .arg(ledger.rounds())
               .arg(howClosed)
               .arg(pendingStartsCancelled);
}

int actionsPerSeed()
{
    bool ok = false;
    const int actions = qEnvironmentVariableIntValue("SOAK_ACTIONS", &ok);
    return ok && actions > 0 ? actions : DefaultActions;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomUserKeepsTheSearchConsistent_data();
    void randomUserKeepsTheSearchConsistent();
};

void SoakTest::randomUserKeepsTheSearchConsistent_data()
{
    // A long run takes its time: 10 ms per action, ten times what one takes in the sanitizer
    // build on two busy cores.
    allowPerTestFunction(actionsPerSeed() * std::chrono::milliseconds(10));
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QString>("closed"); // what the close request meets; empty: anything
    if (qEnvironmentVariableIsSet("SOAK_SEED")) {
        const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed << QString();
        return;
    }
    // Seeds whose close request meets, in turn, a running search, one stopping with a Start
    // pending, and no search at all; another number of actions leads elsewhere.
    const bool standardRun = actionsPerSeed() == DefaultActions;
    const QList<std::pair<uint, QString>> seeds{
        {1u, u"during a search"_s},
        {201u, u"while stopping, with a Start pending"_s},
        {103u, u"at rest"_s},
    };
    for (const auto &[seed, closed] : seeds)
        QTest::addRow("seed %u", seed) << seed << (standardRun ? closed : QString());
}

void SoakTest::randomUserKeepsTheSearchConsistent()
{
    QFETCH(uint, seed);
    QFETCH(QString, closed);
    FormFixture fixture;
    Soak soak(fixture.form(), seed, actionsPerSeed());
    soak.run();

    // The whole report, since a failure message is cut short.
    if (!soak.failure.isEmpty())
        qInfo().noquote() << soak.failure;
    QVERIFY2(soak.failure.isEmpty(), qPrintable(soak.failure.section(u'\n', 0, 0)));
    qInfo().noquote() << soak.summary();
    if (!closed.isEmpty())
        QCOMPARE(soak.closedHow(), closed);
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
