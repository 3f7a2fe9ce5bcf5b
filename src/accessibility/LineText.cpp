// SPDX-License-Identifier: MIT
#include "LineText.h"

namespace {

// The bounds of a piece, start included and end not; both -1 mean there is none. pieceAt() finds
// the piece at an offset, lineTextBefore() and lineTextAfter() step on from it, and answer() turns
// the result into text and bounds.
struct Piece
{
    int start = -1;
    int end = -1;
};

bool isSpace(const QString &text, int at)
{
    return text.at(at).isSpace();
}

// The word that holds the offset, or ends there: the caret after a word is on that word.
Piece wordAt(const QString &text, int offset)
{
    const int size = static_cast<int>(text.size());
    int at = offset;
    // In "12 34", offset 2 is the space and offset 5 the end; one step back gives the words 0 to 2
    // and 3 to 5. There is no second step, so an offset on the second of two spaces has no word.
    if (at == size || (at < size && isSpace(text, at)))
        --at;
    if (at < 0 || isSpace(text, at))
        return {};
    int start = at;
    while (start > 0 && !isSpace(text, start - 1))
        --start;
    int end = at + 1;
    while (end < size && !isSpace(text, end))
        ++end;
    return {start, end};
}

Piece pieceAt(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int size = static_cast<int>(text.size());
    // Both -1 and -2 are taken as the end of the text; other negative offsets, and those past the
    // end, have no piece.
    if (offset == -2 || offset == -1)
        offset = size;
    if (offset < 0 || offset > size || size == 0)
        return {};
    switch (boundary) {
    case QAccessible::CharBoundary:
        return offset < size ? Piece{offset, offset + 1} : Piece{};
    case QAccessible::WordBoundary:
        return wordAt(text, offset);
    default: // a sentence, a line, a paragraph or the whole: the one line there is
        return {0, size};
    }
}

// The bounds are written even when there is no piece, so both pointers must be valid.
QString answer(const QString &text, Piece piece, int *startOffset, int *endOffset)
{
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.start < 0 ? QString() : text.mid(piece.start, piece.end - piece.start);
}

} // namespace

QString accessibility::lineTextAt(const QString &text, int offset,
                                  QAccessible::TextBoundaryType boundary, int *startOffset,
                                  int *endOffset)
{
    return answer(text, pieceAt(text, offset, boundary), startOffset, endOffset);
}

QString accessibility::lineTextBefore(const QString &text, int offset,
                                      QAccessible::TextBoundaryType boundary, int *startOffset,
                                      int *endOffset)
{
    const Piece here = pieceAt(text, offset, boundary);
    Piece before;
    if (boundary == QAccessible::CharBoundary && offset > 0 && offset <= text.size())
        before = {offset - 1, offset};
    // A start of 0 is the first word and -1 no word, and neither has one before it. In "12 34" at
    // offset 4 the word starts at 3, the walk skips the space at 2, and wordAt() at 1 gives 0 to
    // 2.
    if (boundary == QAccessible::WordBoundary && here.start > 0) {
        int at = here.start - 1;
        while (at >= 0 && isSpace(text, at))
            --at;
        if (at >= 0)
            before = wordAt(text, at);
    }
    return answer(text, before, startOffset, endOffset);
}

QString accessibility::lineTextAfter(const QString &text, int offset,
                                     QAccessible::TextBoundaryType boundary, int *startOffset,
                                     int *endOffset)
{
    const int size = static_cast<int>(text.size());
    const Piece here = pieceAt(text, offset, boundary);
    Piece after;
    // The next character must exist: of five characters, offset 3 gives 4 to 5 and offset 4 gives
    // nothing.
    if (boundary == QAccessible::CharBoundary && offset >= 0 && offset + 1 < size)
        after = {offset + 1, offset + 2};
    if (boundary == QAccessible::WordBoundary && here.start >= 0) {
        int at = here.end;
        while (at < size && isSpace(text, at))
            ++at;
        // When only spaces follow the word, the walk ends at the size and there is no next word.
        if (at < size)
            after = wordAt(text, at);
    }
    return answer(text, after, startOffset, endOffset);
}
