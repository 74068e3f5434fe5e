// libFuzzer target: the input as a formatted-text block loaded into the text control, copied out,
// loaded again and measured; the second copy must equal the first.
#include <cstdlib>
#include <vector>

#include "platform/components/textctl/velqsttx.h"
#include "user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND host = [] {
    reinterpret_cast<BOOL (*)()>(TextControlEntryByOrdinal(1))();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqFuzzHost";
    RegisterClass(&wc);
    return CreateWindow("VelqFuzzHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                        nullptr);
  }();
  static HWND control = [] {
    const RECT rect{0, 0, 300, 200};
    auto create = reinterpret_cast<CreateTextControlProc>(TextControlEntryByName("CreateTextControl"));
    return create(host, 1, &rect, 0, 0);
  }();
  // The block in a buffer of its own size, so that a read past its end shows.
  std::vector<uint8_t> block(data, data + size);
  SendMessage(control, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data()));
  std::vector<uint8_t> first(static_cast<size_t>(SendMessage(control, kTcmGetSize, 0, 0)));
  SendMessage(control, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(first.data()));
  SendMessage(control, kTcmLoad, first.size(), reinterpret_cast<LPARAM>(first.data()));
  SendMessage(control, kTcmGetExtent, 0, 0);
  std::vector<uint8_t> second(static_cast<size_t>(SendMessage(control, kTcmGetSize, 0, 0)));
  SendMessage(control, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(second.data()));
  if (first != second) std::abort();
  return 0;
}
