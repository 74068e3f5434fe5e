// Field Style and Checkbox Style: a field-bound object's field, label (shown or not, its side and
// text), borders, read-only flag, fonts and named style, edited on a record with a sample of the
// object drawn as it would look. OK answers which parts changed, for the caller to apply.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "winmgr/objects/fieldobject.h"
#include "wintypes.h"

// The parts OK reports changed.
inline constexpr WORD kFieldStyleChangedLabel = 0x0001;
inline constexpr WORD kFieldStyleChangedFont = 0x0002;
inline constexpr WORD kFieldStyleChangedBorders = 0x0004;
inline constexpr WORD kFieldStyleChangedField = 0x0008;
inline constexpr WORD kFieldStyleChangedLabelText = 0x0010;
inline constexpr WORD kFieldStyleChangedNamedStyle = 0x0040;
inline constexpr WORD kFieldStyleChangedReadOnly = 0x0800;
inline constexpr WORD kFieldStyleChangedAll = 0x085F;

// What the dialog edits. borders holds the field object's side bits (kFieldSideBits), labelWord its
// label bits (kDataLabelBits), objectFlags its read-only bit (kDataReadOnly). A font size of
// 0xFFFFFFFF, a face of 0xFFFF or a colour of 0xFFFFFFFF takes the view's default in the sample.
// The agreement records count only with objectsSelected (RunFontDialog's).
struct FieldStyleRecord {
  DWORD fieldId = kNoField;
  WORD borders = 0;
  WORD labelWord = 0;
  WORD objectFlags = 0;
  FontSpec dataFont{};
  FontSpec dataAgreement{};
  FontSpec labelFont{};
  FontSpec labelAgreement{};
  char labelText[kFieldLabelRoom] = "";
  DrawAttributes attributes{};
  DrawAttributes labelAttributes{};
  LONG namedStyle = kNoNamedStyle;
  DWORD fieldListFlags = 0;
  BOOL objectsSelected = FALSE;
  // The sample is a check box (Checkbox Style) rather than a field box.
  BOOL checkBox = FALSE;
  // Filled by OK.
  WORD changes = 0;
};

// The record of a field object or a check box as it stands.
FieldStyleRecord FieldStyleRecordOf(ViewObjectEntry* object);

// Runs Field Style (or Checkbox Style for a check-box record) on the current view: the change mask
// after OK (the record filled), 0 after Cancel.
LRESULT RunFieldStyleDialog(FieldStyleRecord* record);

// The field definition "Field Definition..." runs: the field chosen, kNoField when none was, 0
// after Cancel. Design mode installs it; without one the button does nothing.
using FieldStyleDefinitionRunner = DWORD (*)(DWORD fieldId);
FieldStyleDefinitionRunner SetFieldStyleDefinitionRunner(FieldStyleDefinitionRunner runner);

// The named style's label settings as a label word: shown when the style gives a label, on the
// side its position names.
WORD GetStyleLabelBits(LONG styleId);

extern "C" {
// The dialogs' procedure; its parameter is the FieldStyleRecord*.
INT_PTR CALLBACK FieldStyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
