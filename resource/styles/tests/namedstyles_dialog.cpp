// The Named Styles and Define Style dialogs over a document's styles, driven by control id: which
// buttons a selection enables, New and Copy taken back when Define Style is cancelled, the names of
// copies, where Delete leaves the selection, Apply; Define Style's name and based-on boxes, the
// working copy kept across a change of name, and OK handing over only the styles that changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datamgr/styles/stylecompare.h"
#include "datamgr/styles/stylevalues.h"
#include "kernel.h"
#include "resource/catalogue/dialogcatalogue_pages.h"
#include "resource/catalogue/tests/driven_dialog.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "resource/styles/namedstylework.h"
#include "resource/styles/tests/namedstyles_testing.h"
#include "user.h"
#include "utils/message.h"

namespace {

using styletest::DocumentStyles;

// The notification goes to the dialog and not to the button, so the handler runs even when the
// button is disabled. The test of Delete on "Normal" depends on this.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// LB_SETCURSEL sends the parent no notification, so LBN_SELCHANGE is sent by hand; without it the
// buttons would not follow. A place of -1 clears the selection.
void Select(HWND dialog, int place) {
  SendDlgItemMessage(dialog, RNamedStylesDialog::kStyleList, LB_SETCURSEL, static_cast<WPARAM>(place), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(RNamedStylesDialog::kStyleList, LBN_SELCHANGE), 0);
}

bool Enabled(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Serves list boxes and combo boxes alike: a positive CB_GETCOUNT marks a combo box, since a list
// box does not know that message. Each text must fit in 64 bytes with its zero.
std::vector<std::string> Items(HWND box) {
  std::vector<std::string> items;
  const bool combo = SendMessage(box, CB_GETCOUNT, 0, 0) > 0;
  const LRESULT count = SendMessage(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[64] = "";
    SendMessage(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// Without a selection LB_GETCURSEL gives -1 and the result is an empty string.
std::string SelectedText(HWND list) {
  char text[64] = "";
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at >= 0) SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// The Named Styles dialog whose Define Style runs with a script of the test's, ended with OK or Cancel.
class ScriptedNamedStyles : public Driven<RNamedStylesDialog> {
 public:
  using Driven<RNamedStylesDialog>::Driven;
  // Runs inside Define Style before it is ended; it may be left empty.
  std::function<void(HWND)> defineScript;
  int endWith = IDOK;
  std::vector<int> edited;

 protected:
  // Replaces the way Named Styles opens Define Style with a nested driven dialog. The closing
  // button is posted, not sent, so the script has returned before the dialog handles it.
  BOOL RunDefineStyle(int index) override {
    edited.push_back(index);
    Driven<RDefineStyleDialog> define(
        [this](HWND d) {
          if (defineScript) defineScript(d);
          ::PostMessage(d, WM_COMMAND, MAKEWPARAM(endWith, BN_CLICKED), 0);
        },
        this, namedstylework::StyleIdOf(index));
    // Define Style ends with the index of the style or with -1, so index 0 is a success and the
    // test must be >= 0.
    return define.DoModal() >= 0 ? TRUE : FALSE;
  }
};

// The host's callbacks capture nothing, so they take their answers from these globals and record
// into them.
NamedStyleHost g_host;
BOOL g_selection = FALSE;
std::vector<LONG> g_applied;
std::vector<std::vector<int>> g_restyled;

// Installs a host that only records what the dialogs ask of it, with no objects selected until a
// test says so. Messages shown and records are reset for each test.
class NamedStyles : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ResetShownMessages();
    g_selection = FALSE;
    g_applied.clear();
    g_restyled.clear();
    g_host = NamedStyleHost{};
    g_host.hasSelectedObjects = [] { return g_selection; };
    g_host.applyToSelection = [](LONG id) { g_applied.push_back(id); };
    // The indices are copied out of the caller's array. Each call adds one inner list, so the size
    // of g_restyled is the number of times styles were handed over.
    g_host.restyleObjects = [](const RStyleArray&, const RStyleArray&, const int* changed, int count) {
      g_restyled.emplace_back(changed, changed + count);
    };
    SetNamedStyleHost(&g_host);
  }
  void TearDown() override {
    SetNamedStyleHost(nullptr);
    ListsTest::TearDown();
  }
};

TEST_F(NamedStyles, TheButtonsFollowTheSelectionAndNormalIsNeverDeleted) {
  DocumentStyles styles({"Normal", "Body", "Title"});
  // Delete needs a place above 0, Copy and Edit need any place, and Apply needs both a place and
  // selected objects. Row -1 shows that selected objects alone enable nothing.
  struct Case {
    int place;
    bool selection;
    bool remove, copy, edit, apply;
  } cases[] = {
      {-1, true, false, false, false, false}, {0, false, false, true, true, false},
      {0, true, false, true, true, true},     {2, false, true, true, true, false},
      {1, true, true, true, true, true},
  };
  Driven<RNamedStylesDialog> dialog(
      [&](HWND d) {
        EXPECT_EQ(Items(GetDlgItem(d, RNamedStylesDialog::kStyleList)),
                  (std::vector<std::string>{"Normal", "Body", "Title"}));
        for (const Case& c : cases) {
          SCOPED_TRACE(testing::Message() << c.place << c.selection);
          // Set before Select, because the selection change is what makes the buttons follow the
          // host's answer.
          g_selection = c.selection ? TRUE : FALSE;
          Select(d, c.place);
          EXPECT_EQ(Enabled(d, RNamedStylesDialog::kDelete), c.remove);
          EXPECT_EQ(Enabled(d, RNamedStylesDialog::kCopy), c.copy);
          EXPECT_EQ(Enabled(d, RNamedStylesDialog::kEdit), c.edit);
          EXPECT_EQ(Enabled(d, RNamedStylesDialog::kApply), c.apply);
        }
        // Apply gives the selected objects the selected style.
        Click(d, RNamedStylesDialog::kApply);
        // Delete on "Normal", were it clicked, asks nothing and deletes nothing.
        Select(d, 0);
        // The button is disabled here, but Click reaches the handler all the same, so the
        // handler's own refusal is what is tested.
        Click(d, RNamedStylesDialog::kDelete);
      },
      nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The last row left place 1 selected, so its id is the one applied, and only once.
  EXPECT_EQ(g_applied, (std::vector<LONG>{namedstylework::StyleIdOf(1)}));
  // A confirmation would have been counted here, so the refusal comes before any question.
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(styles.Names(), (std::vector<std::string>{"Normal", "Body", "Title"}));
}

TEST_F(NamedStyles, NewAndCopyCancelledInDefineStyleLeaveNoStyle) {
  DocumentStyles styles({"Normal", "Body"});
  std::vector<std::string> shownInDefine;
  ScriptedNamedStyles dialog(
      [&](HWND d) {
        Click(d, RNamedStylesDialog::kNew);
        // Copy works on the selected style, so "Body" is selected again after the cancelled New.
        Select(d, 1);
        Click(d, RNamedStylesDialog::kCopy);
        // Read while Named Styles is still open: the cancelled styles must leave its list at once,
        // not only the document when it closes.
        EXPECT_EQ(Items(GetDlgItem(d, RNamedStylesDialog::kStyleList)),
                  (std::vector<std::string>{"Normal", "Body"}));
      },
      nullptr);
  // The script and the ending are read when Define Style runs, so setting them any time before
  // DoModal is early enough.
  dialog.endWith = IDCANCEL;
  dialog.defineScript = [&](HWND d) {
    char name[64] = "";
    GetDlgItemText(d, RDefineStyleDialog::kNameBox, name, sizeof name);
    shownInDefine.emplace_back(name);
  };
  dialog.DoModal();
  // Define Style was shown the new style and the copy while they were there.
  EXPECT_EQ(shownInDefine, (std::vector<std::string>{"Style", "Copy of Body "}));
  EXPECT_EQ(styles.Names(), (std::vector<std::string>{"Normal", "Body"}));
  // Cancelled styles must not reach the objects either.
  EXPECT_TRUE(g_restyled.empty());
}

// The first copy takes the copy text as it is, with its trailing blank, and the next gets a number
// directly after it: "Copy of Body " and then "Copy of Body 1". "Style" has no blank, so the
// second new one is "Style1".
TEST_F(NamedStyles, CopiesOfBodyAreNamedByTheCopyTextMadeUniqueAndSelected) {
  DocumentStyles styles({"Normal", "Body"});
  std::vector<std::string> selected;
  ScriptedNamedStyles dialog(
      [&](HWND d) {
        HWND list = GetDlgItem(d, RNamedStylesDialog::kStyleList);
        for (int round = 0; round < 2; ++round) {
          // The copy just made has taken the selection, so "Body" is selected again; otherwise the
          // second round would copy the copy.
          Select(d, 1);
          Click(d, RNamedStylesDialog::kCopy);
          selected.push_back(SelectedText(list));
        }
        Click(d, RNamedStylesDialog::kNew);
        Click(d, RNamedStylesDialog::kNew);
        selected.push_back(SelectedText(list));
      },
      nullptr);
  dialog.DoModal();
  EXPECT_EQ(styles.Names(), (std::vector<std::string>{"Normal", "Body", "Copy of Body ", "Copy of Body 1",
                                                      "Style", "Style1"}));
  EXPECT_EQ(selected, (std::vector<std::string>{"Copy of Body ", "Copy of Body 1", "Style1"}));
  // A copy keeps what it copied but its name.
  EXPECT_FALSE(StyleSheetsDiffer(styles.At(1), styles.At(2)));
}

TEST_F(NamedStyles, DeleteKeepsTheSelectionAtItsPlaceOrTheOneBefore) {
  // Deleting place 1 moves "Title" up into it, and deleting place 2 moves "Note" up. Place 3 is
  // the last, so nothing moves into it and the selection falls back to "Title" at place 2.
  struct Case {
    int place;
    std::string selectedAfter;
  } cases[] = {{1, "Title"}, {2, "Note"}, {3, "Title"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    DocumentStyles styles({"Normal", "Body", "Title", "Note"});
    // The second style based on the first, the third on the second: deleting the second bases the
    // third on the first.
    styles.At(2).basedOn = namedstylework::StyleIdOf(1);
    ResetShownMessages();
    // Delete asks first, so the Yes is prepared before the dialog runs, and again for each case
    // after the reset.
    ShowMessageAnswer(kAnswerYes);
    std::string after;
    Driven<RNamedStylesDialog> dialog(
        [&](HWND d) {
          Select(d, c.place);
          Click(d, RNamedStylesDialog::kDelete);
          after = SelectedText(GetDlgItem(d, RNamedStylesDialog::kStyleList));
        },
        nullptr);
    dialog.DoModal();
    EXPECT_EQ(after, c.selectedAfter);
    if (c.place == 1) {
      EXPECT_EQ(styles.At(2).basedOn, kNoStyleId);
    }
  }
}

TEST_F(NamedStyles, EditOkHandsOverOnlyTheChangedStylesAndTheDocumentTakesTheCopy) {
  DocumentStyles styles({"Normal", "Body", "Title"});
  // Kept only to compare addresses. After OK the document holds another array, so this pointer
  // must not be read through.
  const RStyleArray* before = &styles.Array();
  ScriptedNamedStyles dialog(
      [&](HWND d) {
        Select(d, 2);
        Click(d, RNamedStylesDialog::kEdit);
        // The selection stays on the edited style after Define Style closes.
        EXPECT_EQ(SelectedText(GetDlgItem(d, RNamedStylesDialog::kStyleList)), "Title");
      },
      nullptr);
  dialog.defineScript = [](HWND d) {
    auto* self = static_cast<RDefineStyleDialog*>(CWnd::FromHandlePermanent(d));
    // Page 1 is switched to before its window is used. A failed ASSERT leaves only this lambda, so
    // the nested dialog is still ended by the message posted after the script.
    ASSERT_TRUE(self->SwitchToPage(1));
    HWND page = self->m_pages[1]->Window();
    CheckDlgButton(page, IDC_BORDER_TOP, BST_CHECKED);
  };
  dialog.DoModal();
  EXPECT_NE(&styles.Array(), before);
  ASSERT_EQ(g_restyled.size(), 1U);
  // Only the index of the edited style is handed over, although the whole array was replaced.
  EXPECT_EQ(g_restyled[0], (std::vector<int>{2}));
  EXPECT_EQ(GetBorderBits(styles.At(2).styles[0].border), RBorder::kTop);
  EXPECT_EQ(GetBorderBits(styles.At(1).styles[0].border), 0);
}

// Runs Define Style on its own, without Named Styles around it, with the same recording host.
class DefineStyle : public NamedStyles {
 protected:
  // Looks the dialog up by its window, so it works only while that window exists, that is, inside
  // a script.
  RDefineStyleDialog* Self(HWND d) { return static_cast<RDefineStyleDialog*>(CWnd::FromHandlePermanent(d)); }
};

// Offering "Title" or "Note" as the parent of "Body" would close a circle of styles based on each
// other, so only "(None)" and "Normal" remain. The name box still lists every style, sorted by
// name and not by index.
TEST_F(DefineStyle, TheBasedOnBoxOffersNeitherTheStyleNorItsDescendants) {
  DocumentStyles styles({"Normal", "Body", "Title", "Note"});
  // Title is based on Body, Note on Title.
  styles.At(2).basedOn = namedstylework::StyleIdOf(1);
  styles.At(3).basedOn = namedstylework::StyleIdOf(2);
  std::vector<std::string> offered;
  std::vector<std::string> names;
  // Starts at 0 so that the -1 expected below, the data of "(None)", can only come from the box.
  LONG chosenParent = 0;
  Driven<RDefineStyleDialog> dialog(
      [&](HWND d) {
        offered = Items(GetDlgItem(d, RDefineStyleDialog::kBasedOnBox));
        names = Items(GetDlgItem(d, RDefineStyleDialog::kNameBox));
        chosenParent = GetSelectedItemData(GetDlgItem(d, RDefineStyleDialog::kBasedOnBox));
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
      },
      &parent, namedstylework::StyleIdOf(1));
  // Cancel is reported as -1, since any index from 0 up would mean a saved style.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(offered, (std::vector<std::string>{"(None)", "Normal"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Body", "Normal", "Note", "Title"}));
  EXPECT_EQ(chosenParent, -1);
  EXPECT_TRUE(g_restyled.empty());
}

// Starts on "Title", sets size 20 and goes to "Body", which shows its own 12. "Body" gets 9, and
// going back must show 20 again, not the size still stored in the document.
TEST_F(DefineStyle, ChoosingAnotherNameKeepsTheWorkingCopyAndOkSavesBoth) {
  DocumentStyles styles({"Normal", "Body", "Title"});
  std::vector<std::string> sizesShown;
  Driven<RDefineStyleDialog> dialog(
      [&](HWND d) {
        RDefineStyleDialog* self = Self(d);
        HWND font = self->m_pages[0]->Window();
        HWND names = GetDlgItem(d, RDefineStyleDialog::kNameBox);
        // Selecting an entry from code does not tell the dialog, so CBN_SELENDOK is sent by hand.
        // That notification is what makes it keep the current page values and load the other
        // style.
        auto choose = [&](int index) {
          SelectListItemByData(names, namedstylework::StyleIdOf(index));
          SendMessage(d, WM_COMMAND, MAKEWPARAM(RDefineStyleDialog::kNameBox, CBN_SELENDOK),
                      reinterpret_cast<LPARAM>(names));
        };
        auto size = [&] {
          char text[16] = "";
          GetDlgItemText(font, IDC_FONTDLG_SIZE, text, sizeof text);
          return std::string(text);
        };
        SetDlgItemText(font, IDC_FONTDLG_SIZE, "20");
        // Title based on Normal.
        SelectListItemByData(GetDlgItem(d, RDefineStyleDialog::kBasedOnBox), namedstylework::StyleIdOf(0));
        choose(1);
        sizesShown.push_back(size());
        SetDlgItemText(font, IDC_FONTDLG_SIZE, "9");
        choose(2);
        sizesShown.push_back(size());
        PostMessage(d, WM_COMMAND, IDOK, 0);
      },
      &parent, namedstylework::StyleIdOf(2));
  // The result is the index of the style shown when OK was pressed, although two styles were
  // saved.
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_EQ(sizesShown, (std::vector<std::string>{"12", "20"}));
  EXPECT_EQ(styles.At(2).dataFont.size, 20);
  EXPECT_EQ(styles.At(1).dataFont.size, 9);
  EXPECT_EQ(styles.At(2).basedOn, namedstylework::StyleIdOf(0));
  ASSERT_EQ(g_restyled.size(), 1U);
  // The indices come in the order of the styles, not in the order of editing.
  EXPECT_EQ(g_restyled[0], (std::vector<int>{1, 2}));
}

// No style id is passed to the dialog here, so it asks the host which style the selected objects
// share.
TEST_F(DefineStyle, WithoutAStyleItEditsTheStyleTheSelectionShares) {
  DocumentStyles styles({"Normal", "Body"});
  struct Case {
    LONG shared;
    const char* name;
    INT_PTR result;
  } cases[] = {
      {namedstylework::StyleIdOf(1), "Body", 1},
      // A program-wide style of the same index is none of the document's.
      {MakeStyleId(1, kProgramStyleArray), "", -1},
  };
  // Static, so that the callback below can read it without capturing anything.
  static LONG shared = kNoStyleId;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shared = c.shared;
    g_host.selectionStyleId = [] { return shared; };
    SetNamedStyleHost(&g_host);
    std::string name;
    Driven<RDefineStyleDialog> dialog(
        [&](HWND d) {
          char text[64] = "";
          GetDlgItemText(d, RDefineStyleDialog::kNameBox, text, sizeof text);
          name = text;
          PostMessage(d, WM_COMMAND, IDOK, 0);
        },
        &parent);
    // With no style of the document to edit, even OK gives -1, the same result as Cancel.
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_TRUE(g_restyled.empty()) << "nothing changed";
  // OK with an empty name must not add a style.
  EXPECT_EQ(styles.Names(), (std::vector<std::string>{"Normal", "Body"}));
}

// The width and frame lists of the two border pages go together; what they, the borders and the
// three-state boxes save into the object attributes (Lines & Colors) or the panel's (Background).
TEST_F(DefineStyle, TheBorderPagesSaveWidthFrameBordersAndTheirBoxes) {
  DocumentStyles styles({"Normal"});
  RStyleSheet& style = styles.At(0);
  // Marked as given beforehand, so that the check at the end shows saving the Background page
  // takes the flag away.
  style.styles[1].setFlags |= RObjectStyle::kColour4;
  Driven<RDefineStyleDialog> dialog(
      [&](HWND d) {
        RDefineStyleDialog* self = Self(d);
        ASSERT_TRUE(self->SwitchToPage(1));
        ASSERT_TRUE(self->SwitchToPage(4));
        HWND lines = self->m_pages[1]->Window();
        HWND background = self->m_pages[4]->Window();
        // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand. The width and
        // frame lists clear each other only in answer to it.
        auto pick = [](HWND page, int id, int entry) {
          SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
          SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
        };
        auto entry = [](HWND page, int id) { return SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0); };
        // The Normal style's panel line: one point, no frame.
        EXPECT_EQ(entry(background, RBorderPage::kWidthCombo), kDefaultLineWidthEntry);
        EXPECT_EQ(entry(background, RBorderPage::kFrameCombo), 0);
        // An attribute the style does not give is shown as the third state, neither on nor off.
        EXPECT_EQ(IsDlgButtonChecked(lines, IDC_BORDER_ENCLOSE_LABEL), BST_INDETERMINATE);
        EXPECT_EQ(GetDlgItem(background, IDC_BORDER_READ_ONLY), nullptr);
        // Choosing a frame empties the width list, hence -1. The next pick replaces this frame, so
        // only entry 1 is saved.
        pick(lines, RBorderPage::kFrameCombo, 2);
        EXPECT_EQ(entry(lines, RBorderPage::kWidthCombo), -1);
        pick(lines, RBorderPage::kFrameCombo, 1);
        pick(background, RBorderPage::kFrameCombo, 3);
        // The other direction: the width picked last drops frame 3 back to entry 0, so the panel
        // is saved with kLineWidths[4] and line style 0.
        pick(background, RBorderPage::kWidthCombo, 4);
        EXPECT_EQ(entry(background, RBorderPage::kFrameCombo), 0) << "a width goes with no frame";
        CheckDlgButton(lines, IDC_BORDER_BOTTOM, BST_CHECKED);
        CheckDlgButton(lines, IDC_BORDER_BASELINE, BST_CHECKED);
        // Relies on the side ids being consecutive from top to baseline. Every side is set or
        // cleared, so only the left one can be saved, whatever the style had before.
        for (int side = IDC_BORDER_TOP; side <= IDC_BORDER_BASELINE; ++side)
          CheckDlgButton(background, side, side == IDC_BORDER_LEFT ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(lines, IDC_BORDER_ENCLOSE_LABEL, BST_CHECKED);
        // The third state must survive saving: it comes back below as kMixed, not as off.
        CheckDlgButton(lines, IDC_BORDER_READ_ONLY, BST_INDETERMINATE);
        // The swatches wait for the properties panel.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(lines, IDC_BORDER_COLOUR)));
        PostMessage(d, WM_COMMAND, IDOK, 0);
      },
      &parent, namedstylework::StyleIdOf(0));
  EXPECT_EQ(dialog.DoModal(), 0);
  // Fetched again, because OK may have given the document a new array; the reference taken before
  // the dialog must not be used here.
  const RStyleSheet& saved = styles.At(0);
  const RObjectStyle& objects = saved.styles[0];
  const RObjectStyle& panel = saved.styles[1];
  // Frame entry 1 is stored as line style 2. The width list was empty at the time, so the width is
  // the default pen width.
  EXPECT_EQ(objects.borderWidth.lineStyle, 2);
  EXPECT_EQ(objects.borderWidth.width, GetDefaultPenWidth());
  EXPECT_EQ(GetBorderBits(objects.border), RBorder::kBottom | RBorder::kBaseline);
  // Exactly these two flags: the width and the borders were set on the page, while the colours
  // were not.
  EXPECT_EQ(objects.setFlags, RObjectStyle::kBorderWidthSet | RObjectStyle::kBorderSet)
      << "colours stay not given while no swatch is open";
  EXPECT_EQ(objects.state.Get(), ThreeState::kOn);
  EXPECT_EQ(saved.flags[0].Get(), ThreeState::kMixed);
  EXPECT_EQ(panel.borderWidth.lineStyle, 0);
  EXPECT_EQ(panel.borderWidth.width, kLineWidths[4]);
  EXPECT_EQ(GetBorderBits(panel.border), RBorder::kLeft);
  EXPECT_EQ(panel.setFlags & (RObjectStyle::kColour4 | RObjectStyle::kColour5), 0) << "panels carry no text";
  EXPECT_EQ(panel.colours[0], 0xFFFFFFu);
}

}  // namespace
