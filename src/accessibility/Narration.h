// SPDX-License-Identifier: MIT
#pragma once

#include "ReaderPacing.h"
#include "SearchNews.h"
#include "WindowNotice.h"
#include "WindowStatus.h"
#include "common/TStellung.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractSpinBox;
class TIntEdit;
class TStringGrid;

// What a screen reader hears of a running search, in short German phrases, and what it reads
// of it on request. Each phrase is a notification that only assistive technology perceives.
// A screen reader does not cut a phrase off for the next one but queues it, so a phrase is
// sent only once the one before has been spoken, by the time it takes at the reader's own
// speech rate. It says what the search did since: free placements and backtracks first, in
// order, in full words when they fit before the next move, shorter when not, summed up when
// even that does not fit; a conflict only when saying it holds up nothing. A stop is said at
// once; the window's status bar, which a reader reads on request, holds the state at any time.
// The board, counter and lamp tell their changes at the stop.
class Narration
{
public:
    // `clock` reads the search's tick count, for what a reader asks of the window between moves.
    Narration(QWidget *window, TStringGrid *board, TIntEdit *counter, QWidget *lamp,
              QAbstractSpinBox *moveTimeField, std::function<std::uint32_t()> clock);
    ~Narration();
    Narration(const Narration &) = delete;
    Narration &operator=(const Narration &) = delete;

    // The last phrase said, empty before the first.
    QString lastPhrase() const { return notice.text(); }
    // What the window's status bar says now.
    QString status() const { return statusBar.text(); }
    // The speech rate the phrases are paced for, read when a search starts.
    int rate() const { return readerRate; }

    void searchStarted(std::uint32_t now);
    // Move `move` shows the queen of the column in the row, attacking the queen of column
    // `attacked` to its left, or none (0); the move is held for `moveTimeMs`.
    void moveShown(int move, int column, int row, int attacked, const TStellung &position,
                   int moveTimeMs, std::uint32_t now);
    // The column had no free row left: the search took back its queen and the one before it.
    void backtracked(int fromColumn, const TStellung &position, std::uint32_t now);
    // The search was asked to stop; it does once the column it tries is done.
    void stopRequested(std::uint32_t now);
    void searchStopped(bool atSolution, int moves, const TStellung &position, std::uint32_t now);

    // When the narration will have something to say that it could not say before, if it has;
    // a search's pause wakes then and calls speakIfDue().
    std::optional<std::uint32_t> wakeAt(std::uint32_t now) const;
    void speakIfDue(std::uint32_t now);

    // How long the reader takes to speak a phrase at the rate read, with time to spare.
    std::uint32_t speakingMs(const QString &phrase) const;

private:
    enum class Latest { Nothing, News, Solution, Abort };

    // A phrase, and how many of the unsaid news it tells of, from the first.
    struct Phrase
    {
        QString text;
        qsizetype covers;
    };

    bool speechIsFree(std::uint32_t now) const;
    void hear(const accessibility::SearchNews &news);
    std::optional<Phrase> nextPhrase(std::uint32_t now) const;
    std::optional<Phrase> phraseOfNewsThatMatters(std::uint32_t now) const;
    std::optional<Phrase> phraseOfConflict(std::uint32_t now) const;
    QString shortestOf(const QStringList &phrases) const;
    // When the search will next place a queen free or leave a column, by the rules.
    std::uint32_t nextNewsThatMattersAt() const;
    bool nextNewsIsSolution() const;
    // When the column in trial will be done, and an abort asked for take effect.
    std::uint32_t columnDoneAt() const;
    std::int64_t msLeftUntil(std::uint32_t deadline, std::uint32_t now) const;
    void speak(const QString &phrase, std::uint32_t now);
    void statusWasRead();
    void readerTookKey();
    // The user moved the focus during a search: the reader says where it went.
    void focusMoved(QWidget *to);
    // Hears of the keys the reader takes, from whichever forwards them to it.
    void listenToReaderKeys();
    void stopListeningToReaderKeys();
    // The reader speaks of its own for `ms` from now, for the reason `why`: the next phrase
    // waits for it.
    void holdSpeechFor(std::int64_t ms, const char *why);
    QString statusText() const;

    ReaderPacing pacing;
    WindowNotice notice;
    WindowStatus statusBar;
    const std::function<std::uint32_t()> clock;
    QList<QMetaObject::Connection> readerKeyConnections;
    QMetaObject::Connection focusConnection;
    const QPointer<QWidget> window;

    int readerRate;
    int moveTimeMs = 0;
    bool searching = false;
    bool stopComing = false;
    // When the reader will have spoken what it was sent, by the speaking time's estimate;
    // nothing was sent before the first search.
    std::uint32_t speechFreeAt = 0;
    bool speechFreeAtKnown = false;
    // Until then the reader says where Start put the focus.
    std::uint32_t focusSaidAt = 0;

    // What the search did since the last phrase; `unsayable` when nothing of it fits until more
    // happens, and the conflicts left out since the last phrase.
    QList<accessibility::SearchNews> unsaid;
    bool unsayable = false;
    int conflictsLeftOut = 0;
    // The lowest column at which a backtrack left out resumed, above the board for none.
    int lowestResumeLeftOut = BoardSize + 1;

    // The state, as the search tells it.
    Latest latest = Latest::Nothing;
    accessibility::SearchNews latestNews;
    accessibility::SearchNews latestMove;
    TStellung position;
    int moves = 0;
    int solution = 0;
};
