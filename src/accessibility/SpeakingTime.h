// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

namespace accessibility {

// Orca's speech rate, 0 to 100, when the user has set none.
constexpr int DefaultReaderRate = 50;

// The speech rate Orca is set to for this user: the default voice's rate in its settings
// (user-settings.conf in Orca's folder of the user's data), of the profile Orca starts with.
// The default when there are no settings or they cannot be read.
int readerRate();
// The same, from the settings file given.
int readerRateFrom(const QString &settingsFile);

// How long a reader at `rate` takes from being handed a phrase to the end of its speaking, as
// heard with Orca and espeak-ng speaking German, with a little to spare.
std::uint32_t speakingMs(const QString &phrase, int rate);
// How long after a phrase is handed on the next may follow without a pause between them: its
// speaking time less the time to its first sound, which the next phrase takes too.
std::uint32_t nextPhraseAfterMs(const QString &phrase, int rate);

// The phrase as it is spoken: its numbers in German words ("92" as "zweiundneunzig"), which
// sets how long it takes to say.
QString spokenForm(const QString &phrase);

} // namespace accessibility
