// SPDX-License-Identifier: MIT
#include "WholeNumber.h"

#include <limits>

namespace {

enum class BeyondRange { NoNumber, NearestEnd };

std::optional<std::int32_t> parse(QStringView text, BeyondRange beyond)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    // Accumulate towards the negative side, which holds one more value than the positive one.
    // Past the range the value stays one below it, while the remaining characters are checked.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        if (value >= lowest)
            value = value * 10 - (ch.unicode() - u'0');
        if (value < lowest)
            value = lowest - 1;
    }
    if (value < lowest) {
        if (beyond == BeyondRange::NoNumber)
            return std::nullopt;
        value = lowest;
    }
    if (!negative) {
        if (value == lowest && beyond == BeyondRange::NoNumber)
            return std::nullopt;
        value = value == lowest ? std::numeric_limits<std::int32_t>::max() : -value;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<std::int32_t> controls::parseWholeNumber(QStringView text)
{
    return parse(text, BeyondRange::NoNumber);
}

std::optional<std::int32_t> controls::parseWholeNumberSaturated(QStringView text)
{
    return parse(text, BeyondRange::NearestEnd);
}
