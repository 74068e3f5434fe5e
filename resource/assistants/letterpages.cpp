#include "resource/assistants/letterpages.h"

#include <cstring>

#include "kernel.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

// A step that begins after this position is not taken: the pages show at most the first 251
// characters of a stored text, a character or escape begun within them completed.
constexpr int kLastStepStart = 250;

}  // namespace

int DecodeLetterText(LPCSTR stored, LPSTR out, int size) {
  if (size <= 0) return 0;
  int written = 0;
  auto put = [&](const char* bytes, int count) {
    if (written + count >= size) return false;
    std::memcpy(out + written, bytes, static_cast<size_t>(count));
    written += count;
    return true;
  };
  LPCSTR p = stored ? stored : "";
  while (*p && p - stored <= kLastStepStart) {
    if (p[0] == '\\' && p[1] == 'r' && p[2] == '\\' && p[3] == 'n') {
      if (!put("\r\n", 2)) break;
      p += 4;
    } else if (p[0] == '\\' && p[1] == '\\') {
      if (!put("\\", 1)) break;
      p += 2;
    } else if (p[0] == '\\') {
      // A backslash that starts no escape (a hand-edited file): the text ends before it.
      break;
    } else {
      LPCSTR next = AnsiNext(p);
      if (!put(p, static_cast<int>(next - p))) break;
      p = next;
    }
  }
  out[written] = '\0';
  return written;
}

void RLetterTextPage::FillFromSettings(UINT useKey, UINT textKey, LPCSTR defaultText) {
  if (!CreatePageDialog()) return;
  const bool none = ReadIniInt(useKey, 1) == 0;
  ::CheckRadioButton(m_hWnd, IDC_LETTER_NONE, IDC_LETTER_USE, none ? IDC_LETTER_NONE : IDC_LETTER_USE);
  char stored[kLetterTextSize] = "";
  ReadIniString(textKey, defaultText, stored, sizeof stored);
  char text[kLetterTextSize] = "";
  DecodeLetterText(stored, text, sizeof text);
  ::SetDlgItemText(m_hWnd, IDC_LETTER_TEXT, text);
}

RClosingPage::RClosingPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
    : RLetterTextPage(parent, pageKind, templateId, templateName) {
  char closing[kLetterTextSize] = "";
  LoadStringChecked(IDS_DEFAULT_CLOSE, closing, sizeof closing);
  FillFromSettings(IDS_KEY_USE_CLOSE, IDS_KEY_LAST_CLOSE, closing);
}

RReturnAddressPage::RReturnAddressPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
    : RLetterTextPage(parent, pageKind, templateId, templateName) {
  FillFromSettings(IDS_KEY_USE_RETURN_ADDRESS, IDS_KEY_LAST_RETURN_ADDRESS, "");
}
