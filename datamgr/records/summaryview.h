// What the summaries of a view need of the view windows: the bands of the view's layout tree, the
// objects' answers about the summaries they show, the running summaries the view brings up to a
// record and the level they are being brought up to. The view windows install their own at start-up;
// until then a layout has no bands, the objects bind nothing, the level is 0 and no panel has a value.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// A band of a layout as the summaries read it: its flags (the low three bits give its break kind), its
// break field id or 16-bit value, and its part record, whose byte 6 bit 0x40 marks a trailing band.
using LayoutBand = BandSummaryView;
inline constexpr BYTE kBandTrailingBit = 0x40;
inline constexpr WORD kBandPartTrailingByte = 6;

inline bool IsTrailingBand(const LayoutBand* band) {
  return band && band->partRecord && (band->partRecord[kBandPartTrailingByte] & kBandTrailingBit) != 0;
}

// Answers 0 to stop the walk.
using LayoutBandProc = int (*)(const BandLayout* layout, const LayoutBand* band, void* data, LPARAM argument);

// The objects about summaries: kObjectFieldsUsed binds the summaries the object shows (parameter:
// its SummaryKeyContext); kObjectAttachedField with kObjectQueryFlag answers a summary field the
// object needs besides (0 none).

struct SummaryViewHooks {
  // Calls proc for each band of the layout in order, then walks each child layout the same way: 1,
  // or 0 as soon as proc answers 0.
  int (*walkLayoutBands)(const BandLayout* layout, LayoutBandProc proc, void* data, LPARAM argument);
  // The band of the layout with that id, null for none.
  const LayoutBand* (*findLayoutBand)(const BandLayout* layout, WORD bandId);
  // Brings the view's running summaries up to the record.
  void (*updateRunningSummaries)(BYTE* record);
  // The value slot of a summary field for the panel instance the record names, null when none.
  BYTE* (*panelSummaryValue)(DWORD fieldId, const BYTE* panelRecord);
  // The view's field objects in layout order as a key list (the caller frees it), null for none.
  ExprList* (*viewFieldExprList)();
  // Hides (0) or shows (1) the status window while a question is up.
  void (*showStatusWindow)(BOOL show);
};
// Answers the previous hooks; null installs the least forms again.
const SummaryViewHooks* SetSummaryViewHooks(const SummaryViewHooks* hooks);

int WalkLayoutBands(const BandLayout* layout, LayoutBandProc proc, void* data, LPARAM argument);
const LayoutBand* FindLayoutBand(const BandLayout* layout, WORD bandId);
void UpdateRunningSummaries(BYTE* record);
BYTE* GetPanelSummaryValue(DWORD fieldId, const BYTE* panelRecord);
ExprList* BuildViewFieldExprList();
void ShowSummaryStatusWindow(BOOL show);

// The summary level (0 to 7) running summaries are being brought up to; only the running summaries
// change it.
WORD CurrentSummaryLevel();
void SetCurrentSummaryLevel(WORD level);
