// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// What the search did that a listener may not have heard yet, and its words.
namespace accessibility {

struct SearchNews
{
    enum class Kind {
        Free,      // a queen tried where it attacks none
        Conflict,  // a queen tried where it attacks one to its left
        Backtrack, // columns left without a free row, the queen before them taken back
    };
    Kind kind = Kind::Free;
    // The column tried; for a backtrack, every column left, the first one first.
    QList<int> columns;
    int row = 0;
    // The leftmost column whose queen a conflict attacks.
    int attacked = 0;
    std::uint32_t at = 0;

    // The search goes on at this column's next row; 0 for a backtrack from column 1, after
    // which the search starts over.
    int resumesAt() const { return columns.last() - 1; }
    bool matters() const { return kind != Kind::Conflict; }
};

// How much a phrase may take to say: in full, shorter, or as short as a listener can still
// follow (a backtrack as its reason alone: where the search goes back follows from the rules).
enum class Wording { Full, Short, Least };

// "Spalte 4 Zeile 8 frei", "4 auf 8 frei"; "Spalte 2 Zeile 2 Konflikt mit Spalte 1",
// "2 auf 2 Konflikt mit 1"; "Spalte 6 und 5 ohne freie Zeile, zurück zu 4",
// "6 und 5 gesperrt, zurück zu 4", "6 und 5 gesperrt".
QString newsInWords(const SearchNews &news, Wording wording);
// Several news in one phrase, in the order they happened.
QString newsInWords(const QList<SearchNews> &news, Wording wording);

} // namespace accessibility
