// The hook of the file dialogs: WM_INITDIALOG with the caller's record in a program's template, every
// message first with a nonzero answer stopping the dialog's own handling, FILEOKSTRING keeping the
// dialog open, and IDABORT ending it.
#include "platform/commdlg/tests/filedlg_support.h"

using namespace filedlgtest;

namespace {

// Runs the Open and Save dialogs with hook functions and checks what the hook sees and what its
// answers change. A test sets switches in the global gLog and queues steps, then calls the dialog;
// Hook logs each message and answers by the switches, and the test reads the log after the call
// returns. A second hook replaces the window procedures of two controls to watch them being
// refilled. The remaining tests cover records the dialogs refuse, a file buffer that is too small
// and a template held in memory.
constexpr int kProgramTemplate = 700;
constexpr int kProgramInfo = 2000;

// Both the log and the controls of Hook: the fields up to fileAtFileOk are written by the hook,
// the others are set by a test before it opens the dialog. The defaults make the hook a pure
// observer.
struct HookLog {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  bool programControlAtInit = false;
  std::vector<std::string> filesAtInit;
  std::string captionAtInit;
  int fileOks = 0;
  std::string fileAtFileOk;
  int keepOpen = 0;              // FILEOKSTRING answers nonzero this many times
  LPARAM abortWith = -1;         // posts IDABORT with this at WM_INITDIALOG when not -1
  bool checkReadOnly = false;    // checks the Read-only box at WM_INITDIALOG
  bool swallowOk = false;        // answers WM_COMMAND IDOK itself
  bool swallowTypes = false;     // answers the type box's commands itself
  bool drawDirectories = false;  // answers WM_DRAWITEM of the directory list itself
  UINT measureDirectories = 0;   // answers WM_MEASUREITEM of the directory list with this height
};

// Shared with the callback, so HookTest::SetUp must replace it before each test.
HookLog gLog;

UINT_PTR CALLBACK Hook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Registering the same string again gives the same message number, so this matches the number
  // the dialog uses.
  static const UINT fileOk = RegisterWindowMessage(FILEOKSTRING);
  gLog.messages.push_back(msg);
  if (msg == WM_INITDIALOG) {
    gLog.initParam = lParam;
    gLog.programControlAtInit = GetDlgItem(dialog, kProgramInfo) != nullptr;
    // Read at this moment to show what the dialog has already filled in before the hook is asked.
    gLog.filesAtInit = ListTexts(dialog, IDC_FILEDLG_FILES);
    char caption[64] = "";
    GetWindowText(dialog, caption, sizeof caption);
    gLog.captionAtInit = caption;
    if (gLog.checkReadOnly) CheckDlgButton(dialog, IDC_FILEDLG_READONLY, BST_CHECKED);
    // Posted, not sent, so that the dialog finishes its initialisation before it handles the
    // command. The lParam becomes the dialog's result.
    if (gLog.abortWith != -1) PostMessage(dialog, WM_COMMAND, IDABORT, gLog.abortWith);
    return TRUE;
  }
  if (msg == fileOk) {
    ++gLog.fileOks;
    gLog.fileAtFileOk = reinterpret_cast<OPENFILENAME*>(lParam)->lpstrFile;
    // Counts down as it answers: with keepOpen 1 the first call returns 1 and the next one 0.
    // Below zero the answer stays 0.
    return gLog.keepOpen-- > 0 ? 1 : 0;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && gLog.swallowOk) return 1;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDC_FILEDLG_TYPES && gLog.swallowTypes) return 1;
  if (msg == WM_DRAWITEM && wParam == IDC_FILEDLG_DIRECTORIES && gLog.drawDirectories) return 1;
  // A height of 0 means the hook leaves the measuring to the dialog.
  if (msg == WM_MEASUREITEM && wParam == IDC_FILEDLG_DIRECTORIES && gLog.measureDirectories != 0) {
    // The height must be in the structure before the nonzero answer, because the dialog then adds
    // none of its own.
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = gLog.measureDirectories;
    return 1;
  }
  return 0;
}

class HookTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    gLog = HookLog();
    // The first filter has its patterns in capitals, yet it must find the two .vlq files and leave
    // c.dbf out.
    for (const char* name : {"a.vlq", "b.vlq", "c.dbf"}) folder_.File(name);
    StartIn(folder_);
    record_.Filter(kVelquistFilter);
    record_.ofn.Flags = OFN_ENABLEHOOK;
    record_.ofn.lpfnHook = Hook;
  }
  // The null module name stands for the test program itself, so the template comes from its
  // resources.
  void UseProgramTemplate() {
    record_.ofn.Flags |= OFN_ENABLETEMPLATE;
    record_.ofn.hInstance = GetModuleHandle(nullptr);
    record_.ofn.lpTemplateName = MAKEINTRESOURCE(kProgramTemplate);
  }
  TempFolder folder_;
};

TEST_F(HookTest, AProgramTemplateWithAHookGetsInitDialogWithTheRecord) {
  UseProgramTemplate();
  record_.ofn.lCustData = 1234;
  // The dialog ends itself through the posted IDABORT, so this test queues no steps.
  gLog.abortWith = 1;
  gLog.checkReadOnly = true;
  // The 1 is the lParam of the IDABORT, handed back as the result.
  EXPECT_EQ(GetOpenFileName(&record_.ofn), 1);
  EXPECT_EQ(gLog.initParam, reinterpret_cast<LPARAM>(&record_.ofn));
  EXPECT_EQ(reinterpret_cast<OPENFILENAME*>(gLog.initParam)->lCustData, 1234);
  // The program's template is the whole dialog, its caption kept, its lists already filled.
  EXPECT_TRUE(gLog.programControlAtInit);
  EXPECT_EQ(gLog.captionAtInit, "Open Velquist File");
  EXPECT_EQ(gLog.filesAtInit, (std::vector<std::string>{"a.vlq", "b.vlq"}));
  // Only the owner-drawn controls' measuring comes before WM_INITDIALOG.
  auto init = std::find(gLog.messages.begin(), gLog.messages.end(), static_cast<UINT>(WM_INITDIALOG));
  ASSERT_NE(init, gLog.messages.end());
  // The loop stops at WM_INITDIALOG, so later messages may be of any kind.
  for (auto it = gLog.messages.begin(); it != init; ++it) EXPECT_EQ(*it, static_cast<UINT>(WM_MEASUREITEM));
  EXPECT_NE(std::find(init, gLog.messages.end(), static_cast<UINT>(WM_COMMAND)), gLog.messages.end());
  EXPECT_NE(std::find(init, gLog.messages.end(), static_cast<UINT>(WM_DESTROY)), gLog.messages.end());
  // IDABORT 1 still writes back the Read-only box.
  EXPECT_TRUE(record_.ofn.Flags & OFN_READONLY);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(HookTest, IdAbortWithZeroCancels) {
  // Zero is a cancel, not an error: the call returns false, the extended error stays 0 and
  // FILEOKSTRING is not sent.
  gLog.abortWith = 0;
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(gLog.fileOks, 0);
}

TEST_F(HookTest, ANonzeroAnswerToFileNameOkKeepsTheDialogOpen) {
  gLog.keepOpen = 1;
  bool openAfterFirst = false;
  // Typing and its effect need separate steps: the keys are injected here, and the dialog's
  // reaction is looked at in the next step.
  Then([](HWND dialog) { TypeName(dialog, "a.vlq"); });
  Then([&](HWND dialog) {
    // The hook has refused a.vlq by now; the dialog must still be there to take a second name.
    openAfterFirst = IsWindowVisible(dialog);
    TypeName(dialog, "b.vlq");
  });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_TRUE(openAfterFirst);
  // One refusal for a.vlq and one acceptance for b.vlq.
  EXPECT_EQ(gLog.fileOks, 2);
  EXPECT_EQ(gLog.fileAtFileOk, folder_.dos("b.vlq"));  // the record holds the name when it is asked
  EXPECT_EQ(std::string(record_.file), folder_.dos("b.vlq"));
}

TEST_F(HookTest, ANonzeroAnswerStopsTheDialogsOwnHandling) {
  gLog.swallowOk = true;
  gLog.swallowTypes = true;
  std::vector<std::string> filesAfterType;
  bool openAfterEnter = false;
  Then([](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_FILEDLG_TYPES));
    // Moves from the .vlq filter to the dBASE one, which would list c.dbf if the dialog handled
    // the change.
    Key(VK_DOWN);
  });
  Then([&](HWND dialog) {
    filesAfterType = ListTexts(dialog, IDC_FILEDLG_FILES);
    TypeName(dialog, "a.vlq");
  });
  Then([&](HWND dialog) { openAfterEnter = IsWindowVisible(dialog); });
  // The hook swallows IDOK but not the cancel that comes when the steps run out, so the dialog
  // still ends.
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(filesAfterType, (std::vector<std::string>{"a.vlq", "b.vlq"}));  // not refiltered
  EXPECT_TRUE(openAfterEnter);
  // The swallowed IDOK never gets as far as asking about the file name.
  EXPECT_EQ(gLog.fileOks, 0);
}

TEST_F(HookTest, TheHookMeasuresAndDrawsTheDirectoryListInsteadOfTheDialog) {
  // 30 is also the height of the bitmap below, so one item fills it.
  gLog.measureDirectories = 30;
  gLog.drawDirectories = true;
  LRESULT height = 0;
  COLORREF untouched = 0, drawn = 0;
  Then([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FILEDLG_DIRECTORIES);
    height = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 100, 30};
    // Black serves as the marker: any painting of the background in the window colour replaces it.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = IDC_FILEDLG_DIRECTORIES;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list;
    item.hDC = memory;
    item.rcItem = all;
    item.itemData = static_cast<ULONG_PTR>(SendMessage(list, LB_GETITEMDATA, 0, 0));
    SendMessage(dialog, WM_DRAWITEM, IDC_FILEDLG_DIRECTORIES, reinterpret_cast<LPARAM>(&item));
    // Read before the second message, because both draw into the same bitmap. The hook answers
    // without drawing, so the pixel must still be black.
    untouched = GetPixel(memory, 90, 15);
    // The file list is still the dialog's to draw (as text on the window colour).
    item.CtlID = IDC_FILEDLG_FILES;
    SendMessage(dialog, WM_DRAWITEM, IDC_FILEDLG_FILES, reinterpret_cast<LPARAM>(&item));
    drawn = GetPixel(memory, 90, 15);
    // The bitmap is taken out of the DC before it is deleted, and the screen DC is released last
    // because both were made from it.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(height, 30);
  EXPECT_EQ(untouched, RGB(0, 0, 0));
  EXPECT_EQ(drawn, GetSysColor(COLOR_WINDOW));
}

// A subclass of the drive box and the directory list, as a program puts in at WM_INITDIALOG: it sees
// each refill and adds an item of its own after it.
struct Subclassed {
  // The procedures that were there before, to which the subclasses pass their messages on. They
  // are null until SubclassingHook has run.
  WNDPROC drives = nullptr;
  WNDPROC directories = nullptr;
  int driveRefills = 0;
  int directoryRefills = 0;
} gSubclass;

// The box empties itself first and the extra item is added afterwards; the other way round the
// reset would wipe it out. The additions go straight to the old procedure, so they do not pass
// through this subclass again.
LRESULT CALLBACK DriveSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallWindowProc(gSubclass.drives, hwnd, msg, wParam, lParam);
  if (msg == CB_RESETCONTENT) {
    ++gSubclass.driveRefills;
    LRESULT at = CallWindowProc(gSubclass.drives, hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("server"));
    // Stored at the index CB_ADDSTRING returned, which need not be the end if the box sorts. The
    // data is 7 in the low word and 1 in the high word, 65543 in all.
    CallWindowProc(gSubclass.drives, hwnd, CB_SETITEMDATA, static_cast<WPARAM>(at), MAKELONG(7, 1));
  }
  return result;
}

// Just counts the resets and passes everything on unchanged.
LRESULT CALLBACK DirectorySubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == LB_RESETCONTENT) ++gSubclass.directoryRefills;
  return CallWindowProc(gSubclass.directories, hwnd, msg, wParam, lParam);
}

// Swaps the procedures at WM_INITDIALOG, when the controls exist. It does not write to gLog.
UINT_PTR CALLBACK SubclassingHook(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    gSubclass.drives = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        GetDlgItem(dialog, IDC_FILEDLG_DRIVES), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DriveSubclass)));
    gSubclass.directories =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(GetDlgItem(dialog, IDC_FILEDLG_DIRECTORIES), GWLP_WNDPROC,
                                                   reinterpret_cast<LONG_PTR>(DirectorySubclass)));
    return TRUE;
  }
  return 0;
}

TEST_F(HookTest, ASubclassSeesEachRefillOfTheDriveBoxAndTheDirectoryList) {
  folder_.Folder("Sub");
  // A global outlives a test, so the counters and old procedures are cleared before the dialog
  // opens.
  gSubclass = Subclassed();
  record_.ofn.lpfnHook = SubclassingHook;
  int driveRefillsShown = 0, directoryRefillsShown = 0;
  std::vector<std::string> drives;
  LRESULT chosenDrive = -1;
  Then([&](HWND dialog) {
    // Copied now, because typing "Sub" below leads to another refill of the directory list.
    driveRefillsShown = gSubclass.driveRefills;
    directoryRefillsShown = gSubclass.directoryRefills;
    drives = ComboTexts(dialog, IDC_FILEDLG_DRIVES);
    chosenDrive = SendDlgItemMessage(dialog, IDC_FILEDLG_DRIVES, CB_GETCURSEL, 0, 0);
    TypeName(dialog, "Sub");
  });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  // The dialog refills its drives when it becomes active, after the hook put the subclass in.
  EXPECT_GE(driveRefillsShown, 1);
  // The first filling came before WM_INITDIALOG, so the subclass was not yet there to see it.
  EXPECT_EQ(directoryRefillsShown, 0);
  EXPECT_EQ(gSubclass.directoryRefills, 1);  // changing to Sub
  // The drive and the added "server" item, with no leftovers from earlier refills.
  ASSERT_EQ(drives.size(), 2u);
  // Looked up through the selection, so it does not matter on which side of the drive the "server"
  // item ended up.
  EXPECT_EQ(drives[static_cast<size_t>(chosenDrive)], "c: [/]");
}

TEST_F(HookTest, MissingPiecesAreReportedWithoutADialog) {
  // One way to spoil a working record: its name for failure messages, the change, and the error
  // expected from it.
  struct Case {
    const char* what;
    std::function<void(OPENFILENAME&)> spoil;
    DWORD error;
  } cases[] = {
      {"no hook", [](OPENFILENAME& o) { o.lpfnHook = nullptr; }, CDERR_NOHOOK},
      {"no template name",
       [](OPENFILENAME& o) {
         o.Flags |= OFN_ENABLETEMPLATE;
         // The instance is given, so the name is the one thing missing; the next case has it the
         // other way round.
         o.hInstance = GetModuleHandle(nullptr);
       },
       CDERR_NOTEMPLATE},
      {"no instance",
       [](OPENFILENAME& o) {
         o.Flags |= OFN_ENABLETEMPLATE;
         o.lpTemplateName = MAKEINTRESOURCE(kProgramTemplate);
       },
       CDERR_NOHINSTANCE},
      {"template not found",
       [](OPENFILENAME& o) {
         o.Flags |= OFN_ENABLETEMPLATE;
         o.hInstance = GetModuleHandle(nullptr);
         o.lpTemplateName = MAKEINTRESOURCE(9999);
       },
       CDERR_FINDRESFAILURE},
      {"wrong size", [](OPENFILENAME& o) { o.lStructSize = 76; }, CDERR_STRUCTSIZE},
      {"no file buffer", [](OPENFILENAME& o) { o.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
      {"a bad initial name", [](OPENFILENAME& o) { std::snprintf(o.lpstrFile, o.nMaxFile, "a|b.vlq"); },
       FNERR_INVALIDFILENAME},
      {"another drive", [](OPENFILENAME& o) { std::snprintf(o.lpstrFile, o.nMaxFile, "d:\\a.vlq"); },
       FNERR_INVALIDFILENAME},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that one change cannot carry over into the next. It is
    // valid until spoil is applied.
    Record record;
    record.ofn.hwndOwner = owner_;
    record.ofn.Flags = OFN_ENABLEHOOK;
    record.ofn.lpfnHook = Hook;
    c.spoil(record.ofn);
    // Emptied so that an empty log after the call proves the hook heard nothing, not even
    // WM_INITDIALOG.
    gLog.messages.clear();
    EXPECT_FALSE(GetSaveFileName(&record.ofn)) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    EXPECT_TRUE(gLog.messages.empty()) << c.what;
  }
  // With no record at all there is still an error to read afterwards.
  EXPECT_FALSE(GetOpenFileName(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  // A cancel afterwards clears the error.
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(HookTest, ANameLongerThanTheBufferEndsTheDialogWithTheSizeNeeded) {
  // Eight bytes cannot hold the full path, which begins with the temporary folder.
  char small[8] = "";
  record_.ofn.lpstrFile = small;
  record_.ofn.nMaxFile = sizeof small;
  Then([](HWND dialog) { TypeName(dialog, "a.vlq"); });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // The first two bytes of the buffer receive the length needed, low byte first and with the
  // terminating zero counted. For "c:\tmp\fdlgAbCdEf\a.vlq", 23 characters, that is 24.
  EXPECT_EQ(ReadLE16(small), folder_.dos("a.vlq").size() + 1);
  // The size is checked before the hook is asked, so it never hears of a name that does not fit.
  EXPECT_EQ(gLog.fileOks, 0);
}

TEST_F(HookTest, ATemplateInMemoryServesAsTheProgramsTemplate) {
  HRSRC found = FindResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(kProgramTemplate), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  DWORD size = SizeofResource(GetModuleHandle(nullptr), found);
  // Movable memory is reached through GlobalLock; the copy is unlocked again before its handle
  // goes into the record.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(copy), LockResource(LoadResource(GetModuleHandle(nullptr), found)), size);
  GlobalUnlock(copy);
  record_.ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
  // With this flag hInstance carries the memory handle instead of a module, and lpTemplateName
  // stays unset.
  record_.ofn.hInstance = reinterpret_cast<HINSTANCE>(copy);
  gLog.abortWith = 0;
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(gLog.programControlAtInit);
  // The block belongs to the test and is freed after the dialog has ended.
  GlobalFree(copy);
}

}  // namespace
