/*
 * Turns string-table ids into message boxes and returns the button pressed. ShowMessage hands its
 * arguments to ShowMessageV, which loads the format; FormatMessageBox then formats it and beeps,
 * ShowMessageText adds the program title, and RunMessage records the text and gets the answer from
 * the queue, the installed dialog or the Esc rule. The two low-memory ids leave this path early
 * and go to ShowMemoryMessage, which uses texts held in static storage. LoadStringChecked reports
 * a missing string through ShowMessage again, so a flag there stops the recursion.
 */
#include "utils/message.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "user/misc.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "utils/windowcalls.h"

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

// If the first text is missing, prepared stays false and the next low-memory message tries to load
// again. If the second text or the title is missing, the block still counts as prepared and the
// missing text is shown empty. The title is not tried once the second text has failed.
int Prepare() {
  HINSTANCE instance = GetModuleHandle(nullptr);
  g_texts = PreparedTexts{};
  if (LoadString(instance, IDS_MEMORY_LOW, g_texts.low, kTextSize) == 0) return kMemoryTextMissing;
  int loaded = LoadString(instance, IDS_MEMORY_FAILED, g_texts.failed, kTextSize);
  loaded = loaded != 0 && LoadString(instance, IDS_PRODUCT_TITLE, g_texts.title, kTextSize) != 0;
  g_texts.prepared = true;
  return loaded != 0 ? 0 : kMemoryTitleMissing;
}

// The system's own box: it needs none of the program's memory.
int Show(const char* text) {
  ++g_shownCount;
  const WindowCalls& windows = InstalledWindowCalls();
  int answer =
      windows.messageBox(windows.getActiveWindow(), text, g_texts.title, MB_SYSTEMMODAL | MB_ICONHAND);
  // A box that could not be shown returns 0, which is reported as OK so that callers see a button
  // id.
  return answer != 0 ? answer : kButtonOk;
}

}  // namespace

int ShowMemoryMessage(int action) {
  switch (action) {
    case kMemoryMessagePrepare:
      return Prepare();
    case kMemoryMessageLow:
    case kMemoryMessageFailed:
      // Covers a message shown before start-up has prepared the texts or after the release has
      // cleared them.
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
std::map<HWND, int> g_beepCounts;

constexpr int kFormatSize = 256;
constexpr int kOutputSize = 8257;
constexpr int kStackOutputSize = 4096;

struct ButtonSet {
  UINT templateId;
  int count;
  int ids[3];
};

// The rows stand in the order of the style values 0 to 5, because the low four bits index the
// table directly. Unused id slots hold 0.
const ButtonSet& SetOf(UINT style) {
  static const ButtonSet kSets[] = {
      {IDD_MESSAGE_OK, 1, {kAnswerOk, 0, 0}},
      {IDD_MESSAGE_OK_CANCEL, 2, {kAnswerOk, kAnswerCancel, 0}},
      {IDD_MESSAGE_ABORT_RETRY_IGNORE, 3, {kAnswerAbort, kAnswerRetry, kAnswerIgnore}},
      {IDD_MESSAGE_YES_NO_CANCEL, 3, {kAnswerYes, kAnswerNo, kAnswerCancel}},
      {IDD_MESSAGE_YES_NO, 2, {kAnswerYes, kAnswerNo, 0}},
      {IDD_MESSAGE_RETRY_CANCEL, 2, {kAnswerRetry, kAnswerCancel, 0}},
  };
  // Values 6 to 15 have no row and get the plain OK set.
  UINT set = style & 0x0F;
  return set < std::size(kSets) ? kSets[set] : kSets[0];
}

bool HasButton(const ButtonSet& set, int id) {
  return std::find(set.ids, set.ids + set.count, id) != set.ids + set.count;
}

MessageDialogRunner g_runner = nullptr;
ChoiceDialogRunner g_choiceRunner = nullptr;

// A queued answer comes first; then the installed dialog; without one the message is dismissed as
// Esc would dismiss it.
int RunMessage(UINT id, LPCSTR text, LPCSTR caption, UINT style) {
  // Recorded before an answer is sought, so the message is listed even when the dialog fails.
  g_shown.push_back(ShownMessage{id, text});
  if (g_answers.empty() && g_runner != nullptr) {
    int answer = g_runner(id, text, caption, style);
    // A runner result of 0 means no dialog could be made; the user then sees the low-memory box,
    // and its result becomes the answer.
    return answer != 0 ? answer : ShowMemoryMessage(kMemoryMessageFailed);
  }
  std::fprintf(stderr, "%s\n", text);
  if (g_answers.empty()) return MessageEscapeAnswer(style);
  int answer = g_answers.front();
  g_answers.pop_front();
  // A queued Cancel stands for Esc, so it becomes a button the set has: with kMessageYesNo (4) it
  // answers No (7).
  if (answer == kAnswerCancel) return MessageEscapeAnswer(style);
  return answer;
}

// The low-memory texts are shown from the prepared block, without loading or allocating.
bool IsMemoryMessage(UINT id) {
  return id == IDS_MEMORY_LOW || id == IDS_MEMORY_FAILED;
}

int FormatMessageBox(UINT id, LPCSTR format, LPSTR output, int size, UINT style, va_list args) {
  // Text longer than the buffer is cut and still terminated, at 8256 characters on the heap or
  // 4095 on the stack.
  std::vsnprintf(output, static_cast<size_t>(size), format, args);
  InstalledWindowCalls().messageBeep(style & 0xF0);
  return ShowMessageText(id, style, output);
}

// The focus goes back where it was once the message is answered.
class FocusKeeper {
 public:
  FocusKeeper() : focus_(InstalledWindowCalls().getFocus()) {}
  ~FocusKeeper() {
    const WindowCalls& windows = InstalledWindowCalls();
    // The window may have been destroyed while the message was up, so it is checked again before
    // it gets the focus.
    if (focus_ != nullptr && windows.isWindow(focus_)) windows.setFocus(focus_);
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  HWND focus_;
};

}  // namespace

int ShowMessageText(UINT id, UINT style, LPCSTR text) {
  char title[kTextSize];
  // Without a title nothing is shown or recorded here, and the caller gets Cancel whatever the
  // button set.
  if (LoadStringChecked(IDS_PRODUCT_TITLE, title, sizeof title) == 0) return kAnswerCancel;
  return RunMessage(id, text != nullptr ? text : "", title, style);
}

int ShowCaptionedMessageText(UINT id, UINT style, LPCSTR caption, LPCSTR text) {
  return RunMessage(id, text != nullptr ? text : "", caption != nullptr ? caption : "", style);
}

void SetMessageDialogRunner(MessageDialogRunner runner) {
  g_runner = runner;
}

UINT MessageTemplateId(UINT style) {
  return SetOf(style).templateId;
}

int MessageButtons(UINT style, int buttons[3]) {
  const ButtonSet& set = SetOf(style);
  std::copy(set.ids, set.ids + 3, buttons);
  return set.count;
}

int MessageDefaultButton(UINT style) {
  const ButtonSet& set = SetOf(style);
  // The default-button field can ask for a button the set lacks, and then the first one is used.
  // Style 0x0203 gives choice 2 in a set of three, so Cancel; 0x0201 gives choice 2 in a set of
  // two, so OK.
  UINT choice = (style >> 8) & 0x0F;
  if (choice == 2 && set.count == 3) return set.ids[2];
  if (choice == 1 && set.count >= 2) return set.ids[1];
  return set.ids[0];
}

int MessageEscapeAnswer(UINT style) {
  const ButtonSet& set = SetOf(style);
  if (HasButton(set, kAnswerCancel)) return kAnswerCancel;
  if (HasButton(set, kAnswerNo)) return kAnswerNo;
  if (HasButton(set, kAnswerAbort)) return kAnswerAbort;
  return kAnswerOk;
}

std::string DoubleAmpersands(LPCSTR text) {
  std::string out;
  for (; text != nullptr && *text != '\0'; ++text) {
    if (*text == '&') out += '&';
    out += *text;
  }
  return out;
}

int LoadStringChecked(UINT id, LPSTR buffer, int size) {
  int loaded = LoadString(GetModuleHandle(nullptr), id, buffer, size);
  // The report itself needs strings: one missing while reporting is not reported again.
  static bool reporting = false;
  // If the report's own text or the title is missing too, the nested call finds the flag set and
  // just returns 0, which ends the recursion.
  if (loaded == 0 && !reporting) {
    reporting = true;
    ShowMessage(IDS_MISSING_STRING, kMessageOk | kMessageIconHand, id);
    reporting = false;
  }
  return loaded;
}

int ShowMessageV(UINT id, UINT style, va_list args) {
  // Declared first so that its destructor runs on each return below, after the answer is known,
  // and covers the low-memory box too.
  FocusKeeper focus;
  if (IsMemoryMessage(id))
    return ShowMemoryMessage(id == IDS_MEMORY_LOW ? kMemoryMessageLow : kMemoryMessageFailed);
  char format[kFormatSize];
  if (LoadStringChecked(id, format, sizeof format) == 0) return kAnswerCancel;
  // Without memory for the large buffer a smaller one on the stack does.
  std::unique_ptr<char[]> output(new (std::nothrow) char[kOutputSize]);
  if (output == nullptr) {
    char local[kStackOutputSize];
    return FormatMessageBox(id, format, local, sizeof local, style, args);
  }
  return FormatMessageBox(id, format, output.get(), kOutputSize, style, args);
}

int ShowMessage(UINT id, UINT style, ...) {
  va_list args;
  va_start(args, style);
  int answer = ShowMessageV(id, style, args);
  va_end(args);
  return answer;
}

int BeepOrMessageBox(HWND window, UINT id, UINT style, ...) {
  // CountBeep has already beeped when it answers true; the message path makes its own beep in
  // FormatMessageBox.
  if (CountBeep(window, style)) return 0;
  va_list args;
  va_start(args, style);
  int answer = ShowMessageV(id, style, args);
  va_end(args);
  return answer;
}

// The count lives in the window's property (atom 7), so it goes with the window; without the atoms
// (or a window) a table keeps it.

bool CountBeep(HWND window, UINT style) {
  const WindowCalls& windows = InstalledWindowCalls();
  LPCSTR property =
      window != nullptr && windows.isWindow(window) ? PropertyAtomName(kBeepCountAtom) : nullptr;
  int count = 0;
  if (property != nullptr) {
    // The count itself is stored as the property's handle value, not a pointer to it. A window
    // without the property yields null, so its first count is 1.
    count = static_cast<int>(reinterpret_cast<UINT_PTR>(windows.getProp(window, property))) + 1;
    windows.setProp(window, property, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(count)));
  } else {
    // Null windows share one entry here, since the handle is the key.
    count = ++g_beepCounts[window];
  }
  // Counts 1 and 2 beep; from 3 on the caller shows the message, until ResetBeepCount.
  if (count >= 3) return false;
  windows.messageBeep(style & 0xF0);
  return true;
}

void ResetBeepCount(HWND window) {
  const WindowCalls& windows = InstalledWindowCalls();
  LPCSTR property =
      window != nullptr && windows.isWindow(window) ? PropertyAtomName(kBeepCountAtom) : nullptr;
  if (property != nullptr) windows.removeProp(window, property);
  // Erased as well as the property, since earlier counts may have gone to the table while the
  // atoms were unavailable.
  g_beepCounts.erase(window);
}

int ShowChoiceMessage(UINT id, UINT first, UINT second, UINT third, ...) {
  if (IsMemoryMessage(id))
    return ShowMemoryMessage(id == IDS_MEMORY_LOW ? kMemoryMessageLow : kMemoryMessageFailed);
  // The three button texts share one area, each getting what the ones before left.
  char buttons[kFormatSize] = {};
  LPCSTR labels[3] = {"", "", ""};
  int used = 0;
  int n = 0;
  for (UINT button : {first, second, third}) {
    // A label of 10 characters moves the next one to offset 11, past its terminator. Once fewer
    // than two bytes are left, the remaining labels stay empty strings.
    if (used < kFormatSize - 1) {
      labels[n] = buttons + used;
      used += LoadStringChecked(button, buttons + used, kFormatSize - used) + 1;
    }
    ++n;
  }
  char format[kFormatSize];
  if (LoadStringChecked(id, format, sizeof format) == 0) return 0;
  char text[kFormatSize];
  va_list args;
  va_start(args, third);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_shown.push_back(ShownMessage{id, text});
  int answer = 0;
  if (!g_answers.empty()) {
    answer = g_answers.front();
    g_answers.pop_front();
  } else if (g_choiceRunner != nullptr) {
    answer = g_choiceRunner(text, labels);
  }
  // With neither a queued answer nor a runner the answer is still 0 and ends here too, as does a
  // queued value outside 1 to 3.
  if (answer < 1 || answer > 3) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return answer;
}

void SetChoiceDialogRunner(ChoiceDialogRunner runner) {
  g_choiceRunner = runner;
}

void ShowMessageAnswer(int answer) {
  g_answers.push_back(answer);
}

void ResetShownMessages() {
  g_answers.clear();
  g_shown.clear();
  g_beepCounts.clear();
}

int GetShownMessageCount() {
  return static_cast<int>(g_shown.size());
}

UINT GetShownMessageId(int index) {
  return index >= 0 && index < GetShownMessageCount() ? g_shown[static_cast<size_t>(index)].id : 0;
}

std::vector<UINT> GetShownMessageIds() {
  std::vector<UINT> ids;
  ids.reserve(g_shown.size());
  for (const auto& m : g_shown) ids.push_back(m.id);
  return ids;
}

// The pointer refers to the stored string and may dangle once another message is recorded or the
// list is reset.
LPCSTR GetShownMessageText(int index) {
  return index >= 0 && index < GetShownMessageCount() ? g_shown[static_cast<size_t>(index)].text.c_str() : "";
}
