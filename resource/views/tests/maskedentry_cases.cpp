// Deleting in the field editor of a masked entry, on a state block and an edit control the test
// makes: Backspace and forward delete, the selection's removal, the decimal separator put back, the
// caret's place afterwards, runs closing up, the caret kept off literals, and the blank test of a
// part of the mask. Positions past the state's arrays stand for the end (the sanitizers watch).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel.h"
#include "resource/views/maskedentry.h"
#include "user.h"

namespace {

// A state laid out from a display text: a digit or letter is a typed position, "_" an input
// position not yet filled, anything else a literal. Runs are marked by the caller.
void LayOut(FieldEditorState* s, const std::string& display, const std::string& text, BYTE flags) {
  std::memset(s, 0, sizeof *s);
  s->formatFlags = flags;
  std::strncpy(s->text, text.c_str(), kMaskTextSize - 1);
  s->textLength = static_cast<WORD>(text.size());
  for (size_t p = 0; p < display.size(); ++p) {
    const char c = display[p];
    BYTE f = kPosSkip;
    if (std::isalnum(static_cast<unsigned char>(c))) f = kPosTyped;
    if (c == '_') f = 0;
    s->positionFlags[p] = f;
  }
  s->lastInput = static_cast<WORD>(display.size() - 1);
  s->inputCount = static_cast<WORD>(text.size());
}

// A number layout "12.5": a sign, integer digits, the separator at the anchor, decimals.
void LayOutNumber(FieldEditorState* s, const std::string& display, BYTE flags) {
  LayOut(s, display, display, flags ? flags : kMaskNumeric | kMaskPositiveDecimals);
  for (size_t p = 0; p < display.size(); ++p) {
    if (display[p] == '.') {
      s->anchor = static_cast<WORD>(p);
      s->positionFlags[p] = kPosSeparator;
    } else if (display[p] == '-') {
      s->positionFlags[p] = kPosSkip;
      s->sign = kMaskNegative;
    } else {
      s->positionFlags[p] =
          s->anchor && p > s->anchor ? kPosTyped | kPosDecimalPlace : kPosTyped | kPosNotBehind;
    }
  }
}

class MaskedEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = GlobalAlloc(GHND, sizeof(FieldEditorState));
    ASSERT_NE(block_, nullptr);
    editor_ = CreateWindow("EDIT", "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(editor_, nullptr);
    SetProp(editor_, kFieldEditorStateProp, block_);
  }
  void TearDown() override {
    RemoveProp(editor_, kFieldEditorStateProp);
    DestroyWindow(editor_);
    GlobalFree(block_);
  }
  FieldEditorState* State() { return static_cast<FieldEditorState*>(GlobalLock(block_)); }
  void Done() { GlobalUnlock(block_); }

  // Shows the display text with a selection and runs one deletion.
  void Delete(const std::string& display, WORD start, WORD end, WPARAM character) {
    SetWindowText(editor_, display.c_str());
    SendMessage(editor_, EM_SETSEL, start, end);
    EXPECT_EQ(DeleteMaskedText(editor_, WM_CHAR, character, 0, 0), 1);
  }

  HGLOBAL block_ = nullptr;
  HWND editor_ = nullptr;
};

TEST_F(MaskedEntry, WithoutAStateNothingRuns) {
  RemoveProp(editor_, kFieldEditorStateProp);
  EXPECT_EQ(DeleteMaskedText(editor_, WM_CHAR, 8, 0, 0), 0);
}

TEST_F(MaskedEntry, DeletionsByCase) {
  struct Case {
    const char* name;
    bool number;
    const char* display;
    const char* text;
    BYTE flags;
    WORD runFrom;  // 0: no run; else the run's positions from runFrom + 1 on continue it
    WORD runTo;
    WORD anchor;
    WORD start;
    WORD end;
    WPARAM character;
    const char* textAfter;
    WORD caretAfter;
  };
  const Case cases[] = {
      // Nothing before the caret: nothing selected, nothing deleted.
      {"backspace at 0", false, "12/__/____", "12______", kMaskPadded, 0, 0, 0, 0, 0, 8, "12______", 0},
      // The separator is deleted, then put back at the end; the caret stays at the deleted place.
      {"separator put back", true, "12.5", "", 0, 0, 0, 0, 2, 3, '.', "125.", 2},
      // A negative value's layout shows decimals only when its own flag says so.
      {"negative without decimals", true, "-12.5", "", kMaskNumeric | kMaskPositiveDecimals, 0, 0, 0, 3, 4,
       '.', "-125", 3},
      {"negative with decimals", true, "-12.5", "", kMaskNumeric | kMaskNegativeDecimals, 0, 0, 0, 3, 4, '.',
       "-125.", 3},
      // Everything typed deleted: the caret goes to the anchor.
      {"all typed deleted", true, "12.5", "", 0, 0, 0, 0, 0, 4, '.', ".", 2},
      // Forward delete of A in a run A, B, C: B, C and "_".
      {"run closes up", false, "ABC", "ABC", 0, 1, 3, 0, 0, 0, 12, "BC_", 0},
      // Backspace behind B: the character before the caret, closing up.
      {"backspace in a run", false, "ABC", "ABC", 0, 1, 3, 0, 2, 2, 8, "AC_", 1},
      // Outside a run the rest of the selection is cut out and the padded kind pads.
      {"cut and padded", false, "12/__/____", "12______", kMaskPadded, 0, 0, 5, 0, 2, '.', "________", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEditorState* s = State();
    if (c.number) {
      LayOutNumber(s, c.display, c.flags);
    } else {
      LayOut(s, c.display, c.text, c.flags);
      s->anchor = c.anchor;
    }
    if (c.runFrom)
      for (WORD p = c.runFrom; p < c.runTo; ++p) s->positionFlags[p] |= kPosRun;
    s->editor = editor_;
    Done();
    Delete(c.display, c.start, c.end, c.character);
    s = State();
    EXPECT_STREQ(s->text, c.textAfter);
    EXPECT_EQ(s->textLength, std::strlen(c.textAfter));
    EXPECT_EQ(s->caret, c.caretAfter);
    Done();
  }
}

int g_layouts = 0;

// The mask "(__) ___" laid out again: its input positions show the typed characters in turn.
void PhoneLayout(FieldEditorState* s) {
  ++g_layouts;
  const char* mask = "(__) ___";
  size_t typed = 0;
  for (size_t p = 0; mask[p]; ++p) {
    if (mask[p] != '_') {
      s->positionFlags[p] = kPosSkip;
      continue;
    }
    s->positionFlags[p] = typed < std::strlen(s->text) ? kPosTyped : 0;
    ++typed;
  }
}

TEST_F(MaskedEntry, CutClearAndTypingOverASelectionDeleteAlike) {
  FieldEditorServices services;
  services.maskLayout = PhoneLayout;
  SetFieldEditorServices(&services);
  g_layouts = 0;
  std::string texts[3];
  WORD carets[3] = {};
  const WPARAM characters[] = {'.', '.', '7'};
  for (int i = 0; i < 3; ++i) {
    FieldEditorState* s = State();
    LayOut(s, "(12) 345", "12345", 0);
    s->editor = editor_;
    Done();
    Delete("(12) 345", 2, 6, characters[i]);
    s = State();
    texts[i] = s->text;
    carets[i] = s->caret;
    Done();
  }
  EXPECT_EQ(texts[0], "145");
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_EQ(texts[2], texts[0]);
  EXPECT_EQ(carets[1], carets[0]);
  EXPECT_EQ(carets[2], carets[0]);
  // Laid out again, the caret goes behind the first typed character, where the selection began.
  EXPECT_EQ(g_layouts, 3);
  EXPECT_EQ(carets[0], 2);
  SetFieldEditorServices(nullptr);
}

TEST_F(MaskedEntry, TheCaretKeepsOffLiterals) {
  struct Case {
    const char* display;
    WORD first;
    WORD p;
    SHORT direction;
    WORD expected;
  };
  const Case cases[] = {
      // Left into the literals the entry begins with: just after them.
      {"((__", 0, 1, -1, 2},
      {"((__", 0, 0, -1, 2},
      // Left across a literal run inside the mask stops on its first place.
      {"__//__", 0, 3, -1, 2},
      // Right past the last input comes back behind the input.
      {"__))", 0, 4, 1, 2},
  };
  FieldEditorState* s = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    LayOut(s, c.display, "", 0);
    s->firstCaret = c.first;
    EXPECT_EQ(AdjustCaretOverLiterals(s, c.p, c.direction), c.expected);
  }
  s->formatFlags = kMaskNone;
  EXPECT_EQ(AdjustCaretOverLiterals(s, 3, -1), 3);
  Done();
}

TEST_F(MaskedEntry, BlankTestOfAPart) {
  struct Case {
    const char* name;
    const char* display;
    const char* text;
    WORD a;
    WORD b;
    WORD expected;
  };
  const Case cases[] = {
      {"empty part", "12/__/____", "12______", 3, 3, 1},
      {"empty day", "12/__/____", "12______", 3, 5, 1},
      {"day after one digit", "12/2_/____", "122_____", 3, 5, 0},
      {"empty year of a filled date", "12/25/____", "1225____", 6, 10, 1},
      {"filled month", "12/25/____", "1225____", 0, 2, 0},
  };
  FieldEditorState* s = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOut(s, c.display, c.text, kMaskPadded);
    EXPECT_EQ(IsMaskSpanBlank(s, c.a, c.b), c.expected);
  }
  Done();
}

TEST_F(MaskedEntry, PositionsPastTheArraysStandForTheEnd) {
  // A state alone in its block, every place typed and in one run, the text full.
  auto* s = static_cast<FieldEditorState*>(std::malloc(sizeof(FieldEditorState)));
  std::memset(s, 0, sizeof *s);
  std::memset(s->text, kMaskBlank, kMaskTextSize - 1);
  std::memset(s->positionFlags, kPosTyped | kPosRun | kPosSkip, kMaskTextSize);
  s->lastInput = 60000;
  s->firstCaret = 60000;
  EXPECT_EQ(MapInputToMaskPos(s, 60000), kMaskTextSize);
  EXPECT_EQ(IsMaskSpanBlank(s, 10, 200), 1);
  EXPECT_EQ(IsMaskSpanBlank(s, 200, 60000), 0);  // the text's end is met
  EXPECT_LE(AdjustCaretOverLiterals(s, 60000, 1), kMaskTextSize);
  EXPECT_LE(AdjustCaretOverLiterals(s, 60000, -1), kMaskTextSize);
  EXPECT_LE(GetMaskCharPos(s, 60000), kMaskTextSize);
  BlankMaskChar(s, 250, 254);
  BlankMaskChar(s, 60000, 60000);
  EXPECT_EQ(s->text[kMaskTextSize - 1], '\0');
  s->selectionStart = 250;
  s->selectionEnd = 60000;
  s->caret = 60000;
  ClearMaskSelection(s);
  EXPECT_EQ(s->text[kMaskTextSize - 1], '\0');
  std::free(s);
}

}  // namespace
