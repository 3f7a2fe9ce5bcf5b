// SPDX-License-Identifier: MIT
#include "SearchChecks.h"

#include "common/TickClock.h"
#include "controls/TStringGrid.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QString rowList(const TStellung &stellung)
{
    QStringList zeilen;
    for (int spalte = 1; spalte <= BoardSize; ++spalte)
        zeilen << QString::number(stellung[spalte]);
    return zeilen.join(u' ');
}
} // namespace

QString searchState(const TStellung &stellung, const TStellung &naechsteZeile)
{
    return u"Stellung %1, NaechsteZeile %2"_s.arg(rowList(stellung), rowList(naechsteZeile));
}

QString brokenInvariant(const TStellung &stellung, const TStellung &naechsteZeile, int k,
                        bool imZug)
{
    const int besetzt = imZug ? k + 1 : k;
    for (int spalte = 1; spalte <= BoardSize; ++spalte) {
        const int zeile = stellung[spalte];
        if (spalte <= besetzt && (zeile < 1 || zeile > BoardSize))
            return u"column %1 should hold a queen"_s.arg(spalte);
        if (spalte > besetzt && zeile != 0)
            return u"column %1 should be empty"_s.arg(spalte);
    }
    for (int links = 1; links < k; ++links) {
        for (int rechts = links + 1; rechts <= k; ++rechts) {
            if (attacks(links, stellung[links], rechts, stellung[rechts]))
                return u"the queens in columns %1 and %2 attack each other"_s.arg(links).arg(
                    rechts);
        }
    }
    for (int spalte = 1; spalte <= k; ++spalte) {
        if (naechsteZeile[spalte] != stellung[spalte] + 1)
            return u"column %1 should resume after its queen"_s.arg(spalte);
    }
    if (k < BoardSize) {
        // The column step began at its resume row and has only moved down from there.
        const int hoechste = imZug ? stellung[k + 1] : BoardSize + 1;
        if (naechsteZeile[k + 1] < 1 || naechsteZeile[k + 1] > hoechste)
            return u"column %1 resumes at row %2"_s.arg(k + 1).arg(naechsteZeile[k + 1]);
    }
    for (int spalte = k + 2; spalte <= BoardSize; ++spalte) {
        if (naechsteZeile[spalte] != 1)
            return u"column %1 should resume at row 1"_s.arg(spalte);
    }
    return {};
}

QString boardMismatch(const TStringGrid &sg, const TStellung &stellung)
{
    if (!sg.cell(0, 0).isEmpty())
        return u"the corner shows \"%1\""_s.arg(sg.cell(0, 0));
    for (int spalte = 1; spalte <= BoardSize; ++spalte) {
        if (sg.cell(0, spalte) != QString::number(spalte))
            return u"the label of row %1 is \"%2\""_s.arg(spalte).arg(sg.cell(0, spalte));
        const QString reserve = stellung[spalte] == 0 ? u"D"_s : QString();
        if (sg.cell(spalte, 0) != reserve)
            return u"the reserve cell of column %1 is \"%2\""_s.arg(spalte).arg(sg.cell(spalte, 0));
        for (int zeile = 1; zeile <= BoardSize; ++zeile) {
            const QString dame = stellung[spalte] == zeile ? u"D"_s : QString();
            if (sg.cell(spalte, zeile) != dame)
                return u"cell (%1,%2) shows \"%3\""_s.arg(spalte).arg(zeile).arg(
                    sg.cell(spalte, zeile));
        }
    }
    return {};
}

bool attackedFromTheLeft(const TStellung &stellung, int spalte)
{
    bool konflikt = false;
    for (int links = 1; links < spalte; ++links)
        konflikt = konflikt || attacks(links, stellung[links], spalte, stellung[spalte]);
    return konflikt;
}

int freeRowInColumnEight(const TStellung &stellung)
{
    for (int zeile = 1; zeile <= BoardSize; ++zeile) {
        bool frei = true;
        for (int spalte = 1; spalte < BoardSize && frei; ++spalte)
            frei = !attacks(spalte, stellung[spalte], BoardSize, zeile);
        if (frei)
            return zeile;
    }
    return 0;
}

QString HoldTimeCheck::atMove(std::uint32_t uhr, int zugzeit, const QString &feldtext)
{
    // While the move time stood still since the last move, that move was held for it, bounded,
    // and strictly longer: one tick more.
    const std::uint32_t gehalten = uhr - uhrBeimLetztenZug;
    if (!geaendert) {
        const int zeit = zugzeitBeimLetztenZug;
        const std::uint32_t erwartet =
            zeit > 0 ? static_cast<std::uint32_t>(std::min(zeit, TForm1::MaxZugzeit)) *
                               TickClock::TicksPerMillisecond +
                           1
                     : 0;
        if (gehalten != erwartet) {
            return u"the last move was held %1 ticks with the move time at \"%2\""_s.arg(gehalten)
                .arg(feldtext);
        }
    }
    geaendert = false;
    zugzeitBeimLetztenZug = zugzeit;
    uhrBeimLetztenZug = uhr;
    return {};
}

QString SolutionLedger::atMove(const TStellung &stellung, int spalte, bool konflikt)
{
    // Only a new round, from the empty board, begins again with (1,1).
    const QString platz = rowsOf(stellung);
    if (spalte == 1 && stellung[1] == 1) {
        ++begonneneRunden;
        ++rundenSeitLoesung;
    } else if (platz <= letzterPlatz) {
        return u"the move to %1 comes after %2"_s.arg(platz, letzterPlatz);
    }
    letzterPlatz = platz;
    if (spalte == BoardSize && !konflikt)
        return solutionReached(platz);
    return {};
}

QString SolutionLedger::solutionReached(const QString &zeilen)
{
    const int index = static_cast<int>(loesungen.indexOf(zeilen));
    if (index < 0)
        return u"%1 is no solution"_s.arg(zeilen);
    // The solutions passed over since the last one shown, counting any new round begun since.
    std::set<int> ausgelassen;
    if (rundenSeitLoesung == 0) {
        if (index <= letzteLoesung) {
            return u"solution %1 comes after %2 in the same round"_s.arg(zeilen,
                                                                         loesungen[letzteLoesung]);
        }
        for (int i = letzteLoesung + 1; i < index; ++i)
            ausgelassen.insert(i);
    } else {
        for (int i = 0; i < LoesungenJeRunde; ++i) {
            if (rundenSeitLoesung > 1 || i > letzteLoesung || i < index)
                ausgelassen.insert(i);
        }
    }
    if (ausgelassen != uebersprungen) {
        const auto namen = [this](const std::set<int> &indizes) {
            QStringList zeilen;
            for (const int i : indizes)
                zeilen << loesungen[i];
            return zeilen.join(u", "_s);
        };
        return u"between %1 and %2 the search passed over [%3], while the stops with seven "
               "queens since account for [%4]"_s.arg(loesungen[letzteLoesung], zeilen,
                                                     namen(ausgelassen), namen(uebersprungen));
    }
    ausgelasseneLoesungen += static_cast<int>(ausgelassen.size());
    letzteLoesung = index;
    rundenSeitLoesung = 0;
    uebersprungen.clear();
    ++gefundeneLoesungen;
    return {};
}

QString SolutionLedger::atStop(const TStellung &stellung, int k)
{
    if (k == BoardSize && rowsOf(stellung) != loesungen[letzteLoesung])
        return u"stopped at eight queens other than the last solution shown"_s;
    if (k == BoardSize - 1) {
        if (const int zeile = freeRowInColumnEight(stellung); zeile != 0) {
            TStellung loesung = stellung;
            loesung[BoardSize] = zeile;
            uebersprungen.insert(static_cast<int>(loesungen.indexOf(rowsOf(loesung))));
        }
    }
    return {};
}
