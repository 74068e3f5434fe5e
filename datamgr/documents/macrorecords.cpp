// The document's macro array, its macros and their steps with the data each step owns.
#include "datamgr/documents/macrorecords.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/namelist.h"
#include "utils/rstring.h"
#include "utils/strings.h"
#include "utils/submem.h"

namespace {

// The default step array grows this many steps at a time.
constexpr WORD kDefaultStepGrowth = 4;

void FreeTextList(StepTextList* list) {
  if (list->items) {
    for (WORD i = 0; i < list->count; ++i) FreeMemory(list->items[i]);
    FreeMemory(list->items);
  }
  *list = StepTextList{};
}

void FreeMail(StepMail* mail) {
  if (!mail) return;
  for (StepTextList& list : mail->lists) FreeTextList(&list);
  FreeTextList(&mail->attachments);
  FreeMemory(mail->text);
  FreeMemory(mail);
}

char* CopyText(LPCSTR text) {
  const size_t length = strnlen(text, 0xFFFE);
  auto* copy = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length + 1)));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

bool CopyTextList(const StepTextList& source, StepTextList* target) {
  *target = StepTextList{};
  if (!source.items || source.count == 0) return true;
  if (source.count > 0xFFFF / sizeof(char*)) return false;
  target->items = static_cast<char**>(AllocZeroMemory(static_cast<WORD>(source.count * sizeof(char*))));
  if (!target->items) return false;
  target->count = source.count;
  for (WORD i = 0; i < source.count; ++i)
    if (source.items[i] && !(target->items[i] = CopyText(source.items[i]))) return false;
  return true;
}

StepMail* CopyMail(const StepMail* source) {
  auto* mail = static_cast<StepMail*>(AllocZeroMemory(sizeof(StepMail)));
  if (!mail) return nullptr;
  std::memcpy(mail->record, source->record, sizeof mail->record);
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) ok = CopyTextList(source->lists[i], &mail->lists[i]);
  if (ok) ok = CopyTextList(source->attachments, &mail->attachments);
  if (ok && source->text) ok = (mail->text = CopyText(source->text)) != nullptr;
  if (!ok) {
    FreeMail(mail);
    return nullptr;
  }
  return mail;
}

// The copy's option records and file name go to the pool that holds the source's file name.
TableDescriptor* CopyImportTable(const TableDescriptor* source) {
  auto* table = static_cast<TableDescriptor*>(AllocZeroMemory(sizeof(TableDescriptor)));
  if (!table) return nullptr;
  const WORD pool = source->fileName ? GetSubmemPool(source->fileName) : 0;
  bool ok = !source->fieldCount || CopyTableDescriptor(source, table, pool, 0) != nullptr;
  if (ok && source->fileName) {
    const size_t length = strlen(source->fileName);
    ok = length < 0xFFFF && (table->fileName = static_cast<char*>(
                                 AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(length + 1), pool)));
    if (ok) std::memcpy(table->fileName, source->fileName, length);
  }
  if (!ok) {
    FreeTableDescriptor(table);
    FreeMemory(table);
    return nullptr;
  }
  return table;
}

}  // namespace

// --- Owned blocks -----------------------------------------------------------------------------------

DWORD ExportMapSize(const BYTE* record) {
  return DWORD{static_cast<WORD>(record[164] | (record[165] << 8))} * kFieldMapEntrySize;
}
DWORD ImportMapSize(const BYTE* record) {
  return DWORD{static_cast<WORD>(record[6] | (record[7] << 8))} * kFieldMapEntrySize;
}

BYTE* CopyStepRecord(const BYTE* source, DWORD size) {
  if (!source || size == 0 || size > 0xFFFF) return nullptr;
  auto* copy = static_cast<BYTE*>(AllocZeroMemory(static_cast<WORD>(size)));
  if (copy) std::memcpy(copy, source, size);
  return copy;
}

HGLOBAL CopyStepGlobal(HGLOBAL source) {
  if (!source) return nullptr;
  const DWORD size = GlobalSize(source);
  return DuplicateGlobalHandle(source, size);
}

FormulaRecordHead* CopyStepFormula(const FormulaRecordHead* source) {
  if (!source) return nullptr;
  const DWORD size = GetSubmemSize(source);
  if (size == 0 || size > 0xFFFF) return nullptr;
  void* copy = AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), GetSubmemPool(source));
  if (copy) std::memcpy(copy, source, size);
  return static_cast<FormulaRecordHead*>(copy);
}

namespace {

// The Print dialog's own template is used (PD_ENABLEPRINTTEMPLATE).
constexpr WORD kPrintTemplateFlag = 0x4000;

void PutRecordWord(BYTE* at, WORD value) {
  at[0] = LOBYTE(value);
  at[1] = HIBYTE(value);
}

}  // namespace

void InitPrintDlgRecord(BYTE* record) {
  std::memset(record, 0, kPrintRecordSize);
  record[0] = kPrintRecordSize;
  PutRecordWord(record + 12, kPrintTemplateFlag);
  PutRecordWord(record + 16, 0xFFFF);  // from page
  PutRecordWord(record + 18, 0xFFFF);  // to page
  PutRecordWord(record + 20, 1);       // first page
  PutRecordWord(record + 22, kPrintRecordLastPage);
  PutRecordWord(record + 24, 1);  // copies
  // The template's name is its number in the low word of the far pointer.
  PutRecordWord(record + 40, kPrintRecordTemplate);
}

BYTE* CreatePrintDlgRecord() {
  auto* record = static_cast<BYTE*>(AllocZeroMemory(kPrintRecordSize));
  if (record) InitPrintDlgRecord(record);
  return record;
}

// --- Steps ------------------------------------------------------------------------------------------

int MacroStepTextCount(SHORT kind) {
  switch (kind) {
    case kStepDelete:
    case kStepFind:
    case kStepView:
    case kStepMenuSwitch:
    case kStepOpen:
    case kStepSave:
      return 1;
    case kStepReplicate:
    case kStepMessage:
      return 2;
    default:
      return 0;
  }
}

void FreeMacroStepParams(MMSTEP* step) {
  for (RString*& text : step->texts) {
    DeleteString(text);
    text = nullptr;
  }
  FreeMemory(step->record);
  step->record = nullptr;
  for (BYTE*& part : step->parts) {
    FreeMemory(part);
    part = nullptr;
  }
  if (step->table) {
    FreeTableDescriptor(step->table);
    FreeMemory(step->table);
    step->table = nullptr;
  }
  FreeMail(step->mail);
  step->mail = nullptr;
  for (HGLOBAL& block : step->blocks) {
    if (block) GlobalFree(block);
    block = nullptr;
  }
  if (step->formula) FreeSubmem(step->formula);
  step->formula = nullptr;
}

void InitMacroStepDefaults(int kind, MMSTEP* step) {
  FreeMacroStepParams(step);
  std::memset(step, 0, sizeof *step);
  step->kind = static_cast<SHORT>(kind);
  switch (kind) {
    case kStepFind:
      step->words[2] = kFindAndWait;
      step->third = 0xFFFFFFFFu;
      break;
    case kStepRecords:
      step->words[2] = 510;
      break;
    case kStepView:
      step->words[2] = 650;
      break;
    case kStepMail:
      step->words[2] = 40;
      step->words[3] = 1;
      break;
    case kStepRun:
    case kStepFindSpecial:
      step->words[0] = 0xFFFF;
      break;
    case kStepTab:
      step->words[0] = 1;
      break;
    default:
      break;
  }
}

BOOL CopyMacroStep(const MMSTEP* source, MMSTEP* target) {
  if (source == target) return TRUE;
  FreeMacroStepParams(target);
  std::memset(target, 0, sizeof *target);
  std::memcpy(target->head, source->head, sizeof target->head);
  target->kind = source->kind;
  std::memcpy(target->words, source->words, sizeof target->words);
  target->third = source->third;
  bool ok = true;
  for (int i = 0; i < 2 && ok; ++i)
    if (source->texts[i])
      ok = (target->texts[i] = new (std::nothrow) RString(GetStringText(*source->texts[i]))) != nullptr;
  if (ok && source->record) {
    DWORD sizes[4] = {kPrintRecordSize, 0, 0, 0};
    if (source->kind == kStepExport) {
      sizes[0] = kExportRecordSize;
      sizes[1] = kExportOptionsSize;
      sizes[2] = kExportRequestSize;
      sizes[3] = ExportMapSize(source->record);
    } else if (source->kind == kStepImport) {
      sizes[0] = kImportRecordSize;
      sizes[1] = ImportMapSize(source->record);
    }
    ok = (target->record = CopyStepRecord(source->record, sizes[0])) != nullptr;
    for (int i = 0; i < 3 && ok; ++i)
      if (source->parts[i])
        ok = (target->parts[i] = CopyStepRecord(source->parts[i], sizes[i + 1])) != nullptr;
  }
  if (ok && source->table) ok = (target->table = CopyImportTable(source->table)) != nullptr;
  if (ok && source->mail) ok = (target->mail = CopyMail(source->mail)) != nullptr;
  for (int i = 0; i < 2 && ok; ++i)
    if (source->blocks[i]) ok = (target->blocks[i] = CopyStepGlobal(source->blocks[i])) != nullptr;
  if (ok && source->formula) ok = (target->formula = CopyStepFormula(source->formula)) != nullptr;
  if (!ok) InitMacroStepDefaults(kStepEmpty, target);
  return ok ? TRUE : FALSE;
}

// --- Macros -----------------------------------------------------------------------------------------

WORD MacroHeaderWord(const Macro30* macro, WORD offset) {
  return static_cast<WORD>(macro->header[offset] | (macro->header[offset + 1] << 8));
}

void SetMacroHeaderWord(Macro30* macro, WORD offset, WORD value) {
  macro->header[offset] = static_cast<BYTE>(value);
  macro->header[offset + 1] = static_cast<BYTE>(value >> 8);
}

void SetMacroName(Macro30* macro, LPCSTR name) {
  LPSTR target = MacroName(macro);
  std::memset(target, 0, kMacroNameRoom);
  std::memcpy(target, name, strnlen(name, kMacroNameRoom - 1));
}

BOOL SetMacroStepCount(int count, int growth, Macro30* macro) {
  if (count < 0 || count > 0xFFFF) return FALSE;
  if (growth >= 0) macro->growth = static_cast<WORD>(growth);
  for (WORD i = static_cast<WORD>(count); i < macro->stepCount; ++i) FreeMacroStepParams(&macro->steps[i]);
  if (count == 0) {
    if (macro->steps) FreeGlobalBlock(macro->steps);
    macro->steps = nullptr;
    macro->stepCount = macro->capacity = 0;
    return TRUE;
  }
  if (count > macro->capacity) {
    const WORD step = macro->growth ? macro->growth : kDefaultStepGrowth;
    DWORD capacity = DWORD{macro->capacity} + step;
    if (capacity < static_cast<DWORD>(count)) capacity = static_cast<DWORD>(count);
    if (capacity > 0xFFFF) capacity = 0xFFFF;
    void* holder = macro->steps;
    if (ResizeGlobalBlock(&holder, capacity * sizeof(MMSTEP)) != 0) return FALSE;
    macro->steps = static_cast<MMSTEP*>(holder);
    std::memset(macro->steps + macro->capacity, 0, (capacity - macro->capacity) * sizeof(MMSTEP));
    macro->capacity = static_cast<WORD>(capacity);
  }
  for (int i = macro->stepCount; i < count; ++i) std::memset(&macro->steps[i], 0, sizeof(MMSTEP));
  macro->stepCount = static_cast<WORD>(count);
  return TRUE;
}

MMSTEP* GetMacroStep(Macro30* macro, WORD index) {
  return index < macro->stepCount ? &macro->steps[index] : nullptr;
}

int AddMacroStep(const MMSTEP* source, Macro30* macro) {
  if (macro->stepCount == 0xFFFF) return -1;
  const WORD index = macro->stepCount;
  if (!SetMacroStepCount(index + 1, -1, macro)) return -1;
  MMSTEP* step = &macro->steps[index];
  if (source == nullptr) {
    InitMacroStepDefaults(kStepEmpty, step);
  } else if (!CopyMacroStep(source, step)) {
    SetMacroStepCount(index, -1, macro);
    return -1;
  }
  return index;
}

Macro30* ConstructMacro30(void* memory) {
  auto* macro = static_cast<Macro30*>(memory);
  std::memset(macro, 0, sizeof *macro);
  return AddMacroStep(nullptr, macro) < 0 ? nullptr : macro;
}

Macro30* NewMacro30() {
  void* memory = AllocZeroMemory(sizeof(Macro30));
  if (!memory) return nullptr;
  Macro30* macro = ConstructMacro30(memory);
  if (!macro) FreeMemory(memory);
  return macro;
}

void DestroyMacro30(Macro30* macro) {
  SetMacroStepCount(0, -1, macro);
}

void DeleteMacro30(Macro30* macro) {
  if (!macro) return;
  DestroyMacro30(macro);
  FreeMemory(macro);
}

Macro30* AssignMacro(const Macro30* source, Macro30* target) {
  if (source == target) return target;
  std::memcpy(target->header, source->header, sizeof target->header);
  std::memcpy(target->reserved, source->reserved, sizeof target->reserved);
  SetMacroStepCount(0, -1, target);
  if (source->stepCount && !SetMacroStepCount(source->stepCount, -1, target)) return nullptr;
  // From the last step to the first, as the copy of a whole array is made.
  for (int i = source->stepCount - 1; i >= 0; --i)
    if (!CopyMacroStep(&source->steps[i], &target->steps[i])) return nullptr;
  return target;
}

// --- The array -----------------------------------------------------------------------------------

RMacroArray::~RMacroArray() {
  for (Macro30* macro : m_macros) DeleteMacro30(macro);
}

int RMacroArray::Add(Macro30* macro) {
  if (m_macros.size() >= 0x7FFF) return -1;
  try {
    m_macros.push_back(macro);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const WORD index = static_cast<WORD>(m_macros.size() - 1);
  SetMacroHeaderWord(macro, kMacroNumberOffset, index);
  return index;
}

BOOL RMacroArray::Reserve(WORD count) {
  try {
    m_macros.reserve(count);
  } catch (const std::bad_alloc&) {
    return FALSE;
  } catch (const std::length_error&) {
    return FALSE;
  }
  return TRUE;
}

RMacroArray* NewMacroArray(WORD pool) {
  return new (std::nothrow) RMacroArray(pool);
}

void DeleteMacroArray(RMacroArray* macros) {
  delete macros;
}

int RMacroArray::GetNamedItemCount() const {
  return Count();
}

LPCSTR RMacroArray::GetNamedItemName(int index) const {
  const Macro30* macro = index >= 0 && index <= 0xFFFF ? At(static_cast<WORD>(index)) : nullptr;
  return macro ? MacroName(macro) : nullptr;
}

int FindMacroByName(const DocumentData* document, LPCSTR name) {
  char wanted[kMacroNameRoom] = {};
  std::memcpy(wanted, name, strnlen(name, sizeof wanted - 1));
  if (!document || !document->macros) {
    TrimText(wanted);
    return wanted[0] ? kNamedItemNotFound : kNamedItemEmptyName;
  }
  return FindNamedItem(wanted, *document->macros);
}
