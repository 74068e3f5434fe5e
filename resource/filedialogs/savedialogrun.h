// What the Save dialogs share: one common Save (or Open) dialog run over a request on a template
// and hook, with its type list built from the settings' purposes and document types.
#pragma once

#include "resource/filedialogs/filedialogs.h"
#include "wintypes.h"

struct OpenRequest;
struct ServerConnection;

namespace savedialogs {

inline constexpr DWORD kSaveFlags =
    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;

struct DialogSettings {
  DWORD purposesOptions;  // purposes in the low word, options in the high word
  const DocumentTypeEntry* documentTypes;
  UINT templateId;
  LPOFNHOOKPROC hook;
  DWORD flags;
  UINT titleId;  // 0: the template's
  bool save;
};

// Runs one dialog over the request (its type preselected, name the initial one) into file: 1 when
// a name was chosen, else 0 (after the low-memory message when the lists cannot be made). A failing
// dialog's extended error goes to *failure when asked for. *choice receives the Save As choice;
// *connection (when given) is the connection shown first and receives the one chosen.
int RunWith(const DialogSettings& s, OpenRequest* request, LPSTR file, DWORD fileSize, WORD* choice,
            DWORD* failure = nullptr, ServerConnection** connection = nullptr);

// The framework's Save Database As hook, answering as a dialog procedure does.
UINT_PTR CALLBACK SaveDatabaseAsHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace savedialogs
