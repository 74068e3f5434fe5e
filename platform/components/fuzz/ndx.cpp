// libFuzzer target: the input as a .NDX file attached to a small table (see indexharness.h).
#include "platform/components/fuzz/indexharness.h"
#include "platform/components/kix3/kix3.h"
#include "platform/components/kix3/ndxfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return indexfuzz::RunIndexInput<NdxFile>(&Kix3ProcByOrdinal, "X.NDX", data, size, [](const NdxFile& f) {
    return indexfuzz::Entries{indexfuzz::Sorted(f.entries)};
  });
}
