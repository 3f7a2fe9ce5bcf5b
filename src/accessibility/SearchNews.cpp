// SPDX-License-Identifier: MIT
#include "SearchNews.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Joins the columns in the order the list holds them, with "und" between each two: 6, 5, 4 becomes
// "6 und 5 und 4". An empty list gives an empty string.
QString columnsInWords(const QList<int> &columns)
{
    QStringList names;
    for (const int column : columns)
        names << QString::number(column);
    return names.join(u" und "_s);
}

QString backtrackInWords(const accessibility::SearchNews &news, accessibility::Wording wording)
{
    const bool full = wording == accessibility::Wording::Full;
    const QString left = (full ? u"Spalte %1 ohne freie Zeile"_s : u"%1 gesperrt"_s)
                             .arg(columnsInWords(news.columns));
    // Computed from the last column in the list, so a backtrack must carry at least one: columns 6
    // and 5 resume at 4, column 1 alone gives 0.
    const int resumesAt = news.resumesAt();
    // Starting over is news of its own, and said even at the least.
    if (resumesAt == 0)
        return left + u", von vorn"_s;
    if (wording == accessibility::Wording::Least)
        return left;
    return left + u", zurück zu %1"_s.arg(resumesAt);
}

} // namespace

QString accessibility::newsInWords(const SearchNews &news, Wording wording)
{
    // A placement or conflict is said no shorter than short.
    const bool full = wording == Wording::Full;
    // value(0) yields 0 for an empty list where first() would not be allowed. A backtrack ignores
    // this and names its whole list.
    const int column = news.columns.value(0);
    switch (news.kind) {
    case SearchNews::Kind::Free:
        return (full ? u"Spalte %1 Zeile %2 frei"_s : u"%1 auf %2 frei"_s)
            .arg(column)
            .arg(news.row);
    case SearchNews::Kind::Conflict:
        return (full ? u"Spalte %1 Zeile %2 Konflikt mit Spalte %3"_s
                     : u"%1 auf %2 Konflikt mit %3"_s)
            .arg(column)
            .arg(news.row)
            .arg(news.attacked);
    case SearchNews::Kind::Backtrack:
        return backtrackInWords(news, wording);
    }
    return {};
}

QString accessibility::newsInWords(const QList<SearchNews> &news, Wording wording)
{
    QStringList parts;
    for (const SearchNews &one : news)
        parts << newsInWords(one, wording);
    // The comma also stands inside a backtrack, so the short form can read "6 und 5 gesperrt,
    // zurück zu 4, 4 auf 8 frei".
    return parts.join(u", "_s);
}
