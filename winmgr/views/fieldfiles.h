// Copy to File and Paste from File while a field is edited: the editor's whole text written to a
// text file, or a text file's contents put in at the caret (over the selection). The object is
// asked first with its own messages (49 Copy to File, 45 insert file), so a kind that keeps other
// data (a picture) answers for itself; a field's editor is the view's own window, and the view
// moves its text. The bytes go as the editor holds them: the program's character set, lines ended
// by CR LF.
#pragma once

#include <string>

#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// The 286-byte Copy to File request of object message 49: the field edit context first, then the
// file's name.
struct CopyToFileRequest {
  void* context;
  char fileName[282];
};
inline constexpr DWORD kCopyToFileFlags = 16;

// Where the file names come from: Save As for Copy to File, Open for Paste from File; TRUE with a
// name, FALSE when cancelled. Tests install their own; null puts the dialogs back.
using FieldFileNameSource = BOOL (*)(HWND owner, BOOL forWriting, std::string* name);
FieldFileNameSource SetFieldFileNameSource(FieldFileNameSource source);

// 1 done, 0 nothing (no edited object or editor, cancelled), negative a DOS error already shown
// ("DOS error. (%d)").
int CopyObjectToFile(ViewState* state);
int PasteFileIntoObject(ViewState* state);
