#pragma once
// The entry of a fuzz target. Built for libFuzzer it is LLVMFuzzerTestOneInput; the regression
// test (tests/fuzz) defines HC_FUZZ_REPLAY and includes every target, each entry then named
// Fuzz<name>, to replay the saved findings under the dev build's sanitizers.
#include <cstddef>
#include <cstdint>

#ifdef HC_FUZZ_REPLAY
#define HC_FUZZ_TARGET(name) int Fuzz##name(const std::uint8_t* data, std::size_t size)
#else
#define HC_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif
