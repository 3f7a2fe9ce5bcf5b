# SPDX-License-Identifier: MIT
# ACHTDAMEN_SANITIZE builds everything with AddressSanitizer, its leak checker included, and
# UndefinedBehaviorSanitizer. Every finding ends the process, so a test that meets one fails.
option(ACHTDAMEN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NOT ACHTDAMEN_SANITIZE)
    return()
endif()

set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${sanitize_flags})
add_link_options(${sanitize_flags})
# Assertions stay on: the standard library's bounds checks, and Qt's Q_ASSERT, which the Debug
# configuration keeps (scripts/test-sanitized.sh builds that one).
add_compile_definitions(_GLIBCXX_ASSERTIONS)

# The runtime options and leak suppressions live in the programs themselves (see the file), so that
# any of them, started by ctest or by hand, checks alike.
add_library(sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
find_program(ACHTDAMEN_LLVM_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-14)
if(ACHTDAMEN_LLVM_SYMBOLIZER)
    target_compile_definitions(sanitizer_defaults PRIVATE
        ACHTDAMEN_LLVM_SYMBOLIZER="${ACHTDAMEN_LLVM_SYMBOLIZER}")
endif()
# Into every executable made from here on; a static library would leave the file out, since
# nothing refers to it and the runtime's own defaults then win.
link_libraries(
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:sanitizer_defaults>>")
