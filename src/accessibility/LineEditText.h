// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleTextInterface>
#include <QString>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

// The text interface of a number field, read from its line edit: the counter's and the
// move-time field's. Its pieces around an offset come from LineText, since Qt 6.4's own answer
// for a word at the end of a line edit's text never comes back; its attributes are one run over
// the whole text, since Orca reads a text run by run and an empty run had it read one digit.
class LineEditText : public QAccessibleTextInterface
{
public:
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    virtual QLineEdit *lineEdit() const = 0;
    // The text as the field shows it.
    virtual QString shownText() const;
    // Puts a number written but not yet shown into the line edit, before the line edit's
    // cursor or selection is set or read.
    virtual void writePendingText() const {}
};
