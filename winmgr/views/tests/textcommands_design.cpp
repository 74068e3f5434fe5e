// The text commands on real text objects of a form in design over MEMBERS (python3-dbf), sent to the
// view's pane as the menus send them: the style toggles one by one and on a mixed selection, Normal,
// the four alignments, Undo after a command, Bold on the characters of a text being typed, and one
// and a half lines or a view that takes no style items changing nothing; a right press in the text
// being typed shows the Text menu and keeps the characters selected for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datamgr/styles/stylevalues.h"
#include "platform/components/textctl/velqsttx.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "user/testing.h"
#include "winmgr/menus/contextmenus.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/tests/proppanel_testing.h"

namespace {

using namespace formtest;

constexpr WORD kWeight = kStyleWordWeightBits;
constexpr WORD kBoldWeight = 7 << kStyleWordWeightShift;

class TextCommands : public proppaneltest::FormInDesign {
 protected:
  WORD Text(LONG top, LPCSTR text) {
    const TextObjectCreation creation{LongRect{kInch, top, 4 * kInch, top + kInch / 3}, text};
    return Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
  }
  // One text made and selected alone: its index (0 when it could not be made).
  WORD SelectedText() {
    const WORD text = Text(kInch, "Members");
    if (text) SelectOnly({text});
    return text;
  }
  void SelectOnly(const std::vector<WORD>& indexes) { proppaneltest::SelectOnly(child_, indexes); }
  // A text made and edited in place, nothing selected: its edit window (null when it failed).
  HWND TypedText() {
    const WORD text = Text(kInch, "Members");
    if (!text) return nullptr;
    SelectOnly({});
    SetCurrentView(child_);
    return BeginObjectEdit(text) ? GetCurrentViewState()->editWindow : nullptr;
  }
  void Command(UINT id) {
    SendMessage(Pane(), WM_COMMAND, id, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  WORD Flags(WORD index) { return Object(index)->attributes.font.flags; }
  static LONG Asked(WORD property) {
    PropQuery q{property, 0, 0, nullptr, 0};
    HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
    return q.status == kQueryAnswered ? q.number : -100;
  }
};

TEST_F(TextCommands, EachStyleCommandTurnsItsItemOnAndThenOffAgain) {
  const WORD text = SelectedText();
  ASSERT_NE(text, 0);
  ASSERT_EQ(Flags(text) & kWeight, 4 << kStyleWordWeightShift);
  struct Case {
    UINT command;
    WORD mask;
    WORD on;
  };
  const Case cases[] = {{IDM_TEXT_BOLD, kWeight, kBoldWeight},
                        {IDM_TEXT_ITALIC, kStyleWordItalic, kStyleWordItalic},
                        {IDM_TEXT_UNDERLINE, kStyleWordUnderline, kStyleWordUnderline},
                        {IDM_TEXT_STRIKETHROUGH, kStyleWordStrikeOut, kStyleWordStrikeOut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WORD others = Flags(text) & static_cast<WORD>(~c.mask);
    Command(c.command);
    EXPECT_EQ(Flags(text) & c.mask, c.on);
    EXPECT_EQ(Flags(text) & static_cast<WORD>(~c.mask), others) << "the other items kept";
    Command(c.command);
    EXPECT_NE(Flags(text) & c.mask, c.on);
    EXPECT_EQ(Flags(text) & static_cast<WORD>(~c.mask), others);
  }
}

TEST_F(TextCommands, NormalClearsEveryStyleItemAndAMixedBoldTurnsOffEverywhere) {
  const WORD a = Text(kInch, "Members");
  const WORD b = Text(2 * kInch, "Trips");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  SelectOnly({a});
  for (UINT id : {IDM_TEXT_BOLD, IDM_TEXT_ITALIC, IDM_TEXT_UNDERLINE, IDM_TEXT_STRIKETHROUGH}) Command(id);
  const WORD all = kStyleWordItalic | kStyleWordUnderline | kStyleWordStrikeOut;
  ASSERT_EQ(Flags(a) & all, all);
  ASSERT_EQ(Flags(a) & kWeight, kBoldWeight);
  // Bold on one of two: the mixed answer counts as on, so Bold takes it off both.
  SelectOnly({a, b});
  Command(IDM_TEXT_BOLD);
  EXPECT_NE(Flags(a) & kWeight, kBoldWeight);
  EXPECT_NE(Flags(b) & kWeight, kBoldWeight);
  Command(IDM_TEXT_BOLD);
  EXPECT_EQ(Flags(a) & kWeight, kBoldWeight);
  EXPECT_EQ(Flags(b) & kWeight, kBoldWeight);
  Command(IDM_TEXT_NORMAL);
  for (WORD index : {a, b}) {
    EXPECT_EQ(Flags(index) & all, 0);
    EXPECT_NE(Flags(index) & kWeight, kBoldWeight);
  }
}

TEST_F(TextCommands, TheAlignmentCommandsSetLeftCentreRightAndJustified) {
  const WORD text = SelectedText();
  ASSERT_NE(text, 0);
  for (UINT id : {IDM_ALIGN_CENTER, IDM_ALIGN_RIGHT, IDM_ALIGN_JUSTIFY, IDM_ALIGN_LEFT}) {
    SCOPED_TRACE(id);
    Command(id);
    EXPECT_EQ(Asked(kPropTextAlignment), static_cast<LONG>(id - IDM_ALIGN_LEFT));
  }
}

TEST_F(TextCommands, UndoAfterBoldBringsThePlainTextBack) {
  const WORD text = SelectedText();
  ASSERT_NE(text, 0);
  const WORD before = Flags(text);
  Command(IDM_TEXT_BOLD);
  ASSERT_EQ(Flags(text) & kWeight, kBoldWeight);
  ASSERT_NE(GetCurrentViewState()->undoHandle, nullptr);
  ASSERT_EQ(UndoDesignChange(), 1);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ViewObjectTable* page = &View()->pages[View()->currentPage - 1];
  int texts = 0;
  for (WORD i = page->drawHead; i != 0; i = page->entries[i - 1].next) {
    if (SendObjectMessage(&page->entries[i - 1], kObjectGetKind, 0, 0) != kObjectKindText) continue;
    ++texts;
    EXPECT_EQ(page->entries[i - 1].attributes.font.flags, before);
  }
  EXPECT_EQ(texts, 1);
}

TEST_F(TextCommands, OneAndAHalfLinesAndACommandWithNothingSelectedChangeNoText) {
  const WORD text = SelectedText();
  ASSERT_NE(text, 0);
  const WORD before = Flags(text);
  Command(IDM_SPACING_ONE_AND_HALF);
  EXPECT_EQ(Flags(text), before);
  SelectOnly({});
  const FontSpec defaults = CurrentViewRecord()->defaults.font;
  // The form takes no style items, so neither the view nor the document changes.
  GetCurrentDocumentData()->modified = 0;
  Command(IDM_TEXT_BOLD);
  Command(IDM_TEXT_NORMAL);
  EXPECT_EQ(Flags(text), before);
  EXPECT_EQ(CurrentViewRecord()->defaults.font.size, defaults.size);
  EXPECT_EQ(GetCurrentDocumentData()->modified, 0);
}

TEST_F(TextCommands, BoldWhileATextIsTypedGoesToItsSelectedCharacters) {
  HWND edit = TypedText();
  ASSERT_NE(edit, nullptr);
  // The text control's own selection message: it answers no edit-control messages.
  SendMessage(edit, kTcmSelect, 0, -1);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_EQ(TrackedPropSelection().kind, kPropSelText);
  EXPECT_EQ(Asked(kPropBold), 0);
  Command(IDM_TEXT_BOLD);
  EXPECT_EQ(Asked(kPropBold), 1);
  EXPECT_NE(SendMessage(edit, kTcmGetStyle, 0, 0) & kTcStyleBold, 0) << "the selected characters are bold";
  EXPECT_EQ(GetCurrentViewState()->undoHandle, nullptr) << "the typed text keeps its own undo";
}

TEST_F(TextCommands, ARightPressInTheTypedTextShowsTheTextMenuAndKeepsItsSelection) {
  static std::string shown;
  static int times = 0;
  shown.clear();
  times = 0;
  SetTextEditContextMenu([] {
    ++times;
    std::unique_ptr<RMenuList> list(GetContextMenuList());
    shown = list ? list->Name : "";
  });
  HWND edit = TypedText();
  ASSERT_NE(edit, nullptr);
  SendMessage(edit, kTcmSelect, 1, 4);
  SendMessage(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  SendMessage(edit, WM_RBUTTONUP, 0, MAKELPARAM(2, 2));
  UserPumpUntilIdle();
  SetCurrentView(child_);
  SetTextEditContextMenu(nullptr);
  EXPECT_EQ(times, 1) << "the press shows the menu once, the release nothing";
  EXPECT_EQ(shown, "Te&xt");
  DWORD range[2] = {0, 0};
  SendMessage(edit, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(range[0], 1u);
  EXPECT_EQ(range[1], 4u);
  EXPECT_EQ(GetCurrentViewState()->editWindow, edit) << "the text is still being typed";
}

}  // namespace
