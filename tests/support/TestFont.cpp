// SPDX-License-Identifier: MIT
#include "TestFont.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QString>

using namespace Qt::StringLiterals;

// Sets the font, then asks QFontInfo which family was really matched, since Qt silently
// substitutes a missing one.
bool useDejaVuSans()
{
    const QString family = u"DejaVu Sans"_s;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
    return QFontInfo(font).family() == family;
}
