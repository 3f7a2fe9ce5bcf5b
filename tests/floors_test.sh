#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming file and line, where a source below src/ includes by a path that climbs out of its
# folder ("../"): the include roots of src/CMakeLists.txt hold each floor to the floors it links,
# and such a path would pass them by.
# Usage: floors_test.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
if grep -rn --include='*.cpp' --include='*.h' -E '#include[[:space:]]*"[^"]*\.\./' src; then
    echo "an include above climbs out of its folder; include \"<floor>/Name.h\" instead" >&2
    exit 1
fi
echo "no include below src/ climbs out of its folder"
