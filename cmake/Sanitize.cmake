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

# The runtime options are set for every ctest run of this build, however it is started; options
# already in the environment come after ours and so win.
set(asan_options detect_leaks=1 abort_on_error=1 detect_stack_use_after_return=1
    check_initialization_order=1)
set(ubsan_options halt_on_error=1 print_stacktrace=1)
string(REPLACE ";" ":" asan_options "${asan_options}")
string(REPLACE ";" ":" ubsan_options "${ubsan_options}")
set(sanitize_env "set(ENV{ASAN_OPTIONS} \"${asan_options}:\$ENV{ASAN_OPTIONS}\")\n")
string(APPEND sanitize_env "set(ENV{UBSAN_OPTIONS} \"${ubsan_options}:\$ENV{UBSAN_OPTIONS}\")\n")
# Leaks inside system libraries only; see the file.
set(lsan_options suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0)
string(APPEND sanitize_env "set(ENV{LSAN_OPTIONS} \"${lsan_options}:\$ENV{LSAN_OPTIONS}\")\n")
# Reports then name functions and lines.
find_program(ACHTDAMEN_LLVM_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-14)
if(ACHTDAMEN_LLVM_SYMBOLIZER)
    string(APPEND sanitize_env "set(ENV{ASAN_SYMBOLIZER_PATH} \"${ACHTDAMEN_LLVM_SYMBOLIZER}\")\n")
endif()
set(sanitize_env_file "${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake")
file(CONFIGURE OUTPUT "${sanitize_env_file}" CONTENT "${sanitize_env}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${sanitize_env_file}")
