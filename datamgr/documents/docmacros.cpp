// Macro blocks, the old macro records of older files and their conversion into macros.
#include <cstring>
#include <new>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel/memory.h"
#include "kernel/resource.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/rstring.h"
#include "utils/strings.h"
#include "utils/submem.h"

namespace {

// A stored text is read into this many bytes (its characters and the NUL).
constexpr WORD kStepTextRoom = 256;
constexpr WORD kMailTextRoom = 257;
// The nested table block of an import step: a long 0 when the step has none.
constexpr DWORD kNestedHeaderSize = 6;
// Stored values that name a part are replaced by the part's size.
constexpr WORD kExportOptionsAt = 142;
constexpr WORD kExportRequestAt = 10;
constexpr WORD kExportMapAt = 166;
constexpr WORD kImportMapAt = 8;
constexpr WORD kPrintDevModeAt = 6;
constexpr WORD kPrintDevNamesAt = 8;
constexpr WORD kPrintFlagsAt = 12;
// The oldest form of an old record.
constexpr DWORD kOldestRecordSize = 138;
constexpr WORD kOldTextOffset = 44;
constexpr WORD kOldTextSize = 80;
constexpr WORD kOldKeyOffset = 124;

void PutLong(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
void PutWord(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
DWORD GetLong(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

LPCSTR StepText(const MMSTEP* step, int i) {
  return step->texts[i] ? GetStringText(*step->texts[i]) : "";
}

// A mail list is written when its record slot is used, its count nonzero and its texts exist.
bool MailListPresent(const BYTE* record, WORD at) {
  return StoredWord(record + at) && StoredWord(record + at + 2) && GetLong(record + at + 4);
}

void MailRecordForStream(const StepMail* mail, BYTE* record) {
  std::memcpy(record, mail->record, kMailRecordSize);
  for (int i = 0; i < 3; ++i) {
    const StepTextList& list = mail->lists[i];
    BYTE* slot = record + kMailListOffsets[i];
    if (list.items && list.count) PutWord(slot + 2, list.count);
    PutLong(slot + 4, list.items && list.count ? 1 : 0);
  }
  BYTE* slot = record + kMailAttachmentsOffset;
  if (mail->attachments.items && mail->attachments.count) PutWord(slot + 2, mail->attachments.count);
  PutLong(slot + 4, mail->attachments.items && mail->attachments.count ? 1 : 0);
  PutLong(record + kMailTextOffset, mail->text ? 1 : 0);
}

DWORD TextListSize(const StepTextList& list) {
  DWORD size = 0;
  for (WORD i = 0; list.items && i < list.count; ++i) size += CountedTextSize(list.items[i]);
  return size;
}

DWORD MailSize(const StepMail* mail) {
  if (!mail) return 4;
  BYTE record[kMailRecordSize];
  MailRecordForStream(mail, record);
  DWORD size = 4 + kMailRecordSize;
  for (int i = 0; i < 3; ++i)
    if (MailListPresent(record, kMailListOffsets[i])) size += TextListSize(mail->lists[i]);
  if (mail->text) size += CountedTextSize(mail->text);
  if (MailListPresent(record, kMailAttachmentsOffset)) size += TextListSize(mail->attachments);
  return size;
}

DWORD GlobalBytes(HGLOBAL block) {
  return block ? GlobalSize(block) : 0;
}

int WriteTextList(const StepTextList& list) {
  int status = 0;
  for (WORD i = 0; i < list.count && status == 0; ++i) status = WriteStreamString(list.items[i]);
  return status;
}

int WriteGlobalBytes(HGLOBAL block) {
  const DWORD size = GlobalBytes(block);
  if (size == 0) return 0;
  const void* bytes = GlobalLock(block);
  const int status = bytes ? WriteStreamBytes(bytes, size) : kStreamInternal;
  GlobalUnlock(block);
  return status;
}

int WriteStepPayload(DocumentData* d, MMSTEP* s) {
  int status = 0;
  const int texts = MacroStepTextCount(s->kind);
  for (int i = 0; i < texts && status == 0; ++i) status = WriteStreamString(StepText(s, i));
  if (texts) return status;
  switch (s->kind) {
    case kStepExport: {
      if (!s->record) return WriteStreamLong(0);
      BYTE record[kExportRecordSize];
      std::memcpy(record, s->record, sizeof record);
      PutLong(record + kExportOptionsAt, s->parts[0] ? kExportOptionsSize : 0);
      PutLong(record + kExportRequestAt, s->parts[1] ? kExportRequestSize : 0);
      PutLong(record + kExportMapAt, s->parts[2] ? kFieldMapEntrySize : 0);
      status = WriteStreamLong(kExportRecordSize);
      if (status == 0) status = WriteStreamBytes(record, sizeof record);
      if (status == 0 && s->parts[0]) status = WriteStreamBytes(s->parts[0], kExportOptionsSize);
      if (status == 0 && s->parts[1]) status = WriteStreamBytes(s->parts[1], kExportRequestSize);
      if (status == 0 && s->parts[2]) status = WriteStreamBytes(s->parts[2], ExportMapSize(record));
      return status;
    }
    case kStepImport: {
      if (!s->record) return WriteStreamLong(0);
      BYTE record[kImportRecordSize];
      std::memcpy(record, s->record, sizeof record);
      PutLong(record + kImportMapAt, s->parts[0] ? kFieldMapEntrySize : 0);
      status = WriteStreamLong(kImportRecordSize);
      if (status == 0) status = WriteStreamBytes(record, sizeof record);
      if (status == 0 && s->parts[0]) status = WriteStreamBytes(s->parts[0], ImportMapSize(record));
      if (status) return status;
      if (!s->table) return WriteStreamLong(0);
      // The descriptor is a whole table block counted in the macro block.
      const DWORD payload = TableDescriptorPayloadSize(s->table);
      status = WriteStreamLong(payload + kNestedHeaderSize);
      if (status == 0) status = WriteStreamShort(kBlockTable);
      return status ? status : WriteTableDescriptorPayload(d, s->table);
    }
    case kStepMail: {
      if (!s->mail) return WriteStreamLong(0);
      BYTE record[kMailRecordSize];
      MailRecordForStream(s->mail, record);
      status = WriteStreamLong(kMailRecordSize);
      if (status == 0) status = WriteStreamBytes(record, sizeof record);
      for (int i = 0; i < 3 && status == 0; ++i)
        if (MailListPresent(record, kMailListOffsets[i])) status = WriteTextList(s->mail->lists[i]);
      if (status == 0 && s->mail->text) status = WriteStreamString(s->mail->text);
      if (status == 0 && MailListPresent(record, kMailAttachmentsOffset))
        status = WriteTextList(s->mail->attachments);
      return status;
    }
    case kStepPrint: {
      if (!s->record) return WriteStreamLong(0);
      BYTE record[kPrintRecordSize];
      std::memcpy(record, s->record, sizeof record);
      const DWORD sizes[2] = {GlobalBytes(s->blocks[0]), GlobalBytes(s->blocks[1])};
      if (sizes[0] > 0xFFFF || sizes[1] > 0xFFFF) return kStreamInternal;
      PutWord(record + kPrintDevModeAt, static_cast<WORD>(sizes[0]));
      PutWord(record + kPrintDevNamesAt, static_cast<WORD>(sizes[1]));
      status = WriteStreamLong(kPrintRecordSize);
      if (status == 0) status = WriteStreamBytes(record, sizeof record);
      if (status == 0) status = WriteGlobalBytes(s->blocks[0]);
      if (status == 0) status = WriteGlobalBytes(s->blocks[1]);
      return status;
    }
    case kStepRun:
    case kStepSet:
      status = WriteStreamLong(s->formula ? 1 : 0);
      return status || !s->formula ? status : WriteStoredFormula(s->formula);
    case kStepSort:
    case kStepFindSpecial:
      status = WriteStreamLong(s->blocks[0] ? 1 : 0);
      return status || !s->blocks[0] ? status : WriteGlobalBlock(s->blocks[0], 0);
    default:
      return 0;
  }
}

// --- Reading a step -------------------------------------------------------------------------------

int ReadText(RString** text) {
  char buffer[kStepTextRoom];
  if (const int status = ReadStreamString(buffer, sizeof buffer)) return status;
  *text = new (std::nothrow) RString(buffer);
  return *text ? 0 : kStreamNoMemory;
}

int ReadRecord(BYTE** record, DWORD size) {
  if (!FitsBlock(size, 1)) return kStreamDamaged;
  *record = static_cast<BYTE*>(AllocZeroMemory(static_cast<WORD>(size)));
  if (!*record) return kStreamNoMemory;
  DWORD count = size;
  return ReadStreamBytes(*record, &count);
}

// A long that must be 0 or the size the layout gives.
int ReadPresence(DWORD expected, bool* present) {
  DWORD value = 0;
  if (const int status = ReadStreamLong(&value)) return status;
  if (value != 0 && value != expected) return kStreamDamaged;
  *present = value != 0;
  return 0;
}

int ReadTextList(BYTE* record, WORD at, StepTextList* list) {
  const bool present = MailListPresent(record, at);
  PutLong(record + at + 4, 0);
  if (!present) return 0;
  const WORD count = StoredWord(record + at + 2);
  if (!FitsBlock(count, 2) || count > 0xFFFF / sizeof(char*)) return kStreamDamaged;
  list->items = static_cast<char**>(AllocZeroMemory(static_cast<WORD>(count * sizeof(char*))));
  if (!list->items) return kStreamNoMemory;
  list->count = count;
  char buffer[kMailTextRoom];
  for (WORD i = 0; i < count; ++i) {
    if (const int status = ReadStreamString(buffer, sizeof buffer)) return status;
    const size_t length = strlen(buffer);
    list->items[i] = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length + 1)));
    if (!list->items[i]) return kStreamNoMemory;
    std::memcpy(list->items[i], buffer, length);
  }
  return 0;
}

int ReadMail(MMSTEP* s) {
  bool present = false;
  if (const int status = ReadPresence(kMailRecordSize, &present); status || !present) return status;
  s->mail = static_cast<StepMail*>(AllocZeroMemory(sizeof(StepMail)));
  if (!s->mail) return kStreamNoMemory;
  BYTE* record = s->mail->record;
  DWORD count = kMailRecordSize;
  int status = ReadStreamBytes(record, &count);
  const bool hasText = status == 0 && GetLong(record + kMailTextOffset) != 0;
  PutLong(record + kMailTextOffset, 0);
  for (int i = 0; i < 3 && status == 0; ++i)
    status = ReadTextList(record, kMailListOffsets[i], &s->mail->lists[i]);
  if (status == 0 && hasText) {
    char buffer[kMailTextRoom];
    status = ReadStreamString(buffer, sizeof buffer);
    if (status == 0) {
      const size_t length = strlen(buffer);
      s->mail->text = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length + 1)));
      if (s->mail->text)
        std::memcpy(s->mail->text, buffer, length);
      else
        status = kStreamNoMemory;
    }
  }
  if (status == 0) status = ReadTextList(record, kMailAttachmentsOffset, &s->mail->attachments);
  // What was read is kept; the step's owner frees it.
  for (int i = 0; i < 3; ++i) PutLong(record + kMailListOffsets[i] + 4, s->mail->lists[i].items ? 1 : 0);
  PutLong(record + kMailAttachmentsOffset + 4, s->mail->attachments.items ? 1 : 0);
  PutLong(record + kMailTextOffset, s->mail->text ? 1 : 0);
  return status;
}

int ReadGlobalBytes(DWORD size, HGLOBAL* block) {
  if (size == 0) return 0;
  if (!FitsBlock(size, 1)) return kStreamDamaged;
  *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  void* bytes = *block ? GlobalLock(*block) : nullptr;
  if (!bytes) return kStreamNoMemory;
  DWORD count = size;
  const int status = ReadStreamBytes(bytes, &count);
  GlobalUnlock(*block);
  return status;
}

int ReadImportTable(DocumentData* d, MMSTEP* s) {
  DWORD length = 0;
  if (const int status = ReadStreamLong(&length); status || length == 0) return status;
  WORD tag = 0;
  if (const int status = ReadStreamShort(&tag)) return status;
  if (tag != kBlockTable) return -1;
  if (length < kNestedHeaderSize) return kStreamDamaged;
  DWORD outer = 0;
  if (const int status = EnterInnerStreamBlock(length - kNestedHeaderSize, &outer)) return status;
  s->table = static_cast<TableDescriptor*>(AllocZeroMemory(sizeof(TableDescriptor)));
  int status = s->table ? ReadTableDescriptor(d, s->table) : kStreamNoMemory;
  const int left = LeaveInnerStreamBlock(outer);
  return status ? status : left;
}

int ReadStepPayload(DocumentData* d, MMSTEP* s) {
  bool present = false;
  int status = 0;
  const int texts = MacroStepTextCount(s->kind);
  for (int i = 0; i < texts && status == 0; ++i) status = ReadText(&s->texts[i]);
  if (texts) return status;
  switch (s->kind) {
    case kStepExport:
      if ((status = ReadPresence(kExportRecordSize, &present)) || !present) return status;
      if ((status = ReadRecord(&s->record, kExportRecordSize))) return status;
      {
        const DWORD sizes[3] = {GetLong(s->record + kExportOptionsAt), GetLong(s->record + kExportRequestAt),
                                GetLong(s->record + kExportMapAt)};
        const DWORD wanted[3] = {kExportOptionsSize, kExportRequestSize, kFieldMapEntrySize};
        PutLong(s->record + kExportOptionsAt, 0);
        PutLong(s->record + kExportRequestAt, 0);
        PutLong(s->record + kExportMapAt, 0);
        for (int i = 0; i < 3 && status == 0; ++i) {
          if (sizes[i] == 0) continue;
          if (sizes[i] != wanted[i]) return kStreamDamaged;
          const DWORD bytes = i == 2 ? ExportMapSize(s->record) : sizes[i];
          if (bytes) status = ReadRecord(&s->parts[i], bytes);
        }
      }
      return status;
    case kStepImport:
      if ((status = ReadPresence(kImportRecordSize, &present)) || !present) return status;
      if ((status = ReadRecord(&s->record, kImportRecordSize))) return status;
      {
        const DWORD map = GetLong(s->record + kImportMapAt);
        PutLong(s->record + kImportMapAt, 0);
        if (map != 0 && map != kFieldMapEntrySize) return kStreamDamaged;
        if (map && ImportMapSize(s->record) && (status = ReadRecord(&s->parts[0], ImportMapSize(s->record))))
          return status;
      }
      return ReadImportTable(d, s);
    case kStepMail:
      return ReadMail(s);
    case kStepPrint:
      if ((status = ReadPresence(kPrintRecordSize, &present)) || !present) return status;
      if ((status = ReadRecord(&s->record, kPrintRecordSize))) return status;
      {
        const WORD sizes[2] = {StoredWord(s->record + kPrintDevModeAt),
                               StoredWord(s->record + kPrintDevNamesAt)};
        PutWord(s->record + kPrintDevModeAt, 0);
        PutWord(s->record + kPrintDevNamesAt, 0);
        status = ReadGlobalBytes(sizes[0], &s->blocks[0]);
        return status ? status : ReadGlobalBytes(sizes[1], &s->blocks[1]);
      }
    case kStepRun:
    case kStepSet: {
      DWORD value = 0;
      if ((status = ReadStreamLong(&value)) || value == 0) return status;
      return ReadStoredFormula(d->pool, &s->formula);
    }
    case kStepSort:
    case kStepFindSpecial: {
      DWORD value = 0;
      if ((status = ReadStreamLong(&value)) || value == 0) return status;
      DWORD length = 0;
      return ReadStreamGlobalBlock(GMEM_MOVEABLE, &s->blocks[0], &length);
    }
    default:
      return 0;
  }
}

// Run steps of files before revision 69 kept their branches as bits of the byte at 10.
void ConvertOldRunStep(MMSTEP* s) {
  const BYTE bits = static_cast<BYTE>(s->words[2]);
  const WORD returns = (bits >> 2) & 1;
  if (bits & 1) {
    s->words[3] = kRunContinueAction;
    s->words[1] = s->words[0];
    s->words[0] = 0xFFFF;
    s->words[2] = (bits & 2) ? static_cast<WORD>(kRunMacroAction + returns) : 0;
  } else {
    s->words[2] = returns;
    s->words[3] = 0;
  }
}

int ReadMacroStep(DocumentData* d, MMSTEP* s) {
  BYTE stored[kStoredStepSize];
  DWORD count = sizeof stored;
  if (const int status = ReadStreamBytes(stored, &count)) return status;
  const auto kind = static_cast<SHORT>(StoredWord(stored + 4));
  if (kind < kStepEmpty || kind > kStepLastKind) {
    InitMacroStepDefaults(kStepEmpty, s);
    return kStreamInternal;
  }
  std::memcpy(s->head, stored, sizeof s->head);
  s->kind = kind;
  for (size_t i = 0; i < 4; ++i) s->words[i] = StoredWord(stored + 6 + 2 * i);
  s->third = GetLong(stored + 14);
  // Cells that held pointers carry nothing once read.
  const int texts = MacroStepTextCount(kind);
  if (texts > 0) s->words[0] = s->words[1] = 0;
  if (texts > 1) s->words[2] = s->words[3] = 0;
  switch (kind) {
    case kStepExport:
    case kStepImport:
    case kStepMail:
    case kStepPrint:
    case kStepRun:
    case kStepSet:
    case kStepSort:
    case kStepFindSpecial:
      s->third = 0;
      break;
    default:
      break;
  }
  if (kind == kStepRun && !VersionAtLeast(69)) ConvertOldRunStep(s);
  return ReadStepPayload(d, s);
}

int EnsureMacroArray(DocumentData* d) {
  if (d->macros) return 0;
  if (GetDocumentParts().NewMacroArray(d->pool, &d->macros) != 0) return kStreamNoMemory;
  return d->macros ? 0 : kStreamNoMemory;
}

int ReadMacro(DocumentData* d) {
  if (const int status = EnsureMacroArray(d)) return status;
  Macro30* macro = NewMacro30();
  if (!macro) return kStreamNoMemory;
  if (d->macros->Add(macro) < 0) {
    DeleteMacro30(macro);
    return kStreamNoMemory;
  }
  DWORD count = kMacroHeaderSize;
  int status = ReadStreamBytes(macro->header, &count);
  WORD steps = 0;
  if (status == 0) status = ReadStreamShort(&steps);
  if (status) return status;
  if (!FitsBlock(steps, kStoredStepSize)) return kStreamDamaged;
  SetMacroStepCount(0, -1, macro);
  if (!SetMacroStepCount(steps, -1, macro)) return kStreamNoMemory;
  for (WORD i = 0; i < steps && status == 0; ++i) status = ReadMacroStep(d, &macro->steps[i]);
  return status;
}

// --- The old records' list ----------------------------------------------------------------------------

struct alignas(OldMacroRecord) OldMacroListHead {
  WORD count;
  WORD dropped;  // records that had no place
};

OldMacroListHead* LockList(HGLOBAL list) {
  return list ? static_cast<OldMacroListHead*>(GlobalLock(list)) : nullptr;
}
OldMacroRecord* Records(OldMacroListHead* head) {
  return reinterpret_cast<OldMacroRecord*>(head + 1);
}

void FreeOldRecord(OldMacroRecord* r) {
  if (r->block) GlobalFree(r->block);
  if (r->commands) GlobalFree(r->commands);
  if (r->formula) FreeSubmem(r->formula);
  if (r->setFormula) FreeSubmem(r->setFormula);
  std::memset(r, 0, sizeof *r);
}

bool Named(const OldMacroRecord& r) {
  return r.fixed[kMacroNameOffset] != 0;
}
WORD RecordWord(const OldMacroRecord& r, WORD at) {
  return StoredWord(r.fixed + at);
}
void SetRecordWord(OldMacroRecord* r, WORD at, WORD value) {
  PutWord(r->fixed + at, value);
}

}  // namespace

int NewOldMacroList(DocumentData* d, WORD records) {
  const DWORD size = sizeof(OldMacroListHead) + DWORD{records} * sizeof(OldMacroRecord);
  d->oldMacros = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!d->oldMacros) return kStreamNoMemory;
  OldMacroListHead* head = LockList(d->oldMacros);
  head->count = records;
  GlobalUnlock(d->oldMacros);
  return 0;
}

namespace {

// Takes the record (its owned parts with it) into the first free slot or at the end; one past the
// list's limit is freed and counted.
int PlaceOldRecord(DocumentData* d, OldMacroRecord* r) {
  if (!d->oldMacros) {
    if (const int status = NewOldMacroList(d, 0)) {
      FreeOldRecord(r);
      return status;
    }
  }
  OldMacroListHead* head = LockList(d->oldMacros);
  OldMacroRecord* records = Records(head);
  for (WORD i = 0; i < head->count; ++i)
    if (!Named(records[i])) {
      FreeOldRecord(&records[i]);
      records[i] = *r;
      GlobalUnlock(d->oldMacros);
      return 0;
    }
  if (head->count >= kOldMacroListLimit) {
    if (head->dropped < 0xFFFF) ++head->dropped;
    GlobalUnlock(d->oldMacros);
    FreeOldRecord(r);
    return 0;
  }
  const WORD count = head->count;
  GlobalUnlock(d->oldMacros);
  const DWORD size = sizeof(OldMacroListHead) + (DWORD{count} + 1) * sizeof(OldMacroRecord);
  HGLOBAL grown = GlobalReAlloc(d->oldMacros, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) {
    FreeOldRecord(r);
    return kStreamNoMemory;
  }
  d->oldMacros = grown;
  head = LockList(d->oldMacros);
  Records(head)[count] = *r;
  head->count = static_cast<WORD>(count + 1);
  GlobalUnlock(d->oldMacros);
  return 0;
}

// Command ids of files up to revision 12 moved since.
void TranslateCommands(HGLOBAL commands) {
  if (!commands || !VersionAtMost(12)) return;
  const DWORD size = GlobalSize(commands);
  auto* bytes = static_cast<BYTE*>(GlobalLock(commands));
  if (!bytes) return;
  const bool eleven = VersionAtMost(11);
  for (DWORD at = 0; at + 4 <= size; at += 4) {
    WORD id = StoredWord(bytes + at);
    if (eleven) {
      if (id >= 3000 && id <= 3999) id = static_cast<WORD>(id + 1000);
    } else if (id == 4332 || id == 4334 || id == 4337) {
      id = static_cast<WORD>(id - 10);
    }
    PutWord(bytes + at, id);
  }
  GlobalUnlock(commands);
}

// What follows a record's bytes: the command list, the two formulas, the global block.
int ReadOldRecordParts(DocumentData* d, OldMacroRecord* r) {
  const BYTE actions = r->fixed[4];
  const BYTE more = r->fixed[5];
  DWORD length = 0;
  int status = 0;
  if (more & 0x01) {
    status = ReadStreamGlobalBlock(GMEM_MOVEABLE, &r->commands, &length);
    if (status == 0) TranslateCommands(r->commands);
  }
  if (status == 0 && (actions & 0x01)) status = ReadStoredFormula(d->pool, &r->formula);
  if (status == 0 && (actions & 0x40)) status = ReadStoredFormula(d->pool, &r->setFormula);
  if (status == 0 && (actions & 0x10) && !(more & 0x02))
    status = ReadStreamGlobalBlock(GMEM_MOVEABLE, &r->block, &length);
  return status;
}

void TerminateText(OldMacroRecord* r, WORD at, WORD size) {
  r->fixed[at + size - 1] = 0;
}

int ReadOldRecord(DocumentData* d, WORD tag) {
  OldMacroRecord r{};
  DWORD count = tag == kBlockOldestMacro ? 124 : 126;
  int status = ReadStreamBytes(r.fixed, &count);
  if (status == 0) {
    TerminateText(&r, kMacroNameOffset, kMacroNameRoom);
    TerminateText(&r, kOldTextOffset, kOldTextSize);
    LPSTR name = reinterpret_cast<LPSTR>(r.fixed + kMacroNameOffset);
    TrimText(name);
    status = ReadOldRecordParts(d, &r);
  }
  if (status) {
    FreeOldRecord(&r);
    return status;
  }
  return PlaceOldRecord(d, &r);
}

// The one block of every record of the oldest files.
int ReadOldestRecords(DocumentData* d) {
  FreeOldMacroList(d);
  if (const int status = NewOldMacroList(d, 1)) return status;
  HGLOBAL all = nullptr;
  DWORD length = 0;
  int status = ReadStreamGlobalBlock(GMEM_MOVEABLE, &all, &length);
  if (status) return status;
  const WORD count = d->oldMacroCount;
  if (DWORD{count} * kOldestRecordSize > length) {
    if (all) GlobalFree(all);
    return kStreamDamaged;
  }
  const BYTE* old = all ? static_cast<const BYTE*>(GlobalLock(all)) : nullptr;
  for (WORD i = 0; i < count && status == 0; ++i) {
    const BYTE* o = old + size_t{i} * kOldestRecordSize;
    OldMacroRecord r{};
    std::memcpy(r.fixed, o, 4);
    r.fixed[4] = o[4];
    SetRecordWord(&r, 6, StoredWord(o + 16));
    SetRecordWord(&r, 8, i);
    SetRecordWord(&r, 10, StoredWord(o + 24));
    SetRecordWord(&r, 12, StoredWord(o + 26));
    std::memcpy(r.fixed + kMacroNameOffset, o + 28, kMacroNameRoom - 1);
    std::memcpy(r.fixed + kOldTextOffset, o + 58, kOldTextSize - 1);
    if (StoredWord(o + 6) != 0) r.fixed[5] |= 0x01;
    status = ReadOldRecordParts(d, &r);
    if (status)
      FreeOldRecord(&r);
    else
      status = PlaceOldRecord(d, &r);
  }
  if (all) {
    GlobalUnlock(all);
    GlobalFree(all);
  }
  return status;
}

// --- Converting old records ---------------------------------------------------------------------------

struct CommandRow {
  WORD command;
  WORD code;
  WORD value;
};

// The map's rows (ended by a zero row), or null when the resource cannot be had.
const BYTE* LoadCommandMap(DWORD* size) {
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDR_MACRO_COMMAND_MAP), RT_RCDATA);
  if (!found) return nullptr;
  *size = SizeofResource(instance, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
}

bool FindCommand(const BYTE* map, DWORD size, WORD command, CommandRow* row) {
  for (DWORD at = 0; at + 6 <= size; at += 6) {
    const WORD id = StoredWord(map + at);
    if (id == 0) break;
    if (id == command) {
      *row = {id, StoredWord(map + at + 2), StoredWord(map + at + 4)};
      return true;
    }
  }
  return false;
}

constexpr WORD kStepCodeBase = 870;
constexpr WORD kPrintCode = 889;

// A new step of the kind at the end of the macro; null without memory.
MMSTEP* NewStep(Macro30* macro, SHORT kind) {
  const int index = AddMacroStep(nullptr, macro);
  if (index < 0) return nullptr;
  MMSTEP* step = GetMacroStep(macro, static_cast<WORD>(index));
  InitMacroStepDefaults(kind, step);
  return step;
}

void AddStoredFindRef(DocumentData* d, WORD number) {
  if (number >= 1 && number <= d->findCount && d->finds && d->finds[number - 1].useCount < 0xFFFF)
    ++d->finds[number - 1].useCount;
}

int AddCommandSteps(const OldMacroRecord& r, Macro30* macro) {
  DWORD mapSize = 0;
  const BYTE* map = LoadCommandMap(&mapSize);
  if (!map) return kStreamInternal;
  if (!r.commands) return 0;
  MemoryReader reader = OpenMemoryStream(r.commands);
  int status = 0;
  BYTE entry[4];
  while (status == 0 && ReadMemoryStream(&reader, entry, sizeof entry) != 0) {
    const WORD command = StoredWord(entry);
    if (command == 0) break;
    CommandRow row{};
    if (!FindCommand(map, mapSize, command, &row) || row.code < kStepCodeBase) continue;
    MMSTEP* s = NewStep(macro, static_cast<SHORT>(row.code - kStepCodeBase));
    if (!s) {
      status = kStreamNoMemory;
      break;
    }
    s->words[2] = row.value;
    s->words[3] = 0;
    if (row.code == kPrintCode && row.value == 2) {
      s->words[2] |= 1;
      s->record = CreatePrintDlgRecord();
      if (!s->record) {
        status = kStreamNoMemory;
        break;
      }
      s->record[kPrintFlagsAt] |= 1;
    }
  }
  CloseMemoryStream(&reader);
  return status;
}

int BuildConvertedMacro(DocumentData* d, const OldMacroRecord& r, Macro30* m) {
  const BYTE actions = r.fixed[4];
  const BYTE more = r.fixed[5];
  char name[kMacroNameRoom] = {};
  std::memcpy(name, r.fixed + kMacroNameOffset, kMacroNameRoom - 1);
  SetMacroName(m, name);
  SetMacroHeaderWord(m, kMacroFlagsOffset, (more & 0x04) ? kMacroHiddenFlag : 0);
  SetMacroHeaderWord(m, kMacroKeyOffset, RecordWord(r, kOldKeyOffset));
  SetMacroStepCount(0, -1, m);
  MMSTEP* s = nullptr;
  if (actions & 0x01) {
    if (!(s = NewStep(m, kStepRun))) return kStreamNoMemory;
    s->words[3] = kRunContinueAction;
    if (r.formula && !(s->formula = CopyStepFormula(r.formula))) return kStreamNoMemory;
    if (actions & 0x02) {
      const WORD target = RecordWord(r, 10);
      s->words[2] = kRunMacroAction;
      s->words[1] = target >= 1 && target <= 254 ? target : 0xFFFF;
    }
  }
  if (actions & 0x04) {
    if (!(s = NewStep(m, kStepView))) return kStreamNoMemory;
    char text[kOldTextSize] = {};
    std::memcpy(text, r.fixed + kOldTextOffset, kOldTextSize - 1);
    if (!(s->texts[0] = new (std::nothrow) RString(text))) return kStreamNoMemory;
    s->words[2] = 650;
    s->words[3] = 0;
  }
  if (actions & 0x08) {
    if (!(s = NewStep(m, kStepFind))) return kStreamNoMemory;
    const WORD find = RecordWord(r, 6);
    if (find == 0) {
      s->words[2] = kFindShowAll;
    } else if (find == 0xFFFF) {
      s->words[2] = kFindRefresh;
    } else {
      s->words[2] = kFindPerform;
      s->words[3] = find;
      AddStoredFindRef(d, find);
    }
  }
  if (actions & 0x10) {
    if (!(s = NewStep(m, kStepSort))) return kStreamNoMemory;
    s->words[2] |= 1;
    if (r.block && !(s->blocks[0] = CopyStepGlobal(r.block))) return kStreamNoMemory;
  }
  if (actions & 0x20) {
    if (!(s = NewStep(m, kStepRecords))) return kStreamNoMemory;
    s->words[2] = kFindShowAll;
    s->words[3] = 0;
  }
  if (actions & 0x40) {
    if (!(s = NewStep(m, kStepSet))) return kStreamNoMemory;
    SetStepFirstLong(s, GetLong(r.fixed));
    if (r.setFormula && !(s->formula = CopyStepFormula(r.setFormula))) return kStreamNoMemory;
  }
  if (more & 0x01) {
    if (const int status = AddCommandSteps(r, m)) return status;
  }
  if (actions & 0x80) {
    if (!(s = NewStep(m, kStepRun))) return kStreamNoMemory;
    const WORD target = RecordWord(r, 12);
    s->words[0] = target <= 254 ? target : 0xFFFF;
    s->words[2] = s->words[3] = 0;
  }
  // A macro always has a step.
  if (m->stepCount == 0 && !NewStep(m, kStepEmpty)) return kStreamNoMemory;
  return 0;
}

// --- Renumbering old records ----------------------------------------------------------------------------

struct Renumbering {
  const OldMacroRecord* records;
  WORD count;
};

// The slot of the named record whose own number is old, or -1.
int SlotOfNumber(const Renumbering& r, WORD old) {
  for (WORD i = 0; i < r.count; ++i)
    if (Named(r.records[i]) && RecordWord(r.records[i], kMacroNumberOffset) == old) return i;
  return -1;
}

bool RenumberObject(ViewRecord*, ViewObjectEntry* object, void* context) {
  const auto& r = *static_cast<const Renumbering*>(context);
  const LRESULT asked = SendObjectMessage(object, kObjectAttachedMacros, kObjectQueryFlag, 0);
  if (asked <= 0 || asked > 0xFFFF) return true;
  const int slot = SlotOfNumber(r, static_cast<WORD>(asked - 1));
  if (slot >= 0 && slot != asked - 1)
    SendObjectMessage(object, kObjectAttachedMacros, kObjectSetFlag, slot + 1);
  return true;
}

// Every record takes its slot as its number; the view objects and the records' links that named an old
// number follow it. All links are mapped from the numbers as read, so a record that takes another's
// old number is never renumbered twice.
void RenumberOldRecords(DocumentData* d, OldMacroRecord* records, WORD count) {
  bool moved = false;
  for (WORD i = 0; i < count; ++i)
    if (Named(records[i]) && RecordWord(records[i], kMacroNumberOffset) != i) moved = true;
  if (!moved) return;
  Renumbering r{records, count};
  ForEachViewObject(d, RenumberObject, &r);
  WORD* links = static_cast<WORD*>(AllocZeroMemory(static_cast<WORD>(sizeof(WORD) * 2 * count)));
  for (WORD i = 0; links && i < count; ++i)
    for (int k = 0; k < 2; ++k) {
      const WORD link = RecordWord(records[i], static_cast<WORD>(10 + 2 * k));
      const int slot = SlotOfNumber(r, link);
      links[size_t{2} * i + k] = slot >= 0 ? static_cast<WORD>(slot) : link;
    }
  for (WORD i = 0; i < count; ++i) {
    if (!Named(records[i])) continue;
    const BYTE actions = records[i].fixed[4];
    if (links && (actions & 0x02)) SetRecordWord(&records[i], 10, links[size_t{2} * i]);
    if (links && (actions & 0x80)) SetRecordWord(&records[i], 12, links[size_t{2} * i + 1]);
  }
  for (WORD i = 0; i < count; ++i)
    if (Named(records[i])) SetRecordWord(&records[i], kMacroNumberOffset, i);
  FreeMemory(links);
}

}  // namespace

// --- Macro blocks -------------------------------------------------------------------------------------

DWORD StoredMacroStepSize(MMSTEP* s) {
  DWORD size = kStoredStepSize;
  const int texts = MacroStepTextCount(s->kind);
  for (int i = 0; i < texts; ++i) size += CountedTextSize(StepText(s, i));
  if (texts) return size;
  switch (s->kind) {
    case kStepExport:
      if (!s->record) return size + 4;
      size += 4 + kExportRecordSize;
      if (s->parts[0]) size += kExportOptionsSize;
      if (s->parts[1]) size += kExportRequestSize;
      if (s->parts[2]) size += ExportMapSize(s->record);
      return size;
    case kStepImport:
      if (!s->record) return size + 4;
      size += 4 + kImportRecordSize;
      if (s->parts[0]) size += ImportMapSize(s->record);
      return size + (s->table ? kNestedHeaderSize + TableDescriptorPayloadSize(s->table) : 4);
    case kStepMail:
      return size + MailSize(s->mail);
    case kStepPrint:
      if (!s->record) return size + 4;
      return size + 4 + kPrintRecordSize + GlobalBytes(s->blocks[0]) + GlobalBytes(s->blocks[1]);
    case kStepRun:
    case kStepSet:
      return size + 4 + (s->formula ? StoredFormulaSize(s->formula) : 0);
    case kStepSort:
    case kStepFindSpecial:
      return size + 4 + (s->blocks[0] ? 4 + GlobalBytes(s->blocks[0]) : 0);
    default:
      return size;
  }
}

DWORD StoredMacroSize(Macro30* macro) {
  DWORD size = kMacroHeaderSize + 2;
  for (WORD i = 0; i < macro->stepCount; ++i) size += StoredMacroStepSize(&macro->steps[i]);
  return size;
}

int WriteMacroBlock(DocumentData* d, Macro30* macro) {
  int status = BeginStreamBlock(StoredMacroSize(macro), kBlockMacro);
  if (status == 0) status = WriteStreamBytes(macro->header, kMacroHeaderSize);
  if (status == 0) status = WriteStreamShort(macro->stepCount);
  for (WORD i = 0; i < macro->stepCount && status == 0; ++i) {
    MMSTEP* s = &macro->steps[i];
    BYTE stored[kStoredStepSize];
    std::memcpy(stored, s->head, sizeof s->head);
    PutWord(stored + 4, static_cast<WORD>(s->kind));
    for (size_t k = 0; k < 4; ++k) PutWord(stored + 6 + 2 * k, s->words[k]);
    PutLong(stored + 14, s->third);
    status = WriteStreamBytes(stored, sizeof stored);
    if (status == 0) status = WriteStepPayload(d, s);
  }
  return status;
}

int WriteMacroBlocks(DocumentData* d) {
  if (!d->macros) return 0;
  int status = 0;
  for (WORD i = 0; i < d->macros->Count() && status == 0; ++i)
    if (Macro30* macro = d->macros->At(i)) status = WriteMacroBlock(d, macro);
  return status;
}

int ReadMacroBlock(DocumentData* d, WORD tag) {
  if (tag != kBlockOldestMacro && tag != kBlockOlderMacro && tag != kBlockMacro) return kStreamInternal;
  if (VersionAtMost(3)) return ReadOldestRecords(d);
  if (VersionAtLeast(33)) return tag == kBlockMacro ? ReadMacro(d) : 0;
  return tag == kBlockMacro ? 0 : ReadOldRecord(d, tag);
}

// --- Old records --------------------------------------------------------------------------------------

OldMacroRecord* LockOldMacros(DocumentData* d, WORD* count) {
  *count = 0;
  OldMacroListHead* head = LockList(d->oldMacros);
  if (!head) return nullptr;
  *count = head->count;
  return Records(head);
}

void UnlockOldMacros(DocumentData* d) {
  if (d->oldMacros) GlobalUnlock(d->oldMacros);
}

void FreeOldMacroList(DocumentData* d) {
  if (!d->oldMacros) return;
  if (OldMacroListHead* head = LockList(d->oldMacros)) {
    for (WORD i = 0; i < head->count; ++i) FreeOldRecord(&Records(head)[i]);
    GlobalUnlock(d->oldMacros);
  }
  GlobalFree(d->oldMacros);
  d->oldMacros = nullptr;
}

int ConvertOldMacro(DocumentData* d, WORD record) {
  WORD count = 0;
  OldMacroRecord* records = LockOldMacros(d, &count);
  if (!records || record >= count || !Named(records[record])) {
    UnlockOldMacros(d);
    return -1;
  }
  Macro30* macro = NewMacro30();
  int status = macro ? BuildConvertedMacro(d, records[record], macro) : kStreamNoMemory;
  UnlockOldMacros(d);
  if (status == 0) status = EnsureMacroArray(d);
  if (status == 0 && d->macros->Add(macro) < 0) status = kStreamNoMemory;
  if (status) DeleteMacro30(macro);
  return status;
}

int FinishOldMacros(DocumentData* d) {
  if (!d->oldMacros) return 0;
  WORD count = 0;
  OldMacroRecord* records = LockOldMacros(d, &count);
  WORD named = 0;
  for (WORD i = 0; i < count; ++i)
    if (Named(records[i])) ++named;
  const WORD dropped = reinterpret_cast<OldMacroListHead*>(records)[-1].dropped;
  RenumberOldRecords(d, records, count);
  UnlockOldMacros(d);
  int status = 0;
  if (!VersionAtLeast(33) && named > 0)
    for (WORD i = 0; i < count && status != kStreamNoMemory; ++i) {
      const int converted = ConvertOldMacro(d, i);
      if (converted > 0) status = converted;
    }
  if (dropped) ShowMessage(IDS_ERR_MACROS_NOT_CONVERTED, kMessageOk | kMessageIconExclamation);
  FreeOldMacroList(d);
  d->oldMacroCount = 0;
  return status == kStreamNoMemory ? status : 0;
}

// --- Stored finds named by Find steps -----------------------------------------------------------------

WORD RemapMacroFindSteps(void* context, DocumentData* d, MacroFindRemapProc callback) {
  if (!d || !d->macros || !callback) return 0;
  for (WORD m = 0; m < d->macros->Count(); ++m) {
    Macro30* macro = d->macros->At(m);
    for (WORD i = 0; macro && i < macro->stepCount; ++i) {
      MMSTEP* s = &macro->steps[i];
      if (s->kind != kStepFind || s->words[3] == 0 || s->words[3] == 0xFFFF) continue;
      const WORD number = callback(context, d, s->words[3]);
      if (number == 0)
        InitMacroStepDefaults(kStepEmpty, s);
      else
        s->words[3] = number;
    }
  }
  return d->macros->Count();
}

namespace {

struct RenumberContext {
  MacroFindRenumberProc procedure;
  WORD first;
  WORD second;
};

WORD RenumberThroughContext(void* context, DocumentData* d, WORD number) {
  const auto* c = static_cast<const RenumberContext*>(context);
  return c->procedure(c->first, c->second, d, number);
}

}  // namespace

void RenumberMacroFindSteps(DocumentData* d, MacroFindRenumberProc procedure, WORD first, WORD second) {
  if (!procedure) return;
  RenumberContext context{procedure, first, second};
  RemapMacroFindSteps(&context, d, &RenumberThroughContext);
}
