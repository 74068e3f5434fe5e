// The Define Style dialog's pages made inside the dialog over a style: what the Font and Label tabs
// show and give back (size, effects, label placement, relief, alignment, the font style through the
// Font dialog's LOGFONT), each tab leaving the other's font and colour alone, the Picture page's
// choices, and the swatches and picker with and without a properties panel.
#include "resource/styles/stylepages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "datamgr/styles/stylevalues.h"
#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "resource/styles/proppanelslots.h"
#include "user.h"

namespace {

// A properties panel that keeps slot values and maps colour n to index n and back.
std::map<std::pair<int, BOOL>, LONG> g_slotValues;
// The next number to hand out and also the count of slots opened so far, which the closing test
// compares with the releases.
int g_nextSlot = 0;
// Serves as both openWindow and openChoice, so swatches and pickers draw from one run of numbers.
// The first slot is 0, a valid slot; only -1 stands for none.
int OpenSlot(HWND, WORD, POINT, SIZE) {
  return g_nextSlot++;
}
// A slot never set answers 0, the same as one set to 0. A test that must tell the two apart looks
// into g_slotValues itself.
LONG SlotValue(int slot, BOOL extra) {
  const auto it = g_slotValues.find({slot, extra});
  return it == g_slotValues.end() ? 0 : it->second;
}
// The key holds the extra flag as well as the slot, so one slot number keeps a plain value and an
// extra value side by side.
LONG SetSlotValue(int slot, BOOL extra, LONG value) {
  g_slotValues[{slot, extra}] = value;
  return value;
}
// Index and colour are the same number here, so a style colour of 0x11 can be looked for as 0x11
// in the slot.
LONG MapIndex(COLORREF colour) {
  return static_cast<LONG>(colour);
}
COLORREF MapColour(LONG index) {
  return static_cast<COLORREF>(index);
}
// Counts the releases by slot and extra flag, so that a slot freed twice or freed as the wrong
// kind shows up.
std::map<std::pair<int, BOOL>, int> g_released;
LRESULT ReleaseSlot(int slot, BOOL extra) {
  ++g_released[{slot, extra}];
  return 1;
}

// Holds the style and the dialog over it. Tests set up style_ first and then call Open, because
// the pages take their controls' contents from the style.
class StylePages : public liststest::ListsTest {
 protected:
  // The data font and the label font, and colours 3 and 4, get different values, so that a page
  // writing to the other tab's half of the style is noticed.
  void SetUp() override {
    ListsTest::SetUp();
    style_.dataFont.size = RFont::kSizeNotSet;
    AssignStringText(style_.dataFont.face, "Arial");
    AssignStringText(style_.labelFont.face, "Courier New");
    style_.labelFont.size = 9;
    style_.styles[0].colours[3] = 0x11;
    style_.styles[0].colours[4] = 0x22;
  }
  // The dialog goes first, while the panel's functions are still installed, so that its slots are
  // released through them. A test may have closed the dialog itself, hence the check for null. The
  // counters are cleared last so that the next test numbers its slots from 0 again.
  void TearDown() override {
    if (dialog_) {
      dialog_->DestroyWindow();
      dialog_.reset();
    }
    SetPropPanelSlots(nullptr);
    g_slotValues.clear();
    g_released.clear();
    g_nextSlot = 0;
    ListsTest::TearDown();
  }
  // Called ahead of Open, because the pages ask for their slots while the dialog is being made.
  // Tests without this call see pages that have no swatch and no picker.
  void WithPanel() {
    PropPanelSlots slots;
    slots.openWindow = OpenSlot;
    slots.openChoice = OpenSlot;
    slots.slotValue = SlotValue;
    slots.setSlotValue = SetSlotValue;
    slots.colorMapIndex = MapIndex;
    slots.colorMapColor = MapColour;
    slots.releaseSlot = ReleaseSlot;
    SetPropPanelSlots(&slots);
  }
  // The dialog over the style, on the tab given; the page of that tab.
  RStylePage* Open(int tab) {
    // The dialog works on style_ itself, not on a copy made here, so tests read the outcome of a
    // save straight from style_.
    dialog_ = std::make_unique<RDefineStyleDialog>(&parent, 0, &style_);
    EXPECT_TRUE(dialog_->Create(IDD_DEFINE_STYLE, &parent));
    EXPECT_TRUE(dialog_->SwitchToPage(tab));
    // Handles the messages posted while the page was made, so that tests find the controls in
    // their final state.
    UserPumpUntilIdle();
    return dialog_->m_pages[tab];
  }
  static HWND Item(RStylePage* page, int id) { return GetDlgItem(page->Window(), id); }
  static void SetText(RStylePage* page, int id, const char* text) {
    SetDlgItemText(page->Window(), id, text);
  }
  static std::string Text(RStylePage* page, int id) {
    char text[64] = "";
    GetDlgItemText(page->Window(), id, text, sizeof text);
    return text;
  }
  // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so a choice made this way reaches the style
  // only because saving reads the box.
  static void Choose(RStylePage* page, int id, int entry) {
    SendMessage(Item(page, id), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  }
  // Finds the entry by the string id kept as its item data, so the tests do not depend on the
  // order of the list. An id that no entry carries leaves the selection as it was.
  static void ChoosePlacement(RStylePage* page, LONG stringId) {
    HWND box = Item(page, IDC_STYLE_POSITION);
    for (LRESULT i = 0; i < SendMessage(box, CB_GETCOUNT, 0, 0); ++i)
      if (SendMessage(box, CB_GETITEMDATA, i, 0) == stringId) SendMessage(box, CB_SETCURSEL, i, 0);
  }

  // Declared before the dialog so that it is destroyed after it; the dialog holds a pointer to it.
  RStyleSheet style_;
  std::unique_ptr<RDefineStyleDialog> dialog_;
};

TEST_F(StylePages, TheTabsAreTheFivePages) {
  Open(0);
  // The tabs are a list box, which is why they are read with LB_ messages.
  HWND tabs = GetDlgItem(dialog_->m_hWnd, RDefineStyleDialog::kTabBox);
  std::vector<std::string> captions;
  for (LRESULT i = 0; i < SendMessage(tabs, LB_GETCOUNT, 0, 0); ++i) {
    char text[32] = "";
    SendMessage(tabs, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    captions.emplace_back(text);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Font", "Lines & Colors", "Label", "Picture", "Background"}));
  // Every tab is visited before its entry in m_pages is looked at below.
  for (int tab = 0; tab < kStylePageCount; ++tab) EXPECT_TRUE(dialog_->SwitchToPage(tab)) << tab;
  EXPECT_NE(dynamic_cast<RStylePicturePage*>(dialog_->m_pages[3]), nullptr);
  EXPECT_NE(dynamic_cast<RStyleBackgroundPage*>(dialog_->m_pages[4]), nullptr);
  RStylePage* label = dialog_->m_pages[2];
  EXPECT_EQ(SendMessage(Item(label, IDC_STYLE_RELIEF), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(Item(label, IDC_STYLE_POSITION), CB_GETCOUNT, 0, 0), 6);
}

TEST_F(StylePages, SizeTextsAndEffects) {
  // -1 is the mixed state and appears as a grey box; 1 is on and appears checked.
  style_.dataFont.strikeOut = ThreeState(-1);
  style_.dataFont.underline = ThreeState(1);
  RStylePage* page = Open(0);
  EXPECT_EQ(Text(page, IDC_FONTDLG_SIZE), "") << "a font without a size";
  EXPECT_EQ(Text(page, IDC_FONTDLG_FACE), "Arial");
  EXPECT_EQ(IsDlgButtonChecked(page->Window(), IDC_FONTDLG_STRIKEOUT), BST_INDETERMINATE);
  EXPECT_EQ(IsDlgButtonChecked(page->Window(), IDC_FONTDLG_UNDERLINE), BST_CHECKED);
  // The number at the start of the text counts and the rest is dropped, so "12 pt" gives 12. An
  // empty text and one without a number both give the size not set.
  struct Case {
    const char* text;
    LONG size;
  } cases[] = {{"", RFont::kSizeNotSet}, {"big", RFont::kSizeNotSet}, {"12 pt", 12}};
  for (const Case& c : cases) {
    SetText(page, IDC_FONTDLG_SIZE, c.text);
    page->SavePageToStyle(&style_);
    EXPECT_EQ(style_.dataFont.size, c.size) << c.text;
  }
  // Both effects move to a state they did not start in, underline from on to mixed and strike-out
  // from mixed to off, so a save that skipped either one would fail.
  CheckDlgButton(page->Window(), IDC_FONTDLG_UNDERLINE, BST_INDETERMINATE);
  CheckDlgButton(page->Window(), IDC_FONTDLG_STRIKEOUT, BST_UNCHECKED);
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.underline.Get(), ThreeState::kMixed);
  EXPECT_EQ(style_.dataFont.strikeOut.Get(), ThreeState::kOff);
}

// In the label's pair the first number runs across and the second down, with 1 as the middle: (1,
// 2) is below, (2, 1) right and (1, 0) above.
TEST_F(StylePages, LabelPlacements) {
  style_.label.state = ThreeState(1);
  style_.label.first = 1;
  style_.label.second = 2;
  RStylePage* page = Open(2);
  EXPECT_EQ(GetSelectedItemData(Item(page, IDC_STYLE_POSITION)), IDS_LABEL_BELOW);
  // The order matters, as the style carries over from case to case. The first two entries change
  // only the state, so they still find the loaded (1, 2); the later two then replace it.
  struct Case {
    LONG entry;
    int shown;
    WORD horizontal, vertical;
  } cases[] = {
      {IDS_LABEL_DONT_CHANGE, ThreeState::kMixed, 1, 2},
      {IDS_LABEL_NONE, ThreeState::kOff, 1, 2},
      {IDS_LABEL_RIGHT, ThreeState::kOn, 2, 1},
      {IDS_LABEL_ABOVE, ThreeState::kOn, 1, 0},
  };
  for (const Case& c : cases) {
    ChoosePlacement(page, c.entry);
    page->SavePageToStyle(&style_);
    EXPECT_EQ(style_.label.state.Get(), c.shown) << c.entry;
    EXPECT_EQ(style_.label.first, c.horizontal) << c.entry;
    EXPECT_EQ(style_.label.second, c.vertical) << c.entry;
  }
}

// The entry's position in the relief box is not the code: entry 2 stands for code 1, entry 1 for
// code 2, and entry 3 for no relief given.
TEST_F(StylePages, ReliefAndAlignmentWithoutAPanel) {
  style_.dataFont.relief.flags = kStyleValueGiven;
  style_.dataFont.relief.code = 1;
  style_.dataFont.justify.flags = kStyleValueGiven;
  style_.dataFont.justify.code = 3;
  RStylePage* page = Open(0);
  EXPECT_EQ(SendMessage(Item(page, IDC_STYLE_RELIEF), CB_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(IsWindowVisible(Item(page, IDC_STYLE_TEXT_COLOUR))) << "the swatch's placeholder";
  EXPECT_FALSE(IsWindowVisible(Item(page, IDC_STYLE_ALIGN_GROUP)));
  // -1 means that no slot was opened, which saving has to check before it asks for a value.
  EXPECT_EQ(page->m_slots[RStylePage::kAlignmentSlot], -1);
  // Nothing was touched on the page, so this save has to give back the relief it loaded.
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.relief.code, 1);
  // What the page cannot show without a panel stays as the style has it.
  EXPECT_EQ(style_.dataFont.justify.code, 3);
  EXPECT_EQ(style_.dataFont.justify.flags, kStyleValueGiven);
  EXPECT_EQ(style_.styles[0].colours[3], 0x11u) << "no swatch, no colour taken";
  // Without a swatch the save must not mark a colour as set either.
  EXPECT_EQ(style_.styles[0].setFlags, 0);
  // Naming no relief takes away the given flag along with the code; a code of 0 alone would still
  // count as a value given.
  Choose(page, IDC_STYLE_RELIEF, 3);
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.relief.code, 0);
  EXPECT_EQ(style_.dataFont.relief.flags & kStyleValueGiven, 0) << "the entry that names no relief";
  Choose(page, IDC_STYLE_RELIEF, 1);
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.relief.code, 2);
}

// With a picker the page does own the alignment, so a code it cannot show is replaced on saving.
// Without a panel the same code 3 is kept.
TEST_F(StylePages, ThePickerAndSwatchesOfAPanel) {
  WithPanel();
  style_.dataFont.justify.flags = kStyleValueGiven;
  style_.dataFont.justify.code = 3;
  RStylePage* page = Open(0);
  const SHORT picker = page->m_slots[RStylePage::kAlignmentSlot];
  ASSERT_NE(picker, -1);
  // The picker's choice lives in the extra value of its slot, and -1 there means nothing is
  // picked.
  EXPECT_EQ(GetPropPanelExtraSlotValue(picker), -1) << "code 3 is none of the picker's";
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.justify.code, 0) << "unless picked";
  // Stands for the user picking an alignment, which the next save turns into code 2.
  SetPropPanelExtraSlotValue(picker, 2);
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.justify.code, 2);
  const SHORT swatch = page->m_slots[RStylePage::kTextColourSlot];
  ASSERT_NE(swatch, -1);
  // The text colour is entry 3 of the style's colours. It passes through colorMapIndex on loading
  // and through colorMapColor on saving.
  EXPECT_EQ(GetPropPanelSlotValue(swatch), 0x11);
  SetPropPanelSlotValue(swatch, 0x33);
  page->SavePageToStyle(&style_);
  EXPECT_EQ(style_.styles[0].colours[3], 0x33u);
}

TEST_F(StylePages, ClosingTheDialogFreesEverySlotItsPagesTook) {
  WithPanel();
  RStylePage* page = Open(0);
  const SHORT picker = page->m_slots[RStylePage::kAlignmentSlot];
  const SHORT swatch = page->m_slots[RStylePage::kTextColourSlot];
  ASSERT_NE(picker, -1);
  ASSERT_NE(swatch, -1);
  // Closed here and not left to TearDown, which clears the release counts before anything could
  // look at them.
  dialog_->DestroyWindow();
  dialog_.reset();
  // The inner parentheses keep the comma in the braces from splitting the macro's arguments. A
  // slot never released is added to the map with 0, so a leak fails the comparison.
  EXPECT_EQ((g_released[{picker, TRUE}]), 1) << "the picker is an extra slot";
  EXPECT_EQ((g_released[{swatch, FALSE}]), 1);
  int released = 0;
  // The sum covers slots not named above. By itself it would balance if one slot were freed twice
  // and another never, hence the two single checks before it.
  for (const auto& [slot, times] : g_released) released += times;
  EXPECT_EQ(released, g_nextSlot) << "each slot opened is freed once";
}

// A panel whose colour map cannot be had answers a failure, not index 0 or colour 0: the swatch is
// left as it is and the style keeps its colour rather than turning black.
TEST_F(StylePages, WithoutAColourMapTheStyleKeepsItsColourRatherThanBlack) {
  // The two colour map functions are left out, while slots can still be opened, read and set.
  PropPanelSlots slots;
  slots.openWindow = OpenSlot;
  slots.openChoice = OpenSlot;
  slots.slotValue = SlotValue;
  slots.setSlotValue = SetSlotValue;
  SetPropPanelSlots(&slots);
  RStylePage* page = Open(0);
  const SHORT swatch = page->m_slots[RStylePage::kTextColourSlot];
  ASSERT_NE(swatch, -1);
  // Asks the map itself, since SlotValue answers 0 for a slot never set and would hide the
  // difference.
  EXPECT_EQ(g_slotValues.count({swatch, FALSE}), 0u) << "nothing was set from the failure";
  page->SavePageToStyle(&style_);
  // The swatch's unset slot reads as 0, so a save that took that reading at face value would store
  // 0 here.
  EXPECT_EQ(style_.styles[0].colours[3], 0x11u);
}

TEST_F(StylePages, EachTabKeepsToItsOwnFontAndColour) {
  WithPanel();
  RStylePage* font = Open(0);
  // Makes the Label page while the Font page stays in place, so that both hold unsaved entries at
  // once.
  ASSERT_TRUE(dialog_->SwitchToPage(2));
  RStylePage* label = dialog_->m_pages[2];
  SetText(font, IDC_FONTDLG_SIZE, "14");
  SetText(label, IDC_FONTDLG_SIZE, "7");
  SetPropPanelSlotValue(font->m_slots[RStylePage::kTextColourSlot], 0x44);
  SetPropPanelSlotValue(label->m_slots[RStylePage::kLabelColourSlot], 0x55);
  // Only the Font page is saved, so the label's 7 and 0x55 must not have reached the style yet.
  font->SavePageToStyle(&style_);
  EXPECT_EQ(style_.dataFont.size, 14);
  EXPECT_EQ(style_.labelFont.size, 9);
  EXPECT_EQ(style_.styles[0].colours[3], 0x44u);
  EXPECT_EQ(style_.styles[0].colours[4], 0x22u);
  // Now the other way round: the Label page's save must leave the 14 and 0x44 just stored.
  label->SavePageToStyle(&style_);
  EXPECT_EQ(style_.labelFont.size, 7);
  EXPECT_EQ(style_.dataFont.size, 14);
  EXPECT_EQ(style_.styles[0].colours[4], 0x55u);
  EXPECT_EQ(style_.styles[0].colours[3], 0x44u);
  EXPECT_STREQ(GetStringText(style_.labelFont.face), "Courier New");
}

TEST_F(StylePages, TheFontStyleGoesThroughTheFontDialog) {
  style_.dataFont.style.flags = kStyleValueGiven | RFontStyle::kItalic;
  style_.dataFont.style.weight = 700;
  // The cast gives access to m_dialog, the Font dialog's state that holds weight and slant between
  // loading and saving.
  auto* page = dynamic_cast<RStyleFontPage*>(Open(0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetDialogFontWeight(page->m_dialog), 700);
  EXPECT_EQ(GetDialogFontItalic(page->m_dialog), 1);
  char chosen[32] = "";
  HWND styles = Item(page, IDC_FONTDLG_STYLE);
  SendMessage(styles, CB_GETLBTEXT, SendMessage(styles, CB_GETCURSEL, 0, 0),
              reinterpret_cast<LPARAM>(chosen));
  EXPECT_STREQ(chosen, "Bold Italic") << "the Font dialog took the face in after the load";
  // CB_SELECTSTRING selects without notifying the parent, so the CBN_SELCHANGE is sent by hand
  // below; the Font dialog needs it to take up the new style. -1 searches from the top of the
  // list.
  SendMessage(styles, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Regular"));
  SendMessage(page->Window(), WM_COMMAND, MAKEWPARAM(IDC_FONTDLG_STYLE, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(styles));
  page->SavePageToStyle(&style_);
  EXPECT_EQ(GetFontStyleWeight(style_.dataFont.style), 400);
  EXPECT_EQ(style_.dataFont.style.flags & RFontStyle::kItalic, 0);

  // A style not set leaves the box open, and an open box saves it not set.
  style_.dataFont.style.flags = 0;
  // Loads into a page that already shows "Regular", so the old selection has to be cleared, not
  // just left unset.
  page->LoadStyleIntoPage(&style_);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(styles, CB_GETCURSEL, 0, 0), CB_ERR);
  page->SavePageToStyle(&style_);
  // -1 is the answer for a style that carries no weight.
  EXPECT_EQ(GetFontStyleWeight(style_.dataFont.style), -1);
}

// Crop and shrink are two buttons over one three-state value: crop checked gives off, shrink
// checked gives on, and neither gives mixed.
TEST_F(StylePages, PictureChoices) {
  RStylePage* page = Open(3);
  struct Case {
    UINT crop, shrink, stretch, drawing;
    int shrinkState, stretchState, drawingState;
  } cases[] = {
      {BST_CHECKED, BST_UNCHECKED, BST_INDETERMINATE, BST_CHECKED, ThreeState::kOff, ThreeState::kMixed,
       ThreeState::kOn},
      {BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED, ThreeState::kOn, ThreeState::kOn,
       ThreeState::kOff},
      {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_INDETERMINATE, ThreeState::kMixed, ThreeState::kOff,
       ThreeState::kMixed},
  };
  // CheckDlgButton sets one button and leaves its partner alone, so each case states crop and
  // shrink both.
  for (const Case& c : cases) {
    CheckDlgButton(page->Window(), IDC_STYLE_CROP, c.crop);
    CheckDlgButton(page->Window(), IDC_STYLE_SHRINK, c.shrink);
    CheckDlgButton(page->Window(), IDC_STYLE_STRETCH, c.stretch);
    CheckDlgButton(page->Window(), IDC_STYLE_ALLOW_DRAWING, c.drawing);
    page->SavePageToStyle(&style_);
    EXPECT_EQ(style_.flags[1].Get(), c.shrinkState);
    EXPECT_EQ(style_.flags[2].Get(), c.stretchState);
    EXPECT_EQ(style_.flags[3].Get(), c.drawingState);
  }
}

TEST_F(StylePages, OkGivesEveryMadePageBackToTheStyle) {
  Open(0);
  RStylePage* font = dialog_->m_pages[0];
  SetText(font, IDC_FONTDLG_SIZE, "20");
  // No page is saved by the test here; the 20 can reach the style only through the dialog's own
  // handling of OK.
  SendMessage(dialog_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(style_.dataFont.size, 20);
}

}  // namespace
