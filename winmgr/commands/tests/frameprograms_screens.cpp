// In a real window: the start-up dialog with "Create a &new file:" chosen; Define Macro on the Print
// page of a document's macro, its print options set through the Print dialog, saved into the file and
// shown again from the file read back; and Define Macro's step list showing each step's options.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commdlg.h"
#include "commdlg/printdlg.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "display.h"
#include "kernel.h"
#include "resource/macros/catalogue_macro_ids.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "resource/macros/storedsteps.h"
#include "resource/macros/tests/steplist_rows.h"
#include "storage.h"
#include "user.h"
#include "user/input.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "winmgr/commands/frameprograms.h"
#include "winmgr/commands/frameprograms_ids.h"
#include "winmgr/frame/startup.h"
#include "winmgr/views/printersetup.h"

namespace {

namespace fs = std::filesystem;

// The macro names Define Macro lists, from the document's macros. The dialog takes the list aside,
// installs its copy and frees the one it no longer needs; the last installed is this owner's.
class DocumentMacros : public MacroListOwner {
 public:
  explicit DocumentMacros(const DocumentData* document) : current_(new MacroNameList) {
    for (WORD i = 0; document != nullptr && document->macros != nullptr && i < document->macros->Count(); ++i)
      current_->names.emplace_back(MacroName(document->macros->At(i)));
  }
  DocumentMacros(const DocumentMacros&) = delete;
  DocumentMacros& operator=(const DocumentMacros&) = delete;
  ~DocumentMacros() override { delete current_; }
  MacroNameList* MacroList() override { return current_; }
  void SetMacroList(MacroNameList* list, int) override { current_ = list; }

 private:
  MacroNameList* current_;
};

// OK in the Print dialog as soon as it is up.
LRESULT CALLBACK AcceptPrintDialog(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    char caption[64] = "";
    GetWindowText(reinterpret_cast<HWND>(wParam), caption, sizeof caption);
    if (std::string(caption) == "Print") PostMessage(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* folder = getenv("VELQ_FRAMEPROGRAMS_XVFB");
    if (folder == nullptr || getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "set VELQ_FRAMEPROGRAMS_XVFB and run under Xvfb";
    folder_ = folder;
    ProgramInstance = GetModuleHandle(nullptr);
    if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
    backend_ = DisplayCreateSdlBackend("Velquist");
    ASSERT_NE(backend_, nullptr);
    DisplaySetBackend(backend_);
  }
  void TearDown() override {
    if (backend_ != nullptr) DisplaySetBackend(nullptr);
    if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
  }
  // The screen as the user sees it, into the folder under the name.
  int Shoot(const std::string& name) const {
    for (int i = 0; i < 6; ++i) {
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
      DisplayWaitEvents(100);
    }
    return system(("import -window root " + (fs::path(folder_) / name).string()).c_str());
  }
  static DocumentData* Reopen(const std::string& path) {
    if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
    OpenRequest request{};
    lstrcpyn(request.fileName, path.c_str(), sizeof request.fileName);
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              &request.storage)))
      return nullptr;
    HANDLE view = nullptr;
    return ReadDocumentStorage(&request, kReadBlocksOnly, &view, nullptr) ? GetCurrentDocumentData()
                                                                          : nullptr;
  }
  // Define Macro over the document's first macro and its first steps (count of them); the first
  // step's page shown.
  static std::unique_ptr<RDefineMacroDialog> ShowMacro(DocumentMacros* macros, const MMSTEP& stored,
                                                       int count = 1) {
    auto dialog = std::make_unique<RDefineMacroDialog>(macros, 0, nullptr);
    for (int i = 0; i < count; ++i) {
      dialog->m_steps.emplace_back();
      EXPECT_TRUE(LoadStoredMacroStep((&stored)[i], &dialog->m_steps.back()));
    }
    EXPECT_TRUE(dialog->Create(IDD_DEFINE_MACRO, nullptr));
    ShowWindow(dialog->m_hWnd, SW_SHOW);
    UserPumpUntilIdle();
    return dialog;
  }

  std::string folder_;
  DisplayBackend* backend_ = nullptr;
};

TEST_F(Screens, TheStartupDialogChoosingANewFileOnARealDisplay) {
  RStartupDialog dialog(nullptr);
  ASSERT_TRUE(dialog.Create(IDD_STARTUP, nullptr));
  ShowWindow(dialog.m_hWnd, SW_SHOW);
  UserPumpUntilIdle();
  HWND list = GetDlgItem(dialog.m_hWnd, IDC_STARTUP_TEMPLATES);
  SendDlgItemMessage(dialog.m_hWnd, IDC_STARTUP_NEW, BM_CLICK, 0, 0);
  SendMessage(list, LB_SETCURSEL, 2, 0);
  SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_STARTUP_TEMPLATES, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(list));
  SendDlgItemMessage(dialog.m_hWnd, IDC_STARTUP_OPEN, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1);
  SendDlgItemMessage(dialog.m_hWnd, IDC_STARTUP_NEW, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, IDC_STARTUP_NEW), BST_CHECKED);
  EXPECT_EQ(Shoot("startup.png"), 0);
  dialog.DestroyWindow();
}

TEST_F(Screens, APrintStepSavedAndReopenedInDefineMacroOnARealDisplay) {
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
  const std::string path = (fs::path(folder_) / "macros.vlq").string();
  DocumentData* document = NewDocumentData(path.c_str(), 0);
  ASSERT_NE(document, nullptr);
  SetCurrentDocument(document);
  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  SetMacroName(macro, "Print report");
  ASSERT_GE(document->macros->Add(macro), 0);
  InitMacroStepDefaults(kStepPrint, GetMacroStep(macro, 0));
  ASSERT_EQ(vlqtest::SaveCurrentDocument(path), 0);

  // Read back: a Print step that asks when it runs, without print options.
  document = Reopen(path);
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->macros->Count(), 1);
  {
    DocumentMacros names(document);
    auto dialog = ShowMacro(&names, *GetMacroStep(document->macros->At(0), 0));
    auto* page = dynamic_cast<RPrintStepPage*>(dialog->CurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IsWindowVisible(page->m_hWnd));
    EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, IDC_STEP_PRINT_ASK), BST_CHECKED);
    EXPECT_EQ(Shoot("definemacro-print-asking.png"), 0);

    // "&Edit Print..." with two copies chosen, the Print dialog taken with OK.
    page->m_print->nCopies = 2;
    HHOOK hook = SetWindowsHookEx(WH_CBT, AcceptPrintDialog, nullptr, 0);
    SendDlgItemMessage(page->m_hWnd, IDC_STEP_PRINT_EDIT, BM_CLICK, 0, 0);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(page->m_edited, 1) << CommDlgExtendedError();
    EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, IDC_STEP_PRINT_SET_NOW), BST_CHECKED);
    SendMessage(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    const MacroStep& edited = dialog->m_steps.front();
    EXPECT_EQ(edited.flags & 1, 1);
    ASSERT_NE(edited.params, nullptr);
    ASSERT_TRUE(StoreMacroStep(edited, GetMacroStep(document->macros->At(0), 0)));
    dialog->DestroyWindow();
  }
  ASSERT_EQ(vlqtest::SaveCurrentDocument(path), 0);
  // python3-olefile finds the step's print record in the document's stream: its size 52, two copies,
  // the program's Print template, and the sizes of the printer blocks that follow it.
  const std::string check =
      "/usr/bin/python3 -c \"import olefile,struct,sys\n"
      "d=olefile.OleFileIO(sys.argv[1]).openstream('DOCUMENT').read()\n"
      "i=d.find(struct.pack('<I',52)+struct.pack('<I',52))\n"
      "r=d[i+4:i+56]\n"
      "print(i>0 and struct.unpack_from('<H',r,24)[0]==2 and struct.unpack_from('<H',r,40)[0]==32706 "
      "and struct.unpack_from('<H',r,8)[0]>0)\" " +
      path;
  FILE* pipe = popen(check.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char answer[16] = "";
  if (fgets(answer, sizeof answer, pipe) == nullptr) answer[0] = '\0';
  pclose(pipe);
  EXPECT_STREQ(answer, "True\n");

  // The file read back shows the step setting its options now, with its record and printer.
  document = Reopen(path);
  ASSERT_NE(document, nullptr);
  const MMSTEP* stored = GetMacroStep(document->macros->At(0), 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->kind, kStepPrint);
  EXPECT_EQ(stored->words[2] & 1, 1);
  ASSERT_NE(stored->record, nullptr);
  EXPECT_NE(stored->blocks[1], nullptr);
  DocumentMacros names(document);
  auto dialog = ShowMacro(&names, *stored);
  auto* page = dynamic_cast<RPrintStepPage*>(dialog->CurrentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, IDC_STEP_PRINT_SET_NOW), BST_CHECKED);
  EXPECT_EQ(page->m_print->nCopies, 2);
  EXPECT_NE(page->m_print->hDevNames, nullptr);
  EXPECT_EQ(Shoot("definemacro-print-reopened.png"), 0);
  dialog->DestroyWindow();
}

// The step list's rows as "name: options".
std::vector<std::string> StepRows(HWND dialog) {
  std::vector<std::string> rows;
  for (const auto& [name, options] : macrotest::StepListRows(GetDlgItem(dialog, IDC_DEFINE_MACRO_STEPS))) {
    rows.push_back(name);
    rows.back().append(": ").append(options);
  }
  return rows;
}

TEST_F(Screens, TheStepListShowsEachStepsOptionsOnARealDisplay) {
  const std::string path = (fs::path(folder_) / "steps.vlq").string();
  DocumentData* document = NewDocumentData(path.c_str(), 0);
  ASSERT_NE(document, nullptr);
  SetCurrentDocument(document);
  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  SetMacroName(macro, "Close up");
  ASSERT_GE(document->macros->Add(macro), 0);
  ASSERT_TRUE(SetMacroStepCount(3, -1, macro));
  WORD at = 0;
  for (const SHORT type : {kStepClose, kStepZoom, kStepPrint})
    InitMacroStepDefaults(type, GetMacroStep(macro, at++));
  GetMacroStep(macro, 1)->words[2] = 2;  // zoom out
  ASSERT_EQ(vlqtest::SaveCurrentDocument(path), 0);

  document = Reopen(path);
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->macros->At(0)->stepCount, 3);
  DocumentMacros names(document);
  auto dialog = ShowMacro(&names, *GetMacroStep(document->macros->At(0), 0), 3);
  EXPECT_EQ(StepRows(dialog->m_hWnd), (std::vector<std::string>{"Close: ", "Zoom: Out", "Print: ", ": "}));
  // Ticking the Close page's box: its row follows at once.
  RMacroStepPage* page = dialog->CurrentPage();
  ASSERT_NE(page, nullptr);
  SendDlgItemMessage(page->m_hWnd, IDC_STEP_CLOSE_DISCONNECT, BM_CLICK, 0, 0);
  EXPECT_EQ(StepRows(dialog->m_hWnd),
            (std::vector<std::string>{"Close: Disconnect", "Zoom: Out", "Print: ", ": "}));
  EXPECT_EQ(Shoot("definemacro-step-options.png"), 0);
  // Down in the list: the Close page is stored into its step and the Zoom step's page comes up.
  SetFocus(GetDlgItem(dialog->m_hWnd, IDC_DEFINE_MACRO_STEPS));
  UserInjectKey(VK_DOWN, true);
  UserInjectKey(VK_DOWN, false);
  UserPumpUntilIdle();
  EXPECT_EQ(dialog->m_currentStep, 1);
  EXPECT_EQ(dialog->m_steps[0].flags & 1, 1);
  ASSERT_NE(dialog->CurrentPage(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog->CurrentPage()->m_hWnd, IDC_STEP_ZOOM_OUT), BST_CHECKED);
  EXPECT_EQ(Shoot("definemacro-step-moved.png"), 0);
  dialog->DestroyWindow();
}

}  // namespace
