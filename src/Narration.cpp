// SPDX-License-Identifier: MIT
#include "Narration.h"

#include "Main.h"
#include "common/TickClock.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString movesInWords(int moves)
{
    return moves == 1 ? u"1 Zug"_s : u"%1 Zügen"_s.arg(moves);
}

QString placementInWords(const TStellung &stellung)
{
    QStringList queens;
    for (int spalte = 1; spalte <= 8; ++spalte) {
        if (stellung[spalte] != 0)
            queens << u"Spalte %1 Zeile %2"_s.arg(spalte).arg(stellung[spalte]);
    }
    return queens.isEmpty() ? u"keine Dame auf dem Brett"_s : queens.join(u", "_s);
}

} // namespace

Narration::Narration(TForm1 &form) : pacing(form.SG, form.ZugNrEdit, form.Shape1), notice(&form) {}

QString Narration::lastPhrase() const
{
    return notice.text();
}

void Narration::searchStarted(std::uint32_t now)
{
    lastPhraseAt = now;
    pacing.hold();
}

void Narration::moveShown(int spalte, int zeile, bool konflikt, int moves, int queens, int moveTime,
                          std::uint32_t now)
{
    if (moveTime >= PhrasePerMoveFrom) {
        lastPhraseAt = now;
        speak(u"Spalte %1, Zeile %2: %3"_s.arg(spalte).arg(zeile).arg(
            konflikt ? u"Konflikt"_s : u"kein Konflikt"_s));
        return;
    }
    // Differences of tick readings are taken modulo 2^32, as the pause takes them.
    if (now - lastPhraseAt <
        static_cast<std::uint32_t>(ProgressEveryMs) * TickClock::TicksPerMillisecond)
        return;
    lastPhraseAt = now;
    speak(u"Zug %1, %2"_s.arg(moves).arg(queens == 1 ? u"1 Dame steht"_s
                                                     : u"%1 Damen stehen"_s.arg(queens)));
}

void Narration::searchStopped(bool atSolution, int moves, const TStellung &stellung)
{
    pacing.release();
    speak(u"%1 nach %2: %3"_s.arg(atSolution ? u"Lösung"_s : u"Abgebrochen"_s, movesInWords(moves),
                                  placementInWords(stellung)));
}

void Narration::speak(const QString &phrase)
{
    // What the reader knows of the board, counter and lamp is brought up to date first, so that
    // a look at them after the phrase finds what it said.
    pacing.bringUpToDate();
    notice.say(phrase);
}
