// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>

// The pieces of a one-line text that a reader asks for around an offset, for the number fields'
// text interfaces. Qt 6.4's own answer loops for ever for a word or sentence at the end of a
// line edit's text, and a reader that asks hangs the program; its line edit also gives an empty
// run of attributes, and Orca then reads only the text's first character.
namespace accessibility {

// The character, the word (a run without spaces, the one before a space or the end when the
// offset is on either), or the whole text for a line or larger, with its bounds; an empty text
// with both bounds -1 where there is none.
QString lineTextAt(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                   int *startOffset, int *endOffset);
// The same piece just before or just after the one at the offset.
QString lineTextBefore(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                       int *startOffset, int *endOffset);
QString lineTextAfter(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                      int *startOffset, int *endOffset);

} // namespace accessibility
