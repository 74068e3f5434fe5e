// The Choose Key Field dialog run headless: the fields listed with their key marks selected, the key
// field added and removed again, and what OK and Cancel leave in the entries.
#include "resource/fielddefinition/choosekeyfield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/fields/tablecreation.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user/testing.h"

namespace {

using dialogtest::g_onIdle;

// The mark becomes the entry's kNumber word: 0 for an ordinary field, -1 for one that is already a
// key, which the dialog shows selected.
struct Entry {
  const char* name;
  SHORT mark;
};

// One zeroed record more than the fields is allocated, because OK writes an added key field into
// the caller's array in place. Three fields give four records, and the added one lands at index 3;
// without the spare record it would go past the end.
std::vector<BYTE> Entries(const std::vector<Entry>& fields) {
  std::vector<BYTE> bytes((fields.size() + 1) * kDriverFieldEntrySize, 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    BYTE* e = bytes.data() + i * kDriverFieldEntrySize;
    SetEntryWordAt(e, fieldentry::kType, 1);
    SetEntryWordAt(e, fieldentry::kLength, 8);
    std::strcpy(EntryNameAt(e), fields[i].name);
    SetEntryWordAt(e, fieldentry::kNumber, static_cast<WORD>(fields[i].mark));
  }
  return bytes;
}

// The word is read back as signed, so that a stored 0xFFFF compares equal to the -1 it was made
// from.
SHORT Mark(const std::vector<BYTE>& bytes, int index) {
  return static_cast<SHORT>(
      EntryWordAt(bytes.data() + std::ptrdiff_t{index} * kDriverFieldEntrySize, fieldentry::kNumber));
}

// Flattens the list into one string so that names, order and selection are compared at once: NAME
// followed by a selected CODE reads "NAME *CODE ".
std::string Items(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_KEY_FIELD_LIST);
  std::string out;
  const auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is told no buffer size, so the items listed here must stay shorter than 64
    // characters.
    char text[64] = {};
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out += std::string(SendMessage(list, LB_GETSEL, i, 0) > 0 ? "*" : "") + text + " ";
  }
  return out;
}

// The notice goes straight to the dialog, so it arrives even when the button is disabled or
// hidden. The tests use this to see that the dialog itself ignores such a click.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// LB_SETSEL takes the on/off flag in wParam and the item's index in lParam.
void Select(HWND dialog, int item, bool on) {
  SendDlgItemMessage(dialog, IDC_KEY_FIELD_LIST, LB_SETSEL, on ? TRUE : FALSE, item);
}

class ChooseKeyFieldDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Create());
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqKeyFieldOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqKeyFieldOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    doc_ = NewDocumentData("/tmp/KEYS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    ASSERT_TRUE(vlqtest::NameTable(doc_, 1, "/tmp/K.DBF", "K", 0));
    AllowAddingKeys(true);
  }
  void TearDown() override {
    // The callback holds a reference to a case of the test that has just ended, so it is dropped
    // before windows are destroyed and messages pumped.
    g_onIdle = nullptr;
    FreeDocumentData(doc_, TRUE);
    DestroyWindow(owner_);
    UserPumpUntilIdle();
    folder_.Remove();
  }
  // The flag lies among the reserved bytes of the shared type record, hence the offset taken from
  // their start. SetUp turns it on again, so a test that clears it does not decide what the next
  // one sees.
  static void AllowAddingKeys(bool allow) {
    BYTE* word = GetDatabaseType(0)->reserved130 + (dbrec::kCanAddKey - dbrec::kReserved130);
    word[0] = allow ? 1 : 0;
  }
  // Creates the dialog modeless, so that a test can look at it between clicks without an idle
  // callback. The test destroys it.
  HWND Open(ChooseKeyFieldRequest* request) {
    HWND dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_CHOOSE_KEY_FIELD), owner_,
                                    ChooseKeyFieldDialogProc, reinterpret_cast<LPARAM>(request));
    if (dialog != nullptr) ShowWindow(dialog, SW_SHOW);
    return dialog;
  }

  ProgramFolder folder_;
  HWND owner_ = nullptr;
  DocumentData* doc_ = nullptr;
};

TEST_F(ChooseKeyFieldDialog, ListsTheFieldsAndAddsAndRemovesAKeyField) {
  // The third field already has the name an added key field would take, so Add has to go on to
  // Velquist_key_name1.
  std::vector<BYTE> bytes = Entries({{"NAME", 0}, {"CODE", -1}, {"Velquist_key_name", 0}});
  WORD count = 3;
  ChooseKeyFieldRequest request{doc_, 1, bytes.data(), &count, 0};
  HWND dialog = Open(&request);
  ASSERT_NE(dialog, nullptr);
  char caption[64] = {};
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Choose Key Field");
  EXPECT_EQ(Items(dialog), "NAME *CODE Velquist_key_name ");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_KEY_FIELD_ADD)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_KEY_FIELD_REMOVE)));
  // The added field takes a name no field has, and is selected.
  Click(dialog, IDC_KEY_FIELD_ADD);
  EXPECT_EQ(Items(dialog), "NAME *CODE Velquist_key_name *Velquist_key_name1 ");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_KEY_FIELD_ADD)));
  // The click reaches the dialog although the button is disabled; a second key field must not
  // appear.
  Click(dialog, IDC_KEY_FIELD_ADD);
  EXPECT_EQ(Items(dialog), "NAME *CODE Velquist_key_name *Velquist_key_name1 ");
  Click(dialog, IDC_KEY_FIELD_REMOVE);
  EXPECT_EQ(Items(dialog), "NAME *CODE Velquist_key_name ");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_KEY_FIELD_ADD)));
  DestroyWindow(dialog);
  // Adding and removing touched the list alone, so the caller's count is unchanged.
  EXPECT_EQ(count, 3);

  // A type that does not allow it shows no Add and Remove.
  AllowAddingKeys(false);
  dialog = Open(&request);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_KEY_FIELD_ADD)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_KEY_FIELD_REMOVE)));
  Click(dialog, IDC_KEY_FIELD_ADD);
  EXPECT_EQ(Items(dialog), "NAME *CODE Velquist_key_name ");
  DestroyWindow(dialog);
}

// Each case starts with CODE as the key. An added field counts only if it is still selected at OK:
// kAddUnselected answers kKeyFieldsMarked and the count stays 3.
TEST_F(ChooseKeyFieldDialog, OkAndCancelAnswerWhatWasChosen) {
  enum class Do { kCancel, kSwapKey, kAdd, kAddUnselected };
  struct Case {
    Do action;
    int result;
    std::vector<SHORT> marks;
  } cases[] = {
      {Do::kCancel, kKeyFieldsCancelled, {0, -1, 0}},
      {Do::kSwapKey, kKeyFieldsMarked, {-1, 0, 0}},
      {Do::kAdd, kKeyFieldAdded, {0, -1, 0, kKeyMarkAdded}},
      {Do::kAddUnselected, kKeyFieldsMarked, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    std::vector<BYTE> bytes = Entries({{"NAME", 0}, {"CODE", -1}, {"QTY", 0}});
    WORD count = 3;
    // RunChooseKeyFieldDialog returns only once the dialog has closed, so the clicks are made from
    // inside its loop. Each action must end in IDOK or IDCANCEL, or the test would hang.
    g_onIdle = [&c](HWND dialog) {
      switch (c.action) {
        case Do::kCancel:
          Click(dialog, IDCANCEL);
          return;
        case Do::kSwapKey:
          Select(dialog, 0, true);
          // The list takes several selections, so choosing NAME does not release CODE; without
          // this both would come back marked.
          Select(dialog, 1, false);
          break;
        case Do::kAdd:
          Click(dialog, IDC_KEY_FIELD_ADD);
          break;
        case Do::kAddUnselected:
          Click(dialog, IDC_KEY_FIELD_ADD);
          Select(dialog, 3, false);
          break;
      }
      Click(dialog, IDOK);
    };
    EXPECT_EQ(RunChooseKeyFieldDialog(doc_, 1, bytes.data(), &count), c.result);
    UserPumpUntilIdle();
    // Asserted because the loop below reads as many entries as there are marks.
    ASSERT_EQ(count, c.marks.size());
    for (size_t i = 0; i < c.marks.size(); ++i) EXPECT_EQ(Mark(bytes, static_cast<int>(i)), c.marks[i]) << i;
    if (c.action == Do::kAdd) {
      const BYTE* added = bytes.data() + std::ptrdiff_t{3} * kDriverFieldEntrySize;
      EXPECT_STREQ(reinterpret_cast<const char*>(added + fieldentry::kName), kAddedKeyFieldName);
      EXPECT_EQ(EntryWordAt(added, fieldentry::kType), 0);
      EXPECT_EQ(EntryWordAt(added, fieldentry::kLength), GetDatabaseType(0)->fieldLimits[0].maxWidth);
    }
  }
}

}  // namespace
