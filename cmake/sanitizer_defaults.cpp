// SPDX-License-Identifier: MIT
// The sanitizers' options and leak suppressions, built into every program of the sanitizer build,
// so that a program started by hand (a test, the fuzzer, a long soak run) checks exactly as under
// ctest. Options given in the environment are read after these and so win.

// Every finding ends the process, so that a test or the fuzzer that meets one fails. Freed memory
// is held back from reuse, to catch a use after free, up to 32 MB rather than the default 256:
// the fuzzer's inputs free chunks of ever new sizes, and with the default it held 785 MB after
// ten minutes and still grew; with 32 MB it held 255 MB.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:quarantine_size_mb=32"
#ifdef ACHTDAMEN_LLVM_SYMBOLIZER
           // Reports then name functions and lines.
           ":external_symbolizer_path=" ACHTDAMEN_LLVM_SYMBOLIZER
#endif
        ;
}

extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

// Leak reports to ignore: only those whose allocation stack runs through a system library that
// keeps what it allocated for the life of the process. Nothing of this program belongs here; a
// leak in our code must fail its test.
extern "C" const char *__lsan_default_suppressions()
{
    // D-Bus, on the X11 platform: the session bus connection that Qt's platform services hold.
    return "leak:libdbus-1.so\n"
           // Wayland's client library: proxy objects for the compositor's globals, never
           // destroyed.
           "leak:libwayland-client.so\n"
           // Fontconfig: the patterns it builds when Qt first looks for a font for an unusual
           // character, kept in Qt's font cache. The fuzzer checks for leaks after each input, so
           // it meets them.
           "leak:libfontconfig.so\n";
}
