// SPDX-License-Identifier: MIT
#pragma once

#include "common/Accessibility.h"
#include "common/ReaderPacing.h"

#include <cstdint>

class TForm1;
struct TStellung;

// What a screen reader hears of a running search, in short German phrases. Each is the text of
// a notification that becomes visible to assistive technology only, never on the screen: Orca
// speaks such a notification at once, cutting off the one before, wherever the focus is.
// (Qt 6.4 sends a name or description change with the object in place of the new text, so
// Orca 43 cannot speak those, and Qt has no announcement of its own.) At slow move times every
// move has its phrase; faster, the latest state is said every few seconds, as often as speech
// can follow. Every stop is said with the placement.
class Narration
{
public:
    explicit Narration(TForm1 &form);

    // The last phrase said, empty before the first.
    QString lastPhrase() const;

    void searchStarted(std::uint32_t now);
    // A move is shown: the queen of the column stands in the row; moves and queens count the
    // moves since Start and the queens on the board; moveTime is the hold that follows.
    void moveShown(int spalte, int zeile, bool konflikt, int moves, int queens, int moveTime,
                   std::uint32_t now);
    void searchStopped(bool atSolution, int moves, const TStellung &stellung);

    // Move times from this one on are slow enough for a phrase per move.
    static constexpr int PhrasePerMoveFrom = 700;
    // Faster, the state is said after this many milliseconds.
    static constexpr int ProgressEveryMs = 3000;

private:
    void speak(const QString &phrase);

    ReaderPacing pacing;
    WindowNotice notice;
    std::uint32_t lastPhraseAt = 0;
};
