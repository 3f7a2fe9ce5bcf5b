#include "TIntEdit.h"

#include "WholeNumber.h"

TIntEdit::TIntEdit(QWidget *parent) : QLineEdit(parent) {}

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
