#include "TIntEdit.h"

#include "Edges.h"
#include "WholeNumber.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int EdgeWidth = 2;
}

TIntEdit::TIntEdit(QWidget *parent) : QLineEdit(parent)
{
    // The style's frame costs several times the number it surrounds, and the field is
    // repainted at every move; a plain edge of our own is cheap.
    setFrame(false);
    setTextMargins(EdgeWidth, EdgeWidth, EdgeWidth, EdgeWidth);
    shown.setTextFormat(Qt::PlainText);
}

void TIntEdit::paintEvent(QPaintEvent *event)
{
    // The line edit lays its text out anew at every paint; while no selection is shown, the
    // same picture comes cheaper from a static text.
    if (hasSelectedText())
        QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (!hasSelectedText())
        paintNumber(painter);
    if (!rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth).contains(event->rect()))
        drawSunkenEdge(painter, rect(), palette());
}

void TIntEdit::paintNumber(QPainter &painter)
{
    // Where the line edit puts its text: inside the margins, a further 2 pixels in from the left
    // and centred on the font's line height.
    constexpr int LineEditInset = 2;
    const QRect inside = rect().marginsRemoved(textMargins());
    painter.fillRect(inside, palette().brush(QPalette::Base));
    if (shown.text() != text())
        shown.setText(text());
    const int top = inside.top() + (inside.height() - fontMetrics().height() + 1) / 2;
    painter.setClipRect(inside);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawStaticText(inside.left() + LineEditInset, top, shown);
}

int TIntEdit::number() const
{
    return parseWholeNumber(text()).value_or(0);
}

void TIntEdit::setNumber(int number)
{
    setText(QString::number(number));
}

void TIntEdit::setColorRole(QPalette::ColorRole role)
{
    fill = role;
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, colors.color(group, fill));
    setPalette(colors);
}
