// SPDX-License-Identifier: MIT
#include "BenchSupport.h"

#include <QElapsedTimer>

#include <valgrind/callgrind.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ACHTDAMEN_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// Nested in its own #if because a compiler without __has_feature could not parse the call, even
// behind a defined() test.
#define ACHTDAMEN_OWN_ALLOCATOR 1
#endif
#endif

#ifdef ACHTDAMEN_OWN_ALLOCATOR

std::int64_t allocationsSoFar()
{
    // Being negative, this makes timedCycle skip the division and leave allocationsPerMove at -1.
    return -1;
}

#else

namespace {
// Constant-initialised, so calls of malloc made before any constructor has run are counted too;
// atomic because any thread may allocate.
std::atomic<std::int64_t> allocations{0};
}

// The executable's own definitions win over the C library's for every library of the process;
// each counts and hands on to glibc's allocator.
extern "C" {
// Calling these names rather than malloc itself keeps the replacements below from recursing into
// themselves.
void *__libc_malloc(std::size_t size) noexcept;
void *__libc_calloc(std::size_t count, std::size_t size) noexcept;
void *__libc_realloc(void *pointer, std::size_t size) noexcept;

void *malloc(std::size_t size) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    // Counts one call whether the block grows in place, moves or cannot be had; frees are not
    // counted, so the total never drops.
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}

std::int64_t allocationsSoFar()
{
    return allocations.load(std::memory_order_relaxed);
}

#endif

CycleFigures timedCycle(int presses, const std::function<int()> &press)
{
    CycleFigures figures;
    QElapsedTimer timer;
    timer.start();
    // Outside valgrind these are no-ops.
    const std::int64_t allocationsBefore = allocationsSoFar();
    CALLGRIND_START_INSTRUMENTATION;
    for (int done = 0; done < presses; ++done)
        figures.moves += press();
    CALLGRIND_STOP_INSTRUMENTATION;
    const std::int64_t allocations = allocationsSoFar() - allocationsBefore;
    figures.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // For example, 500 allocations over 200 moves give 2.5. The count covers the whole process,
    // other threads included.
    if (allocationsBefore >= 0)
        figures.allocationsPerMove = static_cast<double>(allocations) / figures.moves;
    return figures;
}
