// SPDX-License-Identifier: MIT
#include "Placement.h"

#include "controls/TStringGrid.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Needs a non-empty list in ascending order, since the test for a run looks only at the first and
// last column and at the count.
QString columnsInWords(const QList<int> &columns)
{
    // Columns 5 6 7 8 pass, as 8 - 5 = 4 - 1; 3 5 7 do not, as 4 is not 2. A pair is left to the
    // wording with "und".
    const bool consecutive = columns.size() > 2 && columns.last() - columns.first() ==
                                                       static_cast<int>(columns.size()) - 1;
    if (consecutive)
        return u"Spalte %1 bis %2"_s.arg(columns.first()).arg(columns.last());
    QStringList names;
    for (const int column : columns)
        names << QString::number(column);
    // Taken off so that "und" stands before it alone: 3 5 7 becomes "Spalte 3 5 und 7".
    const QString last = names.takeLast();
    return names.isEmpty() ? u"Spalte %1"_s.arg(last)
                           : u"Spalte %1 und %2"_s.arg(names.join(u' '), last);
}

} // namespace

// An empty column leaves no gap, so rows 5 and 2 in columns 1 and 3 give "5 2"; without queens the
// text is empty.
QString accessibility::rowsInWords(const TStellung &position)
{
    QStringList rows;
    for (int column = 1; column <= BoardSize; ++column) {
        if (position[column] != 0)
            rows << QString::number(position[column]);
    }
    return rows.join(u' ');
}

QString accessibility::placementInWords(const TStellung &position)
{
    QStringList queens;
    for (int column = 1; column <= BoardSize; ++column) {
        if (position[column] != 0)
            queens << u"Spalte %1 Zeile %2"_s.arg(column).arg(position[column]);
    }
    return queens.isEmpty() ? u"keine Dame"_s : queens.join(u", "_s);
}

QString accessibility::reserveInWords(const TStellung &position)
{
    QList<int> inReserve;
    for (int column = 1; column <= BoardSize; ++column) {
        if (position[column] == 0)
            inReserve << column;
    }
    // A full board is answered here because columnsInWords() cannot take an empty list.
    return inReserve.isEmpty() ? u"keine"_s : columnsInWords(inReserve);
}

TStellung accessibility::positionOnBoard(const TStringGrid &board)
{
    TStellung position;
    for (int column = 1; column <= BoardSize; ++column) {
        for (int row = 1; row <= BoardSize; ++row) {
            // The scan goes on after a match, so of several queens in a column the one in the
            // highest-numbered row counts.
            if (board.cell(column, row) == "D"_L1)
                position[column] = row;
        }
    }
    return position;
}
