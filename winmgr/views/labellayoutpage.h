// The label layout page (template 32661) over a label record: the main table, the label's size,
// margins and gaps, labels across and down, the feed and the printer, and the custom sheets kept in
// VELQUIST.INI, added, changed and deleted from the page. The Mailing Label Options dialog (template
// 32598) shows it for an existing label view and hands its record to the view.
#pragma once

#include "resource/views/mailinglabelviews.h"
#include "user.h"
#include "winmgr/views/labelsheettable.h"
#include "winmgr/views/printersetup.h"
#include "wintypes.h"

struct DocumentData;
struct ViewRecord;

inline constexpr BYTE kLabelsLeftToRight = 0x04;
inline constexpr WORD kLabelRecordStarted = 0x40;

struct LabelPageRecord {
  WORD flags;
  BYTE arrangement;  // kLabelsLeftToRight, else top to bottom
  WORD mainTable;
  WORD storedColumns;  // labels across - 1, as the view keeps them
  HGLOBAL devMode;     // the page's printer settings
  WORD columns;        // labels across as shown
  WORD rows;
  WORD feed;  // 1 tractor feed
  WORD unit;  // of the lengths
  SHORT width, height, leftMargin, topMargin, horizGap, vertGap;
};

struct LabelLayoutPage {
  LabelPageRecord record;
  WORD nextNumber;  // the custom label number Add writes
  WORD viewKind;    // the kind flags the layout is checked for
  DocumentData* document;
  HWND window;  // the page
};

// After an accepted layout check: the record's stored across count, which the view keeps, becomes the
// shown count less one. The check reads the shown count, so a refused check leaves both as typed.
void KeepCheckedAcrossCount(LabelPageRecord* record);

// The sheet the record holds, and the record taking a sheet's unit and lengths (not its counts).
StoredLabelSheet RecordSheet(const LabelPageRecord& record);
void TakeSheetLengths(LabelPageRecord* record, const StoredLabelSheet& sheet);
// The layout check of a sheet for a view of the kind printed with the settings.
LabelLayoutCheck LabelSheetCheck(WORD viewKind, HGLOBAL devMode, const StoredLabelSheet& sheet);

// Makes the page inside the parent (its procedure below); null when it cannot be made.
HWND CreateLabelLayoutPage(HWND parent, LabelLayoutPage* page);
extern "C" INT_PTR CALLBACK LabelLayoutPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The page's first state: the tables listed (the first chosen), the record cleared but for its flags
// and the current printer's settings, across from the record, the custom sheets and the proposed name
// of the next one ("CustomLabel%d").
void InitLabelLayoutPage(LabelLayoutPage* page);
// Shows the sheet's values (lengths in the user's measure) and takes its unit.
void ShowLabelSheet(LabelLayoutPage* page, const StoredLabelSheet& sheet);
// The sheet the page shows; FALSE (the focus on the control) when a length or count is no number.
BOOL ReadShownSheet(const LabelLayoutPage* page, StoredLabelSheet* sheet);
// The page's data exchange: with save the shown values go into the record and the arrangement follows
// "Le&ft to right"; FALSE when a value is no number.
BOOL ExchangeLabelPageData(LabelLayoutPage* page, BOOL save);
// Add, or Change and Delete, enabled by whether the typed name is a custom sheet's (in any case);
// an empty name leaves them as they are.
void UpdateCustomLabelButtons(const LabelLayoutPage* page);
// The custom sheet chosen in the list shown, Add off, Change and Delete on.
void ShowCustomLabel(LabelLayoutPage* page);
// Writes what the page shows as custom sheet nextNumber under the typed name once the layout fits the
// page; nothing is written when it does not. TRUE when written.
BOOL AddCustomLabel(LabelLayoutPage* page);
// Rewrites the custom sheet named in the list with what the page shows; FALSE when none is named.
BOOL ChangeCustomLabel(LabelLayoutPage* page);
// Removes the custom sheet named in the list: its section and its item.
BOOL DeleteCustomLabelItem(LabelLayoutPage* page);
// The layout check of what the page shows, quiet or with its message.
int ValidateLabelPage(const LabelLayoutPage* page, BOOL quiet);
// "&Printer Setup...": the printer chosen for the page, then the layout checked: the check's answer,
// 1 when cancelled.
int LabelPagePrinterSetup(LabelLayoutPage* page);
// OK of the page: TRUE with the record taken when the layout fits, else FALSE (the page stays).
BOOL LabelPageOk(LabelLayoutPage* page);

// The Mailing Label Options dialog over the view: the page filled from the view's sheet; TRUE after
// OK with the page's record.
BOOL RunLabelOptionsDialog(HWND owner, const ViewRecord* view, LabelPageRecord* record);
// Installs it as the label views' options dialog.
void InstallLabelOptionsDialog();
