// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Asks the X server to repeat a held key as presses alone, without the release it otherwise
// sends before each repeated press. Qt tells such a release from the user's own only when the
// press behind it has already arrived, and where it has not, the release and the press reached
// the widgets as new: a held Space clicked a button at every repeat. True when the server
// agreed; false elsewhere (not on X, or an X server without XKB), where keys repeat as before.
bool useDetectableAutoRepeat();

} // namespace platform
