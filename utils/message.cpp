#include "utils/message.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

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

namespace {

struct ShownMessage {
  UINT id;
  std::string text;
};
std::deque<int> g_answers;
std::vector<ShownMessage> g_shown;

// What Esc gives in a set: Cancel when the set has it, else No, else Abort, else OK.
int EscapeAnswer(UINT style) {
  switch (style & 0x0F) {
    case kMessageOkCancel:
    case kMessageYesNoCancel:
    case kMessageRetryCancel:
      return kAnswerCancel;
    case kMessageYesNo:
      return kAnswerNo;
    case kMessageAbortRetryIgnore:
      return kAnswerAbort;
    default:
      return kAnswerOk;
  }
}

}  // namespace

int ShowMessage(UINT id, UINT style, ...) {
  if (id == IDS_MEMORY_LOW) return ShowMemoryMessage(kMemoryMessageLow);
  if (id == IDS_MEMORY_FAILED) return ShowMemoryMessage(kMemoryMessageFailed);
  char format[256];
  if (LoadString(GetModuleHandle(nullptr), id, format, sizeof format) == 0) return kAnswerCancel;
  char text[4096];
  va_list args;
  va_start(args, style);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char title[kTextSize];
  if (LoadString(GetModuleHandle(nullptr), IDS_PRODUCT_TITLE, title, sizeof title) == 0) return kAnswerCancel;
  std::fprintf(stderr, "%s: %s\n", title, text);
  g_shown.push_back(ShownMessage{id, text});
  if (g_answers.empty()) return EscapeAnswer(style);
  int answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

void ShowMessageAnswer(int answer) {
  g_answers.push_back(answer);
}

void ResetShownMessages() {
  g_answers.clear();
  g_shown.clear();
}

int GetShownMessageCount() {
  return static_cast<int>(g_shown.size());
}

UINT GetShownMessageId(int index) {
  return index >= 0 && index < GetShownMessageCount() ? g_shown[static_cast<size_t>(index)].id : 0;
}

LPCSTR GetShownMessageText(int index) {
  return index >= 0 && index < GetShownMessageCount() ? g_shown[static_cast<size_t>(index)].text.c_str() : "";
}
