/*
 * Converts a macro step between its stored form and the form the step pages edit. Print, Close,
 * Zoom and Dial have settings carried over here; for other types loading sets just the type. A
 * Print step also has a byte record, read and written by fixed offsets, and two global blocks for
 * the device, which are copied so that each side owns its own. Both directions answer FALSE when
 * memory runs out, with part of the work already done.
 */
#include "resource/macros/storedsteps.h"

#include <cstring>

#include "commdlg/printdlg.h"
#include "datamgr/documents/macrorecords.h"
#include "kernel.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

// Places in the stored print record (the Print dialog record as the file keeps it, 16-bit fields).
constexpr WORD kRecordFlagsAt = 12;
// The flags before this take four bytes, 12 to 15; the fields from here on take two each.
constexpr WORD kRecordFromPageAt = 16;
constexpr WORD kRecordToPageAt = 18;
constexpr WORD kRecordMinPageAt = 20;
constexpr WORD kRecordMaxPageAt = 22;
constexpr WORD kRecordCopiesAt = 24;

// Low byte first: the bytes 34 12 give 0x1234. Going byte by byte makes the result independent of
// alignment and of the layout of PRINTDLG.
WORD RecordWord(const BYTE* record, WORD at) {
  return static_cast<WORD>(record[at] | (record[at + 1] << 8));
}
// Two words, the low one first; PutRecordLong writes them in the same order.
DWORD RecordLong(const BYTE* record, WORD at) {
  return RecordWord(record, at) | (static_cast<DWORD>(RecordWord(record, static_cast<WORD>(at + 2))) << 16);
}
void PutRecordWord(BYTE* record, WORD at, WORD value) {
  record[at] = LOBYTE(value);
  record[at + 1] = HIBYTE(value);
}
void PutRecordLong(BYTE* record, WORD at, DWORD value) {
  PutRecordWord(record, at, LOWORD(value));
  PutRecordWord(record, static_cast<WORD>(at + 2), HIWORD(value));
}

// The print record's fields over a fresh Print dialog record; the device blocks are the caller's.
void ReadPrintRecord(const BYTE* record, PRINTDLG* print) {
  ResetPrintDlg(print);
  print->Flags = RecordLong(record, kRecordFlagsAt);
  print->nFromPage = RecordWord(record, kRecordFromPageAt);
  print->nToPage = RecordWord(record, kRecordToPageAt);
  print->nMinPage = RecordWord(record, kRecordMinPageAt);
  print->nMaxPage = RecordWord(record, kRecordMaxPageAt);
  print->nCopies = RecordWord(record, kRecordCopiesAt);
}

void WritePrintRecord(const PRINTDLG& print, BYTE* record) {
  // The record is set to its initial state first, so fields not written below don't keep old
  // contents.
  InitPrintDlgRecord(record);
  PutRecordLong(record, kRecordFlagsAt, print.Flags);
  PutRecordWord(record, kRecordFromPageAt, print.nFromPage);
  PutRecordWord(record, kRecordToPageAt, print.nToPage);
  PutRecordWord(record, kRecordMinPageAt, print.nMinPage);
  PutRecordWord(record, kRecordMaxPageAt, print.nMaxPage);
  PutRecordWord(record, kRecordCopiesAt, print.nCopies);
}

}  // namespace

// The step's old params are released first, since they belong to its former type.
BOOL LoadStoredMacroStep(const MMSTEP& stored, MacroStep* step) {
  FreeMacroStepParams(step);
  step->type = stored.kind;
  switch (stored.kind) {
    case kStepPrint:
    case kStepClose:
      step->flags = stored.words[2];
      break;
    // The high word is tested too: a code of 0x00010001 has the low word 1 but must not pass for
    // code 1, so it becomes 0xFFFF.
    case kStepZoom:
      // The code is 32 bits; the page knows codes up to 2 and shows any other as zoom in.
      step->action = stored.words[3] != 0 ? WORD{0xFFFF} : stored.words[2];
      break;
    case kStepDial:
      step->fieldId = StepFirstLong(stored);
      break;
    default:
      break;
  }
  if (stored.kind != kStepPrint || stored.record == nullptr) return TRUE;
  PRINTDLG* print = NewPrintDlg();
  if (print == nullptr) return FALSE;
  // Attached before the blocks are copied, so after a failed copy the step still holds the record.
  SetMacroStepParams(step, print);
  ReadPrintRecord(stored.record, print);
  print->hDevMode = CopyStepGlobal(stored.blocks[0]);
  print->hDevNames = CopyStepGlobal(stored.blocks[1]);
  // A null copy is a failure only where there was a block to copy; a step stored without device
  // blocks loads normally.
  if ((stored.blocks[0] == nullptr || print->hDevMode != nullptr) &&
      (stored.blocks[1] == nullptr || print->hDevNames != nullptr))
    return TRUE;
  ShowMemoryMessage(kMemoryMessageFailed);
  return FALSE;
}

BOOL StoreMacroStep(const MacroStep& step, MMSTEP* stored) {
  // A change of type starts from the new type's defaults. With the same type, what isn't written
  // below stays as stored.
  if (stored->kind != step.type) InitMacroStepDefaults(step.type, stored);
  switch (step.type) {
    case kStepPrint:
    case kStepClose:
      stored->words[2] = step.flags;
      break;
    case kStepZoom:
      // Codes above 2 are stored as 0, so the 0xFFFF that loading gives for an unknown code is
      // saved as zoom in.
      stored->words[2] = step.action <= 2 ? step.action : WORD{0};
      stored->words[3] = 0;
      break;
    case kStepDial:
      SetStepFirstLong(stored, step.fieldId);
      break;
    default:
      break;
  }
  if (step.type != kStepPrint) return TRUE;
  const auto* print = static_cast<const PRINTDLG*>(step.params.get());
  // Without print settings in the step, the stored record and blocks are left as they are.
  if (print == nullptr) return TRUE;
  if (stored->record == nullptr && (stored->record = CreatePrintDlgRecord()) == nullptr) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return FALSE;
  }
  WritePrintRecord(*print, stored->record);
  for (int i = 0; i < 2; ++i) {
    // Block 0 is the device mode and block 1 the device names, the same order as in loading.
    const HGLOBAL source = i == 0 ? print->hDevMode : print->hDevNames;
    // The old block is freed before it is replaced, and a null source leaves the place empty. If
    // the second copy fails, the fields and the first block are already the new ones.
    if (stored->blocks[i] != nullptr) GlobalFree(stored->blocks[i]);
    stored->blocks[i] = CopyStepGlobal(source);
    if (source != nullptr && stored->blocks[i] == nullptr) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return FALSE;
    }
  }
  return TRUE;
}
