// SPDX-License-Identifier: MIT
#pragma once

#include "controls/TIntEdit.h"

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

// The counter as assistive technology reads it: a text field with the number the field shows,
// whole, whatever a reader asks of it. Qt's own line edit interface reads the line edit's text,
// which follows a written number only a moment later; it answers Orca's question for the
// attributes at an offset with an empty run, so that Orca read the counter on Tab as its first
// digit ("Zug-Nr. nur lesbar Text. 8" for 89); and a word asked for at the text's end never
// comes back, which hangs the program.
class TIntEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TIntEditAccessible(TIntEdit *counter);

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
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

private:
    TIntEdit *counter() const;
};
