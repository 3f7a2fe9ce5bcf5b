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
}

void TIntEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth).contains(event->rect())) {
        QPainter painter(this);
        drawSunkenEdge(painter, rect(), palette());
    }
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
