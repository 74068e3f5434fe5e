// libFuzzer target: the input as a .MDX file attached to a small table (see indexharness.h).
#include "platform/components/fuzz/indexharness.h"
#include "platform/components/kix4/kix4.h"
#include "platform/components/kix4/mdxfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return indexfuzz::RunIndexInput<MdxFile>(&Kix4ProcByOrdinal, "X.MDX", data, size, [](const MdxFile& f) {
    indexfuzz::Entries out;
    for (const MdxTag& tag : f.tags) out.push_back(indexfuzz::Sorted(tag.entries));
    return out;
  });
}
