// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QStaticText>

// A static caption. It lays its text out once rather than at every paint, which is cheaper
// whenever something that overlaps it makes it repaint.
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
