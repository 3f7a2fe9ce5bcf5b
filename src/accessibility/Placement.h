// SPDX-License-Identifier: MIT
#pragma once

#include "common/TStellung.h"

#include <QString>

class TStringGrid;

// A position put into words for a screen reader, in German, without punctuation that a reader
// would speak as a word.
namespace accessibility {

// "1 5 8 6 3 7 2 4": the rows of the columns that hold a queen, column 1 first.
QString rowsInWords(const TStellung &position);
// "Spalte 1 Zeile 1, Spalte 2 Zeile 5", or "keine Dame": where each queen stands.
QString placementInWords(const TStellung &position);
// "Spalte 5 bis 8", "Spalte 3 und 7", or "keine": the columns whose queen is not on the board.
QString reserveInWords(const TStellung &position);
// The position the board shows: the row of each column's queen, 0 where it shows none.
TStellung positionOnBoard(const TStringGrid &board);

} // namespace accessibility
