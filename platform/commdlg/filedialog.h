// One running Open or Save As dialog: the caller's record, the dialog's lists and what OK does.
#pragma once

#include <string>
#include <vector>

#include "commdlg.h"

namespace commdlg {

enum class DialogKind { kOpen, kSave };

// One entry of the type box.
struct FilterEntry {
  std::string description;
  std::string patterns;  // joined with ";"
  DWORD index;           // as OPENFILENAME.nFilterIndex counts: 1-based, 0 for the custom filter
};

// The custom filter (when its pattern is not empty) and then each pair of lpstrFilter, in order.
std::vector<FilterEntry> ReadFilters(const OPENFILENAME& ofn);

class FileDialog {
 public:
  FileDialog(OPENFILENAME* ofn, DialogKind kind);
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;
  ~FileDialog();

  // Checks the record, runs the dialog and answers GetOpenFileName's result; error() tells why not.
  BOOL Run();
  DWORD error() const { return error_; }

  static INT_PTR CALLBACK Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  // filedialog.cpp: the record, the messages, the end.
  DWORD CheckRecord();
  DWORD FindTemplate(HINSTANCE* instance, LPCSTR* name, const void** handleTemplate);
  void EnterInitialDirectory();
  INT_PTR Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR InitDialog(WPARAM focus);
  bool Command(int id, int code, LPARAM lParam);
  UINT_PTR CallHook(UINT msg, WPARAM wParam, LPARAM lParam);
  HWND Item(int id) const;
  std::string InitialName() const;
  const FilterEntry* SelectedFilter() const;
  void End(INT_PTR result);
  void WriteBackChoices();

  // filelists.cpp: the type box, the lists, the drive box and moving between directories.
  void FillTypes();
  void TypeChosen();
  void Refresh();
  void FillFiles();
  void FillDirectories();
  void FillDrives();
  bool ChangeDirectory(const std::string& name);
  void OpenDirectoryItem(int index);
  void ShowChosenFiles();
  void SetNameText(const std::string& text);
  std::string NameText() const;

  // fileok.cpp: what OK does with the name edit's text.
  void Ok();
  void UsePattern(const std::string& text);
  void AcceptOne(const std::string& typed);
  void AcceptMany(const std::vector<std::string>& names);
  bool CheckChosenFile(std::string* full);
  bool SharingRefuses(const std::string& full);
  bool Deliver(const std::string& directory, const std::vector<std::string>& names);
  void WriteOffsets(const std::string& name);
  int Say(UINT textId, const std::string& name, UINT type);
  void Warn(UINT textId, const std::string& name);
  bool Ask(UINT textId, const std::string& name);

  // filedraw.cpp: the pictures, measuring and drawing the owner-drawn controls.
  bool MeasureItem(MEASUREITEMSTRUCT* item);
  bool DrawItem(const DRAWITEMSTRUCT* item);
  void LoadPictures();
  void FreePictures();
  void DrawCell(HDC hdc, int x, int y, int cellX);

  OPENFILENAME* ofn_;
  DialogKind kind_;
  DWORD error_ = 0;
  HWND dialog_ = nullptr;
  bool hookActive_ = false;
  bool ownTemplate_ = false;
  HGLOBAL templateHandle_ = nullptr;  // locked while the dialog runs on it
  bool delivered_ = false;            // the record holds a name this dialog put there
  std::vector<FilterEntry> filters_;
  std::string pattern_;                     // the file list's patterns, joined with ";"
  std::string typedPattern_;                // the wildcard typed last, for the custom filter
  std::vector<std::string> directoryPath_;  // the directory list's open folders: "c:\", then each name
  HBITMAP pictures_ = nullptr;
  HBITMAP mask_ = nullptr;  // 1 where the pictures are transparent
};

}  // namespace commdlg
