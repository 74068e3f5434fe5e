// The file dialogs' type box, file list, directory list and drive box, and moving between directories.
#include <algorithm>
#include <cstring>
#include <set>

#include "kernel/codepage.h"
#include "platform/commdlg/filedialog.h"
#include "platform/commdlg/filenames.h"
#include "platform/commdlg/layertext.h"

namespace commdlg {

namespace {

// Names found by a directory scan with the attributes, whatever their length: the lists show a
// folder's files as the desktop names them.
template <typename Keep>
std::vector<std::string> ScanNames(const std::string& pattern, UINT attributes, Keep keep) {
  std::vector<std::string> names;
  std::vector<DosListedEntry> entries;
  if (DosListEntries(pattern.c_str(), attributes, &entries) != kDosOk) return names;
  for (const DosListedEntry& entry : entries)
    if (keep(entry.attribute, entry.name)) names.push_back(entry.name);
  return names;
}

void SortNames(std::vector<std::string>* names) {
  std::sort(names->begin(), names->end(),
            [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; });
}

std::string ItemText(HWND control, UINT lengthMsg, UINT textMsg, WPARAM index) {
  LRESULT length = SendMessage(control, lengthMsg, index, 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(control, textMsg, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The directory list's open folders of a directory in DOS form: "c:\", then each name below it.
std::vector<std::string> OpenFolders(const std::string& directory) {
  std::vector<std::string> folders = {"c:\\"};
  std::string rest = directory.size() > 3 ? directory.substr(3) : std::string();
  while (!rest.empty()) {
    size_t cut = FileNameOffset(rest);
    std::string last = rest.substr(cut);
    if (!last.empty()) folders.insert(folders.begin() + 1, last);
    rest = cut > 0 ? rest.substr(0, cut - 1) : std::string();
  }
  return folders;
}

}  // namespace

std::vector<FilterEntry> ReadFilters(const OPENFILENAME& ofn) {
  std::vector<FilterEntry> filters;
  if (ofn.lpstrCustomFilter != nullptr && ofn.nMaxCustFilter > 0) {
    size_t description = strnlen(ofn.lpstrCustomFilter, ofn.nMaxCustFilter);
    if (description + 1 < ofn.nMaxCustFilter) {
      LPCSTR pattern = ofn.lpstrCustomFilter + description + 1;
      std::string patterns(pattern, strnlen(pattern, ofn.nMaxCustFilter - description - 1));
      if (!patterns.empty())
        filters.push_back({std::string(ofn.lpstrCustomFilter, description), patterns, 0});
    }
  }
  if (ofn.lpstrFilter == nullptr) return filters;
  DWORD index = 1;
  for (LPCSTR at = ofn.lpstrFilter; *at != '\0';) {
    std::string description = at;
    at += description.size() + 1;
    std::string patterns = at;
    at += patterns.size() + (patterns.empty() ? 0 : 1);
    filters.push_back({description, patterns, index++});
  }
  return filters;
}

void FileDialog::FillTypes() {
  const FilterEntry* chosen = nullptr;
  for (const FilterEntry& entry : filters_) {
    if (entry.index == ofn_->nFilterIndex) chosen = &entry;
  }
  if (chosen == nullptr && !filters_.empty()) chosen = &filters_.front();
  pattern_ = chosen != nullptr && !chosen->patterns.empty() ? chosen->patterns : "*.*";
  HWND box = Item(IDC_FILEDLG_TYPES);
  if (box == nullptr) return;
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  for (const FilterEntry& entry : filters_) {
    LRESULT at = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.description.c_str()));
    if (at < 0) continue;
    SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(entry.index));
    if (&entry == chosen) SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  // A sorted box moves items after the one chosen: find it again by its data.
  LRESULT count = SendMessage(box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; chosen != nullptr && i < count; ++i) {
    if (static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == chosen->index) {
      SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      break;
    }
  }
}

void FileDialog::TypeChosen() {
  const FilterEntry* entry = SelectedFilter();
  if (entry == nullptr) return;
  pattern_ = entry->patterns.empty() ? "*.*" : entry->patterns;
  // A wildcard in the name edit gives way to the type's patterns; a name stays.
  std::string text = TrimBlanks(NameText());
  if (text.empty() || HasWildcards(text)) SetNameText(pattern_);
  FillFiles();
}

void FileDialog::Refresh() {
  SetDlgItemText(dialog_, IDC_FILEDLG_PATH, CurrentDosDirectory().c_str());
  FillDirectories();
  FillFiles();
}

void FileDialog::FillFiles() {
  HWND list = Item(IDC_FILEDLG_FILES);
  if (list == nullptr) return;
  // A file matching several patterns is listed once; names differing only in case are two files.
  std::set<std::string> unique;
  for (const std::string& pattern : SplitOn(pattern_, ';')) {
    for (std::string& name :
         ScanNames(pattern, ATTR_READONLY | ATTR_ARCHIVE, [](BYTE, const std::string&) { return true; }))
      unique.insert(std::move(name));
  }
  std::vector<std::string> names(unique.begin(), unique.end());
  SortNames(&names);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : names)
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void FileDialog::FillDirectories() {
  directoryPath_ = OpenFolders(CurrentDosDirectory());
  HWND list = Item(IDC_FILEDLG_DIRECTORIES);
  if (list == nullptr) return;
  std::vector<std::string> children = ScanNames(
      "*.*", ATTR_DIRECTORY | ATTR_READONLY | ATTR_ARCHIVE, [](BYTE attributes, const std::string& name) {
        return (attributes & ATTR_DIRECTORY) && name != "." && name != "..";
      });
  SortNames(&children);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // Appended in tree order: a subclass may have put items of its own in first.
  auto append = [list](const std::string& text, WORD level, WORD kind) {
    LRESULT at =
        SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), MAKELONG(level, kind));
    return at;
  };
  LRESULT current = -1;
  for (size_t level = 0; level < directoryPath_.size(); ++level)
    current = append(directoryPath_[level], static_cast<WORD>(level), FILEDLG_DIR_OPEN);
  for (const std::string& child : children)
    append(child, static_cast<WORD>(directoryPath_.size()), FILEDLG_DIR_CLOSED);
  if (current >= 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void FileDialog::FillDrives() {
  HWND box = Item(IDC_FILEDLG_DRIVES);
  if (box == nullptr) return;
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  std::string drive = LayerText(IDS_FILEDLG_DRIVE);
  LRESULT at = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
  if (at < 0) return;
  SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(at), MAKELONG(kDosDrive - 1, 0));
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

bool FileDialog::ChangeDirectory(const std::string& name) {
  if (DosSetCurrentDirectory(name.c_str()) != kDosOk) return false;
  Refresh();
  return true;
}

void FileDialog::OpenDirectoryItem(int index) {
  HWND list = Item(IDC_FILEDLG_DIRECTORIES);
  auto data = static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  WORD level = LOWORD(data);
  std::string target;
  if (HIWORD(data) == FILEDLG_DIR_OPEN && level < directoryPath_.size()) {
    for (size_t i = 0; i <= level; ++i) target = JoinDosName(target, directoryPath_[i]);
  } else if (HIWORD(data) == FILEDLG_DIR_CLOSED) {
    target = JoinDosName(CurrentDosDirectory(),
                         ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<WPARAM>(index)));
  } else {
    return;  // an item a subclass put in
  }
  ChangeDirectory(target);
}

void FileDialog::ShowChosenFiles() {
  HWND list = Item(IDC_FILEDLG_FILES);
  bool several = (ofn_->Flags & OFN_ALLOWMULTISELECT) &&
                 (GetWindowLong(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL));
  std::vector<int> chosen;
  if (several) {
    LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    if (count > 0) {
      chosen.resize(static_cast<size_t>(count));
      SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(chosen.data()));
    }
  } else if (LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0); at >= 0) {
    chosen.push_back(static_cast<int>(at));
  }
  if (chosen.empty()) return;
  std::string text;
  for (int at : chosen) {
    if (!text.empty()) text += ' ';
    text += ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<WPARAM>(at));
  }
  SetNameText(text);
}

void FileDialog::SetNameText(const std::string& text) {
  SetDlgItemText(dialog_, IDC_FILEDLG_NAME, text.c_str());
  SendDlgItemMessage(dialog_, IDC_FILEDLG_NAME, EM_SETSEL, 0, -1);
}

std::string FileDialog::NameText() const {
  HWND edit = Item(IDC_FILEDLG_NAME);
  if (edit == nullptr) return {};
  LRESULT length = SendMessage(edit, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  GetWindowText(edit, text.data(), static_cast<int>(text.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace commdlg
