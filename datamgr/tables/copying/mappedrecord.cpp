#include "datamgr/tables/copying/mappedrecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/fielddefaults.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"

namespace {

constexpr BYTE kBlank = 0x80;
// The most of a memo's text converted into another type or written from one.
constexpr DWORD kMemoTextRoom = 255;

bool IsMemoType(WORD type) {
  return type == kMemoFieldType || type == kPictureFieldType;
}

void MakeBlank(BYTE* slot, const FieldDescriptor& f) {
  std::memset(slot, 0, f.valueSize + 1u);
  slot[0] = kBlank;
}

// The source's slot (flag byte, then value): in the image when the field belongs to the table the
// image is of, else through the composite record. Null when there is none.
BYTE* SourceSlot(const FieldMapEntry& e, BYTE* sourceRecord, DocumentData* source, BYTE* sourceImage) {
  const WORD table = FieldTable(e.sourceField);
  if (sourceImage && table >= 1 && table <= source->tableCount)
    return sourceImage + e.sourceFieldDescriptor->valueOffset;
  return sourceRecord ? LocateFieldValue(e.sourceField, sourceRecord) : nullptr;
}

// The whole memo or picture value of the source field, in a block the caller frees (null: none).
HGLOBAL ReadSourceMemo(const FieldMapEntry& e, BYTE* sourceRecord, DocumentData* source, BYTE* sourceImage,
                       DWORD* length, bool* owned) {
  *length = 0;
  *owned = true;
  const WORD table = FieldTable(e.sourceField);
  if (sourceImage && table >= 1 && table <= source->tableCount) {
    MemoValue value{};
    if (ReadMemoValue(sourceImage + e.sourceFieldDescriptor->valueOffset, sourceImage + 1,
                      &source->tables[table - 1], e.sourceFieldDescriptor, &value) != 0)
      return nullptr;
    *length = value.length;
    return value.handle;
  }
  if (!sourceRecord) return nullptr;
  // A block of the edit buffer or the record cache is not ours to free.
  *owned = false;
  return GetMemoData(e.sourceField, sourceRecord, length);
}

void ReleaseSourceMemo(HGLOBAL block, bool owned, const FieldMapEntry& e, BYTE* sourceRecord) {
  if (!block) return;
  if (owned)
    GlobalFree(block);
  else
    GetRecordServices().FreeFieldValueBlock(block, e.sourceField, sourceRecord);
}

// A memo's text, cut at the room, NUL ended.
std::vector<char> MemoText(HGLOBAL block, DWORD length) {
  std::vector<char> text;
  const auto* data = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (data) {
    const DWORD n = std::min<DWORD>(length, kMemoTextRoom);
    text.assign(data, data + strnlen(data, n));
    GlobalUnlock(block);
  }
  text.push_back('\0');
  return text;
}

// The zeroed bytes of one value in conversion: on the stack for the sizes fields have, so that a
// record's conversions allocate nothing.
class ValueBytes {
 public:
  explicit ValueBytes(std::size_t size) : data_(local_) {
    if (size > sizeof local_) {
      heap_.resize(size);
      data_ = heap_.data();
    }
    std::memset(data_, 0, size);
  }
  ValueBytes(const ValueBytes&) = delete;
  ValueBytes& operator=(const ValueBytes&) = delete;
  BYTE* data() { return data_; }

 private:
  BYTE local_[512];
  std::vector<BYTE> heap_;
  BYTE* data_;
};

// A field's value (after its flag byte) with a zero after it, so that a text ends however the slot
// was filled.
class EndedValue : public ValueBytes {
 public:
  EndedValue(const BYTE* value, WORD size) : ValueBytes(size + 1u) { std::memcpy(data(), value, size); }
};

enum class Converted { kNone, kValue, kFailed };

// The source value (type and bytes, NUL ended for a text) converted into the target slot.
Converted ConvertInto(WORD sourceType, WORD sourceLength, WORD sourceDecimals, const void* value,
                      const FieldDescriptor& target, BYTE* slot) {
  MakeBlank(slot, target);
  if (IsMemoType(target.type)) return Converted::kFailed;
  ValueBytes to(target.valueSize + 1u);
  const ExprValueDesc sourceDesc{sourceType, sourceLength, sourceDecimals};
  const ExprValueDesc targetDesc{target.type, target.length, target.decimals};
  WORD status = 1;
  CONVERTVAL(&sourceDesc, 0, value, &targetDesc, &status, to.data());
  if (status != 0) return Converted::kFailed;
  // A negative number converts to a day before the first one, which no table stores.
  if ((target.type == EXPR_DATE || target.type == EXPR_TIME) && static_cast<LONG>(ReadLE32(to.data())) < 0)
    return Converted::kFailed;
  std::memcpy(slot + 1, to.data(), target.valueSize);
  slot[0] = 0;
  return Converted::kValue;
}

Converted ConvertEntry(const FieldMapEntry& e, BYTE* sourceRecord, DocumentData* source, BYTE* sourceImage,
                       BYTE* slot) {
  const FieldDescriptor& from = *e.sourceFieldDescriptor;
  const FieldDescriptor& to = *e.targetField;
  if (from.type == kPictureFieldType) {
    MakeBlank(slot, to);
    return Converted::kNone;
  }
  if (from.type == kMemoFieldType) {
    DWORD length = 0;
    bool owned = true;
    HGLOBAL block = ReadSourceMemo(e, sourceRecord, source, sourceImage, &length, &owned);
    if (!block) {
      MakeBlank(slot, to);
      return Converted::kNone;
    }
    const std::vector<char> text = MemoText(block, length);
    ReleaseSourceMemo(block, owned, e, sourceRecord);
    return ConvertInto(EXPR_TEXT, static_cast<WORD>(text.size() - 1), 0, text.data(), to, slot);
  }
  const BYTE* value = SourceSlot(e, sourceRecord, source, sourceImage);
  if (!value || (value[0] & kBlank)) {
    MakeBlank(slot, to);
    return Converted::kNone;
  }
  EndedValue bytes(value + 1, from.valueSize);
  return ConvertInto(from.type, from.length, from.decimals, bytes.data(), to, slot);
}

// The temporary composite record of the target document that the defaults are applied in: its slice of
// the target table names the record being built, whose values the table's current-record buffer holds
// meanwhile, so that the defaults' formulas read them. Made on first use, freed at the end.
class DefaultsRecord {
 public:
  DefaultsRecord(DocumentData* document, TableDescriptor* target, WORD table)
      : document_(document), target_(target), table_(table) {}
  ~DefaultsRecord() { FreeRecord(record_); }
  DefaultsRecord(const DefaultsRecord&) = delete;
  DefaultsRecord& operator=(const DefaultsRecord&) = delete;

  // Applies the entry's default to the image (a new record's, or a changed one's modification
  // defaults): 1; 0 when the temporary record cannot be had; kMappedDefaultFailed when the driver
  // could not give a serial number.
  int Apply(const FieldMapEntry& e, BYTE* image, BOOL newRecord, BOOL changed) {
    if (!newRecord && !changed) return 1;
    if (!record_ && !(record_ = AllocEmptyRecord(document_, 0))) return 0;
    CurrentDocumentScope current(document_);
    BYTE* slice = GetRecordSlice(record_, document_, table_);
    BYTE* buffer = target_->workRecord ? target_->workRecord : image;
    if (!slice) return 1;
    std::vector<BYTE> held;
    if (buffer != image) {
      held.assign(buffer, buffer + target_->recordLength);
      std::memcpy(buffer, image, target_->recordLength);
    }
    const BYTE status = buffer[0];
    buffer[0] = kSlicePresent;
    slice[0] = kSlicePresent;
    std::memcpy(slice + 1, buffer + 1, target_->sliceLength - 1u);
    int result = 1;
    if (newRecord) {
      MakeBlank(buffer + e.targetOffset, *e.targetField);
      if (GetRecordServices().ApplyFieldDefault(target_, e.targetField, buffer, record_) ==
          kFieldDefaultSequenceFailed)
        result = kMappedDefaultFailed;
    } else {
      ReapplyFieldDefault(e.targetField, buffer, record_, nullptr);
    }
    // A row the view caches for the record takes the values it now has.
    const ViewState* view = GetCurrentViewState();
    if (view && view->document == document_) AccessRowCache(slice, table_, buffer, kRowCacheWrite);
    buffer[0] = status;
    if (buffer != image) {
      std::memcpy(image, buffer, target_->recordLength);
      std::memcpy(buffer, held.data(), held.size());
    }
    return result;
  }

 private:
  DocumentData* document_;
  TableDescriptor* target_;
  WORD table_;
  BYTE* record_ = nullptr;
};

}  // namespace

int BuildMappedRecord(BYTE* sourceRecord, const FieldMapEntry* entries, WORD count, BOOL newRecord,
                      DocumentData* sourceDocument, DocumentData* targetDocument, WORD targetTable,
                      BYTE* sourceImage, BYTE* targetImage, BOOL* changed) {
  TableDescriptor* target = DocumentTable(targetDocument, targetTable);
  if (!target || !targetImage) return 1;
  DefaultsRecord defaults(targetDocument, target, targetTable);
  bool failed = false;
  std::vector<BYTE> before;
  for (WORD i = 0; i < count; ++i) {
    const FieldMapEntry& e = entries[i];
    if ((e.flags & kMapMatchField) && !newRecord) continue;
    BYTE* slot = targetImage + e.targetOffset;
    switch (e.kind) {
      case kPlanStart:
        if (!newRecord) break;
        std::memset(targetImage, 0, target->recordLength);
        targetImage[0] = kImageNotConverted;
        for (WORD f = 0; f < target->fieldCount; ++f) targetImage[target->fields[f].valueOffset] = kBlank;
        break;
      case kPlanCopyBytes: {
        const BYTE* value = SourceSlot(e, sourceRecord, sourceDocument, sourceImage);
        if (!value) break;
        if (!*changed && std::memcmp(slot, value, e.length) != 0) *changed = TRUE;
        std::memcpy(slot, value, e.length);
        targetImage[0] = kSlicePresent;
        break;
      }
      case kPlanConvert: {
        const WORD size = static_cast<WORD>(e.targetField->valueSize + 1u);
        if (!*changed) before.assign(slot, slot + size);
        const Converted result = ConvertEntry(e, sourceRecord, sourceDocument, sourceImage, slot);
        if (result == Converted::kValue) targetImage[0] = kSlicePresent;
        if (result == Converted::kFailed) failed = true;
        if (!*changed && std::memcmp(before.data(), slot, size) != 0) *changed = TRUE;
        break;
      }
      case kPlanDefault:
        if (const int applied = defaults.Apply(e, targetImage, newRecord, *changed); applied != 1)
          return applied;
        break;
      case kPlanMemoPointer: {
        MakeBlank(slot, *e.targetField);
        DWORD length = 0;
        bool owned = true;
        HGLOBAL block = ReadSourceMemo(e, sourceRecord, sourceDocument, sourceImage, &length, &owned);
        if (block && !owned) {
          // The file writer takes the block over: a copy of its own.
          HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, length ? length : 1);
          if (copy) std::memcpy(GlobalLock(copy), GlobalLock(block), length);
          if (copy) GlobalUnlock(copy);
          GlobalUnlock(block);
          ReleaseSourceMemo(block, false, e, sourceRecord);
          block = copy;
        }
        const WORD number = block ? RegisterMemoHandle(block) : 0;
        if (block && !number) GlobalFree(block);
        if (number) {
          slot[0] = 0;
          WriteLE16(slot + 1, number);
          targetImage[0] = kSlicePresent;
        }
        *changed = TRUE;
        break;
      }
      default:
        break;
    }
  }
  // A new record counts as built unless a value there was could not be converted.
  if (newRecord) targetImage[0] = failed ? kImageNotConverted : kSlicePresent;
  return 1;
}

namespace {

// The target's stored memo text, for the comparison of an existing record.
bool TargetHolds(const TableDescriptor* target, const FieldDescriptor& f, BYTE* targetImage, const BYTE* data,
                 DWORD length) {
  MemoValue current{};
  if (ReadMemoValue(targetImage + f.valueOffset, targetImage + 1, target, &f, &current) != 0) return false;
  bool equal = current.length == length;
  if (equal && length) {
    equal = std::memcmp(GlobalLock(current.handle), data, length) == 0;
    GlobalUnlock(current.handle);
  }
  if (current.handle) GlobalFree(current.handle);
  return equal;
}

}  // namespace

int CopyMemoFields(BYTE* sourceRecord, const FieldMapEntry* entries, WORD count, DocumentData* sourceDocument,
                   TableDescriptor* target, BYTE* sourceImage, BYTE* targetImage, BOOL* changed,
                   SHORT* status) {
  if (status) *status = 0;
  int written = 0;
  const std::vector<DWORD> id = AlignedRecordId(targetImage, target);
  auto write = [&](const FieldDescriptor& f, const BYTE* data, DWORD length) {
    const SHORT s = CallWriteMemo(target->openTable, id.data(), f.driverFieldNumber,
                                  targetImage + f.valueOffset, length, data);
    if (s != 0 && status && *status == 0) *status = s;
    if (s == 0) ++written;
    *changed = TRUE;
  };
  for (WORD i = 0; i < count; ++i) {
    const FieldMapEntry& e = entries[i];
    if (e.flags & kMapMatchField) continue;
    const FieldDescriptor& f = *e.targetField;
    BYTE* slot = targetImage + e.targetOffset;
    const bool targetHeld = !(slot[0] & kBlank);
    switch (e.kind) {
      case kPlanCopyMemo: {
        DWORD length = 0;
        bool owned = true;
        HGLOBAL block = ReadSourceMemo(e, sourceRecord, sourceDocument, sourceImage, &length, &owned);
        const auto* data = block ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
        if (!data) length = 0;
        if (length == 0) {
          if (targetHeld) write(f, nullptr, 0);
        } else if (*changed || !targetHeld || !TargetHolds(target, f, targetImage, data, length)) {
          write(f, data, length);
        }
        if (data) GlobalUnlock(block);
        ReleaseSourceMemo(block, owned, e, sourceRecord);
        break;
      }
      case kPlanValueToMemo: {
        const BYTE* value = SourceSlot(e, sourceRecord, sourceDocument, sourceImage);
        char text[kMemoTextRoom + 1] = {};
        bool have = false;
        if (value && !(value[0] & kBlank)) {
          const FieldDescriptor& from = *e.sourceFieldDescriptor;
          EndedValue bytes(value + 1, from.valueSize);
          const ExprValueDesc sourceDesc{from.type, from.length, from.decimals};
          const ExprValueDesc targetDesc{EXPR_TEXT, static_cast<WORD>(kMemoTextRoom), 0};
          WORD s = 1;
          CONVERTVAL(&sourceDesc, 0, bytes.data(), &targetDesc, &s, text);
          have = s == 0 && text[0] != '\0';
        }
        if (!have) {
          if (targetHeld) write(f, nullptr, 0);
          break;
        }
        const DWORD length = static_cast<DWORD>(std::strlen(text) + 1);
        const auto* data = reinterpret_cast<const BYTE*>(text);
        if (*changed || !targetHeld || !TargetHolds(target, f, targetImage, data, length))
          write(f, data, length);
        break;
      }
      case kPlanReleasePointer:
        if (targetHeld) ReleaseMemoHandle(ReadLE16(slot + 1));
        break;
      default:
        break;
    }
  }
  return written;
}
