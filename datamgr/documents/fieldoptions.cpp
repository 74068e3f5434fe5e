// A field entry of the table descriptor block and its option records: the formula, the summary
// definition, the default value, the validation options with their value lists, the picture options,
// the initial value and the link words. Each record is one block of the document's pool, so that the
// descriptor's copy and free routines hold for it whole.
#include "datamgr/documents/fieldoptions.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/clearrecord.h"
#include "kernel/memory.h"
#include "utils/handlelist.h"
#include "utils/submem.h"

namespace {

constexpr WORD kFieldNameLimit = kFieldNameRoom - 1;
constexpr DWORD kSummaryStoredSize = 8;
constexpr DWORD kRecordAlign = 4;

void PutWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}
DWORD Align(DWORD offset) {
  return (offset + kRecordAlign - 1) & ~(kRecordAlign - 1);
}
DWORD BlockSize(const void* block) {
  return block ? GetSubmemSize(block) : 0;
}

// --- Sizes and writers of the records held -------------------------------------------------------------

WORD DefaultDataLength(const DefaultValueHead* d) {
  const DWORD size = BlockSize(d);
  if (size < sizeof(DefaultValueHead)) return 0;
  return static_cast<WORD>(d->length <= size - sizeof(DefaultValueHead) ? d->length
                                                                        : size - sizeof(DefaultValueHead));
}

}  // namespace

const BYTE* ValidationListAt(const void* record, WORD offset) {
  if (offset == 0) return nullptr;
  const DWORD size = BlockSize(record);
  if (DWORD{offset} + kTextListHeadSize > size) return nullptr;
  const BYTE* list = static_cast<const BYTE*>(record) + offset;
  const DWORD entries = DWORD{StoredWord(list)} * StoredWord(list + 2);
  if (StoredWord(list) == 0 || StoredWord(list + 2) == 0 || offset + kTextListHeadSize + entries > size)
    return nullptr;
  return list;
}

namespace {

WORD EntryLength(const BYTE* list, WORD i) {
  const WORD size = StoredWord(list + 2);
  return static_cast<WORD>(
      strnlen(reinterpret_cast<const char*>(list + kTextListHeadSize + size_t{i} * size), size));
}

DWORD TextListSize(const BYTE* list) {
  if (!list) return 2;
  DWORD size = kTextListHeadSize;
  for (WORD i = 0; i < StoredWord(list); ++i) size += 2u + EntryLength(list, i);
  return size;
}

int WriteTextList(const BYTE* list) {
  if (!list) return WriteStreamShort(0);
  int status = WriteStreamShort(StoredWord(list));
  if (status == 0) status = WriteStreamShort(StoredWord(list + 2));
  if (status == 0) status = WriteStreamByte(list[4]);
  for (WORD i = 0; i < StoredWord(list) && status == 0; ++i) {
    const auto* entry = reinterpret_cast<LPCSTR>(list + kTextListHeadSize + size_t{i} * StoredWord(list + 2));
    status = WriteCountedBytes(entry, EntryLength(list, i));
  }
  return status;
}

}  // namespace

const FormulaRecordHead* ValidationFormulaAt(const void* record) {
  const auto* head = static_cast<const ValidationHead*>(record);
  const DWORD size = BlockSize(record);
  if (head->formulaOffset == 0 || head->formulaOffset % alignof(FormulaRecordHead) != 0 ||
      head->formulaOffset + DWORD{kFormulaHeadSize} > size)
    return nullptr;
  const auto* formula =
      reinterpret_cast<const FormulaRecordHead*>(static_cast<const BYTE*>(record) + head->formulaOffset);
  if (head->formulaOffset + DWORD{kFormulaHeadSize} + formula->codeLength > size) return nullptr;
  return formula;
}

namespace {

DWORD ValidationSize(const void* record) {
  const auto* head = static_cast<const ValidationHead*>(record);
  return 2 + TextListSize(ValidationListAt(record, head->rangeOffset)) +
         TextListSize(ValidationListAt(record, head->listOffset)) + 4 +
         StoredFormulaSize(ValidationFormulaAt(record));
}

int WriteValidation(const void* record) {
  const auto* head = static_cast<const ValidationHead*>(record);
  int status = WriteStreamByte(head->required);
  if (status == 0) status = WriteStreamByte(head->unique);
  if (status == 0) status = WriteTextList(ValidationListAt(record, head->rangeOffset));
  if (status == 0) status = WriteTextList(ValidationListAt(record, head->listOffset));
  if (status == 0) status = WriteStreamLong(head->existingField);
  if (status == 0) status = WriteStoredFormula(ValidationFormulaAt(record));
  return status;
}

// The picture options text with its NUL (the whole block when it has none).
WORD PictureLength(const void* text) {
  const DWORD size = BlockSize(text);
  const DWORD length = strnlen(static_cast<const char*>(text), size);
  return static_cast<WORD>(length < size ? length + 1 : size);
}

// The initial value's text length: its first word, within the block.
WORD InitialLength(const BYTE* record) {
  const DWORD size = BlockSize(record);
  if (size < 2) return 0;
  return static_cast<WORD>(StoredWord(record) <= size - 2 ? StoredWord(record) : size - 2);
}

bool HasSummary(const FieldDescriptor* f) {
  return f->blockChain && BlockSize(f->blockChain) >= sizeof(SummaryDefinition);
}

// --- Readers ----------------------------------------------------------------------------------------

int ReadSummary(WORD pool, FieldDescriptor* f) {
  WORD view = 0;
  WORD second = 0;
  DWORD object = 0;
  int status = ReadStreamShort(&view);
  if (status == 0) status = ReadStreamShort(&second);
  if (status == 0) status = ReadStreamLong(&object);
  if (status) return status;
  auto* summary = static_cast<SummaryDefinition*>(NewPoolBlock(sizeof(SummaryDefinition), pool));
  if (!summary) return kStreamNoMemory;
  summary->viewNumber = view;
  summary->second = second;
  summary->objectId = object;
  f->blockChain = summary;
  return 0;
}

// A default value record from its kind and data (a formula kind's record is checked, and converted
// for old files, in the caller's scratch copy of the data).
int MakeDefault(WORD pool, BYTE kind, BYTE* data, WORD length, FieldDescriptor* f) {
  if ((kind == kDefaultCreationFormula || kind == kDefaultModificationFormula) && length) {
    if (const int status = CheckEmbeddedFormula(data, length)) return status;
  }
  auto* record = static_cast<DefaultValueHead*>(NewPoolBlock(sizeof(DefaultValueHead) + length, pool));
  if (!record) return kStreamNoMemory;
  record->kind = kind;
  record->length = length;
  if (length) std::memcpy(record + 1, data, length);
  f->defaultValue = record;
  return 0;
}

int ReadDefault(WORD pool, FieldDescriptor* f) {
  BYTE kind = 0;
  WORD length = 0;
  int status = ReadStreamByte(&kind);
  if (status == 0) status = ReadStreamShort(&length);
  if (status) return status;
  if (!FitsBlock(length, 1) || sizeof(DefaultValueHead) + DWORD{length} > 0xFFFF) return kStreamDamaged;
  BYTE* data = nullptr;
  if (length) {
    data = static_cast<BYTE*>(NewPoolBlock(length, pool));
    if (!data) return kStreamNoMemory;
    DWORD count = length;
    status = ReadStreamBytes(data, &count);
  }
  if (status == 0) status = MakeDefault(pool, kind, data, length, f);
  if (data) FreeSubmem(data);
  return status;
}

int ReadTextList(WORD pool, BYTE** out, DWORD* size) {
  *out = nullptr;
  *size = 0;
  WORD count = 0;
  if (const int status = ReadStreamShort(&count)) return status;
  if (count == 0) return 0;
  WORD entry = 0;
  BYTE kind = 0;
  int status = ReadStreamShort(&entry);
  if (status == 0) status = ReadStreamByte(&kind);
  if (status) return status;
  const DWORD bytes = kTextListHeadSize + DWORD{count} * entry;
  if (entry == 0 || !FitsBlock(count, 2) || bytes > 0xFFFF) return kStreamDamaged;
  auto* list = static_cast<BYTE*>(NewPoolBlock(bytes, pool));
  if (!list) return kStreamNoMemory;
  PutWord(list, count);
  PutWord(list + 2, entry);
  list[4] = kind;
  for (WORD i = 0; i < count && status == 0; ++i)
    status = ReadStreamString(reinterpret_cast<LPSTR>(list + kTextListHeadSize + size_t{i} * entry), entry);
  if (status) {
    FreeSubmem(list);
    return status;
  }
  *out = list;
  *size = bytes;
  return 0;
}

}  // namespace

int AssembleValidationOptions(WORD pool, const ValidationHead& head, const BYTE* range, DWORD rangeSize,
                              const BYTE* list, DWORD listSize, const FormulaRecordHead* formula,
                              DWORD formulaSize, void** out) {
  *out = nullptr;
  DWORD offset = Align(sizeof(ValidationHead));
  const DWORD rangeAt = range ? offset : 0;
  offset = Align(offset + rangeSize);
  const DWORD listAt = list ? offset : 0;
  offset = Align(offset + listSize);
  const DWORD formulaAt = formula ? offset : 0;
  const DWORD total = offset + formulaSize;
  if (total > 0xFFFF) return kStreamDamaged;
  auto* record = static_cast<BYTE*>(NewPoolBlock(total, pool));
  if (!record) return kStreamNoMemory;
  ValidationHead stored = head;
  stored.rangeOffset = static_cast<WORD>(rangeAt);
  stored.listOffset = static_cast<WORD>(listAt);
  stored.formulaOffset = static_cast<WORD>(formulaAt);
  std::memcpy(record, &stored, sizeof stored);
  if (range) std::memcpy(record + rangeAt, range, rangeSize);
  if (list) std::memcpy(record + listAt, list, listSize);
  if (formula) std::memcpy(record + formulaAt, formula, formulaSize);
  *out = record;
  return 0;
}

namespace {

// One validation record from its parts, as the field's.
int AssembleValidation(WORD pool, const ValidationHead& head, BYTE* range, DWORD rangeSize, BYTE* list,
                       DWORD listSize, const FormulaRecordHead* formula, FieldDescriptor* f) {
  return AssembleValidationOptions(pool, head, range, rangeSize, list, listSize, formula, BlockSize(formula),
                                   &f->validation);
}

int ReadValidation(WORD pool, FieldDescriptor* f) {
  ValidationHead head{};
  BYTE* range = nullptr;
  BYTE* list = nullptr;
  DWORD rangeSize = 0;
  DWORD listSize = 0;
  FormulaRecordHead* formula = nullptr;
  int status = ReadStreamByte(&head.required);
  if (status == 0) status = ReadStreamByte(&head.unique);
  if (status == 0) status = ReadTextList(pool, &range, &rangeSize);
  if (status == 0) status = ReadTextList(pool, &list, &listSize);
  if (status == 0) status = ReadStreamLong(&head.existingField);
  if (status == 0) status = ReadStoredFormula(pool, &formula);
  if (status == 0) status = AssembleValidation(pool, head, range, rangeSize, list, listSize, formula, f);
  if (range) FreeSubmem(range);
  if (list) FreeSubmem(list);
  if (formula) FreeSubmem(formula);
  return status;
}

// The picture options text, always NUL-terminated in memory.
int ReadPicture(WORD pool, FieldDescriptor* f) {
  BYTE* block = nullptr;
  WORD length = 0;
  if (const int status = ReadSizedBlock(GMEM_ZEROINIT, pool, &block, &length, 0)) return status;
  if (!block) return 0;
  if (block[length - 1] != 0) {
    void* longer =
        length < 0xFFFF ? ReallocSubmem(block, static_cast<WORD>(length + 1), GMEM_ZEROINIT) : nullptr;
    if (!longer) {
      FreeSubmem(block);
      return length < 0xFFFF ? kStreamNoMemory : kStreamDamaged;
    }
    block = static_cast<BYTE*>(longer);
    block[length] = 0;
  }
  f->pictureOptions = block;
  return 0;
}

int MakeInitialValue(WORD pool, WORD first, const BYTE* text, WORD length, FieldDescriptor* f) {
  if (first > length || DWORD{length} + 3 > 0xFFFF) return kStreamDamaged;
  auto* record = static_cast<BYTE*>(NewPoolBlock(DWORD{length} + 3, pool));
  if (!record) return kStreamNoMemory;
  PutWord(record, first);
  if (length) std::memcpy(record + 2, text, length);
  f->initialValue = record;
  return 0;
}

int ReadInitialValue(WORD pool, FieldDescriptor* f) {
  WORD size = 0;
  WORD first = 0;
  WORD length = 0;
  int status = ReadStreamShort(&size);
  if (status == 0) status = ReadStreamShort(&first);
  if (status == 0) status = ReadStreamShort(&length);
  if (status) return status;
  if (!FitsBlock(length, 1)) return kStreamDamaged;
  auto* text = static_cast<BYTE*>(length ? NewPoolBlock(length, pool) : nullptr);
  if (length && !text) return kStreamNoMemory;
  DWORD count = length;
  if (length) status = ReadStreamBytes(text, &count);
  if (status == 0) status = MakeInitialValue(pool, first, text, length, f);
  if (text) FreeSubmem(text);
  return status;
}

// --- Option records of the oldest files: one sized block holding the record as it was kept ---------

enum class OldRecord { kSummary, kDefault, kValidation, kPicture, kInitialValue };

int ReadOldRecord(WORD pool, OldRecord kind, FieldDescriptor* f) {
  if (kind == OldRecord::kPicture) return ReadPicture(pool, f);
  BYTE* block = nullptr;
  WORD length = 0;
  if (const int status = ReadSizedBlock(GMEM_ZEROINIT, pool, &block, &length, 0)) return status;
  int status = 0;
  switch (kind) {
    case OldRecord::kSummary:
      if (length >= kSummaryStoredSize) {
        auto* summary = static_cast<SummaryDefinition*>(NewPoolBlock(sizeof(SummaryDefinition), pool));
        status = summary ? 0 : kStreamNoMemory;
        if (summary) {
          summary->viewNumber = StoredWord(block);
          summary->second = StoredWord(block + 2);
          summary->objectId = StoredWord(block + 4) | (DWORD{StoredWord(block + 6)} << 16);
          f->blockChain = summary;
        }
      }
      break;
    case OldRecord::kDefault:
      // kind byte, data length word, data
      if (length >= 3 && DWORD{StoredWord(block + 1)} + 3 <= length)
        status = MakeDefault(pool, block[0], block + 3, StoredWord(block + 1), f);
      break;
    case OldRecord::kValidation:
      // Only the two flags: the lists and formula were held by pointers then.
      if (length >= 2) {
        ValidationHead head{};
        head.required = block[0];
        head.unique = block[1];
        status = AssembleValidation(pool, head, nullptr, 0, nullptr, 0, nullptr, f);
      }
      break;
    case OldRecord::kInitialValue:
      if (length >= 2)
        status = MakeInitialValue(pool, StoredWord(block), block + 2, static_cast<WORD>(length - 2), f);
      break;
    case OldRecord::kPicture:
      break;
  }
  if (block) FreeSubmem(block);
  return status;
}

}  // namespace

int WriteCountedBytes(LPCSTR text, WORD length) {
  int status = WriteStreamShort(length);
  if (status == 0 && length) status = WriteStreamBytes(text, length);
  return status;
}

WORD ViewPosition(const DocumentData* d, HANDLE view) {
  if (!view || !d->views) return 0;
  WORD position = 0;
  RewindList(d->views);
  for (ListHandle v = NextListHandle(d->views); v; v = NextListHandle(d->views)) {
    ++position;
    if (reinterpret_cast<HANDLE>(v) == view) return position;
  }
  return 0;
}

DWORD MinimumFieldEntrySize() {
  // position, type, length, value size, marks, the name's length; the options from version 27
  return VersionAtLeast(27) ? 16 : 12;
}

DWORD FieldEntrySize(FieldDescriptor* f) {
  WORD marks = f->marks & static_cast<WORD>(~(kStoredFormula | kStoredDefault | kStoredValidation |
                                              kStoredSummary | kStoredPicture | kStoredInitialValue));
  if (f->formula) marks |= kStoredFormula;
  if (HasSummary(f)) marks |= kStoredSummary;
  if (f->defaultValue && BlockSize(f->defaultValue) >= sizeof(DefaultValueHead)) marks |= kStoredDefault;
  if (f->validation && BlockSize(f->validation) >= sizeof(ValidationHead)) marks |= kStoredValidation;
  if (f->pictureOptions && !(marks & kPictureNotStored)) marks |= kStoredPicture;
  if (f->initialValue && BlockSize(f->initialValue) >= 2) marks |= kStoredInitialValue;
  f->marks = marks;

  DWORD size = 5 * 2 + (f->type == 0 ? 2 : 0) + 4 + 2 + strnlen(f->name, kFieldNameLimit);
  if (marks & kStoredFormula) size += StoredFormulaSize(f->formula);
  if (marks & kStoredSummary) size += kSummaryStoredSize;
  if (marks & kStoredDefault) size += 3u + DefaultDataLength(f->defaultValue);
  if (marks & kStoredValidation) size += ValidationSize(f->validation);
  if (marks & kStoredPicture) size += 2u + PictureLength(f->pictureOptions);
  if (marks & kStoredInitialValue) size += 6u + InitialLength(f->initialValue);
  if (f->options2 & kStoredLinkWords) size += 4;
  return size;
}

int WriteFieldEntry(const DocumentData* d, const FieldDescriptor* f) {
  const WORD marks = f->marks;
  int status = WriteStreamShort(f->driverFieldNumber);
  if (status == 0) status = WriteStreamShort(f->type);
  if (status == 0) status = WriteStreamShort(f->length);
  if (status == 0 && f->type == 0) status = WriteStreamShort(f->decimals);
  if (status == 0) status = WriteStreamShort(f->valueSize);
  if (status == 0) status = WriteStreamShort(marks);
  if (status == 0) status = WriteStreamShort(f->options);
  if (status == 0) status = WriteStreamShort(f->options2);
  if (status == 0) status = WriteCountedBytes(f->name, static_cast<WORD>(strnlen(f->name, kFieldNameLimit)));
  if (status == 0 && (marks & kStoredFormula)) status = WriteStoredFormula(f->formula);
  if (status == 0 && (marks & kStoredSummary)) {
    const auto* s = static_cast<const SummaryDefinition*>(f->blockChain);
    const WORD position = ViewPosition(d, s->view);
    status = WriteStreamShort(position ? position : s->viewNumber);
    if (status == 0) status = WriteStreamShort(s->second);
    if (status == 0) status = WriteStreamLong(s->objectId);
  }
  if (status == 0 && (marks & kStoredDefault)) {
    const WORD length = DefaultDataLength(f->defaultValue);
    status = WriteStreamByte(static_cast<BYTE>(f->defaultValue->kind));
    if (status == 0) status = WriteStreamShort(length);
    if (status == 0 && length) status = WriteStreamBytes(f->defaultValue + 1, length);
  }
  if (status == 0 && (marks & kStoredValidation)) status = WriteValidation(f->validation);
  if (status == 0 && (marks & kStoredPicture))
    status = WriteSizedBlock(static_cast<const BYTE*>(f->pictureOptions), PictureLength(f->pictureOptions));
  if (status == 0 && (marks & kStoredInitialValue)) {
    const WORD length = InitialLength(f->initialValue);
    status = WriteStreamShort(static_cast<WORD>(length + 3));
    if (status == 0) status = WriteStreamShort(length);
    if (status == 0) status = WriteCountedBytes(reinterpret_cast<LPCSTR>(f->initialValue + 2), length);
  }
  if (status == 0 && (f->options2 & kStoredLinkWords)) {
    status = WriteStreamShort(f->linkWords[0]);
    if (status == 0) status = WriteStreamShort(f->linkWords[1]);
  }
  return status;
}

namespace {

// The longest run of words an entry begins with: field number, type, length, decimals, value size,
// marks and the two options words.
constexpr DWORD kLongestFieldHead = 8 * 2;

// The entry's words one call each: near the end of a block, so that an entry cut short fails at the
// word it always failed at.
int ReadFieldHeadByWords(FieldDescriptor* f, bool hasOptions) {
  int status = ReadStreamShort(&f->driverFieldNumber);
  if (status == 0) status = ReadStreamShort(&f->type);
  if (status == 0) status = ReadStreamShort(&f->length);
  if (status == 0 && f->type == 0) status = ReadStreamShort(&f->decimals);
  if (status == 0) status = ReadStreamShort(&f->valueSize);
  if (status == 0) status = ReadStreamShort(&f->marks);
  if (status == 0 && hasOptions) {
    status = ReadStreamShort(&f->options);
    if (status == 0) status = ReadStreamShort(&f->options2);
  }
  return status;
}

// The three words every entry begins with: field number, type and length.
constexpr DWORD kFirstWordsSize = 3 * 2;

void TakeFirstWords(FieldDescriptor* f, const BYTE* at) {
  f->driverFieldNumber = ReadLE16(at);
  f->type = ReadLE16(at + 2);
  f->length = ReadLE16(at + 4);
}

// The words after them: the decimals word (stored for numbers only), value size, marks and the
// options words of the versions that have them.
constexpr DWORD RestOfHeadSize(WORD type, bool hasOptions) {
  return (type == 0 ? 3 : 2) * 2 + (hasOptions ? 2 * 2 : 0);
}

void TakeRestOfHead(FieldDescriptor* f, const BYTE* at, bool hasOptions) {
  if (f->type == 0) {
    f->decimals = ReadLE16(at);
    at += 2;
  }
  f->valueSize = ReadLE16(at);
  f->marks = ReadLE16(at + 2);
  if (hasOptions) {
    f->options = ReadLE16(at + 4);
    f->options2 = ReadLE16(at + 6);
  }
}

constexpr WORD kLongestKeptName = kFieldNameRoom - 1;
static_assert(kLongestKeptName == kRecordPiece);
constexpr std::size_t kNameAt = offsetof(FieldDescriptor, name);
// The fixed-size clear after a name runs on over the members that follow it, which the entry's clear
// left zero and which are set only after the name.
static_assert(kNameAt + std::size_t{2} * kLongestKeptName <= offsetof(FieldDescriptor, blockChain));

// The name of a cleared entry, cut to its room. Where the bytes hold a whole room after it, the
// name goes in one fixed-size copy and what it brought past the name's end in one fixed-size clear.
[[gnu::always_inline]] inline void TakeFieldName(FieldDescriptor* f, const BYTE* name, WORD length,
                                                 std::size_t available) {
  const WORD kept = length < kLongestKeptName ? length : kLongestKeptName;
  if (available < kLongestKeptName) {
    std::memcpy(f->name, name, kept);
    return;
  }
  auto* bytes = reinterpret_cast<BYTE*>(f) + kNameAt;
  CopyRecordPiece(bytes, name);
  ZeroRecordPiece(bytes + kept);
}

// A cleared entry's words and name from the bytes up to stop when they hold them whole: where the
// entry ends, or null (nothing taken) when the bytes may not hold it. The input's bytes run on to
// readable (at or past stop), which the name's fixed-size copy may look at.
template <bool kHasOptions>
[[gnu::always_inline]] inline const BYTE* TakeFieldHeadAndName(FieldDescriptor* f, const BYTE* at,
                                                               const BYTE* stop, const BYTE* readable) {
  constexpr DWORD kShortHead = kFirstWordsSize + RestOfHeadSize(1, kHasOptions);
  if (static_cast<std::size_t>(stop - at) < kLongestFieldHead + 2) return nullptr;
  // Both places the name length can be at are read before the type picks one, so that the next
  // entry's start waits on one load of this entry, not two.
  const WORD shortLength = ReadLE16(at + kShortHead);
  const WORD numberLength = ReadLE16(at + kShortHead + 2);
  const WORD type = ReadLE16(at + 2);
  const WORD nameLength = type == 0 ? numberLength : shortLength;
  const BYTE* rest = at + kFirstWordsSize + (type == 0 ? 2 : 0);
  const BYTE* name = rest + RestOfHeadSize(1, kHasOptions) + 2;
  const std::size_t room = static_cast<std::size_t>(stop - name);
  if (room < nameLength) return nullptr;
  TakeFieldName(f, name, nameLength, static_cast<std::size_t>(readable - name));
  f->driverFieldNumber = ReadLE16(at);
  f->type = type;
  f->length = ReadLE16(at + 4);
  f->decimals = type == 0 ? ReadLE16(at + kFirstWordsSize) : 0;
  f->valueSize = ReadLE16(rest);
  f->marks = ReadLE16(rest + 2);
  if constexpr (kHasOptions) {
    f->options = ReadLE16(rest + 4);
    f->options2 = ReadLE16(rest + 6);
  }
  return name + nameLength;
}

// The two field ids of a descriptor, the linked field's first, as one 64-bit store gives them on a
// little-endian machine.
static_assert(offsetof(FieldDescriptor, fieldId) == offsetof(FieldDescriptor, linkedField) + 4);
constexpr std::uint64_t kNextFieldIds = 0x0000000100000001u;
std::uint64_t FieldIdPair(DWORD id) {
  return std::uint64_t{id} << 32 | id;
}
void PutFieldIds(FieldDescriptor* f, std::uint64_t ids) {
  f->linkedField = static_cast<DWORD>(ids);
  f->fieldId = static_cast<DWORD>(ids >> 32);
}

// A plain entry's descriptor written whole from its bytes, on a little-endian machine, where the
// bytes from at hold the longest head: runs of words the entry and the descriptor keep in the same
// order go in one copy, and only what the entry does not give is cleared. Where the entry ends, with
// *records set when its head announces what follows its name; null, nothing written, when its name
// would end past limit (WholeEntryLimit). The readable room left after an entry taken holds the
// longest head of the next, so a run of entries tests each only once.
constexpr DWORD kWholeEntryRoom = kLongestKeptName;
static_assert(kWholeEntryRoom >= kLongestFieldHead + 2);

// Where the name of an entry taken whole may end at the latest: within the block (stop), and a name's
// whole room before the end of the readable bytes, which its fixed-size copy and the next entry's
// head look at. Where the input runs on past the block, the block's last entries are taken whole too.
[[gnu::always_inline]] inline const BYTE* WholeEntryLimit(const BYTE* start, const BYTE* stop,
                                                          const BYTE* readable) {
  const auto after = static_cast<std::size_t>(readable - stop);
  if (after >= kWholeEntryRoom) return stop;
  const std::size_t shortfall = kWholeEntryRoom - after;
  return static_cast<std::size_t>(stop - start) > shortfall ? stop - shortfall : start;
}

template <bool kHasOptions>
[[gnu::always_inline]] inline const BYTE* TakeWholeFieldEntry(FieldDescriptor* f, const BYTE* at,
                                                              const BYTE* limit, std::uint64_t ids,
                                                              bool* records) {
  // type, length and decimals; value size, marks and the options words
  static_assert(offsetof(FieldDescriptor, type) == 0 &&
                offsetof(FieldDescriptor, length) == offsetof(FieldDescriptor, type) + 2 &&
                offsetof(FieldDescriptor, decimals) == offsetof(FieldDescriptor, length) + 2);
  static_assert(offsetof(FieldDescriptor, marks) == offsetof(FieldDescriptor, valueSize) + 2 &&
                offsetof(FieldDescriptor, options) == offsetof(FieldDescriptor, valueSize) + 4 &&
                offsetof(FieldDescriptor, options2) == offsetof(FieldDescriptor, valueSize) + 6);
  // Everything from the name's last two room bytes on is cleared; what lies before is written.
  constexpr std::size_t kClearFrom = (kNameAt + kLongestKeptName) & ~std::size_t{15};
  static_assert(offsetof(FieldDescriptor, decimals) + 2 == kNameAt && kClearFrom > kNameAt);
  constexpr DWORD kTailSize = kHasOptions ? 8 : 4;
  constexpr DWORD kShortHead = kFirstWordsSize + RestOfHeadSize(1, kHasOptions);
  constexpr std::uint64_t kRecordWords =
      std::uint64_t{kStoredFormula | kStoredSummary | kStoredDefault | kStoredValidation | kStoredPicture |
                    kStoredInitialValue}
          << 16 |
      std::uint64_t{kStoredLinkWords} << 48;
  const WORD shortLength = ReadLE16(at + kShortHead);
  const WORD numberLength = ReadLE16(at + kShortHead + 2);
  const std::size_t number = ReadLE16(at + 2) == 0 ? 1 : 0;
  const std::size_t nameLength = number ? numberLength : shortLength;
  // A number's decimals word moves the rest of the head on by two bytes.
  const BYTE* name = at + kShortHead + 2 + 2 * number;
  const BYTE* rest = name - (RestOfHeadSize(1, kHasOptions) + 2);
  // As addresses, so that the end tested is the end returned (a length read from damage may point
  // far past the input).
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(name) + nameLength;
  if (end > reinterpret_cast<std::uintptr_t>(limit)) return nullptr;
  ClearRecordFrom<kClearFrom>(f);
  auto* bytes = reinterpret_cast<BYTE*>(f);
  // The words from type on as one load: a number keeps its decimals word, any other type clears it.
  // The last word lies on the name's first bytes, which the name's copy writes next.
  std::uint64_t words = 0;
  std::memcpy(&words, at + 2, sizeof words);
  const std::uint64_t typeAndLength = static_cast<std::uint32_t>(words);
  if (!number) words = typeAndLength;
  std::memcpy(bytes + offsetof(FieldDescriptor, type), &words, sizeof words);
  const std::size_t kept = nameLength < kLongestKeptName ? nameLength : std::size_t{kLongestKeptName};
  CopyRecordPiece(bytes + kNameAt, name);
  ZeroRecordPiece(bytes + kNameAt + kept);
  f->driverFieldNumber = ReadLE16(at);
  std::uint64_t tail = 0;
  std::memcpy(&tail, rest, kTailSize);
  std::memcpy(bytes + offsetof(FieldDescriptor, valueSize), &tail, kTailSize);
  std::memcpy(bytes + offsetof(FieldDescriptor, linkedField), &ids, sizeof ids);
  // Turned by one bit, the marks and the options word's mark fit one 32-bit test.
  constexpr std::uint64_t kTurnedRecordWords = std::rotl(kRecordWords, 1);
  static_assert(kTurnedRecordWords <= 0x7FFFFFFF);
  *records = (std::rotl(tail, 1) & kTurnedRecordWords) != 0;
  return name + nameLength;
}

// The entry's words in two reads when the block surely holds them.
int ReadFieldHead(FieldDescriptor* f, bool hasOptions) {
  if (GetStreamBlockLeft() < kLongestFieldHead) return ReadFieldHeadByWords(f, hasOptions);
  BYTE words[kLongestFieldHead];
  DWORD count = kFirstWordsSize;
  if (int status = ReadStreamBytes(words, &count)) return status;
  TakeFirstWords(f, words);
  count = RestOfHeadSize(f->type, hasOptions);
  if (int status = ReadStreamBytes(words, &count)) return status;
  TakeRestOfHead(f, words, hasOptions);
  return 0;
}

}  // namespace

namespace {

// Whether the entry's head announces records or words read after its name.
bool HasFieldRecords(const FieldDescriptor& f) {
  constexpr WORD kRecordMarks = kStoredFormula | kStoredSummary | kStoredDefault | kStoredValidation |
                                kStoredPicture | kStoredInitialValue;
  return (f.marks & kRecordMarks) != 0 || (f.options2 & kStoredLinkWords) != 0;
}

// What follows an entry's name: the records its marks announce and its link words.
int ReadFieldRecords(WORD pool, FieldDescriptor* f) {
  int status = 0;
  const WORD marks = f->marks;
  const bool current = VersionAtLeast(35);
  if (marks & kStoredFormula) {
    FormulaRecordHead* formula = nullptr;
    status = ReadStoredFormula(pool, &formula);
    f->formula = formula;
  }
  if (status == 0 && (marks & kStoredSummary))
    status = current ? ReadSummary(pool, f) : ReadOldRecord(pool, OldRecord::kSummary, f);
  if (status == 0 && (marks & kStoredDefault))
    status = current ? ReadDefault(pool, f) : ReadOldRecord(pool, OldRecord::kDefault, f);
  if (status == 0 && (marks & kStoredValidation))
    status = current ? ReadValidation(pool, f) : ReadOldRecord(pool, OldRecord::kValidation, f);
  if (status == 0 && (marks & kStoredPicture)) status = ReadPicture(pool, f);
  if (status == 0 && (marks & kStoredInitialValue))
    status = current ? ReadInitialValue(pool, f) : ReadOldRecord(pool, OldRecord::kInitialValue, f);
  if (status == 0 && (f->options2 & kStoredLinkWords)) {
    status = ReadStreamShort(&f->linkWords[0]);
    if (status == 0) status = ReadStreamShort(&f->linkWords[1]);
  }
  return status;
}

// One entry read through the stream's reads (near the end of a block or from a file input).
int ReadFieldEntryByReads(WORD pool, FieldDescriptor* f, bool hasOptions) {
  int status = ReadFieldHead(f, hasOptions);
  if (status == 0) status = ReadStreamString(f->name, kFieldNameRoom);
  return status ? status : ReadFieldRecords(pool, f);
}

}  // namespace

int ReadFieldEntry(DocumentData* d, FieldDescriptor* f) {
  WORD read = 0;
  return ReadFieldEntries(d, f, 1, 0, &read);
}

namespace {

// The run of entries taken whole from *at on, up to the first with records (taken too, with *records
// set), the end of the array or the first the bytes may not hold: where the run ended in the array.
template <bool kHasOptions>
[[gnu::always_inline]] inline FieldDescriptor* TakeWholeFieldRun(FieldDescriptor* f, FieldDescriptor* end,
                                                                 const BYTE** at, const BYTE* stop,
                                                                 const BYTE* readable, std::uint64_t* ids,
                                                                 bool* records) {
  const BYTE* p = *at;
  std::uint64_t id = *ids;
  bool withRecords = false;
  const BYTE* const limit = WholeEntryLimit(p, stop, readable);
  // The first entry's head lies whole in the bytes or none is taken here; each entry taken leaves
  // room for the next one's.
  if (static_cast<std::size_t>(stop - p) < kLongestFieldHead + 2) end = f;
  while (f < end) {
    const BYTE* next = TakeWholeFieldEntry<kHasOptions>(f, p, limit, id, &withRecords);
    if (next == nullptr) break;
    p = next;
    id += kNextFieldIds;
    ++f;
    if (withRecords) break;
  }
  *at = p;
  *ids = id;
  *records = withRecords;
  return f;
}

// Inlined into each of the readers below, so that each is compiled for its own registers.
template <bool kHasOptions>
[[gnu::always_inline]] inline int ReadFieldEntriesOf(WORD pool, FieldDescriptor* fields, WORD count,
                                                     WORD tableId, WORD* read) {
  constexpr bool kWhole = std::endian::native == std::endian::little;
  FieldDescriptor* f = fields;
  FieldDescriptor* const end = fields + count;
  // Without a table (0) ReadFieldEntries clears the ids after.
  std::uint64_t ids = FieldIdPair(MakeFieldId(tableId, 1));
  int status = 0;
  while (f < end && status == 0) {
    // The plain entries that a memory input holds whole within the block are taken in one run;
    // a run ends after an entry with records, which are read through the stream.
    DWORD available = 0;
    const BYTE* const start = PeekStreamBytes(&available);
    const BYTE* const stop = start + available;
    // Where the rest of a block lies in a memory input, the input's bytes run on past its end.
    const BYTE* const input = DocumentReadWindow.input;
    const BYTE* const readable = start != nullptr && input > stop ? input : stop;
    const BYTE* at = start;
    bool records = false;
    if constexpr (kWhole) {
      if (start != nullptr) f = TakeWholeFieldRun<kHasOptions>(f, end, &at, stop, readable, &ids, &records);
    }
    while (start != nullptr && f < end && !records) {
      ClearRecordInHalves(f);
      const BYTE* next = TakeFieldHeadAndName<kHasOptions>(f, at, stop, readable);
      if (next == nullptr) break;
      PutFieldIds(f, ids);
      records = HasFieldRecords(*f);
      ids += kNextFieldIds;
      at = next;
      ++f;
    }
    if (at != start) {
      TakeStreamBytes(static_cast<DWORD>(at - start));
      if (records) status = ReadFieldRecords(pool, f - 1);
    } else {
      ClearRecordInHalves(f);
      PutFieldIds(f, ids);
      ids += kNextFieldIds;
      status = ReadFieldEntryByReads(pool, f, kHasOptions);
      ++f;
    }
  }
  *read = static_cast<WORD>(f - fields);
  return status;
}

template <bool kHasOptions>
int ReadFieldEntriesNarrow(WORD pool, FieldDescriptor* fields, WORD count, WORD tableId, WORD* read) {
  return ReadFieldEntriesOf<kHasOptions>(pool, fields, count, tableId, read);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same reader with 32-byte registers: a descriptor's clear and its name's copy take half the
// stores.
template <bool kHasOptions>
[[gnu::target("avx2")]] int ReadFieldEntriesWide(WORD pool, FieldDescriptor* fields, WORD count, WORD tableId,
                                                 WORD* read) {
  return ReadFieldEntriesOf<kHasOptions>(pool, fields, count, tableId, read);
}

bool HasWideStores() {
  static const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return wide;
}
#endif

}  // namespace

namespace {

int ReadFieldEntriesOfVersion(WORD pool, FieldDescriptor* fields, WORD count, WORD tableId, WORD* read) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasWideStores()) {
    return VersionAtLeast(27) ? ReadFieldEntriesWide<true>(pool, fields, count, tableId, read)
                              : ReadFieldEntriesWide<false>(pool, fields, count, tableId, read);
  }
#endif
  return VersionAtLeast(27) ? ReadFieldEntriesNarrow<true>(pool, fields, count, tableId, read)
                            : ReadFieldEntriesNarrow<false>(pool, fields, count, tableId, read);
}

}  // namespace

int ReadFieldEntries(DocumentData* d, FieldDescriptor* fields, WORD count, WORD tableId, WORD* read) {
  const int status = ReadFieldEntriesOfVersion(d->pool, fields, count, tableId, read);
  // The readers number every entry they begin; entries of no table have no ids.
  if (tableId == 0) {
    for (WORD i = 0; i < *read; ++i) PutFieldIds(&fields[i], 0);
  }
  return status;
}
