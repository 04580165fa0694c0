#pragma once
// Prefetch(address): a hint to start loading memory that is about to be used, so that passes over
// thousands of objects made long before overlap their cache misses. Never a read: any address is
// fine, a dangling one included.

namespace platform {

inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace platform
