# SPDX-License-Identifier: MIT
# ACHTDAMEN_HARDENING builds with the hardening flags Debian builds its own packages with: stack
# protector, fortified C library calls, full RELRO with immediate binding. dpkg-buildflags says
# what they are on this release; the build type keeps its say over optimisation and debug info.
find_program(ACHTDAMEN_DPKG_BUILDFLAGS dpkg-buildflags)
# AddressSanitizer replaces the C library's checked calls with its own, so the two do not mix.
if(ACHTDAMEN_DPKG_BUILDFLAGS AND NOT ACHTDAMEN_SANITIZE)
    set(hardening_default ON)
else()
    set(hardening_default OFF)
endif()
option(ACHTDAMEN_HARDENING "Build with Debian's hardening flags from dpkg-buildflags"
       ${hardening_default})
if(NOT ACHTDAMEN_HARDENING)
    return()
endif()
if(NOT ACHTDAMEN_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "ACHTDAMEN_HARDENING needs dpkg-buildflags (Debian package dpkg-dev)")
endif()

# The flags dpkg-buildflags gives for NAME with every hardening feature on, less -O and -g.
function(hardening_flags out name)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ACHTDAMEN_DPKG_BUILDFLAGS} --get ${name}
        # Source paths in debug info and messages then start at the project's root, as in a
        # Debian build.
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g)")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

hardening_flags(cpp_flags CPPFLAGS)
hardening_flags(cxx_flags CXXFLAGS)
hardening_flags(ld_flags LDFLAGS)
# Fortified calls need an optimised build; without one glibc only warns that it cannot fortify.
set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options("$<${optimised}:${cpp_flags}>" ${cxx_flags})
add_link_options(${ld_flags})
message(STATUS "Hardening: ${cpp_flags} (optimised builds) ${cxx_flags} ${ld_flags}")
