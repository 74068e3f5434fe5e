/*
 * Holds the installed spell checker in one global pointer, null until set, beside two dialog
 * runners that answer 0.
 */
#include "resource/small/speller.h"

namespace {
SpellChecker g_checker = nullptr;
}  // namespace

int RunLanguageOptionsDialog(SpellCheckRequest*) {
  return 0;
}

int RunEditDictionaryDialog(SpellCheckRequest*) {
  return 0;
}

void SetSpellChecker(SpellChecker checker) {
  g_checker = checker;
}

SpellChecker GetSpellChecker() {
  return g_checker;
}
