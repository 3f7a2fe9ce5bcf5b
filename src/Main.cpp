// SPDX-License-Identifier: MIT
#include "Main.h"

#include "accessibility/Accessibility.h"
#include "accessibility/Narration.h"
#include "accessibility/ReaderKeys.h"
#include "common/Position.h"
#include "common/TickClock.h"
#include "controls/TApplication.h"
#include "platform/DetectableAutoRepeat.h"
#include "platform/WindowFit.h"

#include <QCloseEvent>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

TStellung Stellung;
TStellung NaechsteZeile;
bool Abbruch = false;
TForm1 *Form1 = nullptr;

namespace {
// Every move and backtrack of the search, as it happens, for whoever times what a reader says
// against it: QT_LOGGING_RULES="achtdamen.search.debug=true".
Q_LOGGING_CATEGORY(lcSearch, "achtdamen.search", QtInfoMsg)

// The window's outer size, frame and title bar included.
constexpr QSize OuterSize{398, 300};
// The layout's font: 13 pixels high, no style. Designer files can only store point sizes.
constexpr int FontPixelSize = 13;
} // namespace

TForm1::TForm1(QWidget *parent)
    : QScrollArea(parent), tickClock(std::make_unique<TickClock>()),
      windowFit(std::make_unique<WindowFit>(this, OuterSize))
{
    // Before any control exists, so that none gets Qt's plain interface first.
    accessibility::installAccessibleControls();
    // A screen reader's commands must reach the reader however busy it is, not the window.
    accessibility::forwardKeysToReader();
    // A held key then reaches the buttons as presses alone, which they tell apart (TButton).
    platform::useDetectableAutoRepeat();
    setupUi(this);
    narration = std::make_unique<Narration>(this, SG, ZugNrEdit, Shape1, SpinEdit1,
                                            [this] { return tickClock->ticks(); });
    QFont pixelFont = font();
    pixelFont.setPixelSize(FontPixelSize);
    pixelFont.setWeight(QFont::Normal);
    pixelFont.setStyle(QFont::StyleNormal);
    setFont(pixelFont);
    WindowFit::fitLabelsToText({Label1, Label2}, Client);
    windowFit->addCrispIconSizes();
    viewport()->setBackgroundRole(QPalette::Window);
    windowFit->placeCentred();
}

TForm1::~TForm1() = default;

void TForm1::setTickClock(std::unique_ptr<TickClock> clock)
{
    tickClock = std::move(clock);
}

void TForm1::setVisible(bool visible)
{
    windowFit->setVisible(
        visible, [this] { create(); }, [this](bool v) { QScrollArea::setVisible(v); });
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !activated) {
        activated = true;
        windowFit->firstActivation();
        Q_EMIT OnActivate();
    }
    return QScrollArea::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A running search ends at once, so that the program ends promptly.
    closing = true;
    QScrollArea::closeEvent(event);
}

bool TForm1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    windowFit->nativeEvent(eventType, message);
    return QScrollArea::nativeEvent(eventType, message, result);
}

void TForm1::FormActivate()
{
    TApplication::RunHandler([this] { initialise(); });
}

void TForm1::initialise()
{
    if (initialised)
        return;
    initialised = true;
    for (int c = 1; c <= BoardSize; ++c) {
        Stellung[c] = 0;
        NaechsteZeile[c] = 1;
        SG->setCell(c, 0, u"D"_s);
        SG->setCell(0, c, QString::number(c));
    }
    Abbruch = false;
    StartBtn->requestFocus();
}

void TForm1::StartBtnClick()
{
    TApplication::RunHandler([this] {
        initialise();
        if (searchRunning) {
            // A search that is stopping still makes its last moves on the shared state; the
            // new one begins when that chain has ended.
            startPending = true;
            StartBtn->setEnabled(false);
            return;
        }
        const QScopedValueRollback running(searchRunning, true);
        do {
            startPending = false;
            beginSearch();
        } while (startPending && !closing);
    });
}

void TForm1::beginSearch()
{
    narration->searchStarted(tickClock->ticks());
    StartBtn->setText(u"weiter"_s);
    // Abbruch takes the focus before Start is disabled: a disabled Start would hand it to the
    // window first, and a screen reader, told of that passing focus, reads the whole window
    // while the search runs. Nothing is shown before the first move, so the order is not seen.
    AbbruchBtn->requestFocus();
    StartBtn->setEnabled(false);
    Abbruch = false;
    ZugNrEdit->setNumber(0);
    zurueck(Stellung[BoardSize], BoardSize);
    start();
}

void TForm1::AbbruchBtnClick()
{
    TApplication::RunHandler([this] {
        initialise();
        Abbruch = true;
        narration->stopRequested(tickClock->ticks());
        startPending = false;
        StartBtn->setEnabled(true);
        StartBtn->requestFocus();
    });
}

void TForm1::start()
{
    while (columnStep()) {
    }
}

// One column step: false when the chain of column steps ends.
bool TForm1::columnStep()
{
    if (Abbruch || Anzahl(Stellung) == BoardSize || closing) {
        StartBtn->setEnabled(true);
        const bool atSolution = Anzahl(Stellung) == BoardSize;
        if (atSolution)
            qCDebug(lcSearch, "Lösung %d nach %d Zügen", common::solutionNumber(Stellung),
                    ZugNrEdit->number());
        else
            qCDebug(lcSearch, "Abgebrochen nach %d Zügen", ZugNrEdit->number());
        if (!closing)
            narration->searchStopped(atSolution, ZugNrEdit->number(), Stellung, tickClock->ticks());
        return false;
    }
    const int column = Anzahl(Stellung) + 1;
    int row = NaechsteZeile[column];
    bool free = false;
    if (row <= BoardSize) {
        for (;;) {
            free = tryMove(column, row);
            if (free || row == BoardSize || closing)
                break;
            ++row;
        }
    }
    if (free) {
        NaechsteZeile[column] = row + 1;
    } else {
        zurueck(row, column);
        if (column > 1)
            qCDebug(lcSearch, "Spalte %d ohne freie Zeile, zurück zu Spalte %d", column,
                    column - 1);
        else
            qCDebug(lcSearch, "Spalte 1 ohne freie Zeile, von vorn");
        narration->backtracked(column, Stellung, tickClock->ticks());
    }
    return true;
}

// One trial placement: counted, shown, judged and held for the move time.
bool TForm1::tryMove(int column, int row)
{
    const int moveNumber = ZugNrEdit->number() + 1;
    ZugNrEdit->setNumber(moveNumber);
    SG->setCell(column, row - 1, QString());
    SG->setCell(column, 0, QString());
    Stellung[column] = row;
    SG->setCell(column, row, u"D"_s);
    const bool free = stellungOK(Stellung);
    const int attacked = free ? 0 : common::firstAttacked(Stellung, column);
    if (free)
        qCDebug(lcSearch, "Zug %d: Spalte %d Zeile %d frei", moveNumber, column, row);
    else
        qCDebug(lcSearch, "Zug %d: Spalte %d Zeile %d Konflikt mit Spalte %d", moveNumber, column,
                row, attacked);
    const int moveTime = SpinEdit1->value();
    // Said as the move is shown, when speech has caught up.
    narration->moveShown(moveNumber, column, row, attacked, Stellung,
                         std::clamp(moveTime, 0, SpinEdit1->maxValue()), tickClock->ticks());
    TApplication::ProcessMessages();
    // The field's maximum bounds the hold: a larger number typed stands in it until it is left.
    if (moveTime > 0)
        pause(std::min(moveTime, SpinEdit1->maxValue()));
    return free;
}

void TForm1::zurueck(int zeile, int spalte)
{
    Stellung[spalte] = 0;
    SG->setCell(spalte, zeile, QString());
    SG->setCell(spalte, 0, u"D"_s);
    if (spalte > 1) {
        const int previous = spalte - 1;
        if (Stellung[previous] != 0)
            SG->setCell(previous, Stellung[previous], QString());
        Stellung[previous] = 0;
        SG->setCell(previous, 0, u"D"_s);
    }
    NaechsteZeile[spalte] = 1;
}

void TForm1::pause(int ms)
{
    // Differences of tick readings are only sure within half the tick count's range.
    constexpr int longest = static_cast<int>(INT32_MAX / TickClock::TicksPerMillisecond);
    const std::uint32_t duration =
        static_cast<std::uint32_t>(std::clamp(ms, 0, longest)) * TickClock::TicksPerMillisecond;
    const std::uint32_t t0 = tickClock->ticks();
    const std::uint32_t end = t0 + duration + 1;
    for (;;) {
        TApplication::ProcessMessages();
        const std::uint32_t now = tickClock->ticks();
        const std::uint32_t elapsed = now - t0; // modulo 2^32: a wrap changes nothing
        if (elapsed > duration || closing)
            return;
        // A phrase that had to wait for speech goes out as soon as speech is free.
        narration->speakIfDue(now);
        const std::optional<std::uint32_t> speechFree = narration->wakeAt(now);
        tickClock->waitUntil(speechFree && TickClock::isBefore(*speechFree, end) ? *speechFree
                                                                                 : end);
    }
}

int TForm1::Anzahl(TStellung a) const
{
    return common::queenCount(a);
}

// Every pair is judged, and the lamp set on every call, red on a conflict, lime without.
bool TForm1::stellungOK(TStellung a)
{
    const bool conflict = common::hasConflict(a);
    showVerdict(conflict);
    return !conflict;
}

void TForm1::showVerdict(bool conflict)
{
    const TColor colour = conflict ? clRed : clLime;
    // Said in words too, for whoever cannot tell red from green or cannot see the lamp.
    if (Shape1->brushColor() != colour)
        Shape1->setAccessibleDescription(conflict ? u"Konflikt"_s : u"kein Konflikt"_s);
    Shape1->setBrushColor(colour);
}
