// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

// An operation that a control refuses in its present state.
class InvalidOperation : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
