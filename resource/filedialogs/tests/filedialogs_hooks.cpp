// The hooks of the file dialogs: the Save dialogs' password box that never shows a password, Save As
// and its copy choices, F1 help by dialog, and the information panel's local file times.
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentpassword.h"
#include "expr/velqexpr.h"
#include "resource/filedialogs/filedialogcheck_ids.h"
#include "resource/filedialogs/filedialoglists.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/filepassword.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"
#include "resource/framework/dlgprocs.h"
#include "storage.h"

using namespace filedialogtest;

namespace {

// Runs the Open and Save dialogs with their hooks over a temporary folder and checks passwords,
// copy choices, help and the information panel. The fixture swaps the help service for a recorder
// that writes to this list; the list is static because the service is a plain function pointer and
// can't carry a fixture. Open dialogs go through Run, Save dialogs through RunSave, and either way
// steps must be queued with Then beforehand. Tests that need a document call UseDocument first,
// since the save hooks look at the current one.
std::vector<DWORD>& HelpContexts() {
  static std::vector<DWORD> contexts;
  return contexts;
}

class FileDialogHooks : public OpenDialog {
 protected:
  void SetUp() override {
    OpenDialog::SetUp();
    HelpContexts().clear();
    // The present services are read, changed in one member and set again, so the others stay as
    // they were.
    DialogProcServices services = GetDialogProcServices();
    services.showHelp = [](DWORD context) { HelpContexts().push_back(context); };
    SetDialogProcServices(&services);
  }
  void TearDown() override {
    DialogProcServices services = GetDialogProcServices();
    services.showHelp = nullptr;
    SetDialogProcServices(&services);
    // A test that has already freed its document leaves null here, which prevents a second free.
    if (document_ != nullptr) {
      SetCurrentDocument(nullptr);
      FreeDocumentData(document_, TRUE);
    }
    OpenDialog::TearDown();
  }

  // A current document, with a password when asked.
  void UseDocument(bool password, WORD flags = 0) {
    // Replaces the pointer without freeing, so an earlier document has to be released before this
    // is called again.
    document_ = NewDocumentData((folder_.path() + "/SAVED.VLQ").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    document_->flags = flags;
    // Only the length is set, with no password bytes behind it; a length other than 0 is what
    // marks a document as having a password.
    document_->passwordLength = password ? 4 : 0;
    SetCurrentDocument(document_);
  }

  // A Save dialog of the template with its hook, as the save commands run it.
  BOOL RunSave(int templateId, LPOFNHOOKPROC hook) {
    // Lives on the stack, which is long enough because GetSaveFileName doesn't return until the
    // dialog has ended.
    FileDialogState state{};
    state.request = &request_;
    state.purposes = kPurposeDatabases;
    state.options = kOptionDocumentTypes;
    state.documentTypes = GetVelquistDocumentTypes();
    HLOCAL filter = LocalAlloc(LHND, 256);
    state.fileTypes = LocalAlloc(LHND, sizeof(FileTypeEntry));
    // Both handles are passed by address, since building the list may replace them. The result
    // goes straight into nFilterIndex, which counts from 1.
    const int first = BuildFileTypeFilter(MAKELONG(state.purposes, state.options), state.documentTypes,
                                          &filter, &state.fileTypes, -1);
    state.ofn.lStructSize = sizeof(OPENFILENAME);
    state.ofn.hwndOwner = owner_;
    state.ofn.hInstance = GetModuleHandle(nullptr);
    // The filter stays locked while the dialog runs, because the structure holds a bare pointer
    // into it; it is unlocked and freed only afterwards.
    state.ofn.lpstrFilter = static_cast<LPCSTR>(LocalLock(filter));
    state.ofn.nFilterIndex = static_cast<DWORD>(first);
    state.ofn.lpstrFile = request_.fileName;
    state.ofn.nMaxFile = 256;
    // This is how the hook gets at the state: the common dialog hands it the structure when the
    // dialog starts.
    state.ofn.lCustData = reinterpret_cast<LPARAM>(&state);
    state.ofn.lpfnHook = hook;
    state.ofn.lpTemplateName = MAKEINTRESOURCE(templateId);
    // Without these flags the hook and the template set above would be ignored.
    state.ofn.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    const BOOL chosen = GetSaveFileName(&state.ofn);
    LocalUnlock(filter);
    LocalFree(filter);
    LocalFree(state.fileTypes);
    return chosen;
  }

  // Chooses the file in the file list, as a click does, and reads the information panel.
  static std::string InformationOf(HWND dialog, const char* name) {
    HWND files = GetDlgItem(dialog, IDC_FILEDLG_FILES);
    const LRESULT at =
        SendMessage(files, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    EXPECT_GE(at, 0) << name;
    // Selecting by message doesn't notify the dialog, so LBN_SELCHANGE follows; the panel is
    // filled in answer to that and can be read at once.
    SendMessage(files, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_FILES, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(files));
    return Text(dialog, IDC_FILE_INFORMATION);
  }

  DocumentData* document_ = nullptr;
};

}  // namespace

TEST_F(FileDialogHooks, ThePasswordBoxShowsAPlaceholderNeverThePassword) {
  UseDocument(true);
  std::string shown;
  UINT checked = 0;
  Then([&](HWND dialog) {
    shown = Text(dialog, IDC_FILE_PASSWORD);
    checked = IsDlgButtonChecked(dialog, IDC_FILE_SET_PASSWORD);
  });
  EXPECT_FALSE(RunSave(IDD_FILE_SAVE, SaveDialogHook));
  // Eight spaces for a password length of 4, so the box doesn't give away the length either.
  EXPECT_EQ(shown, "        ");
  EXPECT_TRUE(IsPasswordPlaceholder(shown.c_str()));
  EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));

  // The second half uses the same document, now without a password: the box starts empty and
  // unchecked.
  document_->passwordLength = 0;
  UINT checkedAfterTyping = 0;
  Then([&](HWND dialog) {
    shown = Text(dialog, IDC_FILE_PASSWORD);
    checked = IsDlgButtonChecked(dialog, IDC_FILE_SET_PASSWORD);
    // Setting an edit's text raises its change notification, and through that the hook ticks the
    // box.
    SetDlgItemText(dialog, IDC_FILE_PASSWORD, "secret");
    checkedAfterTyping = IsDlgButtonChecked(dialog, IDC_FILE_SET_PASSWORD);
  });
  EXPECT_FALSE(RunSave(IDD_FILE_SAVE, SaveDialogHook));
  EXPECT_EQ(shown, "");
  EXPECT_EQ(checked, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(checkedAfterTyping, static_cast<UINT>(BST_CHECKED));
  EXPECT_FALSE(IsPasswordPlaceholder("secret"));
}

TEST_F(FileDialogHooks, SaveAsStartsWithAnExactCopyAndATransferFileCannotBeSavedAlone) {
  UseDocument(false, kDocTransferFile);
  UINT exact = 0;
  // Starts as true, so the check for a disabled control can't pass unless the step ran.
  bool documentOnly = true;
  std::string caption;
  Then([&](HWND dialog) {
    exact = IsDlgButtonChecked(dialog, IDC_FILE_EXACT_COPY);
    documentOnly = IsWindowEnabled(GetDlgItem(dialog, IDC_FILE_DOCUMENT_ONLY)) != FALSE;
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    caption = text;
  });
  EXPECT_FALSE(RunSave(IDD_FILE_SAVE_AS, SaveAsSubclassProc));
  EXPECT_EQ(caption, "Save Velquist File As");
  EXPECT_EQ(exact, static_cast<UINT>(BST_CHECKED));
  EXPECT_FALSE(documentOnly);
}

TEST_F(FileDialogHooks, F1OpensTheHelpOfTheDialog) {
  LRESULT answers[3] = {};
  Then([&](HWND dialog) {
    answers[0] = static_cast<LRESULT>(OpenDialogHook(dialog, WM_KEYDOWN, VK_F1, 0));
    // Both hooks are called on the same Open dialog, so the help context comes from the hook and
    // not from the window. The plain letter in the third call is answered with 1 as well but
    // records no help.
    answers[1] = static_cast<LRESULT>(SaveDialogHook(dialog, WM_KEYDOWN, VK_F1, 0));
    answers[2] = static_cast<LRESULT>(OpenDialogHook(dialog, WM_KEYDOWN, 'A', 0));
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_EQ(HelpContexts(), (std::vector<DWORD>{HELP_FILE_OPEN, HELP_FILE_SAVE}));
  for (LRESULT answer : answers) EXPECT_EQ(answer, 1);
}

TEST_F(FileDialogHooks, TheInformationPanelShowsTheFileTimeInTheLocalZone) {
  const char* saved = std::getenv("TZ");
  // Copied at once, because the setenv below may invalidate the text that getenv returned.
  const std::string previous = saved != nullptr ? saved : "";
  setenv("TZ", "JST-9", 1);  // nine hours east of UTC, no summer time
  // Makes the C library read the changed variable before any time is converted.
  tzset();
  folder_.File("TIMED.DBF", "twelve bytes");
  // 2 January 2024, 20:30 UTC: 3 January, 5:30 in that zone.
  struct utimbuf times {};
  // The moment is chosen so that nine hours carry it past midnight: a panel that forgot the zone
  // would show the wrong day as well as the wrong hour.
  times.actime = times.modtime = 1704227400;
  ASSERT_EQ(utime((folder_.path() + "/TIMED.DBF").c_str(), &times), 0);
  std::string panel;
  Then([&](HWND dialog) {
    HWND types = GetDlgItem(dialog, IDC_FILEDLG_TYPES);
    SendMessage(types, CB_SETCURSEL, 0, 0);  // All Files
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_TYPES, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(types));
  });
  Then([&](HWND dialog) { panel = InformationOf(dialog, "TIMED.DBF"); });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  // Put back as it was, set or unset, so that later tests in this process see their own zone.
  if (saved != nullptr)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  WORD status = 0;
  char date[32] = "", time[32] = "";
  // The expected text is built with the expression functions, so it follows the same date and time
  // formats as the panel instead of fixed ones.
  DATETOA(TODATE(2024, 1, 3), sizeof date, date, &status);
  TIMETOA(TOTIME(5, 30, 0, 0), sizeof time, 1, time, &status);
  // The size is that of the text written above: "twelve bytes" is 12 characters long.
  EXPECT_EQ(panel, std::string(date) + "  " + time + "\t12 bytes");
}

TEST_F(FileDialogHooks, TheInformationPanelOfADocumentShowsItsInformationLines) {
  const std::string path = folder_.path() + "/INFOED.VLQ";
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
            S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream("INFO", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  // Seven lines, of which the panel shows five: the first, sixth and seventh beside the size, then
  // the second and third below. The "3" and the earlier date don't appear.
  const std::string lines = "Ann\r\nQuarterly orders\r\norders;sales\r\n3\r\n1/2/2024\r\n1/3/2024\r\n5:30";
  ULONG written = 0;
  ASSERT_EQ(stream->Write(lines.data(), static_cast<ULONG>(lines.size()), &written), S_OK);
  // Both are released before the dialog runs: the storage was opened for exclusive use, and its
  // size on disk is final only once it is closed.
  stream->Release();
  storage->Release();
  // Asked of the file system, because a compound file is larger than the lines put into it.
  const auto size = std::filesystem::file_size(path);
  std::string panel;
  Then([&](HWND dialog) { panel = InformationOf(dialog, "INFOED.VLQ"); });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_EQ(panel,
            "Ann  1/3/2024  5:30\t" + std::to_string(size) + " bytes\r\nQuarterly orders\r\norders;sales");
}

// Each case starts from a fresh document and plays one Save dialog. Typing "secret" and retyping
// "SECRET" is accepted with length 6; "secrex" is refused and the length stays 0; leaving the
// placeholder alone keeps the stored length of 4.
TEST_F(FileDialogHooks, TheDocumentPasswordIsTakenOnlyOnceRetyped) {
  struct Case {
    const char* label;
    bool stored;          // the document has a password already
    const char* typed;    // into the password edit; null leaves it as shown
    bool checked;         // the box at OK
    const char* retyped;  // into the confirmation; null when none is asked
    BOOL taken;
    std::vector<UINT> shown;
    BYTE length;  // the document's password length afterwards
  } cases[] = {
      {"retyped in another case", false, "secret", true, "SECRET", TRUE, {}, 6},
      {"retyped wrong", false, "secret", true, "secrex", FALSE, {IDS_PASSWORDS_DONT_MATCH}, 0},
      {"checked but empty", true, "", true, nullptr, TRUE, {IDS_NO_PASSWORD_SET}, 0},
      {"not checked", true, "", false, nullptr, TRUE, {}, 0},
      {"the placeholder kept", true, nullptr, true, nullptr, TRUE, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UseDocument(c.stored);
    ResetShownMessages();
    for (size_t i = 0; i < c.shown.size(); ++i) ShowMessageAnswer(kAnswerOk);
    Then([&](HWND dialog) {
      if (c.typed) SetDlgItemText(dialog, IDC_FILE_PASSWORD, c.typed);
      // Comes after the text, because setting the text ticks the box itself and would undo an
      // unchecked case.
      CheckDlgButton(dialog, IDC_FILE_SET_PASSWORD, c.checked ? BST_CHECKED : BST_UNCHECKED);
      TypeName(dialog, "ORDERS.VLQ");
      if (c.retyped) {
        // These keys are for the confirmation that accepting the name brings up, and Enter closes
        // it. A case without a retyped password must finish without being asked.
        for (const char* p = c.retyped; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
        UserInjectKey(VK_RETURN, true);
        UserInjectKey(VK_RETURN, false);
      }
    });
    EXPECT_EQ(RunSave(IDD_FILE_SAVE, SaveDialogHook), c.taken);
    // Steps left over from this case must not play in the next one's dialog.
    Steps().clear();
    EXPECT_EQ(GetShownMessageIds(), c.shown);
    EXPECT_EQ(document_->passwordLength, c.length);
    if (c.retyped && c.taken) {
      BYTE expected[kMaskedPasswordSize];
      // Masking the password as first typed must give what was stored, although it was retyped in
      // capitals. The document keeps the masked bytes from the second one on, hence the offset of
      // 1.
      MaskPasswordInto(c.typed, expected);
      EXPECT_EQ(std::memcmp(document_->password, expected + 1, c.length), 0);
      EXPECT_TRUE(document_->openOptions & 0x01);
      EXPECT_TRUE(document_->flags & 0x4000);  // the short-menus box was left unchecked
    }
    // Cleared, freed and set to null on every pass, so the next UseDocument loses nothing and
    // TearDown finds nothing to free.
    SetCurrentDocument(nullptr);
    FreeDocumentData(document_, TRUE);
    document_ = nullptr;
  }
}
