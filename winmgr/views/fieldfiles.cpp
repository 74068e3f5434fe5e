/*
 * Moves text between the editor of the field being edited and a text file the user names. Both
 * directions find the edited object through the view state and let it answer with its own message
 * first; only when it answers zero does the text pass through the view's editor window. The file
 * name source is shared by all views. Results pass up unchanged from the reading and writing
 * helpers, which show DOS errors themselves.
 */
#include "winmgr/views/fieldfiles.h"

#include <cstring>
#include <vector>

#include "commdlg.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/viewpaint.h"

namespace {

constexpr UINT kReadChunk = 32768;

BOOL AskWithDialog(HWND owner, BOOL forWriting, std::string* name) {
  // The dialog reads this buffer as its initial name, so the zero fill makes it open with none.
  std::vector<char> file(kDosMaxPath, '\0');
  // The list must end with two zero bytes; the literal's own terminator is the second.
  static const char kFilter[] = "Text Files (*.TXT)\0*.TXT\0All Files (*.*)\0*.*\0";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = "TXT";
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (forWriting ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(forWriting ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn))) return FALSE;
  *name = file.data();
  return TRUE;
}

FieldFileNameSource g_source = nullptr;

BOOL AskFileName(HWND owner, BOOL forWriting, std::string* name) {
  return g_source ? g_source(owner, forWriting, name) : AskWithDialog(owner, forWriting, name);
}

ViewObjectEntry* EditedObject(const ViewState* state) {
  return state && state->currentObject ? CurrentPageEntry(state->currentObject) : nullptr;
}

// Error 5 comes back as -5 and an error of 0 as -1, so a failure can't be mistaken for 0 (nothing)
// or 1 (done).
int ReportDosError() {
  const UINT error = GetLastDosError();
  ShowMessage(IDS_ERR_DOS, kMessageOk | kMessageIconHand, static_cast<int>(error));
  return error ? -static_cast<int>(error) : -1;
}

std::string EditorText(HWND editor) {
  const auto length = static_cast<int>(GetWindowTextLength(editor));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(editor, text.data(), length + 1);
  // The reported length can exceed the text actually copied, so the string is cut at its
  // terminator.
  text.resize(std::strlen(text.c_str()));
  return text;
}

int WriteTextFile(const std::string& name, const std::string& text) {
  const HFILE file = _lcreat(name.c_str(), 0);
  if (file == HFILE_ERROR) return ReportDosError();
  const LONG written = _hwrite(file, text.data(), static_cast<LONG>(text.size()));
  _lclose(file);
  // A full disk shows as a short count, not as HFILE_ERROR, so the whole length is compared.
  if (written != static_cast<LONG>(text.size())) return ReportDosError();
  return 1;
}

// The file's text up to its first zero byte (a text file holds none).
int ReadTextFile(const std::string& name, std::string* text) {
  const HFILE file = _lopen(name.c_str(), OF_READ);
  if (file == HFILE_ERROR) return ReportDosError();
  std::vector<char> chunk(kReadChunk);
  // A 70000-byte file arrives as 32768, 32768 and 4464 bytes, then 0 ends the loop.
  for (;;) {
    const UINT got = _lread(file, chunk.data(), kReadChunk);
    if (got == static_cast<UINT>(HFILE_ERROR)) {
      _lclose(file);
      return ReportDosError();
    }
    if (got == 0) break;
    text->append(chunk.data(), got);
  }
  _lclose(file);
  text->resize(std::strlen(text->c_str()));
  return 1;
}

}  // namespace

FieldFileNameSource SetFieldFileNameSource(FieldFileNameSource source) {
  const FieldFileNameSource previous = g_source;
  g_source = source;
  return previous;
}

int CopyObjectToFile(ViewState* state) {
  ViewObjectEntry* object = EditedObject(state);
  if (!object) return 0;
  FieldEditContext context = GetFieldEditContext(state);
  // The request points at this local context, so it holds only for the duration of the call.
  CopyToFileRequest request{};
  request.context = &context;
  if (SendObjectMessage(object, kObjectCopyToFile, kCopyToFileFlags, reinterpret_cast<LPARAM>(&request)))
    return 1;
  if (!state->editWindow) return 0;
  std::string name;
  if (!AskFileName(state->window, TRUE, &name)) return 0;
  return WriteTextFile(name, EditorText(state->editWindow));
}

int PasteFileIntoObject(ViewState* state) {
  ViewObjectEntry* object = EditedObject(state);
  if (!object) return 0;
  std::string name;
  // The name is asked for before the object because its message carries it.
  if (!AskFileName(state->window, FALSE, &name)) return 0;
  if (SendObjectMessage(object, kObjectInsertFromFile, 0, reinterpret_cast<LPARAM>(name.c_str()))) return 1;
  if (!state->editWindow) return 0;
  std::string text;
  const int read = ReadTextFile(name, &text);
  // Leaving here keeps the editor's selection untouched when the read failed.
  if (read != 1) return read;
  // TRUE lets the user undo the replacement.
  SendMessage(state->editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  return 1;
}
