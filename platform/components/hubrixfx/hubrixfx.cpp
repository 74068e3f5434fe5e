#include "platform/components/hubrixfx/hubrixfx.h"

#include <utility>

namespace {

std::vector<FxCall> g_calls;
LONG g_answer = 1;

template <WORD N>
LONG Entry(LONG argument, LONG) {
  g_calls.push_back({N, {}, argument});
  return 0;
}

LONG ShowText(LPCSTR text, LONG argument) {
  g_calls.push_back({kFxShowTextOrdinal, text ? text : "", argument});
  return g_answer;
}

template <WORD... I>
FxEntryProc EntryAt(WORD index, std::integer_sequence<WORD, I...>) {
  static constexpr FxEntryProc entries[] = {&Entry<kFxFirstOrdinal + I>...};
  return entries[index];
}

}  // namespace

FxEntry HubrixFxEntry(WORD ordinal) {
  if (ordinal == kFxShowTextOrdinal) return reinterpret_cast<FxEntry>(&ShowText);
  if (ordinal < kFxFirstOrdinal || ordinal >= kFxShowTextOrdinal) return nullptr;
  return reinterpret_cast<FxEntry>(EntryAt(static_cast<WORD>(ordinal - kFxFirstOrdinal),
                                           std::make_integer_sequence<WORD, kFxEntryCount - 1>{}));
}

const std::vector<FxCall>& HubrixFxCalls() {
  return g_calls;
}

void HubrixFxReset(LONG showTextAnswer) {
  g_calls.clear();
  g_answer = showTextAnswer;
}
