// SPDX-License-Identifier: MIT
#include "ReaderPacing.h"

#include "TStringGridAccessible.h"
#include "controls/TIntEdit.h"
#include "controls/TStringGrid.h"

#include <QAbstractSpinBox>
#include <QAccessible>

namespace {
// Qt takes a plain function as its update handler, so the filter finds its pacing here; only
// one pacing holds at a time, the window's.
ReaderPacing *holdingPacing = nullptr;

bool isChangeOfContent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
        return true;
    default:
        return false;
    }
}
} // namespace

ReaderPacing::ReaderPacing(TStringGrid *board, TIntEdit *counter, QWidget *lamp,
                           QAbstractSpinBox *field)
    : board(board), counter(counter), lamp(lamp), field(field)
{}

ReaderPacing::~ReaderPacing()
{
    if (isHolding)
        release();
}

void ReaderPacing::hold()
{
    if (isHolding)
        return;
    rememberWhatIsTold();
    isHolding = true;
    holdingPacing = this;
    previousHandler = QAccessible::installUpdateHandler(&ReaderPacing::filter);
}

void ReaderPacing::release()
{
    if (!isHolding)
        return;
    bringUpToDate();
    QAccessible::installUpdateHandler(previousHandler);
    previousHandler = nullptr;
    isHolding = false;
    holdingPacing = nullptr;
}

void ReaderPacing::rememberWhatIsTold()
{
    toldCells.clear();
    if (board) {
        for (int row = 0; row < TStringGrid::RowCount; ++row) {
            for (int col = 0; col < TStringGrid::ColCount; ++col)
                toldCells << board->cell(col, row);
        }
    }
    toldCounter = counter ? counter->text() : QString();
    toldLamp = lamp ? lamp->accessibleDescription() : QString();
    toldField = field ? field->text() : QString();
}

void ReaderPacing::bringUpToDate()
{
    if (!isHolding || !QAccessible::isActive())
        return;
    tellBoard();
    tellCounter();
    tellLamp();
    tellField();
}

void ReaderPacing::tellBoard()
{
    if (!board)
        return;
    bool changed = false;
    for (int row = 0; row < TStringGrid::RowCount; ++row) {
        for (int col = 0; col < TStringGrid::ColCount; ++col) {
            QString &told = toldCells[row * TStringGrid::ColCount + col];
            const QString shown = board->cell(col, row);
            if (told == shown)
                continue;
            told = shown;
            changed = true;
            if (QAccessibleInterface *cell = TStringGridAccessible::cellOf(board, col, row)) {
                QAccessibleEvent renamed(cell, QAccessible::NameChanged);
                pass(&renamed);
            }
        }
    }
    if (changed) {
        QAccessibleEvent redescribed(board.data(), QAccessible::DescriptionChanged);
        pass(&redescribed);
    }
}

void ReaderPacing::tellCounter()
{
    if (!counter)
        return;
    // A reader keeps no text of a field (libatspi caches names, not texts) and reads the
    // counter's number when it reads it; only the focused counter's change is said. Unfocused,
    // its telling would be two events more at every stop for Orca to handle while a key waits.
    // Its line edit's text, which follows the number only a moment later, is written now for
    // whoever reads that.
    counter->writeTextNow();
    if (counter->text() == toldCounter)
        return;
    if (!counter->hasFocus()) {
        toldCounter = counter->text();
        return;
    }
    QAccessibleTextUpdateEvent rewritten(counter.data(), 0, toldCounter, counter->text());
    rewritten.setCursorPosition(static_cast<int>(counter->text().size()));
    toldCounter = counter->text();
    pass(&rewritten);
}

void ReaderPacing::tellLamp()
{
    if (!lamp || lamp->accessibleDescription() == toldLamp)
        return;
    toldLamp = lamp->accessibleDescription();
    QAccessibleEvent redescribed(lamp.data(), QAccessible::DescriptionChanged);
    pass(&redescribed);
}

void ReaderPacing::tellField()
{
    if (!field || field->text() == toldField)
        return;
    toldField = field->text();
    QAccessibleValueChangeEvent changed(field.data(), field->property("value"));
    pass(&changed);
}

void ReaderPacing::filter(QAccessibleEvent *event)
{
    if (holdingPacing && !holdingPacing->isHeldBack(event))
        holdingPacing->pass(event);
}

bool ReaderPacing::isHeldBack(QAccessibleEvent *event) const
{
    // Focus and state changes pass: they come from the user, seldom, and a reader must follow them.
    if (!isChangeOfContent(event->type()))
        return false;
    const QObject *source = event->object();
    if (!source) {
        // A cell of the board has no object of its own; its parent is the board's.
        QAccessibleInterface *changed = event->accessibleInterface();
        QAccessibleInterface *parent = changed ? changed->parent() : nullptr;
        source = parent ? parent->object() : nullptr;
    }
    // The counter's description is free: it carries what the program says while it has the focus.
    const bool isText = event->type() != QAccessible::NameChanged &&
                        event->type() != QAccessible::DescriptionChanged;
    return source &&
           (source == board || source == lamp || (source == counter && isText) || isField(source));
}

bool ReaderPacing::isField(const QObject *source) const
{
    // The field's line edit sends its text changes itself.
    for (; source; source = source->parent()) {
        if (source == field)
            return true;
    }
    return false;
}

void ReaderPacing::pass(QAccessibleEvent *event) const
{
    // With no handler installed, Qt hands the event to the platform's bridge.
    QAccessible::installUpdateHandler(previousHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&ReaderPacing::filter);
}
