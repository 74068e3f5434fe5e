// libFuzzer target: the input as a properties panel layout. A layout read whole must say what the
// reader was given: its length word within the input, and every list no longer than its count byte.
#include <cstdlib>
#include <vector>

#include "platform/components/proptile/pagelayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The layout in a buffer of its own size, so that a read past its end shows.
  std::vector<uint8_t> bytes(data, data + size);
  PageLayout layout;
  if (ReadPageLayout(bytes.data(), static_cast<DWORD>(bytes.size()), &layout) != kLayoutRead) {
    if (!layout.pages.empty() || !layout.pageSets.empty()) std::abort();
    return 0;
  }
  if (layout.lengthWord + 2u > size) std::abort();
  for (const LayoutPage& page : layout.pages) {
    for (const LayoutControl& c : page.controls) {
      if (c.items.size() > 255 || c.buttons.size() > 255) std::abort();
    }
  }
  return 0;
}
