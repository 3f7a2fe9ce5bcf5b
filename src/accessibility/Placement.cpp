// SPDX-License-Identifier: MIT
#include "Placement.h"

#include "controls/TStringGrid.h"

#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool attacksAnyBefore(const TStellung &stellung, int spalte)
{
    for (int vorige = 1; vorige < spalte; ++vorige) {
        const int abstand = spalte - vorige;
        const int hoehe = stellung[spalte] - stellung[vorige];
        if (hoehe == 0 || hoehe == abstand || hoehe == -abstand)
            return true;
    }
    return false;
}

void collectSolutions(TStellung &stellung, int spalte, std::vector<TStellung> &loesungen)
{
    for (int zeile = 1; zeile <= BoardSize; ++zeile) {
        stellung[spalte] = zeile;
        if (attacksAnyBefore(stellung, spalte))
            continue;
        if (spalte == BoardSize)
            loesungen.push_back(stellung);
        else
            collectSolutions(stellung, spalte + 1, loesungen);
    }
    stellung[spalte] = 0;
}

// Found once, row by row from column 1, so in lexicographic order, as the search finds them.
const std::vector<TStellung> &allSolutions()
{
    static const std::vector<TStellung> loesungen = [] {
        std::vector<TStellung> found;
        TStellung stellung;
        collectSolutions(stellung, 1, found);
        return found;
    }();
    return loesungen;
}

QString columnsInWords(const QList<int> &spalten)
{
    const bool zusammenhaengend = spalten.size() > 2 && spalten.last() - spalten.first() ==
                                                            static_cast<int>(spalten.size()) - 1;
    if (zusammenhaengend)
        return u"Spalte %1 bis %2"_s.arg(spalten.first()).arg(spalten.last());
    QStringList names;
    for (const int spalte : spalten)
        names << QString::number(spalte);
    const QString last = names.takeLast();
    return names.isEmpty() ? u"Spalte %1"_s.arg(last)
                           : u"Spalte %1 und %2"_s.arg(names.join(u' '), last);
}

} // namespace

QString accessibility::rowsInWords(const TStellung &stellung)
{
    QStringList zeilen;
    for (int spalte = 1; spalte <= BoardSize; ++spalte) {
        if (stellung[spalte] != 0)
            zeilen << QString::number(stellung[spalte]);
    }
    return zeilen.join(u' ');
}

QString accessibility::placementInWords(const TStellung &stellung)
{
    QStringList damen;
    for (int spalte = 1; spalte <= BoardSize; ++spalte) {
        if (stellung[spalte] != 0)
            damen << u"Spalte %1 Zeile %2"_s.arg(spalte).arg(stellung[spalte]);
    }
    return damen.isEmpty() ? u"keine Dame"_s : damen.join(u", "_s);
}

QString accessibility::reserveInWords(const TStellung &stellung)
{
    QList<int> inReserve;
    for (int spalte = 1; spalte <= BoardSize; ++spalte) {
        if (stellung[spalte] == 0)
            inReserve << spalte;
    }
    return inReserve.isEmpty() ? u"keine"_s : columnsInWords(inReserve);
}

QString accessibility::queensInWords(int queens)
{
    return queens == 1 ? u"1 Dame"_s : u"%1 Damen"_s.arg(queens);
}

int accessibility::solutionNumber(const TStellung &stellung)
{
    const std::vector<TStellung> &loesungen = allSolutions();
    const auto found = std::find(loesungen.begin(), loesungen.end(), stellung);
    return found == loesungen.end() ? 0 : static_cast<int>(found - loesungen.begin()) + 1;
}

TStellung accessibility::positionOnBoard(const TStringGrid &board)
{
    TStellung stellung;
    for (int spalte = 1; spalte <= BoardSize; ++spalte) {
        for (int zeile = 1; zeile <= BoardSize; ++zeile) {
            if (board.cell(spalte, zeile) == "D"_L1)
                stellung[spalte] = zeile;
        }
    }
    return stellung;
}
