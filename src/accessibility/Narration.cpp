// SPDX-License-Identifier: MIT
#include "Narration.h"

#include "Placement.h"
#include "ReaderKeys.h"
#include "SpeakingTime.h"
#include "common/Position.h"
#include "common/TickClock.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using accessibility::SearchNews;
using accessibility::Wording;

namespace {

// Why the narration holds its next phrase back, for a look at what a reader heard when.
Q_LOGGING_CATEGORY(lcNarration, "achtdamen.narration", QtInfoMsg)

// What a reader says when Start hands the focus to Abbruch, before the first move can be
// heard: the key it echoes, then the button it lands on.
const QString FocusAnnouncement = u"Enter, Abbruch Druckknopf"_s;
// What it says when Abbruch hands the focus back to Start.
const QString AbortFocusAnnouncement = u"Enter, weiter Druckknopf"_s;
// How long after its move a placement or backtrack may begin to be heard, less what a reader
// takes to hand a phrase on: a phrase that would hold up the next such news longer is said
// shorter.
constexpr std::int64_t NewsLagMs = 1200;
// A conflict is said only when it holds up the next placement or backtrack by no more than this.
constexpr std::int64_t ConflictLagMs = 300;
// How long after the stop its phrase may begin: no phrase may hold it up longer.
constexpr std::int64_t StopLagMs = 1700;
// How long the next phrase waits for a reader that took one of its own keys to ask the window
// what its command reads.
constexpr std::int64_t ReaderCommandMs = 1000;
// The most news kept unsaid; older news is summed up.
constexpr qsizetype MostUnsaid = 24;
// Longer than any phrase takes to speak. The tick count wraps every 71.6 minutes, so a time
// further ahead than this is one long past.
constexpr std::uint32_t LongestSpeakingMs = 60'000;

// What a reader says of a widget the focus moves to: its name, value and role, and a spin
// field's range, as Orca 43 says them in German.
QString focusAnnouncementOf(QWidget *widget)
{
    QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(widget);
    if (!focused)
        return {};
    QStringList words{focused->text(QAccessible::Name), focused->text(QAccessible::Value)};
    switch (focused->role()) {
    case QAccessible::Button:
        words << u"Druckknopf"_s;
        break;
    case QAccessible::SpinBox:
        words << u"Einstellknopf"_s;
        break;
    case QAccessible::EditableText:
        words << (focused->state().readOnly ? u"nur lesbar Text"_s : u"Text"_s);
        break;
    default:
        break;
    }
    if (const QAccessibleValueInterface *value = focused->valueInterface()) {
        words << u"%1 bis %2"_s.arg(value->minimumValue().toString(),
                                    value->maximumValue().toString());
    }
    words.removeAll(QString());
    return words.join(u' ');
}

std::uint32_t ticksOf(std::int64_t ms)
{
    return static_cast<std::uint32_t>(ms * TickClock::TicksPerMillisecond);
}

QString movesInWords(int moves)
{
    return moves == 1 ? u"1 Zug"_s : u"%1 Zügen"_s.arg(moves);
}

QString rowsInWords(const TStellung &position)
{
    const int queens = common::queenCount(position);
    if (queens == 0)
        return u"keine Dame"_s;
    return (queens == 1 ? u"Zeile %1"_s : u"Zeilen %1"_s).arg(accessibility::rowsInWords(position));
}

// The placements among the news that still stand in the position, in order.
QList<SearchNews> standing(const QList<SearchNews> &news, const TStellung &position)
{
    QList<SearchNews> placed;
    for (const SearchNews &one : news) {
        if (one.kind == SearchNews::Kind::Free && position[one.columns.first()] == one.row)
            placed << one;
    }
    return placed;
}

} // namespace

Narration::Narration(QWidget *window, TStringGrid *board, TIntEdit *counter, QWidget *lamp,
                     QAbstractSpinBox *moveTimeField, std::function<std::uint32_t()> clock)
    : pacing(board, counter, lamp, moveTimeField), notice(window),
      statusBar(window, [this] { return statusText(); }), clock(std::move(clock)), window(window),
      readerRate(accessibility::DefaultReaderRate)
{
    statusBar.setOnRead([this] { statusWasRead(); });
    if (qApp) {
        focusConnection = QObject::connect(qApp, &QApplication::focusChanged,
                                           [this](QWidget *, QWidget *now) { focusMoved(now); });
    }
}

Narration::~Narration()
{
    QObject::disconnect(focusConnection);
    stopListeningToReaderKeys();
}

std::uint32_t Narration::speakingMs(const QString &phrase) const
{
    return accessibility::speakingMs(phrase, readerRate);
}

bool Narration::speechIsFree(std::uint32_t now) const
{
    // What is still to be spoken is never more than the longest phrase takes, and a time
    // further ahead is one long past.
    const std::uint32_t stillToSpeak = speechFreeAt - now;
    return !speechFreeAtKnown || !TickClock::isBefore(now, speechFreeAt) ||
           stillToSpeak > ticksOf(LongestSpeakingMs);
}

void Narration::searchStarted(std::uint32_t now)
{
    readerRate = accessibility::readerRate();
    listenToReaderKeys();
    pacing.hold();
    searching = true;
    stopComing = false;
    unsaid.clear();
    lowestResumeLeftOut = BoardSize + 1;
    unsayable = false;
    conflictsLeftOut = 0;
    // The reader cuts what it was saying to say where the focus went.
    focusSaidAt = now + ticksOf(speakingMs(FocusAnnouncement));
    speechFreeAt = focusSaidAt;
    speechFreeAtKnown = true;
}

void Narration::moveShown(int move, int column, int row, int attacked, const TStellung &shown,
                          int moveTime, std::uint32_t now)
{
    moves = move;
    position = shown;
    moveTimeMs = moveTime;
    latestMove = {attacked == 0 ? SearchNews::Kind::Free : SearchNews::Kind::Conflict,
                  {column},
                  row,
                  attacked,
                  now};
    hear({attacked == 0 ? SearchNews::Kind::Free : SearchNews::Kind::Conflict,
          {column},
          row,
          attacked,
          now});
    // A solution is said when the search stops there, a moment later, and nothing must hold
    // that phrase up.
    const bool solutionShown = column == BoardSize && attacked == 0;
    if (!solutionShown)
        speakIfDue(now);
}

void Narration::backtracked(int fromColumn, const TStellung &shown, std::uint32_t now)
{
    position = shown;
    // Columns left one after the other, with no move between, are one backtrack.
    if (!unsaid.isEmpty() && unsaid.last().kind == SearchNews::Kind::Backtrack &&
        unsaid.last().columns.last() == fromColumn + 1) {
        unsaid.last().columns << fromColumn;
        unsaid.last().at = now;
        latestNews = unsaid.last();
        return;
    }
    hear({SearchNews::Kind::Backtrack, {fromColumn}, 0, 0, now});
}

void Narration::hear(const SearchNews &news)
{
    latest = Latest::News;
    latestNews = news;
    unsaid << news;
    // What cannot be said as it stands may become sayable with a placement or backtrack, or,
    // with nothing else to say, with a conflict.
    const bool onlyConflicts =
        std::none_of(unsaid.begin(), unsaid.end(), [](const SearchNews &n) { return n.matters(); });
    if (news.matters() || onlyConflicts)
        unsayable = false;
    // Faster than a reader speaks, the oldest news is only summed up: how far the search went
    // back, how many conflicts; so what is kept stays a little to look through at every move.
    while (unsaid.size() > MostUnsaid) {
        const SearchNews oldest = unsaid.takeFirst();
        if (!oldest.matters())
            ++conflictsLeftOut;
        else if (oldest.kind == SearchNews::Kind::Backtrack)
            lowestResumeLeftOut = std::min(lowestResumeLeftOut, oldest.resumesAt());
    }
}

void Narration::stopRequested(std::uint32_t now)
{
    if (!searching || stopComing)
        return;
    // Nothing about a move may hold up the stop's phrase; the listener learns at once that
    // the stop comes when the column in trial is done.
    stopComing = true;
    const int column = common::queenCount(position);
    if (column == 0)
        return;
    // The reader cuts what it was saying to say where the focus went: Start, now "weiter".
    const std::uint32_t focusSaid = now + ticksOf(speakingMs(AbortFocusAnnouncement));
    speechFreeAt = focusSaid;
    speechFreeAtKnown = true;
    // Unless the stop comes first: its phrase says it all, and must not wait.
    const QString acknowledgement = u"Abbruch nach Spalte %1"_s.arg(column);
    const std::uint32_t start = focusSaid;
    if (!TickClock::isBefore(columnDoneAt() + ticksOf(ConflictLagMs),
                             start + ticksOf(speakingMs(acknowledgement))))
        speak(acknowledgement, now);
}

std::uint32_t Narration::columnDoneAt() const
{
    const SearchNews &move = latestMove;
    if (move.kind == SearchNews::Kind::Free)
        return move.at + ticksOf(moveTimeMs);
    const int column = move.columns.value(0);
    const int freeRow = common::nextRow(position, column, move.row + 1);
    const int moves = freeRow <= BoardSize ? freeRow - move.row + 1 : BoardSize + 1 - move.row;
    return move.at + ticksOf(static_cast<std::int64_t>(moves) * moveTimeMs);
}

void Narration::searchStopped(bool atSolution, int moveCount, const TStellung &shown,
                              std::uint32_t now)
{
    searching = false;
    stopComing = false;
    moves = moveCount;
    position = shown;
    latest = atSolution ? Latest::Solution : Latest::Abort;
    solution = atSolution ? common::solutionNumber(shown) : 0;
    unsaid.clear();
    lowestResumeLeftOut = BoardSize + 1;
    conflictsLeftOut = 0;
    const QString phrase =
        atSolution ? u"Lösung %1 von 92 nach %2, %3"_s.arg(solution).arg(movesInWords(moves),
                                                                         rowsInWords(shown))
                   : u"Abgebrochen nach %1, %2"_s.arg(movesInWords(moves), rowsInWords(shown));
    // Said first: the board, counter and lamp that the reader is told of next would hold it
    // up. It follows at most the one phrase being spoken.
    if (speechIsFree(now))
        speechFreeAt = now;
    speechFreeAt += ticksOf(accessibility::nextPhraseAfterMs(phrase, readerRate));
    speechFreeAtKnown = true;
    notice.say(phrase);
    statusBar.bringUpToDate();
    pacing.release();
}

std::optional<std::uint32_t> Narration::wakeAt(std::uint32_t now) const
{
    if (unsaid.isEmpty() || unsayable || stopComing || speechIsFree(now))
        return std::nullopt;
    return speechFreeAt;
}

void Narration::speakIfDue(std::uint32_t now)
{
    if (unsaid.isEmpty() || unsayable || stopComing || !speechIsFree(now))
        return;
    if (const std::optional<Phrase> phrase = nextPhrase(now)) {
        // A placement's or backtrack's phrase sums up the conflicts before it; a conflict's
        // phrase says the latest one and leaves the others out.
        const bool newsThatMatters = unsaid[phrase->covers - 1].matters();
        conflictsLeftOut = newsThatMatters ? 0 : conflictsLeftOut + int(phrase->covers) - 1;
        if (newsThatMatters)
            lowestResumeLeftOut = BoardSize + 1;
        unsaid.remove(0, phrase->covers);
        speak(phrase->text, now);
    } else {
        unsayable = true;
    }
}

std::int64_t Narration::msLeftUntil(std::uint32_t deadline, std::uint32_t now) const
{
    return static_cast<std::int32_t>(deadline - now) /
           static_cast<std::int64_t>(TickClock::TicksPerMillisecond);
}

std::optional<Narration::Phrase> Narration::nextPhrase(std::uint32_t now) const
{
    const bool anyThatMatters =
        std::any_of(unsaid.begin(), unsaid.end(), [](const SearchNews &n) { return n.matters(); });
    return anyThatMatters ? phraseOfNewsThatMatters(now) : phraseOfConflict(now);
}

std::optional<Narration::Phrase> Narration::phraseOfNewsThatMatters(std::uint32_t now) const
{
    // Up to the latest placement or backtrack; the conflicts after it wait for a phrase of
    // their own.
    const auto last = std::find_if(unsaid.rbegin(), unsaid.rend(),
                                   [](const SearchNews &n) { return n.matters(); });
    const qsizetype covered = unsaid.rend() - last;
    QList<SearchNews> news;
    int conflictsBefore = conflictsLeftOut;
    for (qsizetype index = 0; index < covered; ++index) {
        if (unsaid[index].matters())
            news << unsaid[index];
        else if (news.isEmpty())
            ++conflictsBefore;
    }

    // Said in full, or shorter, or summed up: how far the search went back, and the
    // placements that still stand.
    const QString full = accessibility::newsInWords(news, Wording::Full);
    QStringList whole;
    if (conflictsBefore > 0)
        whole << u"%1 %2, %3"_s.arg(conflictsBefore)
                     .arg(conflictsBefore == 1 ? u"Konflikt"_s : u"Konflikte"_s, full);
    whole << full << accessibility::newsInWords(news, Wording::Short)
          << accessibility::newsInWords(news, Wording::Least);
    whole.removeDuplicates();
    QStringList summed;
    QStringList summary;
    const auto resumesAt = [](const SearchNews &n) {
        return n.kind == SearchNews::Kind::Backtrack ? n.resumesAt() : BoardSize + 1;
    };
    const auto lowest =
        std::min_element(news.begin(), news.end(),
                         [&](const auto &a, const auto &b) { return resumesAt(a) < resumesAt(b); });
    const int backTo = std::min(lowestResumeLeftOut, resumesAt(*lowest));
    if (backTo <= BoardSize)
        summary << (backTo == 0 ? u"von vorn"_s : u"zurück bis %1"_s.arg(backTo));
    const QList<SearchNews> placed = standing(news, position);
    if (!placed.isEmpty()) {
        summed << (summary + QStringList{accessibility::newsInWords(placed, Wording::Short)})
                      .join(u", "_s);
        summary << accessibility::newsInWords(placed.last(), Wording::Short);
    }
    summed << summary.join(u", "_s);

    // Best ended before the next such news, else soon enough after it to leave that its time;
    // the whole before a summary.
    const std::uint32_t next = nextNewsThatMattersAt();
    const std::int64_t room = msLeftUntil(next, now);
    const std::int64_t moreRoom = msLeftUntil(next + ticksOf(NewsLagMs), now);
    // A stop comes only with the eighth queen placed: with the next news at the earliest, and a
    // move later for each queen still missing after it.
    const int standing =
        common::queenCount(position) - (latestMove.kind == SearchNews::Kind::Conflict ? 1 : 0);
    const int missingAfterNext = nextNewsIsSolution() ? 0 : std::max(1, BoardSize - standing - 1);
    const std::uint32_t stop =
        next + ticksOf(static_cast<std::int64_t>(missingAfterNext) * moveTimeMs);
    const std::int64_t mostRoom = msLeftUntil(stop + ticksOf(StopLagMs), now);
    // The conflicts' count, the first of the whole when there is one, only where it holds up
    // nothing.
    const auto firstThatFits = [&](const QStringList &candidates, bool firstCounts) -> QString {
        for (const std::int64_t ms : {room, moreRoom}) {
            const bool countFits = ms == room;
            for (qsizetype index = firstCounts && !countFits ? 1 : 0; index < candidates.size();
                 ++index) {
                if (speakingMs(candidates[index]) <= ms)
                    return candidates[index];
            }
        }
        return {};
    };
    if (const QString whole1 = firstThatFits(whole, conflictsBefore > 0); !whole1.isEmpty())
        return Phrase{whole1, covered};
    // Said with the next news, if that comes before this one is late.
    const std::uint32_t heardFrom =
        TickClock::isBefore(news.first().at, focusSaidAt) ? focusSaidAt : news.first().at;
    const bool waitingPays =
        room <= NewsLagMs && msLeftUntil(heardFrom + ticksOf(NewsLagMs), now) >= room;
    if (waitingPays)
        return std::nullopt;
    // Nothing is left out while the stop, which may come with that news, would not wait long.
    if (const QString least = shortestOf(whole); speakingMs(least) <= mostRoom)
        return Phrase{least, covered};
    if (const QString summed1 = firstThatFits(summed, false); !summed1.isEmpty())
        return Phrase{summed1, covered};
    // Faster than a listener can follow: the shortest summary, else the latest placement,
    // which shows where the search went back to, else how far it went back.
    if (const QString least = shortestOf(summed); !least.isEmpty() && speakingMs(least) <= mostRoom)
        return Phrase{least, covered};
    for (auto one = summary.crbegin(); one != summary.crend(); ++one) {
        if (speakingMs(*one) <= mostRoom)
            return Phrase{*one, covered};
    }
    return std::nullopt;
}

QString Narration::shortestOf(const QStringList &phrases) const
{
    const auto shortest = std::min_element(
        phrases.begin(), phrases.end(),
        [this](const QString &a, const QString &b) { return speakingMs(a) < speakingMs(b); });
    return shortest == phrases.end() ? QString() : *shortest;
}

std::optional<Narration::Phrase> Narration::phraseOfConflict(std::uint32_t now) const
{
    const SearchNews &conflict = unsaid.last();
    const std::int64_t room = msLeftUntil(nextNewsThatMattersAt() + ticksOf(ConflictLagMs), now);
    for (const Wording wording : {Wording::Full, Wording::Short}) {
        const QString phrase = accessibility::newsInWords(conflict, wording);
        if (speakingMs(phrase) <= room)
            return Phrase{phrase, unsaid.size()};
    }
    return std::nullopt;
}

bool Narration::nextNewsIsSolution() const
{
    const int column = latestMove.columns.value(0);
    const bool free = latestMove.kind == SearchNews::Kind::Free;
    const int searched = free ? column + 1 : column;
    return searched == BoardSize &&
           common::nextRow(position, searched, free ? 1 : latestMove.row + 1) <= BoardSize;
}

std::uint32_t Narration::nextNewsThatMattersAt() const
{
    // The search is the same every time: from the latest move on, the rules say how many moves
    // the search tries before a queen stands free or the column is left.
    const SearchNews &move = latestMove;
    const int column = move.columns.value(0);
    int fromRow = move.row + 1;
    int searched = column;
    if (move.kind == SearchNews::Kind::Free) {
        if (column == BoardSize)
            return move.at;
        searched = column + 1;
        fromRow = 1;
    }
    const int freeRow = common::nextRow(position, searched, fromRow);
    // A column without a free row is left once its last row has been held too.
    const int moves = freeRow <= BoardSize ? freeRow - fromRow + 1 : BoardSize - fromRow + 2;
    return move.at + ticksOf(static_cast<std::int64_t>(moves) * moveTimeMs);
}

void Narration::speak(const QString &phrase, std::uint32_t now)
{
    // The status bar is brought up to date first, so that a look at it after the phrase finds
    // what it said. The board, counter, lamp and field wait for the stop: told of every change
    // with every phrase, Orca and the program would spend twice what the phrases cost.
    statusBar.bringUpToDate();
    notice.say(phrase);
    speechFreeAt = (speechIsFree(now) ? now : speechFreeAt) +
                   ticksOf(accessibility::nextPhraseAfterMs(phrase, readerRate));
    speechFreeAtKnown = true;
}

void Narration::listenToReaderKeys()
{
    // The keys are forwarded once the accessibility bus is reached, after the window exists.
    stopListeningToReaderKeys();
    for (ReaderKeys *keys : qApp->findChildren<ReaderKeys *>(Qt::FindDirectChildrenOnly)) {
        readerKeyConnections << QObject::connect(keys, &ReaderKeys::readerTookKey,
                                                 [this] { readerTookKey(); });
    }
}

void Narration::stopListeningToReaderKeys()
{
    for (const QMetaObject::Connection &connection : std::as_const(readerKeyConnections))
        QObject::disconnect(connection);
    readerKeyConnections.clear();
}

void Narration::holdSpeechFor(std::int64_t ms, const char *why)
{
    qCDebug(lcNarration, "%s: nächster Satz frühestens in %lld ms", why,
            static_cast<long long>(ms));
    const std::uint32_t now = clock();
    const std::uint32_t until = now + ticksOf(ms);
    if (speechIsFree(now) || TickClock::isBefore(speechFreeAt, until))
        speechFreeAt = until;
    speechFreeAtKnown = true;
}

void Narration::readerTookKey()
{
    // The reader handles its events one at a time: a phrase sent now would reach it before it
    // asks for what its command reads, and be spoken after that. It waits a moment, and the
    // status bar's read, if that is the command, then holds it until the status bar is said.
    holdSpeechFor(ReaderCommandMs, "Taste des Lesers");
}

void Narration::focusMoved(QWidget *to)
{
    // The reader cuts what it was saying to say where the focus went, and the next phrase
    // waits for that. Start's and Abbruch's own hand-over is reckoned where the search starts
    // and stops.
    if (!searching || stopComing || !to || !window || to->window() != window)
        return;
    holdSpeechFor(speakingMs(focusAnnouncementOf(to)), "Fokus bewegt");
}

void Narration::statusWasRead()
{
    // The reader speaks the status bar ahead of the next phrase, which waits for it.
    holdSpeechFor(speakingMs(u"Statusleiste "_s + status()), "Statusleiste gelesen");
}

QString Narration::statusText() const
{
    if (latest == Latest::Nothing)
        return u"Noch kein Zug"_s;
    // The position first, then what the search did last, then the count; no pauses between,
    // so that it is heard in a breath with all eight queens. The latest queen's row is in the
    // rows already.
    QString happened;
    switch (latest) {
    case Latest::Nothing:
        break;
    case Latest::News:
        happened = latestNews.kind == SearchNews::Kind::Free ? u"frei"_s
                   : latestNews.kind == SearchNews::Kind::Conflict
                       ? u"Konflikt mit %1"_s.arg(latestNews.attacked)
                       : accessibility::newsInWords(latestNews, Wording::Least);
        break;
    case Latest::Solution:
        // Which of the 92 is the stop's phrase's to say: the status bar would take too long.
        happened = u"Lösung"_s;
        break;
    case Latest::Abort:
        happened = u"abgebrochen"_s;
        break;
    }
    return QStringList{rowsInWords(position), happened, u"Zug %1"_s.arg(moves)}.join(u' ');
}
