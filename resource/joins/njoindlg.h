// The Join dialog: the document's tables as field lists on the canvas (joincanvas.h), joined by
// dragging a field onto another or with Join, pairs removed with UnJoin, relational options, tables
// closed and printed. All edits go to the joins' working copies (datamgr/fields/joinworking.h): OK
// commits them and rebuilds the document's join structures, Cancel throws them away.
#pragma once

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "resource/joins/njoindlg_ids.h"
#include "user.h"

struct JoinDialogRequest {
  DocumentData* document;
  WORD mainTable;       // the table the trees are seen from (the view's main table)
  BOOL showCalculated;  // the "iShowCalcInJoin" setting
  int viewDeleted;      // after OK: the reconciliation deleted the view in the window
};

// What the dialog asks of the window side (each may be null: its least form noted).
struct JoinDialogServices {
  // The reconciliation after the dialog: open tables renumbered, references remapped, views and
  // panels of closed tables deleted; 1 when the view in the window went. None: the tables that are
  // not open are taken out of the document (RemoveDocumentTables) and 0.
  int (*reconcile)(DocumentData* document) = nullptr;
  // The names of the views a close of the table deletes (their main table) and of those losing
  // repeating panels on it. None: no views.
  void (*viewsOfTable)(DocumentData* document, WORD table, std::vector<std::string>* deleted,
                       std::vector<std::string>* stripped) = nullptr;
  // Marks the document changed after OK. None: nothing.
  void (*documentChanged)(DocumentData* document) = nullptr;
};
void SetJoinDialogServices(const JoinDialogServices* services);
const JoinDialogServices& GetJoinDialogServices();

// The dialog rectangle's defaults and the smallest tracking size; the table limit; the print flags.
inline constexpr int kJoinDialogX = 50;
inline constexpr int kJoinDialogY = 40;
inline constexpr int kJoinDialogWidth = 540;
inline constexpr int kJoinDialogHeight = 400;
inline constexpr int kJoinTableLimit = 255;
inline constexpr WORD kJoinPrintFlags = 0x14;
inline constexpr DWORD kJoinHelpContext = 105;

extern "C" {
// Its parameter is a JoinDialogRequest. Ends with 1 (OK) or 0.
INT_PTR CALLBACK JoinDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
// Runs template 32734 modally: 1 after OK, 0 after Cancel or when it could not run.
int RunJoinDialogBox(JoinDialogRequest* request);

// The close question by the numbers of views deleted and stripped: its message id, 0 for none.
UINT ChooseCloseQuestion(size_t deleted, size_t stripped);
// Asks whether the table may be closed (views that would be deleted or lose panels named): 1 or 0.
int ConfirmCloseJoinTable(HWND dialog, DocumentData* document, WORD table);
// Writes the dialog's rectangle to "JoinDlgX" ... "JoinDlgH".
void SaveJoinDialogRect(HWND dialog);
