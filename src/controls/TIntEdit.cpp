// SPDX-License-Identifier: MIT
#include "TIntEdit.h"

#include "common/Edges.h"
#include "common/WholeNumber.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int EdgeWidth = 2;
// The line edit puts its text a further 2 pixels in from the left of its inside.
constexpr int LineEditInset = 2;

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
        common::drawSunkenEdge(painter, rect(), palette());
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
        condensed[i] = characters[i];
        advances[i] = metrics.horizontalAdvance(ch);
    }
    condensedScale = 0;
}

void TIntEdit::paintEvent(QPaintEvent *event)
{
    // The line edit lays its text out anew at every paint; while no selection is shown, the
    // same picture comes cheaper from a static text. A number too wide for the field is drawn
    // here even when selected, since the line edit would scroll a digit out of sight.
    const QString written = text();
    const qreal width = numberWidth(written);
    // Every pixel is painted here, so Qt need not paint the window behind the field first:
    // the edge and the empty inside come from one picture.
    if (hasSelectedText() && width <= room()) {
        QPainter(this).drawPixmap(0, 0, blank());
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        if (!rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth).contains(event->rect()))
            common::drawSunkenEdge(painter, rect(), palette());
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, blank());
    paintNumber(painter, written, width);
}

qreal TIntEdit::numberWidth(const QString &written) const
{
    qreal width = 0;
    for (const QChar ch : written) {
        if ((ch < u'0' || ch > u'9') && ch != u'-')
            return -1;
        width += advances[indexOf(ch)];
    }
    return width;
}

QRect TIntEdit::inside() const
{
    return rect().marginsRemoved(textMargins());
}

qreal TIntEdit::room() const
{
    // Up to the inside's right edge, but for a pixel that keeps the last digit off the edge.
    return inside().width() - LineEditInset - 1;
}

void TIntEdit::paintNumber(QPainter &painter, const QString &written, qreal width)
{
    const QRect area = inside();
    // Centred on the font's line height, as the line edit places it.
    const int top = area.top() + (area.height() - fontMetrics().height() + 1) / 2;
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Text));
    QPointF at(area.left() + LineEditInset, top);

    if (width < 0) {
        if (other.text() != written)
            other.setText(written);
        painter.drawStaticText(at, other);
        return;
    }
    const qreal fit = room();
    if (width <= fit) {
        for (const QChar ch : written) {
            const std::size_t i = indexOf(ch);
            painter.drawStaticText(at, characters[i]);
            at.rx() += advances[i];
        }
        return;
    }
    paintCondensed(painter, at, written, fit / width);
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
    // Each digit starts on a whole pixel, which keeps its stems as sharp as they can be.
    const auto startOf = [&](qsizetype k) {
        qreal x = 0;
        for (qsizetype j = 0; j < k; ++j)
            x += advances[indexOf(written[j])];
        return std::round(x * scale) / scale;
    };
    const qsizetype selectedFrom = hasSelectedText() ? selectionStart() : -1;
    const qsizetype selectedTo = hasSelectedText() ? selectionEnd() : -1;
    if (hasSelectedText()) {
        const qreal left = startOf(selectedFrom);
        painter.fillRect(QRectF(left, 0, startOf(selectedTo) - left, fontMetrics().height()),
                         palette().brush(QPalette::Highlight));
    }
    for (qsizetype k = 0; k < written.size(); ++k) {
        if (k == selectedFrom || k == selectedTo)
            painter.setPen(
                palette().color(k == selectedFrom ? QPalette::HighlightedText : QPalette::Text));
        painter.drawStaticText(QPointF(startOf(k), 0), condensed[indexOf(written[k])]);
    }
}

int TIntEdit::number() const
{
    return common::parseWholeNumber(text()).value_or(0);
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
