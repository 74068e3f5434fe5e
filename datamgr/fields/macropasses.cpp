#include "datamgr/fields/macropasses.h"

#include <cstring>

#include "classlib/cstring.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/fields/exprlistprune.h"
#include "datamgr/fields/fieldpasses.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/textfieldrefs.h"
#include "utils/memory.h"
#include "utils/rstring.h"
#include "utils/submem.h"

namespace {

constexpr WORD kTypePicture = 6;
// A field-map entry: flags, the field of the other data set, the paired field of the document.
constexpr WORD kMapOtherField = 2;
constexpr WORD kMapDocumentField = 6;

void RemapText(RString* text) {
  if (text) RemapTextFieldRefs(text->m_text);
}

// A text of the default pool with its placeholders remapped; kept as it was when the new one cannot
// be had.
void RemapPoolText(char** text) {
  if (!*text) return;
  CString remapped(*text);
  if (!RemapTextFieldRefs(remapped)) return;
  const size_t length = std::strlen(remapped);
  if (length >= 0xFFFF) return;
  auto* copy = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length + 1)));
  if (!copy) return;
  std::memcpy(copy, static_cast<const char*>(remapped), length);
  FreeMemory(*text);
  *text = copy;
}

void RemapTextList(StepTextList* list) {
  for (WORD i = 0; list->items && i < list->count; ++i) RemapPoolText(&list->items[i]);
}

// The document's side of each pair follows its field; a field that went is marked as none. Every
// pair is remapped: stopping at the first that went would leave the later pairs naming their old
// ids, which by then may be other fields.
void RemapFieldMap(BYTE* map, DWORD bytes, WORD at) {
  for (DWORD e = 0; map && e + kFieldMapEntrySize <= bytes; e += kFieldMapEntrySize) {
    BYTE* cell = map + e + at;
    const DWORD id = ReadLE32(cell);
    if (id != kNoField && id != 0) WriteLE32(cell, FollowFieldThroughPass(id));
  }
}

// The Set step's field: none once it went, became a calculated field or variable (pass 1) or is a
// picture (pass 2); its formula goes with it.
void FixSetStep(MMSTEP* step, WORD pass) {
  RemapHeldFormula(step->formula);
  const DWORD id = StepFirstLong(*step);
  if (id == 0) return;
  bool clear = false;
  if (pass == kPassRemap) {
    const DWORD now = FollowFieldThroughPass(id);
    const WORD table = FieldTable(now);
    clear = now == kNoField || table == kCalcTableId || table == kVariableTableId;
    if (!clear) SetStepFirstLong(step, now);
  } else {
    const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), id);
    clear = f && f->type == kTypePicture;
  }
  if (!clear) return;
  SetStepFirstLong(step, 0);
  FreeSubmem(step->formula);
  step->formula = nullptr;
}

}  // namespace

void FixMacroStepFields(MMSTEP* step, WORD pass) {
  if (!step) return;
  switch (step->kind) {
    case kStepDelete:
    case kStepOpen:
      if (pass == kPassRemap) RemapText(step->texts[0]);
      break;
    case kStepMessage:
      if (pass == kPassRemap)
        for (RString* text : step->texts) RemapText(text);
      break;
    case kStepExport:
      if (pass == kPassRemap && step->record)
        RemapFieldMap(step->parts[2], ExportMapSize(step->record), kMapOtherField);
      break;
    case kStepImport:
      if (pass == kPassRemap && step->record)
        RemapFieldMap(step->parts[0], ImportMapSize(step->record), kMapDocumentField);
      break;
    case kStepMail:
      if (pass == kPassRemap && step->mail) {
        for (StepTextList& list : step->mail->lists) RemapTextList(&list);
        RemapTextList(&step->mail->attachments);
      }
      break;
    case kStepRun:
      RemapHeldFormula(step->formula);
      break;
    case kStepSet:
      FixSetStep(step, pass);
      break;
    case kStepSort:
    case kStepFindSpecial:
      PruneHeldExpressionList(&step->blocks[0]);
      break;
    default:
      break;
  }
}

void RemapMacroStepFields(DocumentData* d, WORD pass) {
  if (!d || !d->macros) return;
  CurrentDocumentScope scope(d);
  for (WORD m = 0; m < d->macros->Count(); ++m) {
    Macro30* macro = d->macros->At(m);
    for (WORD s = 0; macro && macro->steps && s < macro->stepCount; ++s)
      FixMacroStepFields(&macro->steps[s], pass);
  }
}
