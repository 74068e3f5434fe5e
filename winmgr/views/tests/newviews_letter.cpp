// Create Form Letter on the members' document runs the Form Letter Assistant, driven by control id
// while its modal loop runs: the return address stored escaped in the settings (read back with
// crudini) and typed into the letter, the salutation's "None" remembered, the inside address's slots
// filled from the pressed one on, the slots a smaller address layout does not use left out, and the
// letter view left in design with its one text open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/components/textctl/velqsttx.h"
#include "resource/assistants/addressslots.h"
#include "resource/assistants/letterpages.h"
#include "testing/outsidetools.h"
#include "utils/settings.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/tests/assistant_driving.h"

namespace {

using namespace assistanttest;

// The letter layouts' pages after the layout page, in layout order.
constexpr int kReturnAddressPage = 1;
constexpr int kInsideAddressPage = 2;
constexpr int kSalutationPage = 3;
constexpr int kClosePage = 4;
// List 102 of the inside address page: ID, NAME, SIZE (PAID, a yes/no field, is not offered).
constexpr int kIdItem = 0;
constexpr int kNameItem = 1;
constexpr int kSizeItem = 2;

class FormLetterRun : public AssistantRun {
 protected:
  void SetUp() override {
    AssistantRun::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ini_ = GetSettingsDirectory() + "/" + kProgramIniFile;
  }
  HANDLE CreateLetter(const std::function<void(RViewAssistant&)>& drive) {
    return Create(IDM_CREATE_FORM_LETTER, drive);
  }
  static HWND Page(RViewAssistant& a, int index) { return a.m_pages.GetAt(index)->m_hWnd; }
  static RInsideAddressPartAssistantDlg& Address(RViewAssistant& a) {
    return dynamic_cast<RInsideAddressPartAssistantDlg&>(*a.m_pages.GetAt(kInsideAddressPage));
  }
  // The page's fields selected in list 102, then Add.
  static void AddItems(RViewAssistant& a, std::initializer_list<int> items) {
    HWND list = PageItem(a, kInsideAddressPage, IDC_PART_FIELD_LIST);
    ::SendMessage(list, LB_SETSEL, FALSE, -1);
    for (int i : items) ::SendMessage(list, LB_SETSEL, TRUE, i);
    Click(Page(a, kInsideAddressPage), IDC_PART_ADD);
  }
  static void PressSlot(RViewAssistant& a, int number) {
    ::SendMessage(Address(a).m_slots.Window(number), kButtonTextSetLatch, 1, 0);
  }
  static void ChooseAddressLayout(RViewAssistant& a, int index) {
    HWND combo = PageItem(a, kInsideAddressPage, IDC_ADDRESS_LAYOUT_COMBO);
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(Page(a, kInsideAddressPage), WM_COMMAND,
                  MAKEWPARAM(IDC_ADDRESS_LAYOUT_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  static void UseText(RViewAssistant& a, int page, const char* text) {
    ::CheckRadioButton(Page(a, page), IDC_LETTER_NONE, IDC_LETTER_USE, IDC_LETTER_USE);
    ::SetWindowText(::GetDlgItem(Page(a, page), IDC_LETTER_TEXT), text);
  }
  static void NoSalutation(RViewAssistant& a) {
    ::CheckRadioButton(Page(a, kSalutationPage), IDC_SALUTATION_NONE, IDC_SALUTATION_USE,
                       IDC_SALUTATION_NONE);
  }
  std::string Setting(const char* key) {
    return velqtest::ShellOutput("crudini --get '" + ini_ + "' Velquist " + key);
  }
  // The letter's text object and the window it is open in.
  static ViewObjectEntry* Letter() {
    auto texts = TextObjects(CurrentViewRecord());
    return texts.size() == 1 ? texts[0] : nullptr;
  }
  // The letter's text as the control gives it back, each of its line breaks as CR LF (the control
  // keeps a line feed).
  static std::string EditText(HWND window) {
    const int length = ::GetWindowTextLength(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowText(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
  }
  // A character's offset in the control, whose line breaks are one character.
  static int ControlOffset(const std::string& crlf, size_t at) {
    int offset = 0;
    for (size_t i = 0; i < at && i < crlf.size(); ++i) offset += crlf[i] == '\r' ? 0 : 1;
    return offset;
  }
  // The indents of the paragraph holding the character at `at`.
  static std::vector<SHORT> IndentsAt(HWND window, int at) {
    ::SendMessage(window, kTcmSelect, static_cast<WPARAM>(at), at);
    WORD words[3] = {0, 0, 0};
    ::SendMessage(window, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(words));
    return {static_cast<SHORT>(words[0]), static_cast<SHORT>(words[1])};
  }
  std::string ini_;
};

TEST_F(FormLetterRun, StandardLetterTypesTheReturnAddressAndInsideAddressWithoutASalutation) {
  VELQ_REQUIRE_TOOL(velqtest::ShellOutput("command -v crudini") != "", "crudini");
  std::vector<int> pressedAfter;
  HANDLE made = CreateLetter([&](RViewAssistant& a) {
    ChooseLayout(a, 0);  // "Standard Letter"
    ASSERT_EQ(a.m_pages.GetCount(), 5);
    UseText(a, kReturnAddressPage, "Ann Alder\r\nOslo");
    // "3 Lines": its first slot (1) is pressed; ID and NAME fill line 1, SIZE line 2.
    ASSERT_EQ(Address(a).m_slots.Pressed(), 1);
    AddItems(a, {kIdItem, kNameItem});
    pressedAfter.push_back(Address(a).m_slots.Pressed());
    AddItems(a, {kSizeItem});
    pressedAfter.push_back(Address(a).m_slots.Pressed());
    NoSalutation(a);
    UseText(a, kClosePage, "Yours,");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pressedAfter, (std::vector<int>{6, 8})) << "the slot after the last filled";
  EXPECT_EQ(Setting("sLastReturnAddress"), "Ann Alder\\r\\nOslo\n") << "one line, its break escaped";
  EXPECT_EQ(Setting("iUseReturnAddress"), "1\n");
  EXPECT_EQ(Setting("iUseSalutation"), "0\n");
  EXPECT_EQ(Setting("sLastClose"), "Yours,\n");
  // The letter stays in design, its one text open for typing with the text tool, among field names.
  EXPECT_EQ(GetCurrentViewState()->modeWord & kViewModeDesign, kViewModeDesign);
  EXPECT_EQ(CurrentToolCommand(), IDM_TOOL_TEXT);
  EXPECT_NE(GetCurrentViewState()->displayFlags & kViewNoDataInDesign, 0);
  ViewObjectEntry* letter = Letter();
  ASSERT_NE(letter, nullptr);
  HWND edit = TextObjectEditWindow(letter);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(EditText(edit), "Ann Alder\r\nOslo\r\n<<ID>> <<NAME>>\r\n<<SIZE>>\r\n\r\nYours,");
  // Ending the typing stores the letter with its fields' references; opened again it reads the same,
  // and browse shows it.
  const std::string typed = EditText(edit);
  DeactivateCurrentObject();
  EXPECT_EQ(TextObjectEditWindow(letter), nullptr);
  EXPECT_NE(TextObjectFlags(letter) & kTextFlagFieldTag, 0) << "it holds field references";
  ASSERT_EQ(BeginObjectEdit(FindObjectIndex(letter)), 1);
  ASSERT_NE(TextObjectEditWindow(letter), nullptr);
  EXPECT_EQ(EditText(TextObjectEditWindow(letter)), typed);
  DeactivateCurrentObject();
  ::SendMessage(child_, WM_COMMAND, MAKEWPARAM(IDM_BROWSE, 0), 0);
  UserPumpUntilIdle();
  EXPECT_EQ(GetCurrentViewState()->modeWord & kViewModeBrowse, kViewModeBrowse);
  EXPECT_NE(Letter(), nullptr);
  // The next letter offers the choices made: "None" for the salutation, the address as typed.
  std::string shownAddress;
  bool salutationNone = false;
  CreateLetter([&](RViewAssistant& a) {
    char text[200] = "";
    ::GetWindowText(PageItem(a, kReturnAddressPage, IDC_LETTER_TEXT), text, sizeof text);
    shownAddress = text;
    salutationNone = ::IsDlgButtonChecked(Page(a, kSalutationPage), IDC_SALUTATION_NONE) == BST_CHECKED;
  });
  EXPECT_EQ(shownAddress, "Ann Alder\r\nOslo");
  EXPECT_TRUE(salutationNone);
}

TEST_F(FormLetterRun, PersonalIndentsTheReturnAddressAndCloseByHalfTheBody) {
  HANDLE made = CreateLetter([&](RViewAssistant& a) {
    ChooseLayout(a, 2);  // "Personal"
    UseText(a, kReturnAddressPage, "Ann");
    // The salutation's first list: "(None)", ID, NAME, SIZE.
    ::CheckRadioButton(Page(a, kSalutationPage), IDC_SALUTATION_NONE, IDC_SALUTATION_USE, IDC_SALUTATION_USE);
    ::SendMessage(PageItem(a, kSalutationPage, IDC_PART_FIELD_LIST), LB_SETCURSEL, 2, 0);
    UseText(a, kClosePage, "Yours,");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  ViewObjectEntry* letter = Letter();
  ASSERT_NE(letter, nullptr);
  HWND edit = TextObjectEditWindow(letter);
  ASSERT_NE(edit, nullptr);
  const std::string text = EditText(edit);
  ASSERT_EQ(text.rfind("Ann\r\n", 0), 0u) << text;
  LongRect body{};
  SendObjectMessage(letter, kObjectBounds, kObjectBoundsInner, reinterpret_cast<LPARAM>(&body));
  const LONG halfTwips = (body.right - body.left) / 2 / 16;
  const std::vector<SHORT> address = IndentsAt(edit, 0);
  ASSERT_NE(text.find("Dear <<NAME>> :\r\n\r\n"), std::string::npos) << text;
  const std::vector<SHORT> salutation = IndentsAt(edit, ControlOffset(text, text.find("Dear")));
  const std::vector<SHORT> close = IndentsAt(edit, ControlOffset(text, text.find("Yours,")));
  // The body starts a little inside the layout's left edge: half its width within a tenth.
  EXPECT_NEAR(address[0], halfTwips, halfTwips / 10.0);
  EXPECT_EQ(close[0], address[0]);
  EXPECT_EQ(salutation[0], 0);
}

// The "Personal" letter as placed, in browse: the return address and the close in the body's right
// half, the inside address and the salutation at its left edge, against a small reference picture.
TEST_F(FormLetterRun, ThePlacedPersonalLetterMatchesItsReference) {
  HANDLE made = CreateLetter([&](RViewAssistant& a) {
    ChooseLayout(a, 2);  // "Personal"
    UseText(a, kReturnAddressPage, "Ann Alder\r\nOslo");
    AddItems(a, {kIdItem, kNameItem});
    ::CheckRadioButton(Page(a, kSalutationPage), IDC_SALUTATION_NONE, IDC_SALUTATION_USE, IDC_SALUTATION_USE);
    ::SendMessage(PageItem(a, kSalutationPage, IDC_PART_FIELD_LIST), LB_SETCURSEL, 2, 0);
    UseText(a, kClosePage, "Yours,");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  DeactivateCurrentObject();
  ::SendMessage(child_, WM_COMMAND, MAKEWPARAM(IDM_BROWSE, 0), 0);
  UserPumpUntilIdle();
  HWND pane = GetViewPane(child_);
  ::RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  const auto picture = picturetest::PictureOutputDir("velq-letter") / "letter-personal.png";
  ASSERT_TRUE(UserSaveWindowPNG(pane, picture.c_str()));
  picturetest::ExpectSamePixels(picture, picturetest::ReferenceDir("winmgr/views/tests/data", "assistants"),
                                "letter-personal.png");
}

TEST_F(FormLetterRun, SlotsFillFromThePressedOneRoundAndUnusedOnesAreNotHandedOn) {
  std::vector<DWORD> filled;
  std::vector<bool> shown45;
  HANDLE made = CreateLetter([&](RViewAssistant& a) {
    ChooseLayout(a, 0);
    RInsideAddressPartAssistantDlg& page = Address(a);
    // "3 Lines" has slots 1, 3, 6, 8, 9, 10: from the fifth (9) three fields fill 9, 10 and 1.
    PressSlot(a, 9);
    AddItems(a, {kIdItem, kNameItem, kSizeItem});
    for (int n : {9, 10, 1, 3}) filled.push_back(page.m_slots.Field(n));
    EXPECT_EQ(page.m_slots.Pressed(), 3);
    // A double click on a slot presses Add: the field selected goes into it.
    HWND three = page.m_slots.Window(3);
    ::SendMessage(PageItem(a, kInsideAddressPage, IDC_PART_FIELD_LIST), LB_SETSEL, FALSE, -1);
    ::SendMessage(PageItem(a, kInsideAddressPage, IDC_PART_FIELD_LIST), LB_SETSEL, TRUE, kNameItem);
    ::SendMessage(three, WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
    ::SendMessage(three, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(page.m_slots.Field(3), formtest::kNameField);
    EXPECT_EQ(page.m_slots.Pressed(), 6) << "the slot after it";
    PressSlot(a, 3);
    Click(Page(a, kInsideAddressPage), IDC_PART_REMOVE);
    EXPECT_EQ(page.m_slots.Field(3), 0u);
    // Remove empties the pressed slot only.
    PressSlot(a, 10);
    Click(Page(a, kInsideAddressPage), IDC_PART_REMOVE);
    EXPECT_EQ(page.m_slots.Field(10), 0u);
    // "5 Lines" has slots 4 and 5 that "3 Lines" has not: filled, then the layout changed back.
    ChooseAddressLayout(a, 2);
    PressSlot(a, 4);
    AddItems(a, {kSizeItem});
    PressSlot(a, 5);
    AddItems(a, {kNameItem});
    ChooseAddressLayout(a, 0);
    for (int n : {4, 5}) {
      HWND w = page.m_slots.Window(n);
      shown45.push_back(w != nullptr && ::IsWindowVisible(w) != FALSE);
      shown45.push_back(w != nullptr && ::IsWindowEnabled(w) != FALSE);
    }
    NoSalutation(a);
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(filled, (std::vector<DWORD>{formtest::kIdField, formtest::kNameField, formtest::kSizeField, 0}));
  EXPECT_EQ(shown45, (std::vector<bool>{false, false, false, false}));
  ViewObjectEntry* letter = Letter();
  ASSERT_NE(letter, nullptr);
  // Slots 1 and 9 are handed on; 4 and 5 of "5 Lines" are not.
  const std::string text = EditText(TextObjectEditWindow(letter));
  EXPECT_NE(text.find("<<SIZE>>\r\n<<ID>>\r\n\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("<<NAME>>"), std::string::npos) << text;
}

TEST_F(FormLetterRun, AReturnAddressOfThreeHundredCharactersComesBackWhole) {
  std::string typed;
  for (int line = 0; typed.size() < 300; ++line)
    typed += "Line " + std::to_string(line) + " of the address\r\n";
  typed.resize(300);
  std::string shown;
  CreateLetter([&](RViewAssistant& a) {
    ChooseLayout(a, 0);
    UseText(a, kReturnAddressPage, typed.c_str());
    NoSalutation(a);
    Click(a.m_hWnd, IDOK);
  });
  ViewObjectEntry* letter = Letter();
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(EditText(TextObjectEditWindow(letter)).rfind(typed + "\r\n", 0), 0u);
  CreateLetter([&](RViewAssistant& a) {
    char text[1200] = "";
    ::GetWindowText(PageItem(a, kReturnAddressPage, IDC_LETTER_TEXT), text, sizeof text);
    shown = text;
  });
  EXPECT_EQ(shown, typed);
}

// In a real window: the inside address page with its slots filled, then the letter in design and in
// browse.
TEST_F(FormLetterRun, InsideAddressAndLetterOnARealDisplay) {
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  HANDLE made = CreateLetter([&](RViewAssistant& a) {
    ChooseLayout(a, 0);
    UseText(a, kReturnAddressPage, "Ann Alder\r\nOslo");
    a.ShowStep(kInsideAddressPage);
    AddItems(a, {kIdItem, kNameItem});
    AddItems(a, {kSizeItem});
    TakeScreen("-address");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  TakeScreen("-design");
  // In browse the letter shows the first member's values in its references' places.
  ::SendMessage(child_, WM_COMMAND, MAKEWPARAM(IDM_BROWSE, 0), 0);
  SettleOnScreen(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
}

}  // namespace
