// SPDX-License-Identifier: MIT
#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QRawFont>
#include <QStaticText>

#include <array>
#include <optional>

// A text field holding an integer, inside a sunken edge. Its fill can take another palette
// role, so that a read-only field reads as a display.
//
// The search writes the counter at every move, and the line edit lays out its text anew at each
// write, several times what the move's other work costs. So a number written is kept as a
// number and painted from it; it goes into the line edit's text only when someone may read that
// there: at once while the field has the focus, before the field handles any event but a paint,
// when asked to, and a little later in any case. text() reads the number as written.
class TIntEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int number READ number WRITE setNumber)
    Q_PROPERTY(QPalette::ColorRole colorRole READ colorRole WRITE setColorRole)

public:
    explicit TIntEdit(QWidget *parent = nullptr);

    // The text as a whole number; a text that is none reads as 0.
    int number() const;
    // The number in decimal, unclamped.
    void setNumber(int number);
    // The line edit's own, but current: the number written last, in decimal. Not virtual there,
    // so a reader through a QLineEdit sees the text as the field last wrote it.
    QString text() const;
    void setText(const QString &text);
    // Puts a number written but not yet in the line edit's text there now, for one about to read
    // that text: a screen reader told of the counter reads the line edit.
    void writeTextNow();

    QPalette::ColorRole colorRole() const { return fill; }
    void setColorRole(QPalette::ColorRole role);

Q_SIGNALS:
    // Each setNumber(), at once: the line edit's textChanged may come later.
    void numberSet(int number);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void writeText();
    // The sum of the characters' advances, or -1 for a text that is no number.
    qreal numberWidth(QStringView written) const;
    QRect inside() const;
    // The width a number may take before it is drawn condensed.
    qreal room() const;
    void paintNumber(QPainter &painter, QStringView written, qreal width);
    void paintCondensed(QPainter &painter, QPointF at, QStringView written, qreal scale);
    void prepareCharacters();
    const QPixmap &blank();

    QPalette::ColorRole fill = QPalette::Base;
    // A number written but not yet in the line edit's text, and the timer that puts it there.
    std::optional<int> unwritten;
    QBasicTimer lateWrite;
    // How long a written number may stay out of the line edit's text at most.
    static constexpr int LateWriteMs = 100;
    // The characters a number is written with, each laid out once: the counter changes at
    // every move, and laying out its whole text anew costs many times drawing it.
    static constexpr std::size_t CharacterCount = 11;
    std::array<QStaticText, CharacterCount> characters; // "0" to "9" and "-"
    std::array<qreal, CharacterCount> advances{};
    // The same characters as glyphs of the font, drawn in one run for the whole number.
    QRawFont glyphFont;
    std::array<quint32, CharacterCount> glyphs{};
    qreal ascent = 0;
    // The same characters laid out narrower, for a number wider than the field.
    std::array<QStaticText, CharacterCount> condensed;
    qreal condensedScale = 0;
    QStaticText other; // a text that is no such number
    // The edge and the empty inside, drawn once: the field is repainted whole at every move.
    QPixmap blankPicture;
};
