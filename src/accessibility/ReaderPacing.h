// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractSpinBox;
class QAccessibleEvent;
class QWidget;
class TIntEdit;
class TStringGrid;

// What assistive technology learns of the board, the counter, the lamp and the move-time field
// while a search runs. Every move changes the first three, a held key the field, and told every
// change a screen reader drowns: Orca drops events beyond about a hundred queued, and Qt waits
// for it at every key. While held, their changes are not sent; bringUpToDate() sends one event
// for each of them that changed since the reader was last told, so that its picture is current
// whenever the program speaks to it: a cell's name, the board's and the lamp's descriptions,
// which a reader keeps, and the counter's text only while it has the focus, since a reader
// reads a text anew each time.
class ReaderPacing
{
public:
    ReaderPacing(TStringGrid *board, TIntEdit *counter, QWidget *lamp, QAbstractSpinBox *field);
    ~ReaderPacing();
    ReaderPacing(const ReaderPacing &) = delete;
    ReaderPacing &operator=(const ReaderPacing &) = delete;

    // From now on the controls' changes wait for bringUpToDate().
    void hold();
    void bringUpToDate();
    // Brings the reader up to date and lets every change through again.
    void release();

private:
    // Qt's accessibility updates pass here while a pacing holds.
    static void filter(QAccessibleEvent *event);
    bool isHeldBack(QAccessibleEvent *event) const;
    bool isField(const QObject *source) const;
    void tellBoard();
    void tellCounter();
    void tellLamp();
    void tellField();
    void rememberWhatIsTold();
    // Sends an event past the filter, to whatever was there before it.
    void pass(QAccessibleEvent *event) const;

    QPointer<TStringGrid> board;
    QPointer<TIntEdit> counter;
    QPointer<QWidget> lamp;
    QPointer<QAbstractSpinBox> field;
    bool isHolding = false;
    // What the reader was last told: the cells, row by row, the counter, the lamp and the field.
    QStringList toldCells;
    QString toldCounter;
    QString toldLamp;
    QString toldField;
    // The update handler that was installed when the filter took over; restored on release.
    void (*previousHandler)(QAccessibleEvent *) = nullptr;
};
