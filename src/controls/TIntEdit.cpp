// SPDX-License-Identifier: MIT
#include "TIntEdit.h"

#include "Edges.h"
#include "WholeNumber.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int EdgeWidth = 2;

// A character's place among the laid-out ones: "0" to "9", then "-".
std::size_t indexOf(QChar ch)
{
    return ch == u'-' ? 10 : ch.unicode() - u'0';
}
} // namespace

TIntEdit::TIntEdit(QWidget *parent) : QLineEdit(parent)
{
    // The style's frame costs several times the number it surrounds, and the field is
    // repainted at every move; a plain edge of our own is cheap.
    setFrame(false);
    setTextMargins(EdgeWidth, EdgeWidth, EdgeWidth, EdgeWidth);
    other.setTextFormat(Qt::PlainText);
    prepareCharacters();
}

void TIntEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        prepareCharacters();
    QLineEdit::changeEvent(event);
}

void TIntEdit::prepareCharacters()
{
    const QFontMetricsF metrics(font());
    for (std::size_t i = 0; i < CharacterCount; ++i) {
        const QChar ch = i < 10 ? QChar(static_cast<char16_t>(u'0' + i)) : QChar(u'-');
        characters[i] = QStaticText(QString(ch));
        characters[i].setTextFormat(Qt::PlainText);
        characters[i].prepare(QTransform(), font());
        condensed[i] = characters[i];
        advances[i] = metrics.horizontalAdvance(ch);
    }
    condensedScale = 0;
}

void TIntEdit::paintEvent(QPaintEvent *event)
{
    // The line edit lays its text out anew at every paint; while no selection is shown, the
    // same picture comes cheaper from a static text.
    if (hasSelectedText())
        QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (!rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth).contains(event->rect()))
        drawSunkenEdge(painter, rect(), palette());
    if (!hasSelectedText())
        paintNumber(painter);
}

void TIntEdit::paintNumber(QPainter &painter)
{
    // Where the line edit puts its text: inside the margins, a further 2 pixels in from the left
    // and centred on the font's line height.
    constexpr int LineEditInset = 2;
    const QRect inside = rect().marginsRemoved(textMargins());
    painter.fillRect(inside, palette().brush(QPalette::Base));
    const int top = inside.top() + (inside.height() - fontMetrics().height() + 1) / 2;
    painter.setClipRect(inside);
    painter.setPen(palette().color(QPalette::Text));
    QPointF at(inside.left() + LineEditInset, top);

    const QString written = text();
    const auto isCharacter = [](QChar ch) { return (ch >= u'0' && ch <= u'9') || ch == u'-'; };
    if (!std::all_of(written.begin(), written.end(), isCharacter)) {
        if (other.text() != written)
            other.setText(written);
        painter.drawStaticText(at, other);
        return;
    }
    qreal width = 0;
    for (const QChar ch : written)
        width += advances[indexOf(ch)];
    // Up to the inside's right edge, but for a pixel that keeps the last digit off the edge.
    const qreal room = inside.width() - LineEditInset - 1;
    if (width <= room) {
        for (const QChar ch : written) {
            const std::size_t i = indexOf(ch);
            painter.drawStaticText(at, characters[i]);
            at.rx() += advances[i];
        }
        return;
    }
    paintCondensed(painter, at, written, room / width);
}

void TIntEdit::paintCondensed(QPainter &painter, QPointF at, const QString &written, qreal scale)
{
    // The layout gives the field no room for four digits, 1741 the longest count among them:
    // such a number is drawn narrower, just enough to fit, rather than cut.
    if (condensedScale != scale) {
        condensedScale = scale;
        for (QStaticText &character : condensed)
            character.prepare(QTransform::fromScale(scale, 1), font());
    }
    painter.translate(at);
    painter.scale(scale, 1);
    qreal x = 0;
    for (const QChar ch : written) {
        const std::size_t i = indexOf(ch);
        // Each digit starts on a whole pixel, which keeps its stems as sharp as they can be.
        painter.drawStaticText(QPointF(std::round(x * scale) / scale, 0), condensed[i]);
        x += advances[i];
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
