// The libFuzzer entry point, for tests that run a fuzz target's body over chosen inputs: the test links
// the target's source beside its own (see the folder's CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
