// SPDX-License-Identifier: MIT
#pragma once

#include "Main.h"
#include "Positions.h"
#include "Solutions.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>

class TStringGrid;

// Checks of a running search from outside the window: each returns what is wrong, or an empty
// string when nothing is.

// Columns 1 to k hold their queens and, while a move is made, column k + 1 holds the row being
// tried; every placed queen is safe from the others and each column resumes where it should.
QString brokenInvariant(const TStellung &position, const TStellung &nextRow, int k, bool inAMove);
// The grid shows the position: "D" on each queen's cell or in its column's reserve cell, the
// row labels, and nothing else.
QString boardMismatch(const TStringGrid &grid, const TStellung &position);
// The queen of the column is attacked by one in a column left of it.
bool attackedFromTheLeft(const TStellung &position, int column);
// The one row left free in column 8 by seven queens, or 0.
int freeRowInColumnEight(const TStellung &position);
// Both search arrays, column 1 first, for a failure report.
QString searchState(const TStellung &position, const TStellung &nextRow);

// How long each move was held, read from a clock that only the pauses move: exactly the move
// time, bounded, and one tick more.
class HoldTimeCheck
{
public:
    // The move time was edited, so the hold of the move in progress is not judged.
    void moveTimeEdited() { edited = true; }
    // At a move: judges the hold of the move before it, then remembers this one's start. The
    // hold is bounded by the longest move time the field allows.
    QString atMove(std::uint32_t clock, int moveTime, int longestMoveTime,
                   const QString &fieldText);

private:
    bool edited = true;
    int moveTimeAtTheLastMove = 0;
    std::uint32_t clockAtTheLastMove = 0;
};

// The search visits positions in lexicographic order, a position before its extensions, and
// shows every solution of a round in order; only a stop with seven queens passes one over,
// since the next Start takes back the seventh queen.
class SolutionLedger
{
public:
    // At a move whose newest queen stands in the column; the conflict as the lamp judged it.
    QString atMove(const TStellung &position, int column, bool conflict);
    // At a stop with k queens placed.
    QString atStop(const TStellung &position, int k);

    int rounds() const { return roundsBegun; }
    int found() const { return solutionsFound; }
    int skipped() const { return solutionsSkipped; }

private:
    static constexpr int SolutionsPerRound = 92;

    QString solutionReached(const QString &rows);

    const QStringList solutions = allSolutions();
    QString lastPlace;
    int lastSolution = SolutionsPerRound - 1; // as if a round had just ended
    int roundsSinceASolution = 0;
    std::set<int> passedOverAtStops;

    int roundsBegun = 0;
    int solutionsFound = 0;
    int solutionsSkipped = 0;
};
