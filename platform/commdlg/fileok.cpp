// What OK does with the name edit's text: a pattern, a directory, or the names chosen, checked and
// written into the caller's record.
#include <algorithm>
#include <cstring>

#include "kernel/codepage.h"
#include "platform/commdlg/filedialog.h"
#include "platform/commdlg/filenames.h"
#include "platform/commdlg/layertext.h"

namespace commdlg {

void FileDialog::Ok() {
  // Enter on the directory list opens the directory chosen there.
  HWND directories = Item(IDC_FILEDLG_DIRECTORIES);
  if (directories != nullptr && GetFocus() == directories) {
    LRESULT chosen = SendMessage(directories, LB_GETCURSEL, 0, 0);
    if (chosen >= 0) OpenDirectoryItem(static_cast<int>(chosen));
    return;
  }
  std::string text = TrimBlanks(NameText());
  if (text.empty()) return;
  if (HasWildcards(text)) {
    UsePattern(text);
    return;
  }
  if (ofn_->Flags & OFN_ALLOWMULTISELECT) {
    std::vector<std::string> names = SplitOn(text, ' ');
    if (names.size() > 1) {
      AcceptMany(names);
      return;
    }
  }
  AcceptOne(text);
}

void FileDialog::UsePattern(const std::string& text) {
  size_t cut = FileNameOffset(text);
  std::string directory = text.substr(0, cut);
  if (!directory.empty() && DosSetCurrentDirectory(directory.c_str()) != kDosOk) {
    Warn(IDS_FILEDLG_PATH_NOT_FOUND, directory);
    return;
  }
  pattern_ = text.substr(cut);
  typedPattern_ = pattern_;
  Refresh();
  SetNameText(pattern_);
}

void FileDialog::AcceptOne(const std::string& typed) {
  std::string full;
  if ((!(ofn_->Flags & OFN_NOVALIDATE) && !IsValidFileName(typed)) || !FullDosName(typed, &full)) {
    Warn(IDS_FILEDLG_INVALID_NAME, typed);
    return;
  }
  if (DirectoryExists(full)) {
    if (ChangeDirectory(full)) SetNameText(pattern_);
    return;
  }
  if (!CheckChosenFile(&full)) return;
  size_t cut = FileNameOffset(full);
  if (!Deliver(full.substr(0, cut), {full.substr(cut)})) return;
  if (CallHook(RegisteredMessage(kFileOk), 0, reinterpret_cast<LPARAM>(ofn_)) != 0) return;
  End(1);
}

void FileDialog::AcceptMany(const std::vector<std::string>& names) {
  std::string directory = CurrentDosDirectory();
  std::vector<std::string> chosen;
  for (const std::string& name : names) {
    // The names of several are names in the current directory.
    if (FileNameOffset(name) != 0 || (!(ofn_->Flags & OFN_NOVALIDATE) && !IsValidFileName(name))) {
      Warn(IDS_FILEDLG_INVALID_NAME, name);
      return;
    }
    std::string full = JoinDosName(directory, name);
    if (!CheckChosenFile(&full)) return;
    chosen.push_back(full.substr(FileNameOffset(full)));
  }
  if (!Deliver(directory, chosen)) return;
  if (CallHook(RegisteredMessage(kFileOk), 0, reinterpret_cast<LPARAM>(ofn_)) != 0) return;
  End(1);
}

bool FileDialog::CheckChosenFile(std::string* full) {
  std::string defaultExtension =
      ofn_->lpstrDefExt != nullptr ? TrimBlanks(ofn_->lpstrDefExt).substr(0, 3) : "";
  BYTE attributes = 0;
  std::string actual;
  size_t extension = ExtensionOffset(*full);
  if (extension == full->size()) {
    full->pop_back();  // "NAME." asks for a name without an extension
  } else if (extension == std::string::npos && !defaultExtension.empty()) {
    // An Open takes an existing file as typed before it tries the default extension.
    if (kind_ == DialogKind::kSave || !FindPlainFile(*full, &attributes, &actual))
      *full += "." + defaultExtension;
  }
  size_t cut = FileNameOffset(*full);
  bool exists = FindPlainFile(*full, &attributes, &actual);
  if (exists) *full = full->substr(0, cut) + actual;
  if (!exists && (ofn_->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) &&
      !DirectoryExists(full->substr(0, cut))) {
    Warn(IDS_FILEDLG_PATH_NOT_FOUND, *full);
    return false;
  }
  if (kind_ == DialogKind::kOpen && !exists) {
    if (ofn_->Flags & OFN_FILEMUSTEXIST) {
      Warn(IDS_FILEDLG_FILE_NOT_FOUND, *full);
      return false;
    }
    if ((ofn_->Flags & OFN_CREATEPROMPT) && !Ask(IDS_FILEDLG_CREATE_PROMPT, *full)) return false;
  }
  if (kind_ == DialogKind::kSave && exists && (ofn_->Flags & OFN_OVERWRITEPROMPT) &&
      !Ask(IDS_FILEDLG_OVERWRITE_PROMPT, *full))
    return false;
  if (exists && (attributes & ATTR_READONLY) && (ofn_->Flags & OFN_NOREADONLYRETURN)) {
    Warn(IDS_FILEDLG_READ_ONLY, *full);
    return false;
  }
  if (exists && !(ofn_->Flags & OFN_SHAREAWARE) && SharingRefuses(*full)) {
    // The hook learns the name from the record, as it will at FILEOKSTRING.
    if (full->size() < ofn_->nMaxFile) std::memcpy(ofn_->lpstrFile, full->c_str(), full->size() + 1);
    UINT_PTR answer = hookActive_
                          ? CallHook(RegisteredMessage(kShareViolation), 0, reinterpret_cast<LPARAM>(ofn_))
                          : OFN_SHAREWARN;
    if (answer == OFN_SHARENOWARN) return false;
    if (answer != OFN_SHAREFALLTHROUGH) {
      Warn(IDS_FILEDLG_IN_USE, *full);
      return false;
    }
  }
  return true;
}

bool FileDialog::SharingRefuses(const std::string& full) {
  bool reading = kind_ == DialogKind::kOpen && Item(IDC_FILEDLG_READONLY) != nullptr &&
                 !(ofn_->Flags & OFN_HIDEREADONLY) &&
                 IsDlgButtonChecked(dialog_, IDC_FILEDLG_READONLY) == BST_CHECKED;
  HFILE file = _lopen(full.c_str(), (reading ? OF_READ : OF_READWRITE) | OF_SHARE_DENY_NONE);
  // A file the system lets us only read is tried for reading: its sharing is what is asked.
  if (file == HFILE_ERROR && !reading && GetLastDosError() == kDosAccessDenied)
    file = _lopen(full.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  if (file != HFILE_ERROR) {
    _lclose(file);
    return false;
  }
  return GetLastDosError() == kDosSharingViolation;
}

bool FileDialog::Deliver(const std::string& directory, const std::vector<std::string>& names) {
  bool several = names.size() > 1;
  std::string text = several ? directory : JoinDosName(directory, names.front());
  if (several) {
    for (const std::string& name : names) text += " " + name;
  }
  if (text.size() + 1 > ofn_->nMaxFile) {
    // The size needed goes into the buffer's first two bytes.
    if (ofn_->nMaxFile >= 2)
      WriteLE16(ofn_->lpstrFile, static_cast<WORD>(std::min<size_t>(text.size() + 1, 0xFFFF)));
    error_ = FNERR_BUFFERTOOSMALL;
    End(0);
    return false;
  }
  std::memcpy(ofn_->lpstrFile, text.c_str(), text.size() + 1);
  if (several) {
    ofn_->nFileOffset = static_cast<WORD>(directory.size() + 1);
    ofn_->nFileExtension = 0;
  } else {
    WriteOffsets(text);
  }
  if (ofn_->lpstrFileTitle != nullptr && ofn_->nMaxFileTitle > 0)
    lstrcpyn(ofn_->lpstrFileTitle, several ? "" : text.c_str() + ofn_->nFileOffset,
             static_cast<int>(ofn_->nMaxFileTitle));
  std::string defaultExtension =
      ofn_->lpstrDefExt != nullptr ? TrimBlanks(ofn_->lpstrDefExt).substr(0, 3) : "";
  bool differs = !several && !defaultExtension.empty() &&
                 lstrcmpi(text.c_str() + ofn_->nFileExtension, defaultExtension.c_str()) != 0;
  if (differs) {
    ofn_->Flags |= OFN_EXTENSIONDIFFERENT;
  } else {
    ofn_->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  }
  WriteBackChoices();
  delivered_ = true;
  return true;
}

void FileDialog::WriteOffsets(const std::string& name) {
  ofn_->nFileOffset = static_cast<WORD>(FileNameOffset(name));
  size_t extension = ExtensionOffset(name);
  ofn_->nFileExtension = static_cast<WORD>(extension == std::string::npos ? name.size() : extension);
}

int FileDialog::Say(UINT textId, const std::string& name, UINT type) {
  char caption[256];
  GetWindowText(dialog_, caption, sizeof caption);
  int answer =
      MessageBox(dialog_, WithName(LayerText(textId), name).c_str(), caption, type | MB_ICONEXCLAMATION);
  // The user goes on from the name.
  if (HWND edit = Item(IDC_FILEDLG_NAME)) {
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
  }
  return answer;
}

void FileDialog::Warn(UINT textId, const std::string& name) {
  Say(textId, name, MB_OK);
}

bool FileDialog::Ask(UINT textId, const std::string& name) {
  return Say(textId, name, MB_YESNO) == IDYES;
}

}  // namespace commdlg
