// libFuzzer target: the input as a FoxPro .IDX or .CDX file (the module reads the layout from the
// file, not its name) attached to a small table (see indexharness.h).
#include "platform/components/fuzz/indexharness.h"
#include "platform/components/kixfox/foxindex.h"
#include "platform/components/kixfox/kixfox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return indexfuzz::RunIndexInput<FoxFile>(&KixFoxProcByOrdinal, "X.CDX", data, size, [](const FoxFile& f) {
    indexfuzz::Entries out;
    for (const FoxTag& tag : f.tags) out.push_back(indexfuzz::Sorted(tag.entries));
    // A compound file's tags are written in the order of their names, whatever order they were read in.
    std::sort(out.begin(), out.end());
    return out;
  });
}
