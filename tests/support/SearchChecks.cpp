// SPDX-License-Identifier: MIT
#include "SearchChecks.h"

#include "common/TickClock.h"
#include "controls/TStringGrid.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Judges a running search from the arrays, grid and clock readings handed in, and reports the
// first fault met as text. The free functions keep nothing between calls, while HoldTimeCheck and
// SolutionLedger remember earlier moves, so they must be told of the moves in the order they
// happen. The ledger also needs each stop before the moves that follow it, because the next
// solution shown is checked against what those stops account for.
QString rowList(const TStellung &position)
{
    QStringList rows;
    for (int column = 1; column <= BoardSize; ++column)
        rows << QString::number(position[column]);
    return rows.join(u' ');
}
} // namespace

QString searchState(const TStellung &position, const TStellung &nextRow)
{
    return u"Stellung %1, NaechsteZeile %2"_s.arg(rowList(position), rowList(nextRow));
}

QString brokenInvariant(const TStellung &position, const TStellung &nextRow, int k, bool inAMove)
{
    // With k = 3, columns 1 to 4 must be occupied during a move, but only 1 to 3 between moves.
    const int occupied = inAMove ? k + 1 : k;
    for (int column = 1; column <= BoardSize; ++column) {
        const int row = position[column];
        if (column <= occupied && (row < 1 || row > BoardSize))
            return u"column %1 should hold a queen"_s.arg(column);
        if (column > occupied && row != 0)
            return u"column %1 should be empty"_s.arg(column);
    }
    // The queen being tried in column k + 1 is left out, since it may stand under attack until the
    // search moves it on.
    for (int left = 1; left < k; ++left) {
        for (int right = left + 1; right <= k; ++right) {
            if (attacks(left, position[left], right, position[right]))
                return u"the queens in columns %1 and %2 attack each other"_s.arg(left).arg(right);
        }
    }
    for (int column = 1; column <= k; ++column) {
        // A queen in row 8 gives resume row 9, one past the board: nothing is left to try in that
        // column.
        if (nextRow[column] != position[column] + 1)
            return u"column %1 should resume after its queen"_s.arg(column);
    }
    if (k < BoardSize) {
        // The column step began at its resume row and has only moved down from there.
        const int highest = inAMove ? position[k + 1] : BoardSize + 1;
        // Between moves 9 is allowed too, as for a column whose queen was taken back from row 8.
        if (nextRow[k + 1] < 1 || nextRow[k + 1] > highest)
            return u"column %1 resumes at row %2"_s.arg(k + 1).arg(nextRow[k + 1]);
    }
    for (int column = k + 2; column <= BoardSize; ++column) {
        if (nextRow[column] != 1)
            return u"column %1 should resume at row 1"_s.arg(column);
    }
    return {};
}

QString boardMismatch(const TStringGrid &grid, const TStellung &position)
{
    if (!grid.cell(0, 0).isEmpty())
        return u"the corner shows \"%1\""_s.arg(grid.cell(0, 0));
    for (int column = 1; column <= BoardSize; ++column) {
        // The loop variable doubles as a row number here: cell(0, 5) is the label of row 5.
        if (grid.cell(0, column) != QString::number(column))
            return u"the label of row %1 is \"%2\""_s.arg(column).arg(grid.cell(0, column));
        const QString reserve = position[column] == 0 ? u"D"_s : QString();
        if (grid.cell(column, 0) != reserve)
            return u"the reserve cell of column %1 is \"%2\""_s.arg(column).arg(
                grid.cell(column, 0));
        for (int row = 1; row <= BoardSize; ++row) {
            // An empty column has position 0, which no row equals, so all its board cells must be
            // blank.
            const QString queen = position[column] == row ? u"D"_s : QString();
            if (grid.cell(column, row) != queen)
                return u"cell (%1,%2) shows \"%3\""_s.arg(column).arg(row).arg(
                    grid.cell(column, row));
        }
    }
    return {};
}

bool attackedFromTheLeft(const TStellung &position, int column)
{
    bool conflict = false;
    for (int left = 1; left < column; ++left)
        conflict = conflict || attacks(left, position[left], column, position[column]);
    return conflict;
}

int freeRowInColumnEight(const TStellung &position)
{
    // Columns 1 to 7 must all be filled: an empty one counts as row 0 and, in column 7, would seem
    // to attack row 1.
    for (int row = 1; row <= BoardSize; ++row) {
        bool free = true;
        for (int column = 1; column < BoardSize && free; ++column)
            free = !attacks(column, position[column], BoardSize, row);
        if (free)
            return row;
    }
    return 0;
}

QString HoldTimeCheck::atMove(std::uint32_t clock, int moveTime, int longestMoveTime,
                              const QString &fieldText)
{
    // While the move time stood still since the last move, that move was held for it, bounded,
    // and strictly longer: one tick more.
    const std::uint32_t held = clock - clockAtTheLastMove;
    // This starts out true, so the first move, which has none before it, judges nothing.
    if (!edited) {
        const int time = moveTimeAtTheLastMove;
        const std::uint32_t expected =
            time > 0 ? static_cast<std::uint32_t>(std::min(time, longestMoveTime)) *
                               TickClock::TicksPerMillisecond +
                           1
                     : 0;
        // The unsigned difference stays right even when the clock wraps past its 32-bit maximum
        // between two moves.
        if (held != expected) {
            return u"the last move was held %1 ticks with the move time at \"%2\""_s.arg(held).arg(
                fieldText);
        }
    }
    // An edit excuses one hold only; the next is judged by the move time stored here.
    edited = false;
    moveTimeAtTheLastMove = moveTime;
    clockAtTheLastMove = clock;
    return {};
}

QString SolutionLedger::atMove(const TStellung &position, int column, bool conflict)
{
    // Only a new round, from the empty board, begins again with (1,1).
    const QString place = rowsOf(position);
    // Digit strings compare in the order of the search, "15" before "158" before "16", so a place
    // not greater than the last one is a repeat or a step back.
    if (column == 1 && position[1] == 1) {
        ++roundsBegun;
        ++roundsSinceASolution;
    } else if (place <= lastPlace) {
        return u"the move to %1 comes after %2"_s.arg(place, lastPlace);
    }
    lastPlace = place;
    if (column == BoardSize && !conflict)
        return solutionReached(place);
    return {};
}

QString SolutionLedger::solutionReached(const QString &rows)
{
    const int index = static_cast<int>(solutions.indexOf(rows));
    if (index < 0)
        return u"%1 is no solution"_s.arg(rows);
    // The solutions passed over since the last one shown, counting any new round begun since.
    std::set<int> passedOver;
    if (roundsSinceASolution == 0) {
        if (index <= lastSolution) {
            return u"solution %1 comes after %2 in the same round"_s.arg(rows,
                                                                         solutions[lastSolution]);
        }
        // In the same round, going from index 3 to index 6 passes over 4 and 5.
        for (int i = lastSolution + 1; i < index; ++i)
            passedOver.insert(i);
    } else {
        for (int i = 0; i < SolutionsPerRound; ++i) {
            // One new round passes over the end of the old one and the start of the new: from
            // index 90 to index 1, that is 91 and 0. After more than one, a whole round went by,
            // so all are counted, each once.
            if (roundsSinceASolution > 1 || i > lastSolution || i < index)
                passedOver.insert(i);
        }
    }
    // The sets must be equal: a solution missed without a stop is a fault, and so is one shown
    // although a stop accounted for its loss.
    if (passedOver != passedOverAtStops) {
        const auto names = [this](const std::set<int> &indices) {
            QStringList rows;
            for (const int i : indices)
                rows << solutions[i];
            return rows.join(u", "_s);
        };
        return u"between %1 and %2 the search passed over [%3], while the stops with seven "
               "queens since account for [%4]"_s.arg(solutions[lastSolution], rows,
                                                     names(passedOver), names(passedOverAtStops));
    }
    solutionsSkipped += static_cast<int>(passedOver.size());
    lastSolution = index;
    roundsSinceASolution = 0;
    passedOverAtStops.clear();
    ++solutionsFound;
    return {};
}

QString SolutionLedger::atStop(const TStellung &position, int k)
{
    // The move that placed the eighth queen has already been recorded, so lastSolution must be
    // this very position.
    if (k == BoardSize && rowsOf(position) != solutions[lastSolution])
        return u"stopped at eight queens other than the last solution shown"_s;
    if (k == BoardSize - 1) {
        // Row 0 means these seven queens lead to no solution, so the stop loses none.
        if (const int row = freeRowInColumnEight(position); row != 0) {
            TStellung solution = position;
            solution[BoardSize] = row;
            // Being a set, it counts a solution once even if the search stops repeatedly before
            // it.
            passedOverAtStops.insert(static_cast<int>(solutions.indexOf(rowsOf(solution))));
        }
    }
    return {};
}
