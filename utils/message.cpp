#include "utils/message.h"

#include <cstdio>

#include "kernel/resource.h"
#include "utils/resource_ids.h"

namespace {

constexpr int kTextSize = 80;
constexpr int kButtonOk = 1;

// Kept in static storage: preparing and showing them never allocates.
struct PreparedTexts {
  char low[kTextSize];
  char failed[kTextSize];
  char title[kTextSize];
  bool prepared;
};
PreparedTexts g_texts;
int g_shownCount = 0;

int Prepare() {
  HINSTANCE instance = GetModuleHandle(nullptr);
  g_texts = PreparedTexts{};
  if (LoadString(instance, IDS_MEMORY_LOW, g_texts.low, kTextSize) == 0) return -2;
  int loaded = LoadString(instance, IDS_MEMORY_FAILED, g_texts.failed, kTextSize);
  loaded = loaded != 0 && LoadString(instance, IDS_PRODUCT_TITLE, g_texts.title, kTextSize) != 0;
  g_texts.prepared = true;
  return loaded != 0 ? 0 : -3;
}

int Show(const char* text) {
  // No window layer yet: the system-modal box becomes a line on stderr.
  std::fprintf(stderr, "%s: %s\n", g_texts.title, text);
  ++g_shownCount;
  return kButtonOk;
}

}  // namespace

int ShowMemoryMessage(int action) {
  switch (action) {
    case kMemoryMessagePrepare:
      return Prepare();
    case kMemoryMessageLow:
    case kMemoryMessageFailed:
      if (!g_texts.prepared) Prepare();
      return Show(action == kMemoryMessageLow ? g_texts.low : g_texts.failed);
    case kMemoryMessageRelease:
      g_texts = PreparedTexts{};
      return 0;
    default:
      return action - 4;
  }
}

int GetMemoryMessageCount() {
  return g_shownCount;
}

void ResetMemoryMessageCount() {
  g_shownCount = 0;
}
