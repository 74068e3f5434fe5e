// A display format editor for tests: it records what it was started with and answers as told.
#pragma once

#include "resource/styles/fieldformat.h"
#include "wintypes.h"

namespace formateditortest {

struct EditorCall {
  int calls = 0;
  WORD number = 0;
  WORD mask = 0;
  WORD chosen = 0;
  WORD maskAfter = 0;  // 0: the mask left as it came
  BOOL answer = TRUE;
};
inline EditorCall g_editor;

inline BOOL RecordingFormatEditor(WORD* format, WORD number, WORD* mask) {
  ++g_editor.calls;
  g_editor.number = number;
  g_editor.mask = *mask;
  if (g_editor.maskAfter) *mask = g_editor.maskAfter;
  if (g_editor.answer) *format = g_editor.chosen;
  return g_editor.answer;
}

}  // namespace formateditortest
