// SPDX-License-Identifier: MIT
#pragma once

#include "common/TStellung.h"
#include "ui_Main.h"

#include <QScrollArea>

#include <cstdint>
#include <memory>

class Narration;
class TickClock;
class WindowFit;

// The search state, shared by the window's methods for the whole run.
extern TStellung Stellung;      // the queen's row per column, 0 for none
extern TStellung NaechsteZeile; // the row at which each column's search resumes, 9 for none left
extern bool Abbruch;            // asks the search to stop at its next column step

// The program's one window: the board, the lamp, the move time, the move counter and the two
// buttons, with the stepwise backtracking search that drives them.
class TForm1 : public QScrollArea, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    void pause(int ms);
    void start();
    int Anzahl(TStellung a) const;
    bool stellungOK(TStellung a);
    // Row first, as the design has it; every other helper takes a square as (column, row).
    void zurueck(int zeile, int spalte);

    void setTickClock(std::unique_ptr<TickClock> clock);
    // The first showing gives the window its outer size, where the frame is known by then.
    void setVisible(bool visible) override;

public Q_SLOTS:
    void FormActivate();
    void StartBtnClick();
    void AbbruchBtnClick();

Q_SIGNALS:
    // The window's first activation; comes once per run.
    void OnActivate();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void initialise();
    void beginSearch();
    bool columnStep();
    bool tryMove(int column, int row);
    void showVerdict(bool conflict);

    std::unique_ptr<TickClock> tickClock;
    // Tells a screen reader what the search does, without flooding it.
    std::unique_ptr<Narration> narration;
    // Fits the window to its frame and its screen, and closes it when its X window is destroyed.
    std::unique_ptr<WindowFit> windowFit;

    // A search runs inside StartBtnClick and processes the window's messages after every move
    // and throughout its pause, so every handler, StartBtnClick itself included, can be entered
    // again from inside a running search. The flags keep those nested calls apart:
    // - searchRunning: a chain of column steps is on the stack; a nested Start must not begin a
    //   second chain on the same search state.
    // - startPending: a Start pressed while that chain was stopping; it runs when the chain
    //   has returned, unless an abort takes it back first.
    // - closing: the window was closed; pause and column steps end at once and no queued Start
    //   runs, since quitting cannot end the nested message processing itself.
    // - activated: the first activation was seen; later ones, after every focus change between
    //   windows, do not emit OnActivate again.
    // - initialised: the board and search state are set up, once, by the activation or by a
    //   click that reaches the window before it.
    bool activated = false;
    bool initialised = false;
    bool searchRunning = false;
    bool startPending = false;
    bool closing = false;
};

extern TForm1 *Form1;
