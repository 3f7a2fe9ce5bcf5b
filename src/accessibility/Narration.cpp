// SPDX-License-Identifier: MIT
#include "Narration.h"

#include "Placement.h"
#include "common/Position.h"
#include "common/TickClock.h"
#include "controls/TIntEdit.h"
#include "controls/TStringGrid.h"

#include <QAbstractSpinBox>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A reader's default rate, as heard with Orca 43 and espeak-ng speaking German: the role word
// it puts before a notification ("Benachrichtigung"), then about 70 ms a letter or space. A
// number is said as a word, a one-digit one as about three letters, a longer one as about
// eight a digit ("zweiundneunzig"); a comma is a short pause.
constexpr std::uint32_t RoleWordMs = 1100;
constexpr std::uint32_t LetterMs = 70;
constexpr int LettersPerSingleDigit = 3;
constexpr int LettersPerDigit = 8;
constexpr std::uint32_t CommaMs = 250;
// Heard on a loaded machine, the same phrase took up to a third longer than on a quiet one;
// reckoned short, every phrase waits a little longer than the one before.
constexpr std::uint32_t SparePercent = 40;
// What a reader says when Start hands the focus to Abbruch, before the first move can be
// heard: the key it echoes ("Enter", about 0.8 s), then "Abbruch Druckknopf" (about 1.5 s).
constexpr std::uint32_t FocusAnnouncementMs = 2500;

// Longer than any phrase takes to speak. The tick count wraps every 71.6 minutes, so a time
// further ahead than this is one long past.
constexpr std::uint32_t LongestSpeakingMs = 60'000;

// Whether tick `a` comes before tick `b`; readings are compared modulo 2^32, as the pause does.
bool before(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) < 0;
}

std::uint32_t ticksOf(std::uint32_t ms)
{
    return ms * TickClock::TicksPerMillisecond;
}

QString movesInWords(int moves)
{
    return moves == 1 ? u"1 Zug"_s : u"%1 Zügen"_s.arg(moves);
}

// "Spalte 3 Zeile 5 frei", "Spalte 3 Zeile 5 Konflikt".
QString moveInWords(int column, int row, bool conflict)
{
    return u"Spalte %1 Zeile %2 %3"_s.arg(column).arg(row).arg(conflict ? u"Konflikt"_s
                                                                        : u"frei"_s);
}

} // namespace

Narration::Narration(QWidget *window, TStringGrid *board, TIntEdit *counter, QWidget *lamp,
                     QAbstractSpinBox *moveTimeField)
    : pacing(board, counter, lamp, moveTimeField), notice(window),
      statusBar(window, [this] { return statusText(); }), board(board), counter(counter)
{}

std::uint32_t Narration::speakingMs(const QString &phrase)
{
    std::uint32_t ms = RoleWordMs;
    int digits = 0;
    const auto endNumber = [&] {
        if (digits > 0)
            ms += LetterMs * (digits == 1 ? LettersPerSingleDigit : LettersPerDigit * digits);
        digits = 0;
    };
    for (const QChar c : phrase) {
        if (c.isDigit()) {
            ++digits;
            continue;
        }
        endNumber();
        ms += c == u',' ? CommaMs : LetterMs;
    }
    endNumber();
    return ms + ms * SparePercent / 100;
}

bool Narration::speechIsFree(std::uint32_t now) const
{
    // Differences are taken modulo 2^32: what is still to be spoken is never more than the
    // longest phrase takes, and a time further ahead is one long past.
    const std::uint32_t stillToSpeak = speechFreeAt - now;
    return !speechFreeAtKnown || !before(now, speechFreeAt) ||
           stillToSpeak > ticksOf(LongestSpeakingMs);
}

void Narration::searchStarted(std::uint32_t now)
{
    pacing.hold();
    stopComing = false;
    backtracksUnsaid = 0;
    const std::uint32_t focusSaid = now + ticksOf(FocusAnnouncementMs);
    if (speechIsFree(now) || before(speechFreeAt, focusSaid))
        speechFreeAt = focusSaid;
    speechFreeAtKnown = true;
}

void Narration::moveShown(int toColumn, int toRow, bool attacked, std::uint32_t now)
{
    latest = Latest::Move;
    column = toColumn;
    row = toRow;
    conflict = attacked;
    // A solution is said when the search stops there, a moment later, and nothing must hold
    // that phrase up.
    const bool solutionShown = column == BoardSize && !conflict;
    if (stopComing || solutionShown || !speechIsFree(now))
        return;
    speak(searchPhrase(), now);
}

void Narration::backtracked(int fromColumn)
{
    latest = Latest::Backtrack;
    column = fromColumn;
    const int previous = fromColumn - 1;
    lowestColumnUnsaid = backtracksUnsaid == 0 ? previous : std::min(lowestColumnUnsaid, previous);
    ++backtracksUnsaid;
}

void Narration::stopRequested()
{
    // The phrase the stop brings must not wait behind one about a move.
    stopComing = true;
}

void Narration::searchStopped(bool atSolution, int moves, const TStellung &position,
                              std::uint32_t now)
{
    pacing.release();
    stopComing = false;
    backtracksUnsaid = 0;
    latest = atSolution ? Latest::Solution : Latest::Abort;
    solution = atSolution ? common::solutionNumber(position) : 0;
    const int queens = common::queenCount(position);
    const QString reached = queens == 0 ? u"keine Dame"_s
                            : queens == 1
                                ? u"Zeile %1"_s.arg(accessibility::rowsInWords(position))
                                : u"Zeilen %1"_s.arg(accessibility::rowsInWords(position));
    const QString phrase =
        atSolution
            ? u"Lösung %1 von 92 nach %2, %3"_s.arg(solution).arg(movesInWords(moves), reached)
            : u"Abgebrochen nach %1, %2"_s.arg(movesInWords(moves), reached);
    // Said at once: it follows at most the one phrase being spoken.
    if (speechIsFree(now))
        speechFreeAt = now;
    speechFreeAt += ticksOf(speakingMs(phrase));
    speechFreeAtKnown = true;
    statusBar.bringUpToDate();
    notice.say(phrase);
}

QString Narration::searchPhrase() const
{
    if (backtracksUnsaid == 0)
        return moveInWords(column, row, conflict);
    if (lowestColumnUnsaid == 0)
        return u"von vorn"_s;
    if (backtracksUnsaid == 1)
        return u"zurück von Spalte %1 zu %2"_s.arg(lowestColumnUnsaid + 1).arg(lowestColumnUnsaid);
    return u"zurück bis Spalte %1"_s.arg(lowestColumnUnsaid);
}

void Narration::speak(const QString &phrase, std::uint32_t now)
{
    // The status bar is brought up to date first, so that a look at it after the phrase finds
    // what it said. The board, counter, lamp and field wait for the stop: told of every change
    // with every phrase, Orca and the program would spend twice what the phrases cost.
    statusBar.bringUpToDate();
    notice.say(phrase);
    speechFreeAt = now + ticksOf(speakingMs(phrase));
    backtracksUnsaid = 0;
}

QString Narration::statusText() const
{
    // The counter's number, which its text follows only a moment later.
    QStringList parts{u"Zug %1"_s.arg(counter ? counter->number() : 0)};
    switch (latest) {
    case Latest::Nothing:
        parts << u"noch kein Zug"_s;
        break;
    case Latest::Move:
        parts << moveInWords(column, row, conflict);
        break;
    case Latest::Backtrack:
        parts << u"zurück von Spalte %1"_s.arg(column);
        break;
    case Latest::Solution:
        parts << u"Lösung %1 von 92"_s.arg(solution);
        break;
    case Latest::Abort:
        parts << u"abgebrochen"_s;
        break;
    }
    const TStellung shown = board ? accessibility::positionOnBoard(*board) : TStellung{};
    const int queens = common::queenCount(shown);
    if (queens == 0) {
        parts << u"keine Dame auf dem Brett"_s;
    } else {
        const bool newestAttacked = latest == Latest::Move && conflict;
        parts << u"%1 frei"_s.arg(accessibility::queensInWords(queens - (newestAttacked ? 1 : 0)))
              << u"Damen in %1"_s.arg(accessibility::placementInWords(shown));
    }
    parts << u"in Reserve %1"_s.arg(accessibility::reserveInWords(shown));
    return parts.join(u", "_s);
}
