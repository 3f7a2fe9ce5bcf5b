// SPDX-License-Identifier: MIT
#include "TIntEdit.h"

#include "Edges.h"
#include "WholeNumber.h"

#include <QAccessible>
#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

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
    // A text set through the line edit itself replaces any number not yet written.
    connect(this, &QLineEdit::textChanged, this, [this] {
        unwritten.reset();
        lateWrite.stop();
    });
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
        controls::drawSunkenEdge(painter, rect(), palette());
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
    glyphFont = QRawFont::fromFont(font());
    const QList<quint32> indexes = glyphFont.glyphIndexesForString(u"0123456789-"_s);
    for (std::size_t i = 0; i < CharacterCount && i < std::size_t(indexes.size()); ++i)
        glyphs[i] = indexes[qsizetype(i)];
    ascent = metrics.ascent();
    condensedScale = 0;
}

bool TIntEdit::event(QEvent *event)
{
    // Whatever the line edit does with its text (keys, mouse, focus, menu) starts from the
    // number written; a paint needs only the number.
    if (unwritten && event->type() != QEvent::Paint)
        writeText();
    if (event->type() == QEvent::Timer &&
        static_cast<QTimerEvent *>(event)->timerId() == lateWrite.timerId()) {
        lateWrite.stop();
        return true;
    }
    return QLineEdit::event(event);
}

void TIntEdit::focusInEvent(QFocusEvent *event)
{
    // Entered by Tab, a line edit selects its whole text, and a screen reader then reads the
    // counter as a selection ("87 ausgewählt"), and a part of it when the next move rewrites
    // it. Entered without a selection, it is read whole.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        QFocusEvent entered(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&entered);
        return;
    }
    QLineEdit::focusInEvent(event);
}

void TIntEdit::writeText()
{
    const int number = *unwritten;
    unwritten.reset();
    lateWrite.stop();
    QLineEdit::setText(QString::number(number));
}

void TIntEdit::writeTextNow()
{
    if (unwritten)
        writeText();
}

QString TIntEdit::text() const
{
    return unwritten ? QString::number(*unwritten) : QLineEdit::text();
}

void TIntEdit::setText(const QString &text)
{
    unwritten.reset();
    lateWrite.stop();
    QLineEdit::setText(text);
}

void TIntEdit::paintEvent(QPaintEvent *event)
{
    // The line edit lays its text out anew at every paint; while no selection is shown, the
    // same picture comes cheaper from a static text. A number too wide for the field is drawn
    // here even when selected, since the line edit would scroll a digit out of sight.
    std::array<char16_t, 12> digits{}; // "-2147483648" and one to spare
    QString lineEditText;
    QStringView written;
    if (unwritten) {
        std::array<char, 12> ascii{};
        const auto end = std::to_chars(ascii.data(), ascii.data() + ascii.size(), *unwritten).ptr;
        const auto length = static_cast<qsizetype>(end - ascii.data());
        std::copy(ascii.data(), end, digits.data());
        written = QStringView(digits.data(), length);
    } else {
        lineEditText = QLineEdit::text();
        written = lineEditText;
    }
    const qreal width = numberWidth(written);
    // Every pixel is painted here, so Qt need not paint the window behind the field first:
    // the edge and the empty inside come from one picture. A number not yet in the line edit's
    // text replaces any selection there, as writing the text does.
    if (!unwritten && hasSelectedText() && width <= room()) {
        QPainter(this).drawPixmap(0, 0, blank());
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        if (!rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth).contains(event->rect()))
            controls::drawSunkenEdge(painter, rect(), palette());
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, blank());
    paintNumber(painter, written, width);
}

qreal TIntEdit::numberWidth(QStringView written) const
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

void TIntEdit::paintNumber(QPainter &painter, QStringView written, qreal width)
{
    const QRect area = inside();
    // Centred on the font's line height, as the line edit places it.
    const int top = area.top() + (area.height() - fontMetrics().height() + 1) / 2;
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Text));
    QPointF at(area.left() + LineEditInset, top);

    if (width < 0) {
        if (other.text() != written)
            other.setText(written.toString());
        painter.drawStaticText(at, other);
        return;
    }
    const qreal fit = room();
    if (width <= fit) {
        // One run of glyphs for the whole number draws it for less than a static text a digit.
        QVarLengthArray<quint32, 12> indexes;
        QVarLengthArray<QPointF, 12> positions;
        qreal x = 0;
        for (const QChar ch : written) {
            const std::size_t i = indexOf(ch);
            indexes.append(glyphs[i]);
            positions.append(QPointF(x, ascent));
            x += advances[i];
        }
        QGlyphRun run;
        run.setRawFont(glyphFont);
        run.setRawData(indexes.constData(), positions.constData(), int(indexes.size()));
        painter.drawGlyphRun(at, run);
        return;
    }
    paintCondensed(painter, at, written, fit / width);
}

void TIntEdit::paintCondensed(QPainter &painter, QPointF at, QStringView written, qreal scale)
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
    const bool selected = !unwritten && hasSelectedText();
    const qsizetype selectedFrom = selected ? selectionStart() : -1;
    const qsizetype selectedTo = selected ? selectionEnd() : -1;
    if (selected) {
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
    return unwritten ? *unwritten : controls::parseWholeNumber(QLineEdit::text()).value_or(0);
}

void TIntEdit::setNumber(int number)
{
    unwritten = number;
    Q_EMIT numberSet(number);
    // Whoever may read the line edit's text now gets it at once: the user in the field. A
    // screen reader that asks meanwhile reads a number at most a moment old; while a search
    // runs it is told of the counter only at the stop anyway.
    if (hasFocus()) {
        writeText();
        return;
    }
    if (!lateWrite.isActive())
        lateWrite.start(LateWriteMs, this);
    update(inside());
}

void TIntEdit::setColorRole(QPalette::ColorRole role)
{
    fill = role;
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, colors.color(group, fill));
    setPalette(colors);
}
