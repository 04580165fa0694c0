#pragma once
// Prefetch(address): a hint to start loading memory that is about to be used, so that passes over
// thousands of objects made long before overlap their cache misses. Never a read: any address is
// fine, a dangling one included.
// PrefetchBytes(address, size): the same every 64 bytes from `address` on, up to `size` (for blocks
// that start near a line boundary; it does not reach for the line of the last byte).
#include <cstddef>

namespace platform {

inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

inline void PrefetchBytes(const void* address, std::size_t size) {
    constexpr std::size_t kLine = 64;
    const char* bytes = static_cast<const char*>(address);
    for (std::size_t offset = 0; offset < size; offset += kLine) Prefetch(bytes + offset);
}

}  // namespace platform
