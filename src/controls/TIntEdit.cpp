// SPDX-License-Identifier: MIT
#include "TIntEdit.h"

#include "Edges.h"
#include "WholeNumber.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int EdgeWidth = 2;
}

TIntEdit::TIntEdit(QWidget *parent) : QLineEdit(parent)
{
    // The style's frame costs several times the number it surrounds, and the field is
    // repainted at every move; a plain edge of our own is cheap.
    setFrame(false);
    setTextMargins(EdgeWidth, EdgeWidth, EdgeWidth, EdgeWidth);
    QFont plain;
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    other.setTextFormat(Qt::PlainText);
    prepareCharacters();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TIntEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        prepareCharacters();
    if (event->type() == QEvent::PaletteChange)
        blankPicture = QPixmap();
    QLineEdit::changeEvent(event);
}

void TIntEdit::resizeEvent(QResizeEvent *event)
{
    blankPicture = QPixmap();
    QLineEdit::resizeEvent(event);
}

const QPixmap &TIntEdit::blank()
{
    const qreal ratio = devicePixelRatioF();
    if (blankPicture.isNull() || blankPicture.devicePixelRatio() != ratio) {
        blankPicture = QPixmap(size() * ratio);
        blankPicture.setDevicePixelRatio(ratio);
        QPainter painter(&blankPicture);
        drawSunkenEdge(painter, rect(), palette());
        painter.fillRect(rect().marginsRemoved(textMargins()), palette().brush(QPalette::Base));
    }
    return blankPicture;
}

void TIntEdit::prepareCharacters()
{
    const QFontMetricsF metrics(font());
    for (std::size_t i = 0; i < CharacterCount; ++i) {
        const QChar ch = i < 10 ? QChar(static_cast<char16_t>(u'0' + i)) : QChar(u'-');
        characters[i] = QStaticText(QString(ch));
        characters[i].setTextFormat(Qt::PlainText);
        characters[i].prepare(QTransform(), font());
        advances[i] = metrics.horizontalAdvance(ch);
    }
}

void TIntEdit::paintEvent(QPaintEvent *event)
{
    // Every pixel is painted here, so Qt need not paint the window behind the field first:
    // the edge and the empty inside come from one picture.
    if (hasSelectedText()) {
        QPainter(this).drawPixmap(0, 0, blank());
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        if (!rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth).contains(event->rect()))
            drawSunkenEdge(painter, rect(), palette());
        return;
    }
    // The line edit lays its text out anew at every paint; while no selection is shown, the
    // same picture comes cheaper from a static text.
    QPainter painter(this);
    painter.drawPixmap(0, 0, blank());
    paintNumber(painter);
}

void TIntEdit::paintNumber(QPainter &painter)
{
    // Where the line edit puts its text: inside the margins, a further 2 pixels in from the left
    // and centred on the font's line height.
    constexpr int LineEditInset = 2;
    const QRect inside = rect().marginsRemoved(textMargins());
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
    for (const QChar ch : written) {
        const std::size_t i = ch == u'-' ? 10 : ch.unicode() - u'0';
        painter.drawStaticText(at, characters[i]);
        at.rx() += advances[i];
    }
}

int TIntEdit::number() const
{
    // Every change gives the line edit a string of its own, since this one shares the last.
    const QString written = text();
    if (written.constData() != parsedText.constData() || written.size() != parsedText.size()) {
        parsedText = written;
        parsedNumber = parseWholeNumber(written).value_or(0);
    }
    return parsedNumber;
}

void TIntEdit::setNumber(int number)
{
    setText(QString::number(number));
    parsedText = text();
    parsedNumber = number;
}

void TIntEdit::setColorRole(QPalette::ColorRole role)
{
    fill = role;
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, colors.color(group, fill));
    setPalette(colors);
}
