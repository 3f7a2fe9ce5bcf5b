// SPDX-License-Identifier: MIT
#include "WholeNumber.h"

#include <limits>

// Turns an optional sign and plain decimal digits into a 32-bit integer, giving nothing for any
// other text.
std::optional<std::int32_t> common::parseWholeNumber(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        // Only one sign is dropped, so "+-5" fails at the digit check.
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    // Accumulate towards the negative side, which holds one more value than the positive one.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 - (ch.unicode() - u'0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text.
        if (value < lowest)
            return std::nullopt;
    }
    if (!negative) {
        // 2147483648 without a minus has no 32-bit counterpart.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return static_cast<std::int32_t>(value);
}
