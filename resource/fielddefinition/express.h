// The formula editor: the modal Formula dialog (a field list with its table picker, operators,
// functions, the formula edit box and the light that shows whether the text compiles) and, with the
// same procedure, the Field Definition dialog's Define Formula page; beside it the Define Summary page
// (running summary and "summarize on"). The pages answer the option panels' protocol
// (resource/fielddefinition/flddefstate.h): kPanelLoad with a FormulaDialogRequest, kPanelValidate,
// kPanelDiscard and kPanelCommit; a saved change is reported with command kFieldOptionsCommitted.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "user.h"

// What the editor works on, handed over at creation (pages: with every kPanelLoad) and kept on the
// dialog. The Field Definition dialog keeps one for both pages (its FormulaPanelBlock).
struct FormulaDialogRequest {
  DocumentData** document;      // the document whose fields are offered
  FormulaRecordHead** formula;  // the formula being edited (may hold null); replaced only on OK
  // Pages only: the running-summary record (kRunningSummaryWords words), null until the Define
  // Summary page makes it; it outlives the pages and is freed with FreeMemory by their owner.
  WORD* runningSummary;
  // The field's summary definition chain (a SummaryDefinition first), or null for no slot.
  void** summarizeOn;
  WORD standalone;  // 1 the Formula dialog, 0 a page
  WORD joinLock;    // pages: one of kFormulaJoin... below
};

// Join-lock words of a page's request: free; the calculated field takes part in a join (the user is
// told once on the first attempt to change it); told, the formula is read-only.
inline constexpr WORD kFormulaJoinFree = 0;
inline constexpr WORD kFormulaJoinLocked = 1;
inline constexpr WORD kFormulaJoinTold = 2;

// The running-summary record: word 0 is 0, word 1 holds kRunningSummaryFlag when the calculation is a
// running summary, words 2 and 5 start as -1, the others as 0.
inline constexpr int kRunningSummaryWords = 7;
inline constexpr WORD kRunningSummaryFlag = 0x8000;

// Change bits the pages report with kFieldOptionsCommitted: the formula, the summary.
inline constexpr WORD kFormulaPageChange = 0x20;
inline constexpr WORD kSummaryPageChange = 0x40;

// Runs the modal Formula dialog (centred on the main window) on the document's fields: 1 when the user
// pressed OK (the slot then holds the new formula, its old one freed), 0 on Cancel or failure (after
// the memory message when the dialog cannot be made). summarizeOn may be null.
INT_PTR RunFormulaDialog(DocumentData* document, FormulaRecordHead** formula, void** summarizeOn);

// The procedure of the Formula dialog (template 32695) and of the Define Formula page (32617).
extern "C" INT_PTR CALLBACK FormulaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of the Define Summary page (32616).
extern "C" INT_PTR CALLBACK RunningSummaryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The Field Definition dialog's panels 4 and 5.
inline constexpr DLGPROC DefineFormulaPanelProc = FormulaDialogProc;
inline constexpr DLGPROC DefineSummaryPanelProc = RunningSummaryPageProc;

// Whether the dialog's or page's light is on (its text compiled at the last change).
BOOL IsFormulaLightOn(HWND dialog);

// Compiles the text against the document's fields: 1 with the new record (document pool) in *out;
// otherwise 0 after the message (32865 for an empty text, 32866 when it does not compile, the memory
// message when memory fails) with *out null.
BOOL CheckFormulaText(DocumentData* document, LPCSTR text, FormulaRecordHead** out);

// A new zero-filled summary definition in the document's pool, null without memory: per panel of a
// view when view is non-null (panel number, the view's panel table by its object id), else over the
// table (0: none).
SummaryDefinition* MakeSummaryDefinition(HANDLE view, WORD panel, DWORD panelTable, WORD table,
                                         DocumentData* document);
// What a definition names: the view (null for a table's summary) with its panel and panel table, or
// the table. Every out may be null; a null definition gives nulls and zeros.
void DecodeSummaryDefinition(const SummaryDefinition* definition, HANDLE* view, WORD* panel,
                             DWORD* panelTable, WORD* table);

// A calculated field's summary definition described as the summarize-on list names it ("Summary of
// all records in T1", or the view's text for its panel) into out (size bytes); its length, 0 without a
// definition or a description.
int DescribeSummaryDefinition(const DocumentData* document, const FieldDescriptor* field, LPSTR out,
                              int size);
// Installs the description above for the Field Definition dialog's Formula / Options column.
void InstallFormulaEditor();

// The text of the item of the Define Summary page's "Summarize on" list (page) that stands for the
// definition, as a new default-pool text (FreeMemory); null when none matches or memory fails.
LPSTR GetSummarizeOnText(HWND page, const SummaryDefinition* definition);
