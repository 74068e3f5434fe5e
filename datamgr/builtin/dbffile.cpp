// Reading and writing the .DBF header and field descriptors.
#include "datamgr/builtin/dbffile.h"

#include <cstdio>
#include <cstring>

#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/memory.h"

namespace {

constexpr BYTE kEncryptionFlagOffset = 15;

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

BOOL EndsWithMarker(const char* name, const char* marker) {
  size_t length = std::strlen(name);
  if (length < 3) return FALSE;
  for (int i = 0; i < 3; ++i) {
    if (UpperAscii(name[length - 3 + i]) != marker[i]) return FALSE;
  }
  return TRUE;
}

// Whether a byte can begin a field descriptor (the first letter of its name).
BOOL StartsDescriptor(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Visual FoxPro keeps the path of a table's database (the backlink, 263 bytes, zero-padded) behind
// the terminator; its version bytes.
constexpr UINT kBacklinkSize = 263;
BOOL KeepsBacklink(BYTE version) {
  return version == 0x30 || version == 0x31 || version == 0x32;
}

// Whether the header bytes from the one behind the terminator up to the header length hold nothing
// the records need: zero padding (after an end mark, as some writers leave it), and in a Visual
// FoxPro table its backlink first. Anything else there is records that a header length too great
// would have read from the wrong place.
BOOL OnlyPaddingBehind(const BYTE* header, UINT from, UINT headerLength) {
  if (KeepsBacklink(header[0]))
    from = from + kBacklinkSize < headerLength ? from + kBacklinkSize : headerLength;
  if (from < headerLength && header[from] == kDbfEndOfFile) ++from;
  for (; from < headerLength; ++from)
    if (header[from] != 0) return FALSE;
  return TRUE;
}

// The slot a value of the type takes in the memory record, its flag byte included.
WORD SlotSize(WORD type, WORD width) {
  switch (type) {
    case kValueText:
      return static_cast<WORD>(width + 2);
    case kValueNumber:
      return 9;
    case kValueBoolean:
      return 3;
    default:
      return 5;  // date, time, memo, picture
  }
}

}  // namespace

void StoreFieldEntry(const FieldEntry& e, BYTE* out) {
  std::memset(out, 0, kFieldEntrySize);
  WriteLE16(out + 0, e.type);
  WriteLE16(out + 2, e.width);
  WriteLE16(out + 4, e.decimals);
  std::memcpy(out + 6, e.name, kFieldNameSize);
  out[6 + kFieldNameSize - 1] = 0;
  WriteLE16(out + 39, e.fieldNumber);
  WriteLE16(out + 41, e.memoryOffset);
  WriteLE16(out + 43, e.fileOffset);
  WriteLE16(out + 45, static_cast<WORD>(e.isDouble));
  WriteLE32(out + 47, e.reserved);
}

void LoadFieldEntry(const BYTE* in, FieldEntry* e) {
  e->type = ReadLE16(in + 0);
  e->width = ReadLE16(in + 2);
  e->decimals = ReadLE16(in + 4);
  std::memcpy(e->name, in + 6, kFieldNameSize);
  e->name[kFieldNameSize - 1] = 0;
  e->fieldNumber = ReadLE16(in + 39);
  e->memoryOffset = ReadLE16(in + 41);
  e->fileOffset = ReadLE16(in + 43);
  e->isDouble = static_cast<SHORT>(ReadLE16(in + 45));
  e->reserved = ReadLE32(in + 47);
}

WORD FieldSlotSize(const FieldEntry& f) {
  switch (f.type) {
    case kValueNumber:
    case kValueDouble:
      return 9;
    case kValueText:
      return static_cast<WORD>(f.width + 2);
    case kValueBoolean:
      return 3;
    default:
      return 5;
  }
}

SHORT ParseDbfHeaderStart(const BYTE* bytes, UINT count, WORD requestedType, DbfHeaderStart* out) {
  std::memset(out, 0, sizeof *out);
  if (count < kDbfHeaderStartSize) return kEngineDamaged;
  if (bytes[kEncryptionFlagOffset] != 0) return kEngineEncrypted;
  out->version = bytes[0];
  out->tableType = requestedType;
  if (out->version & 0x80) {
    out->hasMemoFile = TRUE;
    if ((out->version & 7) == 3) {
      out->tableType = (out->version & 0x08) ? kTableDbase4 : kTableDbase3;
      out->memoIsDbt = TRUE;
    } else {
      out->tableType = kTableFoxPro;
    }
  }
  out->recordCount = ReadLE32(bytes + 4);
  out->headerLength = ReadLE16(bytes + 8);
  out->recordLength = ReadLE16(bytes + 10);
  if (out->headerLength >= kMaxHeaderLength) return kEngineDamaged;
  return kEngineOk;
}

SHORT ParseDbfFields(const BYTE* header, WORD headerLength, WORD recordLength, DbfFieldLayout* out,
                     int byteAfterHeader) {
  std::memset(out, 0, sizeof *out);
  if (headerLength < kDbfHeaderSize) return kEngineDamaged;
  if (recordLength >= kMaxOpenRecordLength) return kEngineRecordTooLong;
  if (recordLength == 0) return kEngineDamaged;

  // Descriptors run from offset 32 in steps of 32 up to the terminator or the header length.
  UINT descriptors = 0;
  UINT at = kDbfHeaderSize;
  for (; at + kDbfDescriptorSize <= headerLength && header[at] != kDbfTerminator; at += kDbfDescriptorSize) {
    ++descriptors;
  }
  // Where they end there is the terminator, padding or the first record; a descriptor name there
  // (or the terminator just behind the header) means the header length cuts the descriptors short,
  // and the records would be read from inside them.
  int end = at < headerLength ? header[at] : byteAfterHeader;
  if (StartsDescriptor(end) || (at == headerLength && end == kDbfTerminator)) return kEngineDamaged;
  if (at < headerLength && !OnlyPaddingBehind(header, at + 1, headerLength)) return kEngineDamaged;
  if (descriptors == 0) return kEndOfIndex;

  auto* entries = static_cast<BYTE*>(AllocGlobalBlock(descriptors * kFieldEntrySize));
  auto* names = static_cast<BYTE*>(AllocGlobalBlock(descriptors * kDbfNameSize));
  if (entries == nullptr || names == nullptr) {
    FreeGlobalBlock(entries);
    FreeGlobalBlock(names);
    return kOutOfMemory;
  }

  WORD count = 0;
  UINT fileOffset = 1;
  UINT memoryOffset = kRecordIdSize;
  for (UINT d = 0; d < descriptors; ++d) {
    const BYTE* desc = header + kDbfHeaderSize + static_cast<std::size_t>(d) * kDbfDescriptorSize;
    char letter = static_cast<char>(desc[11]);
    BYTE length = desc[16];
    BYTE decimals = desc[17];
    // Text fields longer than 255 keep the high byte of their length in the decimals byte, as the
    // programs that write them (and the other readers) have it.
    BOOL text = UpperAscii(letter) == 'C';
    UINT bytes = letter == 'X' ? 8 : text ? length + 256u * decimals : length;

    FieldEntry e{};
    e.width = static_cast<WORD>(bytes);
    BOOL usable = count < kMaxDbfFields;
    switch (UpperAscii(letter)) {
      case 'C':
        e.type = kValueText;
        break;
      case 'D':
        e.type = kValueDate;
        break;
      case 'L':
        e.type = kValueBoolean;
        break;
      case 'M':
        e.type = kValueMemo;
        break;
      case 'N':
      case 'F':
        e.type = kValueNumber;
        // Decimals that do not fit the length are not believed.
        if (decimals > 0 && decimals + 1 <= length) {
          e.width = static_cast<WORD>(length - decimals - 1);
          e.decimals = decimals;
        }
        break;
      case 'X':
        if (letter == 'X') {
          e.type = kValueNumber;
          e.width = static_cast<WORD>(static_cast<SHORT>(static_cast<signed char>(length)));
          e.decimals = decimals;
          e.isDouble = -1;
        } else {
          usable = FALSE;
        }
        break;
      default:
        usable = FALSE;
        break;
    }
    if (!usable) {
      out->hasUnsupportedFields = TRUE;
      fileOffset += bytes;
      continue;
    }
    // A field without bytes holds nothing: its descriptor is damaged.
    if (bytes == 0) {
      FreeGlobalBlock(entries);
      FreeGlobalBlock(names);
      return kEngineDamaged;
    }

    char name[kDbfNameSize + 1] = {};
    std::memcpy(name, desc, kDbfNameSize);
    for (int i = static_cast<int>(std::strlen(name)) - 1; i >= 0 && name[i] == ' '; --i) name[i] = 0;
    std::memcpy(names + static_cast<std::size_t>(count) * kDbfNameSize, desc, kDbfNameSize);
    if (e.type == kValueText && EndsWithMarker(name, "TM9")) {
      e.type = kValueTime;
      name[std::strlen(name) - 3] = 0;
    } else if (e.type == kValueMemo && EndsWithMarker(name, "PC9")) {
      e.type = kValuePicture;
      name[std::strlen(name) - 3] = 0;
    }
    std::memcpy(e.name, name, std::strlen(name) + 1);
    e.fieldNumber = count;
    e.fileOffset = static_cast<WORD>(fileOffset);
    e.memoryOffset = static_cast<WORD>(memoryOffset);
    if (e.type == kValueMemo || e.type == kValuePicture) out->hasMemoFields = TRUE;
    StoreFieldEntry(e, entries + static_cast<std::size_t>(count) * kFieldEntrySize);
    ++count;
    fileOffset += bytes;
    memoryOffset += SlotSize(e.type, e.width);
  }

  out->fieldCount = count;
  out->entries = entries;
  out->dbfNames = names;
  out->fileRecordLength = recordLength;
  out->memoryRecordLength = static_cast<WORD>(memoryOffset);
  SHORT status = kEngineOk;
  if (count == 0) status = kEndOfIndex;
  // Values past the record length would be read from the next record, and a record longer than its
  // fields from the wrong place: the header contradicts itself.
  else if (fileOffset != recordLength)
    status = kEngineDamaged;
  else if (memoryOffset > 0xFFFF)
    status = kEngineRecordTooLong;
  if (status != kEngineOk) FreeDbfFieldLayout(out);
  return status;
}

void FreeDbfFieldLayout(DbfFieldLayout* layout) {
  FreeGlobalBlock(layout->entries);
  FreeGlobalBlock(layout->dbfNames);
  layout->entries = nullptr;
  layout->dbfNames = nullptr;
  layout->fieldCount = 0;
}

DWORD ReconcileRecordCount(DWORD headerCount, DWORD fileSize, WORD headerLength, WORD recordLength,
                           int byteAfterCounted) {
  if (recordLength == 0 || fileSize <= headerLength) return 0;
  DWORD whole = (fileSize - headerLength) / recordLength;
  if (headerCount >= whole) return whole;
  if (headerCount == 0) return whole;
  return byteAfterCounted == kDbfEndOfFile || byteAfterCounted < 0 ? headerCount : whole;
}

WORD DatabaseTypeCodeOf(WORD tableType) {
  switch (tableType) {
    case kTableDbase4:
      return 7;
    case kTableFoxPro:
      return 9;
    default:
      return 1;
  }
}

void MakeDbfFieldName(BYTE* descriptors, WORD index, LPCSTR name, WORD type) {
  char base[kDbfNameSize] = {};
  size_t length = 0;
  for (; length < 10 && name[length] != 0; ++length) base[length] = name[length];
  AnsiUpperBuff(base, static_cast<UINT>(length));
  for (size_t i = 0; i < length; ++i) {
    char c = base[i];
    BOOL letter = c >= 'A' && c <= 'Z';
    BOOL digit = c >= '0' && c <= '9';
    if ((i == 0 && digit) || (!letter && !digit)) base[i] = '_';
  }
  if (length == 0) base[length++] = '_';

  const char* suffix = type == kValueTime ? "TM9" : type == kValuePicture ? "PC9" : "";
  size_t suffixLength = std::strlen(suffix);
  auto compose = [&](char* out, const char* number) {
    size_t numberLength = std::strlen(number);
    size_t keep = length;
    if (keep + numberLength + suffixLength > 10) keep = 10 - numberLength - suffixLength;
    std::memset(out, 0, kDbfNameSize);
    std::memcpy(out, base, keep);
    std::memcpy(out + keep, number, numberLength + 1);
    std::memcpy(out + keep + numberLength, suffix, suffixLength + 1);
  };
  auto taken = [&](const char* candidate) {
    for (WORD d = 0; d < index; ++d) {
      if (std::strncmp(
              reinterpret_cast<const char*>(descriptors + static_cast<std::size_t>(d) * kDbfDescriptorSize),
              candidate, kDbfNameSize) == 0)
        return TRUE;
    }
    return FALSE;
  };

  char candidate[kDbfNameSize];
  compose(candidate, "");
  for (int counter = 2; taken(candidate); ++counter) {
    char number[12];
    std::snprintf(number, sizeof number, "%d", counter);
    compose(candidate, number);
  }
  std::memcpy(descriptors + static_cast<std::size_t>(index) * kDbfDescriptorSize, candidate, kDbfNameSize);
}

SHORT WriteDbfHeader(HFILE file, const BYTE* fields, WORD count, WORD tableType, BOOL /*textIsAnsi*/,
                     WORD* recordLength) {
  *recordLength = 0;
  if (count > kMaxDbfFields) return kEngineRecordTooLong;
  UINT size = kDbfHeaderSize + count * kDbfDescriptorSize + 2;
  auto* header = static_cast<BYTE*>(AllocGlobalBlock(size));
  if (header == nullptr) return kOutOfMemory;

  UINT total = 1;
  BOOL needsMemo = FALSE;
  SHORT status = kEngineOk;
  for (WORD i = 0; i < count && status == kEngineOk; ++i) {
    FieldEntry f;
    LoadFieldEntry(fields + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
    BYTE* desc = header + kDbfHeaderSize + static_cast<std::size_t>(i) * kDbfDescriptorSize;
    char letter = 'M';
    UINT length = 10;
    UINT decimals = 0;
    UINT bytes = 0;
    switch (f.type) {
      case kValueNumber:
        letter = 'N';
        if (f.decimals & 0x8000) {
          length = 20;
          decimals = 6;
        } else {
          decimals = f.decimals & 0xFF;
          length = f.width == 0 ? 1 : f.width;
          if (decimals > 0) length += decimals + 1;
          length &= 0xFF;
          if (length > 20) {
            length = 20;
            if (decimals > 17) decimals = 17;
          }
        }
        break;
      case kValueText:
        letter = 'C';
        length = f.width == 0 ? 1 : f.width > 255 ? 255 : f.width;
        break;
      case kValueDate:
        letter = 'D';
        length = 8;
        break;
      case kValueTime:
        letter = 'C';
        length = 8;
        break;
      case kValueBoolean:
        letter = 'L';
        length = 1;
        break;
      case kValueDouble:
        letter = 'X';
        length = f.width & 0xFF;
        decimals = f.decimals & 0xFF;
        bytes = 8;
        break;
      default:
        if (f.type > kValueDouble) status = kFieldTypeInvalid;
        needsMemo = TRUE;
        break;
    }
    MakeDbfFieldName(header + kDbfHeaderSize, i, f.name, f.type);
    desc[11] = static_cast<BYTE>(letter);
    desc[16] = static_cast<BYTE>(length);
    desc[17] = static_cast<BYTE>(decimals);
    total += bytes != 0 ? bytes : length;
  }
  if (status == kEngineOk && total > kMaxCreateRecordLength) status = kEngineRecordTooLong;
  if (status != kEngineOk) {
    FreeGlobalBlock(header);
    return status;
  }

  static const BYTE kMemoVersion[] = {0x83, 0x8B, 0xF5};
  header[0] = needsMemo && tableType <= kTableFoxPro ? kMemoVersion[tableType] : 0x03;
  DosClock today;
  GetDosClock(&today);
  header[1] = static_cast<BYTE>(today.year - 1900);
  header[2] = today.month;
  header[3] = today.day;
  WriteLE16(header + 8, static_cast<WORD>(size - 1));  // the terminator counts, the end mark does not
  WriteLE16(header + 10, static_cast<WORD>(total));
  header[size - 2] = kDbfTerminator;
  header[size - 1] = kDbfEndOfFile;
  if (_llseek(file, 0, FILE_BEGIN) != 0 || _lwrite(file, header, size) != size) status = kEngineCreateFailed;
  FreeGlobalBlock(header);
  if (status == kEngineOk) *recordLength = static_cast<WORD>(total);
  return status;
}
