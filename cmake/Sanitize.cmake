# SPDX-License-Identifier: MIT
# ACHTDAMEN_SANITIZE builds everything with AddressSanitizer, its leak checker included, and
# UndefinedBehaviorSanitizer. Every finding ends the process, so a test that meets one fails.
option(ACHTDAMEN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The fuzz target needs libFuzzer, so it is built only by clang, and by default only in the
# sanitizer build, whose checks turn a silent fault into a crash the fuzzer can report. Known here,
# before any target is made, since the program's own code is then built for the fuzzer too.
if(ACHTDAMEN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(fuzz_default ON)
else()
    set(fuzz_default OFF)
endif()
option(ACHTDAMEN_FUZZ "Build the libFuzzer target under fuzz/" ${fuzz_default})

if(NOT ACHTDAMEN_SANITIZE)
    return()
endif()

set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${sanitize_flags})
add_link_options(${sanitize_flags})
# Assertions stay on: the standard library's bounds checks, and Qt's Q_ASSERT, which the Debug
# configuration keeps (scripts/test-sanitized.sh builds that one); optimised as the sanitizers
# advise, the suite then runs nearly as fast as in an optimised build, and reports name every line.
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_compile_options($<$<CONFIG:Debug>:-O1>)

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
