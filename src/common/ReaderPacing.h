// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QAccessibleEvent;
class QLineEdit;
class QWidget;
class TStringGrid;

// What assistive technology learns of the board, the counter and the lamp while a search runs.
// Every move changes them, and told every change a screen reader drowns: Orca drops events
// beyond about a hundred queued, and Qt waits for it at every key. While held, their changes
// are not sent; bringUpToDate() sends one event for each of them that changed since the reader
// was last told, so that its picture is current whenever the program speaks to it.
class ReaderPacing
{
public:
    ReaderPacing(TStringGrid *board, QLineEdit *counter, QWidget *lamp);
    ~ReaderPacing();
    ReaderPacing(const ReaderPacing &) = delete;
    ReaderPacing &operator=(const ReaderPacing &) = delete;

    // From now on the controls' changes wait for bringUpToDate().
    void hold();
    void bringUpToDate();
    // Brings the reader up to date and lets every change through again.
    void release();
    // Whether a pacing holds back the changes of that object; its changes need not be told.
    static bool holdsBack(const QObject *object);

private:
    // Qt's accessibility updates pass here while a pacing holds.
    static void filter(QAccessibleEvent *event);
    bool isHeldBack(QAccessibleEvent *event) const;
    void rememberWhatIsTold();
    // Sends an event past the filter, to whatever was there before it.
    void pass(QAccessibleEvent *event) const;

    QPointer<TStringGrid> board;
    QPointer<QLineEdit> counter;
    QPointer<QWidget> lamp;
    bool isHolding = false;
    // What the reader was last told: the cells, row by row, the counter and the lamp.
    QStringList toldCells;
    QString toldCounter;
    QString toldLamp;
    // The update handler that was installed when the filter took over; restored on release.
    void (*previousHandler)(QAccessibleEvent *) = nullptr;
};
