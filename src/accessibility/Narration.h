// SPDX-License-Identifier: MIT
#pragma once

#include "ReaderPacing.h"
#include "WindowNotice.h"
#include "WindowStatus.h"
#include "common/TStellung.h"

#include <cstdint>

class QAbstractSpinBox;
class TIntEdit;
class TStringGrid;

// What a screen reader hears of a running search, in short German phrases, and what it reads
// of it on request. Each phrase is a notification that only assistive technology perceives.
// A screen reader does not cut a phrase off for the next one but queues it, so a phrase is
// sent only once the one before has had time to be spoken, and then says the latest state:
// where a queen is tried and whether it stands free, or that the search went back. A stop is
// said at once, with the placement; the window's status bar, which a reader reads on request,
// holds the state at any time. The board, counter and lamp tell their changes at the stop.
class Narration
{
public:
    Narration(QWidget *window, TStringGrid *board, TIntEdit *counter, QWidget *lamp,
              QAbstractSpinBox *moveTimeField);

    // The last phrase said, empty before the first.
    QString lastPhrase() const { return notice.text(); }
    // What the window's status bar says now.
    QString status() const { return statusBar.text(); }

    void searchStarted(std::uint32_t now);
    // The queen of the column is shown in the row, free or attacked.
    void moveShown(int toColumn, int toRow, bool attacked, std::uint32_t now);
    // The column had no free row left: the search takes back the queen of the column before.
    void backtracked(int fromColumn);
    // The search was asked to stop; it does once the column it tries is done.
    void stopRequested();
    void searchStopped(bool atSolution, int moves, const TStellung &position, std::uint32_t now);

    // How long a reader takes to speak a phrase at its default rate, its role word included,
    // with time to spare for a loaded desktop.
    static std::uint32_t speakingMs(const QString &phrase);

private:
    enum class Latest { Nothing, Move, Backtrack, Solution, Abort };

    bool speechIsFree(std::uint32_t now) const;
    QString searchPhrase() const;
    QString statusText() const;
    void speak(const QString &phrase, std::uint32_t now);

    ReaderPacing pacing;
    WindowNotice notice;
    WindowStatus statusBar;
    const TStringGrid *board;
    const TIntEdit *counter;

    // When the reader will have spoken what it was sent, by the speaking time's estimate;
    // nothing was sent before the first search.
    std::uint32_t speechFreeAt = 0;
    bool speechFreeAtKnown = false;
    bool stopComing = false;
    // What the search did last, and what went unsaid since the last phrase.
    Latest latest = Latest::Nothing;
    int column = 0;
    int row = 0;
    bool conflict = false;
    int solution = 0;
    int backtracksUnsaid = 0;
    int lowestColumnUnsaid = 0;
};
