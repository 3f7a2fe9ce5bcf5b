// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace controls {

// A text that is a whole decimal number with an optional sign and nothing else, within the
// signed 32-bit range; anything else (empty, "-", blanks, a decimal separator) is no number.
std::optional<std::int32_t> parseWholeNumber(QStringView text);

// The same, but a whole number beyond the signed 32-bit range reads as the nearest end of it:
// the larger the number typed, the larger its reading.
std::optional<std::int32_t> parseWholeNumberSaturated(QStringView text);

} // namespace controls
