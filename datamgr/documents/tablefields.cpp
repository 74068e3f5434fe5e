// A table descriptor's fields and record layout: loading the fields from the open table, matching
// field names, laying out the work record, and taking an edited field over into the document.
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

inline constexpr int kDriverEntrySize = 51;
inline constexpr BYTE kBlankFlag = 0x80;

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}
DWORD ReadLong(const BYTE* p) {
  return DWORD{ReadWord(p)} | (DWORD{ReadWord(p + 2)} << 16);
}

// The driver's entry over the descriptor's first members; what the descriptor owns stays.
void TakeDriverEntry(const BYTE* e, FieldDescriptor* f) {
  f->type = ReadWord(e);
  f->length = ReadWord(e + 2);
  f->decimals = ReadWord(e + 4);
  std::memcpy(f->name, e + 6, kFieldNameRoom);
  f->name[kFieldNameRoom - 1] = 0;
  f->driverFieldNumber = ReadWord(e + 39);
  f->valueOffset = static_cast<WORD>(ReadWord(e + 41) + 1);
  f->fileOffset = ReadWord(e + 43);
  f->isDouble = static_cast<SHORT>(ReadWord(e + 45));
  f->driverReserved = ReadLong(e + 47);
  f->valueSize = FieldValueSize(f->type, f->length);
}

void FreeOwned(void* block) {
  if (block) FreeSubmem(block);
}

}  // namespace

int FieldNamesMatch(WORD typeIndex, DWORD argument, LPCSTR a, LPCSTR b) {
  // The dispatch loads the type's driver first and lets the built-in rule or the driver's entry
  // decide; without either the names match equal without case.
  return CallCmpFldNm(typeIndex, argument, a, b) == 1 ? 1 : 0;
}

SHORT PlaceStoredFields(TableDescriptor* t) {
  if (!t || !t->openTable || IsPseudoTable(*t)) return 0;
  WORD n = 0;
  BYTE* entries = nullptr;
  if (const SHORT status = CallFieldList(t->openTable, &n, &entries)) return status;
  for (WORD i = 0; i < n; ++i) {
    const BYTE* e = entries + static_cast<std::ptrdiff_t>(i) * kDriverEntrySize;
    const WORD position = ReadWord(e + 39);
    for (WORD j = 0; j < t->fieldCount; ++j) {
      FieldDescriptor* f = &t->fields[j];
      if (f->driverFieldNumber != position) continue;
      f->valueOffset = static_cast<WORD>(ReadWord(e + 41) + 1);
      f->fileOffset = ReadWord(e + 43);
      f->isDouble = static_cast<SHORT>(ReadWord(e + 45));
      f->driverReserved = ReadLong(e + 47);
      break;
    }
  }
  return 0;
}

int LoadTableFields(TableDescriptor* t, BOOL matchByName) {
  if (!t || !t->openTable || IsPseudoTable(*t)) return 0;
  WORD n = 0;
  BYTE* entries = nullptr;
  if (CallFieldList(t->openTable, &n, &entries) != 0) return 0;
  const WORD old = t->fields ? t->fieldCount : 0;
  const DWORD argument = t->connection ? t->connection->handle : 0;

  // Where each driver entry goes, decided before anything changes.
  std::vector<WORD> slot(n);
  WORD used = old;
  if (matchByName) {
    std::vector<std::string> names(old);
    for (WORD j = 0; j < old; ++j) names[j] = t->fields[j].name;
    for (WORD i = 0; i < n; ++i) {
      LPCSTR name = reinterpret_cast<LPCSTR>(entries + static_cast<std::ptrdiff_t>(i) * kDriverEntrySize + 6);
      int to = -1;
      for (WORD j = 0; j < old && to < 0; ++j)
        if (!names[j].empty() && FieldNamesMatch(t->typeIndex, argument, name, names[j].c_str())) to = j;
      for (int j = old - 1; j >= 0 && to < 0; --j)
        if (names[j].empty()) to = j;
      if (to < 0) {
        to = used++;
        names.emplace_back();
      }
      names[to] = std::string(name, strnlen(name, kFieldNameRoom - 1));
      slot[i] = static_cast<WORD>(to);
    }
  } else {
    for (WORD i = 0; i < n; ++i) slot[i] = i;
    used = n;
  }
  const WORD have = t->fields ? (old ? old : 1) : 0;
  const WORD need = used > have ? used : (have ? have : 1);
  if (need > have) {
    void* block = t->fields;
    if (ResizeGlobalBlock(&block, DWORD{need} * sizeof(FieldDescriptor)) != 0) return 0;
    t->fields = static_cast<FieldDescriptor*>(block);
    std::memset(t->fields + have, 0, static_cast<DWORD>(need - have) * sizeof(FieldDescriptor));
  }
  for (WORD i = 0; i < n; ++i) {
    FieldDescriptor* f = &t->fields[slot[i]];
    TakeDriverEntry(entries + static_cast<std::ptrdiff_t>(i) * kDriverEntrySize, f);
    if (f->fieldId == 0) f->fieldId = MakeFieldId(t->tableId, static_cast<WORD>(slot[i] + 1));
  }
  if (!matchByName && n < old) {
    for (WORD j = n; j < old; ++j) {
      FreeFieldDescriptorRecords(&t->fields[j]);
      std::memset(&t->fields[j], 0, sizeof(FieldDescriptor));
    }
    void* block = t->fields;
    // A shrink that the heap refuses keeps the larger block, which is as good.
    if (ResizeGlobalBlock(&block, DWORD{n ? n : 1u} * sizeof(FieldDescriptor)) == 0)
      t->fields = static_cast<FieldDescriptor*>(block);
  }
  t->fieldCount = matchByName ? used : n;
  return 1;
}

int ReserveTableRecord(const TableDescriptor* t, WORD fieldCount, TableRecordBlocks* blocks) {
  *blocks = TableRecordBlocks{};
  if (!t) return 0;
  const bool pseudo = IsPseudoTable(*t);
  WORD sliceLength = 1;
  WORD recordLength = 1;
  if (pseudo) {
    DWORD running = 1;
    for (WORD i = 0; i < fieldCount; ++i) running += t->fields[i].valueSize + 1u;
    if (running > 0xFFFF) return 0;
    recordLength = static_cast<WORD>(running);
  } else {
    WORD idSize = 0;
    WORD size = 0;
    if (!t->openTable || CallRecIdSz(t->openTable, &idSize) != 0 || CallRecordSize(t->openTable, &size) != 0)
      return 0;
    sliceLength = static_cast<WORD>(idSize + 1);
    recordLength = static_cast<WORD>(size + 1);
  }
  const DWORD work = pseudo ? recordLength : 24u * fieldCount + recordLength;
  if (work > 0xFFFF) return 0;
  auto* record = static_cast<BYTE*>(AllocGlobalBlock(work));
  if (!record) return 0;
  std::memset(record, 0, work);
  BYTE* previous = nullptr;
  if (!pseudo) {
    previous = static_cast<BYTE*>(AllocGlobalBlock(recordLength));
    if (!previous) {
      FreeGlobalBlock(record);
      return 0;
    }
    std::memset(previous, 0, recordLength);
  }
  *blocks = TableRecordBlocks{record, previous, sliceLength, recordLength, static_cast<WORD>(work)};
  return 1;
}

void FreeTableRecordBlocks(TableRecordBlocks* blocks) {
  if (blocks->work) FreeGlobalBlock(blocks->work);
  if (blocks->previous) FreeGlobalBlock(blocks->previous);
  *blocks = TableRecordBlocks{};
}

void LayoutTableRecordInto(TableDescriptor* t, TableRecordBlocks* blocks) {
  const bool pseudo = IsPseudoTable(*t);
  BYTE* record = blocks->work;
  BYTE* previous = blocks->previous;
  if (t->workRecord) FreeGlobalBlock(t->workRecord);
  if (t->previousRecord) FreeGlobalBlock(t->previousRecord);
  t->workRecord = record;
  t->previousRecord = previous;
  t->sliceLength = blocks->sliceLength;
  t->recordLength = blocks->recordLength;
  t->workLength = blocks->workLength;
  *blocks = TableRecordBlocks{};
  if (!pseudo) {
    record[0] = 2;
    for (WORD i = 0; i < t->fieldCount; ++i)
      if (t->fields[i].valueOffset < t->recordLength) previous[t->fields[i].valueOffset] = kBlankFlag;
    return;
  }
  record[0] = 1;
  WORD offset = 1;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    FieldDescriptor* f = &t->fields[i];
    f->valueOffset = offset;
    offset = static_cast<WORD>(offset + f->valueSize + 1);
    BYTE* slot = record + f->valueOffset;
    bool set = false;
    if (f->initialValue) {
      const WORD length = ReadWord(f->initialValue);
      std::string text(reinterpret_cast<const char*>(f->initialValue + 2), length);
      BOOL changed = FALSE;
      set = GetDocumentParts().SetFieldFromText(slot, text.c_str(), f, &changed) == 0;
    }
    if (!set) {
      std::memset(slot, 0, f->valueSize + 1u);
      slot[0] = kBlankFlag;
    }
  }
}

int LayoutTableRecord(TableDescriptor* t) {
  TableRecordBlocks blocks;
  if (!t || !ReserveTableRecord(t, t->fieldCount, &blocks)) return 0;
  LayoutTableRecordInto(t, &blocks);
  return 1;
}

DWORD ReplaceFieldDefinition(FieldDescriptor* e, DocumentData* d, WORD tableId, WORD number, WORD realTableId,
                             WORD options) {
  TableDescriptor* t = tableId == kCalcTableId || tableId == kVariableTableId ? d->calcTable
                       : tableId == kPseudoTableId                            ? d->pseudoTable
                       : tableId >= 1 && tableId <= d->tableCount             ? &d->tables[tableId - 1]
                                                                              : nullptr;
  if (!t || number < 1 || number > t->fieldCount) {
    ReportCallerError("ReplaceFieldDefinition", MakeFieldId(tableId, number));
    return kNoField;
  }
  FieldDescriptor* f = &t->fields[number - 1];
  if (!(f->options & kOptionKeepsCachedState)) {
    const bool calculated = tableId == kCalcTableId || tableId == kVariableTableId;
    if (!calculated || std::strcmp(e->name, f->name) != 0 || (options & ~(kTakeFormula | kTakeChain)) ||
        ((options & kTakeChain) && e->blockChain) || ((options & kTakeFormula) && e->formula != f->formula)) {
      e->options &= static_cast<WORD>(~kOptionCachedState);
      f->options &= static_cast<WORD>(~kOptionCachedState);
    }
  }
  if ((options & kTakeFormula) && f->formula != e->formula) FreeOwned(f->formula);
  if ((options & kTakeChain) && f->blockChain != e->blockChain && f->blockChain)
    FreeSubmemChain(f->blockChain);
  if ((options & kTakeDefault) && f->defaultValue != e->defaultValue) {
    if (!e->defaultValue && f->defaultValue) {
      e->marks |= kMarkDefaultChanged;
    } else if (e->defaultValue && f->defaultValue) {
      if (e->defaultValue->kind == kDefaultSerialNumber)
        e->marks |= kMarkDefaultSerial;
      else if (f->defaultValue->kind == kDefaultSerialNumber)
        e->marks |= kMarkDefaultChanged;
    } else if (e->defaultValue && e->defaultValue->kind == kDefaultSerialNumber) {
      e->marks |= kMarkDefaultSerial;
    }
    FreeOwned(f->defaultValue);
  }
  if ((options & kTakeValidation) && f->validation != e->validation) FreeOwned(f->validation);
  if ((options & kTakePicture) && f->pictureOptions != e->pictureOptions) FreeOwned(f->pictureOptions);
  if ((options & kTakeInitialValue) && f->initialValue != e->initialValue) FreeOwned(f->initialValue);

  std::memcpy(f->name, e->name, sizeof f->name);
  const bool real = realTableId >= 1 && realTableId <= d->tableCount && !IsPseudoTable(*t);
  if (real) {
    // Each of length and decimals is taken where the type limits it: a text field's length has a
    // limit though its decimals have none.
    const DatabaseType* type = GetDatabaseType(t->typeIndex);
    const FieldTypeLimits* limits =
        type && e->type < kFieldTypeLimitCount ? &type->fieldLimits[e->type] : nullptr;
    if (limits && limits->maxWidth != -1)
      f->length = e->length;
    else if (f->type != e->type)
      f->length = 0;
    if (limits && limits->maxDecimals != -1)
      f->decimals = e->decimals;
    else if (f->type != e->type)
      f->decimals = 0;
  } else {
    f->length = e->length;
    f->decimals = e->decimals;
  }
  f->type = e->type;
  f->marks = e->marks;
  f->valueSize = e->valueSize;
  if (options & kTakeFormula) f->formula = e->formula;
  if (options & kTakeChain) f->blockChain = e->blockChain;
  if (options & kTakeDefault) f->defaultValue = e->defaultValue;
  if (options & kTakeValidation) f->validation = e->validation;
  if (options & kTakePicture) f->pictureOptions = e->pictureOptions;
  if (options & kTakeInitialValue) f->initialValue = e->initialValue;
  if ((options & kTakeChain) && (options & kTakeFormula) && f->formula)
    f->formula->flags &= static_cast<WORD>(~kFormulaChained);
  d->modified = 1;
  return MakeFieldId(tableId, number);
}
