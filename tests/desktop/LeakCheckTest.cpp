// The leak checker of the sanitizer build still reports a leak of ours: its built-in suppressions
// name third-party libraries only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Holds the lost block's address in a form the checker does not take for a pointer.
std::uintptr_t g_hidden = 0;

[[gnu::noinline]] void LoseABlock() {
    char* block = new char[48];
    std::memset(block, 1, 48);
    g_hidden = ~reinterpret_cast<std::uintptr_t>(block);
}
#endif

TEST(LeakCheck, ALeakOfOursIsStillReported) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not a sanitizer build";
#else
    if (const char* options = std::getenv("ASAN_OPTIONS"); options && std::strstr(options, "detect_leaks=0"))
        GTEST_SKIP() << "leak detection is off";
    // The check prints its report of the block to standard error; that report is expected here.
    LoseABlock();
    const int leaked = __lsan_do_recoverable_leak_check();
    delete[] reinterpret_cast<char*>(~g_hidden);  // found again: nothing is left for the check at exit
    EXPECT_NE(leaked, 0);
#endif
}

}  // namespace
