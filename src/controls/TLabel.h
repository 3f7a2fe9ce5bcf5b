// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QStaticText>

// A static caption. It lays its text out once rather than at every paint, since the lamp
// beside "Zug-Nr." overlaps it and repaints it with every change of colour.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStaticText shown;
};
