// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QStaticText>

#include <array>

// A text field holding an integer, inside a sunken edge. Its fill can take another palette
// role, so that a read-only field reads as a display.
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

    QPalette::ColorRole colorRole() const { return fill; }
    void setColorRole(QPalette::ColorRole role);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The sum of the characters' advances, or -1 for a text that is no number.
    qreal numberWidth(const QString &written) const;
    QRect inside() const;
    // The width a number may take before it is drawn condensed.
    qreal room() const;
    void paintNumber(QPainter &painter, const QString &written, qreal width);
    void paintCondensed(QPainter &painter, QPointF at, const QString &written, qreal scale);
    void prepareCharacters();
    const QPixmap &blank();

    QPalette::ColorRole fill = QPalette::Base;
    // The characters a number is written with, each laid out once: the counter changes at
    // every move, and laying out its whole text anew costs many times drawing it.
    static constexpr std::size_t CharacterCount = 11;
    std::array<QStaticText, CharacterCount> characters; // "0" to "9" and "-"
    std::array<qreal, CharacterCount> advances{};
    // The same characters laid out narrower, for a number wider than the field.
    std::array<QStaticText, CharacterCount> condensed;
    qreal condensedScale = 0;
    QStaticText other; // a text that is no such number
    // The edge and the empty inside, drawn once: the field is repainted whole at every move.
    QPixmap blankPicture;
};
