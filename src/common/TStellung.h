// SPDX-License-Identifier: MIT
#pragma once

#include "Board.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>

// One entry per board column, indexed 1 to 8: a queen's row (0 for none) or a resume row.
struct TStellung
{
    std::array<std::int32_t, BoardSize> zeilen{};

    std::int32_t &operator[](int spalte) { return zeilen[index(spalte)]; }
    std::int32_t operator[](int spalte) const { return zeilen[index(spalte)]; }
    friend bool operator==(const TStellung &, const TStellung &) = default;

private:
    static std::size_t index(int spalte)
    {
        Q_ASSERT(spalte >= 1 && spalte <= BoardSize);
        return static_cast<std::size_t>(spalte - 1);
    }
};
