// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Colours as the window's layout and the search name them: 0x00BBGGRR, red in the low byte.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWhite = 0xFFFFFF;

namespace common {
// The colour as Qt's QRgb, 0xAARRGGBB and opaque, without Qt Gui, which this floor does not use.
constexpr std::uint32_t toRgb(TColor color)
{
    const auto channel = [color](int shift) {
        return (static_cast<std::uint32_t>(color) >> shift) & 0xFFu;
    };
    return 0xFF000000u | channel(0) << 16 | channel(8) << 8 | channel(16);
}
} // namespace common
