// SPDX-License-Identifier: MIT
#include "TLabel.h"

#include <QEvent>
#include <QPainter>

// Paints plain captions from a text layout kept until the text or font changes; rich text and
// other alignments go to QLabel.
TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    shown.setTextFormat(Qt::PlainText);
}

void TLabel::changeEvent(QEvent *event)
{
    // Once emptied, the layout differs from any caption with text, so the next paint lays that out
    // in the new font.
    if (event->type() == QEvent::FontChange)
        shown = QStaticText();
    QLabel::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent *event)
{
    // Only plain captions at the label's default alignment take the cheap way.
    if (textFormat() == Qt::RichText || alignment() != (Qt::AlignLeft | Qt::AlignVCenter)) {
        QLabel::paintEvent(event);
        return;
    }
    if (shown.text() != text()) {
        shown.setText(text());
        // Set again because a font change replaces the whole object, its format included.
        shown.setTextFormat(Qt::PlainText);
    }
    const QRect inside = contentsRect();
    const qreal top = inside.top() + (inside.height() - QFontMetricsF(font()).height()) / 2;
    QPainter painter(this);
    painter.setClipRect(inside);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(QPointF(inside.left(), top), shown);
}
