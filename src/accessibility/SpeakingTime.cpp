// SPDX-License-Identifier: MIT
#include "SpeakingTime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Orca's settings stay small; a larger file is not Orca's and is not read.
constexpr qint64 MostSettingsBytes = 4 * 1024 * 1024;

// espeak-ng's German at Orca's rates (Orca hands speech-dispatcher its rate, espeak-ng turns it
// into words a minute): a phrase took a fixed time, its trailing pause included, a time per
// letter of its spoken form and one per comma. Fitted to espeak-ng's own output for the
// narration's phrases; within an eighth of the real length for all of them.
struct Calibration
{
    int rate;
    double fixedMs;
    double letterMs;
    double commaMs;
};
constexpr std::array<Calibration, 6> Calibrations{{
    {0, 1081, 114.8, 448},
    {25, 572, 80.3, 279},
    {50, 303, 60.0, 173},
    {75, 12, 36.0, 19},
    {85, 0, 31.1, 0},
    {100, 6, 23.1, 0},
}};
// From the notification to the first sound: Orca's turn, speech-dispatcher's and the sound
// server's; heard at most 0.05 s once speech is free, and more on a loaded desktop.
constexpr double HandingOnMs = 150;
// Heard with Orca at rates 25, 50 and 85, phrases took a median of 1.0 times the fit and at
// most 1.16 times (1.29 for the shortest at 85); a little to spare keeps the error of one
// phrase from being added to the next.
constexpr double SpareFactor = 1.05;

const std::array<QString, 20> Ones{u"null"_s,     u"eins"_s,     u"zwei"_s,     u"drei"_s,
                                   u"vier"_s,     u"fünf"_s,     u"sechs"_s,    u"sieben"_s,
                                   u"acht"_s,     u"neun"_s,     u"zehn"_s,     u"elf"_s,
                                   u"zwölf"_s,    u"dreizehn"_s, u"vierzehn"_s, u"fünfzehn"_s,
                                   u"sechzehn"_s, u"siebzehn"_s, u"achtzehn"_s, u"neunzehn"_s};
const std::array<QString, 10> Tens{u""_s,        u""_s,        u"zwanzig"_s, u"dreißig"_s,
                                   u"vierzig"_s, u"fünfzig"_s, u"sechzig"_s, u"siebzig"_s,
                                   u"achtzig"_s, u"neunzig"_s};

QString belowHundred(int n, bool last)
{
    if (n == 1 && !last)
        return u"ein"_s;
    if (n < 20)
        return Ones[static_cast<std::size_t>(n)];
    const int ones = n % 10;
    const QString tens = Tens[static_cast<std::size_t>(n / 10)];
    return ones == 0
               ? tens
               : (ones == 1 ? u"ein"_s : Ones[static_cast<std::size_t>(ones)]) + u"und"_s + tens;
}

QString belowThousand(int n, bool last)
{
    QString words;
    if (n >= 100)
        words += (n / 100 == 1 ? u"ein"_s : Ones[static_cast<std::size_t>(n / 100)]) + u"hundert"_s;
    if (n % 100 != 0)
        words += belowHundred(n % 100, last);
    return words;
}

QString numberInWords(qint64 n)
{
    if (n == 0)
        return Ones[0];
    // Longer numbers are said digit by digit, about five letters a digit: only the length counts.
    if (n >= 1'000'000)
        return QString(QString::number(n).size() * 5, u'x');
    const int thousands = static_cast<int>(n / 1000);
    const int rest = static_cast<int>(n % 1000);
    QString words;
    if (thousands > 0)
        words += (thousands == 1 ? u"ein"_s : belowThousand(thousands, false)) + u"tausend"_s;
    if (rest > 0)
        words += belowThousand(rest, true);
    return words;
}

Calibration calibrationAt(int rate)
{
    rate = std::clamp(rate, Calibrations.front().rate, Calibrations.back().rate);
    const auto above = std::find_if(Calibrations.begin(), Calibrations.end(),
                                    [rate](const Calibration &c) { return c.rate >= rate; });
    if (above->rate == rate || above == Calibrations.begin())
        return *above;
    const Calibration &below = *(above - 1);
    const double t = double(rate - below.rate) / (above->rate - below.rate);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {rate, mix(below.fixedMs, above->fixedMs), mix(below.letterMs, above->letterMs),
            mix(below.commaMs, above->commaMs)};
}

QJsonObject objectAt(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

} // namespace

int accessibility::readerRate()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return readerRateFrom(data + u"/orca/user-settings.conf"_s);
}

int accessibility::readerRateFrom(const QString &settingsFile)
{
    QFile file(settingsFile);
    if (file.size() > MostSettingsBytes || !file.open(QIODevice::ReadOnly))
        return DefaultReaderRate;
    const QJsonObject settings = QJsonDocument::fromJson(file.read(MostSettingsBytes)).object();
    const QJsonObject general = objectAt(settings, u"general"_s);
    const QJsonArray starting = general.value(u"startingProfile"_s).toArray();
    const QString profile = starting.size() == 2 && starting.at(1).isString()
                                ? starting.at(1).toString()
                                : u"default"_s;
    // A profile's voices stand above the general ones, as Orca reads them.
    for (const QJsonObject &scope :
         {objectAt(objectAt(settings, u"profiles"_s), profile), general}) {
        const QJsonValue rate =
            objectAt(objectAt(scope, u"voices"_s), u"default"_s).value(u"rate"_s);
        if (rate.isDouble() && std::isfinite(rate.toDouble()))
            return static_cast<int>(std::lround(std::clamp(rate.toDouble(), 0.0, 100.0)));
    }
    return DefaultReaderRate;
}

QString accessibility::spokenForm(const QString &phrase)
{
    static const QRegularExpression number(u"\\d+"_s);
    QString spoken;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : number.globalMatch(phrase)) {
        spoken += phrase.mid(from, match.capturedStart() - from);
        bool ok = false;
        const qint64 n = match.captured().toLongLong(&ok);
        spoken += ok ? numberInWords(n) : match.captured();
        from = match.capturedEnd();
    }
    return spoken + phrase.mid(from);
}

std::uint32_t accessibility::speakingMs(const QString &phrase, int rate)
{
    const Calibration c = calibrationAt(rate);
    const QString spoken = spokenForm(phrase);
    const double commas = static_cast<double>(spoken.count(u','));
    const double ms =
        c.fixedMs + c.letterMs * static_cast<double>(spoken.size()) + c.commaMs * commas;
    return static_cast<std::uint32_t>(std::lround(HandingOnMs + ms * SpareFactor));
}

std::uint32_t accessibility::nextPhraseAfterMs(const QString &phrase, int rate)
{
    return speakingMs(phrase, rate) - static_cast<std::uint32_t>(HandingOnMs);
}
