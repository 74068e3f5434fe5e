// GetOpenFileName and GetSaveFileName: the caller's record checked, the template found, the dialog
// run, and the messages of the running dialog handed first to the hook and then to the dialog's own
// handling.
#include "platform/commdlg/filedialog.h"

#include <cstring>
#include <map>

#include "kernel/memory.h"
#include "kernel/resource.h"
#include "platform/commdlg/filenames.h"
#include "platform/commdlg/layertext.h"

namespace commdlg {

DWORD gLastError = 0;

namespace {

// The dialog whose window is being made: its first message binds the window to it.
FileDialog* gCreating = nullptr;

std::map<HWND, FileDialog*>& Dialogs() {
  static std::map<HWND, FileDialog*> dialogs;
  return dialogs;
}

}  // namespace

FileDialog::FileDialog(OPENFILENAME* ofn, DialogKind kind) : ofn_(ofn), kind_(kind) {}

FileDialog::~FileDialog() {
  FreePictures();
}

DWORD FileDialog::CheckRecord() {
  if (ofn_->lStructSize != sizeof(OPENFILENAME)) return CDERR_STRUCTSIZE;
  if (ofn_->lpstrFile == nullptr || ofn_->nMaxFile == 0) return CDERR_INITIALIZATION;
  if ((ofn_->Flags & OFN_ENABLEHOOK) && ofn_->lpfnHook == nullptr) return CDERR_NOHOOK;
  if (RegisteredMessage(kFileOk) == 0 || RegisteredMessage(kShareViolation) == 0 ||
      RegisteredMessage(kHelp) == 0)
    return CDERR_REGISTERMSGFAIL;
  std::string initial = InitialName();
  if (initial.empty() || (ofn_->Flags & OFN_NOVALIDATE)) return 0;
  // Wildcards are welcome in the initial name: it may be the first pattern.
  std::string plain = initial;
  for (char& c : plain) {
    if (c == '*' || c == '?') c = 'x';
  }
  std::string full;
  if (!IsValidFileName(plain) || !FullDosName(plain, &full)) return FNERR_INVALIDFILENAME;
  return 0;
}

DWORD FileDialog::FindTemplate(HINSTANCE* instance, LPCSTR* name, const void** handleTemplate) {
  if (ofn_->Flags & OFN_ENABLETEMPLATEHANDLE) {
    if (ofn_->hInstance == nullptr) return CDERR_NOHINSTANCE;
    templateHandle_ = reinterpret_cast<HGLOBAL>(ofn_->hInstance);
    *handleTemplate = GlobalLock(templateHandle_);
    if (*handleTemplate == nullptr) {
      templateHandle_ = nullptr;
      return CDERR_LOCKRESFAILURE;
    }
    *instance = nullptr;
    return 0;
  }
  if (ofn_->Flags & OFN_ENABLETEMPLATE) {
    if (ofn_->hInstance == nullptr) return CDERR_NOHINSTANCE;
    if (ofn_->lpTemplateName == nullptr) return CDERR_NOTEMPLATE;
    *instance = ofn_->hInstance;
    *name = ofn_->lpTemplateName;
  } else {
    *instance = LayerInstance();
    *name = MAKEINTRESOURCE((ofn_->Flags & OFN_ALLOWMULTISELECT) ? IDD_FILEDLG_MULTI : IDD_FILEDLG);
    ownTemplate_ = true;
  }
  HRSRC found = FindResource(*instance, *name, RT_DIALOG);
  if (found == nullptr) return CDERR_FINDRESFAILURE;
  HGLOBAL loaded = LoadResource(*instance, found);
  if (loaded == nullptr) return CDERR_LOADRESFAILURE;
  if (LockResource(loaded) == nullptr) return CDERR_LOCKRESFAILURE;
  return 0;
}

std::string FileDialog::InitialName() const {
  return TrimBlanks(std::string(ofn_->lpstrFile, strnlen(ofn_->lpstrFile, ofn_->nMaxFile)));
}

void FileDialog::EnterInitialDirectory() {
  std::string initial = InitialName();
  size_t cut = FileNameOffset(initial);
  if (cut > 0 && DirectoryExists(initial.substr(0, cut)) &&
      DosSetCurrentDirectory(initial.substr(0, cut).c_str()) == kDosOk)
    return;
  LPCSTR start = ofn_->lpstrInitialDir;
  if (start != nullptr && *start != '\0' && DirectoryExists(start)) DosSetCurrentDirectory(start);
}

BOOL FileDialog::Run() {
  error_ = CheckRecord();
  HINSTANCE instance = nullptr;
  LPCSTR name = nullptr;
  const void* handleTemplate = nullptr;
  if (error_ == 0) error_ = FindTemplate(&instance, &name, &handleTemplate);
  if (error_ != 0) return FALSE;
  filters_ = ReadFilters(*ofn_);
  char saved[1024];
  bool haveSaved = DosGetCurrentDirectory(saved, sizeof saved) == kDosOk;
  EnterInitialDirectory();

  FileDialog* outer = gCreating;
  gCreating = this;
  auto param = reinterpret_cast<LPARAM>(this);
  INT_PTR result = handleTemplate != nullptr
                       ? DialogBoxIndirectParam(instance, static_cast<LPCDLGTEMPLATE>(handleTemplate),
                                                ofn_->hwndOwner, Procedure, param)
                       : DialogBoxParam(instance, name, ofn_->hwndOwner, Procedure, param);
  gCreating = outer;
  if (templateHandle_ != nullptr) GlobalUnlock(templateHandle_);
  templateHandle_ = nullptr;

  if ((ofn_->Flags & OFN_NOCHANGEDIR) && haveSaved) DosSetCurrentDirectory(saved);
  if (result == -1) {
    if (error_ == 0) error_ = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  return static_cast<BOOL>(result);
}

INT_PTR CALLBACK FileDialog::Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto found = Dialogs().find(dialog);
  FileDialog* self = found != Dialogs().end() ? found->second : nullptr;
  if (self == nullptr && gCreating != nullptr) {
    self = gCreating;
    gCreating = nullptr;
    self->dialog_ = dialog;
    Dialogs()[dialog] = self;
  }
  if (self == nullptr) return FALSE;
  INT_PTR answer = self->Dispatch(msg, wParam, lParam);
  if (msg == WM_NCDESTROY) Dialogs().erase(dialog);
  return answer;
}

UINT_PTR FileDialog::CallHook(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!(ofn_->Flags & OFN_ENABLEHOOK) || ofn_->lpfnHook == nullptr) return 0;
  return ofn_->lpfnHook(dialog_, msg, wParam, lParam);
}

INT_PTR FileDialog::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return InitDialog(wParam);
  // Owner-drawn controls are measured while they are made, before WM_INITDIALOG.
  if (hookActive_ || msg == WM_MEASUREITEM) {
    UINT_PTR answer = CallHook(msg, wParam, lParam);
    if (msg == WM_NCDESTROY) hookActive_ = false;
    if (answer != 0) return static_cast<INT_PTR>(answer);
    if (!IsWindow(dialog_)) return FALSE;
  }
  switch (msg) {
    case WM_COMMAND:
      return Command(LOWORD(wParam), HIWORD(wParam), lParam) ? TRUE : FALSE;
    case WM_MEASUREITEM:
      return MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_DRAWITEM:
      return DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_ACTIVATE:
      // The drives are read again whenever the user comes back; the dialog manager still restores
      // the focus.
      if (LOWORD(wParam) != WA_INACTIVE) FillDrives();
      return FALSE;
    case WM_NCDESTROY:
      FreePictures();
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR FileDialog::InitDialog(WPARAM focus) {
  LoadPictures();
  if (ofn_->lpstrTitle != nullptr) {
    SetWindowText(dialog_, ofn_->lpstrTitle);
  } else if (ownTemplate_) {
    SetWindowText(
        dialog_,
        LayerText(kind_ == DialogKind::kOpen ? IDS_FILEDLG_OPEN_TITLE : IDS_FILEDLG_SAVE_TITLE).c_str());
  }
  FillTypes();
  std::string initial = InitialName();
  std::string namePart = initial.substr(FileNameOffset(initial));
  if (HasWildcards(namePart)) {
    pattern_ = namePart;
    typedPattern_ = namePart;
  }
  if (HWND readOnly = Item(IDC_FILEDLG_READONLY)) {
    if (ofn_->Flags & OFN_HIDEREADONLY) {
      ShowWindow(readOnly, SW_HIDE);
    } else {
      CheckDlgButton(dialog_, IDC_FILEDLG_READONLY,
                     (ofn_->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  if (HWND help = Item(IDC_FILEDLG_HELP); help != nullptr && !(ofn_->Flags & OFN_SHOWHELP)) {
    ShowWindow(help, SW_HIDE);
    EnableWindow(help, FALSE);
  }
  Refresh();
  FillDrives();
  SetNameText(namePart.empty() ? pattern_ : namePart);
  hookActive_ = (ofn_->Flags & OFN_ENABLEHOOK) && ofn_->lpfnHook != nullptr;
  if (hookActive_)
    return static_cast<INT_PTR>(CallHook(WM_INITDIALOG, focus, reinterpret_cast<LPARAM>(ofn_)));
  return TRUE;
}

bool FileDialog::Command(int id, int code, LPARAM lParam) {
  switch (id) {
    case IDOK:
      Ok();
      return true;
    case IDCANCEL:
      End(0);
      return true;
    case IDABORT: {
      // The hook ends the dialog: with 1 it has taken the choice itself.
      INT_PTR result = LOWORD(lParam);
      if (result != 0) {
        WriteBackChoices();
        if (!delivered_) WriteOffsets(std::string(ofn_->lpstrFile, strnlen(ofn_->lpstrFile, ofn_->nMaxFile)));
      }
      End(result);
      return true;
    }
    case IDC_FILEDLG_HELP:
      if (code == BN_CLICKED && ofn_->hwndOwner != nullptr)
        SendMessage(ofn_->hwndOwner, RegisteredMessage(kHelp), reinterpret_cast<WPARAM>(dialog_),
                    reinterpret_cast<LPARAM>(ofn_));
      return true;
    case IDC_FILEDLG_FILES:
      if (code == LBN_SELCHANGE) ShowChosenFiles();
      if (code == LBN_DBLCLK)
        SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(Item(IDOK)));
      return true;
    case IDC_FILEDLG_DIRECTORIES:
      if (code == LBN_DBLCLK) {
        LRESULT chosen = SendDlgItemMessage(dialog_, IDC_FILEDLG_DIRECTORIES, LB_GETCURSEL, 0, 0);
        if (chosen >= 0) OpenDirectoryItem(static_cast<int>(chosen));
      }
      return true;
    case IDC_FILEDLG_TYPES:
      if (code == CBN_SELCHANGE) TypeChosen();
      // A type shown again (the hook's own CBN_SELENDOK at its start) changes nothing already shown.
      if (code == CBN_SELENDOK && SelectedFilter() != nullptr && SelectedFilter()->patterns != pattern_)
        TypeChosen();
      return true;
    case IDC_FILEDLG_DRIVES:
      if (code == CBN_SELCHANGE) {
        LRESULT chosen = SendDlgItemMessage(dialog_, IDC_FILEDLG_DRIVES, CB_GETCURSEL, 0, 0);
        // Items with a high word are a hook's own; the one drive shows the current directory again.
        if (chosen >= 0 && HIWORD(SendDlgItemMessage(dialog_, IDC_FILEDLG_DRIVES, CB_GETITEMDATA,
                                                     static_cast<WPARAM>(chosen), 0)) == 0)
          Refresh();
      }
      return true;
    default:
      return false;
  }
}

HWND FileDialog::Item(int id) const {
  return GetDlgItem(dialog_, id);
}

void FileDialog::End(INT_PTR result) {
  EndDialog(dialog_, result);
}

const FilterEntry* FileDialog::SelectedFilter() const {
  HWND box = Item(IDC_FILEDLG_TYPES);
  if (box == nullptr) return nullptr;
  LRESULT chosen = SendMessage(box, CB_GETCURSEL, 0, 0);
  if (chosen < 0) return nullptr;
  auto index = static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0));
  for (const FilterEntry& entry : filters_) {
    if (entry.index == index) return &entry;
  }
  return nullptr;
}

void FileDialog::WriteBackChoices() {
  HWND readOnly = Item(IDC_FILEDLG_READONLY);
  if (readOnly != nullptr && !(ofn_->Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(dialog_, IDC_FILEDLG_READONLY) == BST_CHECKED) {
      ofn_->Flags |= OFN_READONLY;
    } else {
      ofn_->Flags &= ~static_cast<DWORD>(OFN_READONLY);
    }
  }
  if (const FilterEntry* entry = SelectedFilter()) ofn_->nFilterIndex = entry->index;
  // The custom filter keeps its description and takes the pattern typed last.
  LPSTR custom = ofn_->lpstrCustomFilter;
  if (custom != nullptr && !typedPattern_.empty() && ofn_->nMaxCustFilter > 0) {
    size_t description = strnlen(custom, ofn_->nMaxCustFilter);
    if (description + 1 + typedPattern_.size() + 2 <= ofn_->nMaxCustFilter) {
      std::memcpy(custom + description + 1, typedPattern_.c_str(), typedPattern_.size() + 1);
      custom[description + 2 + typedPattern_.size()] = '\0';
    }
  }
}

}  // namespace commdlg

using commdlg::DialogKind;
using commdlg::FileDialog;

namespace {

BOOL RunFileDialog(LPOPENFILENAME ofn, DialogKind kind) {
  if (ofn == nullptr) {
    commdlg::gLastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  FileDialog dialog(ofn, kind);
  BOOL chosen = dialog.Run();
  commdlg::gLastError = chosen ? 0 : dialog.error();
  return chosen;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
  return RunFileDialog(ofn, DialogKind::kOpen);
}

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
  return RunFileDialog(ofn, DialogKind::kSave);
}

DWORD CommDlgExtendedError() {
  return commdlg::gLastError;
}
