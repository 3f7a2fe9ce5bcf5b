// SPDX-License-Identifier: MIT
#include "BenchSupport.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ACHTDAMEN_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ACHTDAMEN_OWN_ALLOCATOR 1
#endif
#endif

#ifdef ACHTDAMEN_OWN_ALLOCATOR

std::int64_t allocationsSoFar()
{
    return -1;
}

#else

namespace {
std::atomic<std::int64_t> allocations{0};
}

// The executable's own definitions win over the C library's for every library of the process;
// each counts and hands on to glibc's allocator.
extern "C" {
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
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}

std::int64_t allocationsSoFar()
{
    return allocations.load(std::memory_order_relaxed);
}

#endif
