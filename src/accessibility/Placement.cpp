// SPDX-License-Identifier: MIT
#include "Placement.h"

#include "controls/TStringGrid.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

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
