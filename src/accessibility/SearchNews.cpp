// SPDX-License-Identifier: MIT
#include "SearchNews.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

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
    const QString left = full ? u"Spalte %1 ohne freie Zeile"_s : u"%1 gesperrt"_s;
    const int resumesAt = news.resumesAt();
    const QString then = resumesAt == 0 ? u"von vorn"_s : u"zurück zu %1"_s.arg(resumesAt);
    return left.arg(columnsInWords(news.columns)) + u", "_s + then;
}

} // namespace

QString accessibility::newsInWords(const SearchNews &news, Wording wording)
{
    const bool full = wording == Wording::Full;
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
    return parts.join(u", "_s);
}
