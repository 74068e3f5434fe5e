// The dBASE and FoxPro table file (.DBF): its 32-byte header, the 32-byte field descriptors, the
// engine's 51-byte field entry and the naming of DBF fields.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

// The engine's table types.
enum : WORD { kTableDbase3 = 0, kTableDbase4 = 1, kTableFoxPro = 2 };

// Program value types of a field entry; 7 is accepted at create only (a number held as a double).
enum : WORD {
  kValueNumber = 0,
  kValueText = 1,
  kValueDate = 2,
  kValueTime = 3,
  kValueMemo = 4,
  kValueBoolean = 5,
  kValuePicture = 6,
  kValueDouble = 7,
};

constexpr UINT kDbfHeaderSize = 32;
constexpr UINT kDbfDescriptorSize = 32;
constexpr UINT kDbfHeaderStartSize = 16;
constexpr UINT kDbfNameSize = 11;
constexpr UINT kFieldEntrySize = 51;
constexpr UINT kFieldNameSize = 33;
constexpr BYTE kDbfTerminator = 0x0D;
constexpr BYTE kDbfEndOfFile = 0x1A;
constexpr WORD kMaxDbfFields = 255;
constexpr UINT kMaxCreateRecordLength = 4096;
constexpr UINT kMaxOpenRecordLength = 32768;
constexpr UINT kMaxHeaderLength = 32768;
constexpr WORD kRecordIdSize = 4;

// One usable field of a table, decoded. The table keeps its fields as 51-byte entries (the same
// bytes in memory, in the companion file and in the field lists of the create entry).
struct FieldEntry {
  WORD type;
  WORD width;
  WORD decimals;  // at create, bit 15 asks for the default number layout (20 with 6 decimals)
  char name[kFieldNameSize];
  WORD fieldNumber;   // 0-based among the usable fields
  WORD memoryOffset;  // of the field's slot in the memory record
  WORD fileOffset;    // of the value in the file record (the deletion flag is at 0)
  SHORT isDouble;     // -1 for an X field
  DWORD reserved;
};

void StoreFieldEntry(const FieldEntry& entry, BYTE* out);
void LoadFieldEntry(const BYTE* in, FieldEntry* entry);
// How many bytes the field's value takes in the file record: 8 for an X field; a number field's
// width counts its integer digits, the point and the decimals follow. Inline: decoding asks it of every
// field of every record.
inline UINT FieldFileWidth(const FieldEntry& field) {
  if (field.isDouble == -1) return 8;
  if (field.type == kValueNumber && field.decimals > 0) return field.width + field.decimals + 1u;
  return field.width;
}
// How many bytes the field's slot takes in the memory record: the flag byte and the value.
WORD FieldSlotSize(const FieldEntry& field);
// The zero-terminated name inside a 51-byte entry.
inline char* FieldEntryName(BYTE* entry) {
  return reinterpret_cast<char*>(entry + 6);
}

// The first 16 bytes of the header as the open reads them.
struct DbfHeaderStart {
  BYTE version;
  WORD tableType;     // the caller's type unless the version byte names one
  BOOL hasMemoFile;   // version bit 7
  BOOL memoIsDbt;     // .DBT (dBASE) rather than .FPT (FoxPro)
  DWORD recordCount;  // as the header says
  WORD headerLength;
  WORD recordLength;
};

// kEngineDamaged for fewer than 16 bytes or a header length of 32768 or more, kEngineEncrypted for the
// encryption flag.
SHORT ParseDbfHeaderStart(const BYTE* bytes, UINT count, WORD requestedType, DbfHeaderStart* out);

// The fields of a whole header, in blocks the caller frees with FreeDbfFieldLayout.
struct DbfFieldLayout {
  WORD fieldCount;
  BYTE* entries;   // fieldCount entries of 51 bytes
  BYTE* dbfNames;  // fieldCount names of 11 bytes, as they stand in the file
  WORD memoryRecordLength;
  WORD fileRecordLength;
  BOOL hasMemoFields;
  BOOL hasUnsupportedFields;
};

// Reads the descriptors up to the terminator or the header length (byteAfterHeader: the file's byte
// at the header length, -1 when unknown or at the end). kEndOfIndex without a usable field,
// kEngineRecordTooLong for a record length of 32768 or more, kEngineDamaged when the record length is not
// that of the fields and the deletion flag, a usable field takes no bytes, the header length cuts the
// descriptors short or reaches past the terminator into anything but padding (zeros, and a Visual
// FoxPro table's backlink), or the header is shorter than its own first 32 bytes, kOutOfMemory without
// memory.
SHORT ParseDbfFields(const BYTE* header, WORD headerLength, WORD recordLength, DbfFieldLayout* out,
                     int byteAfterHeader = -1);
void FreeDbfFieldLayout(DbfFieldLayout* layout);

// The number of records a file really holds: the header's count when the file bears it out; a
// count the file cannot hold, or one of 0 while whole records follow, becomes the count of whole
// records; a smaller count stands only when the end-of-file mark follows its last record
// (byteAfterCounted: that byte, or -1 when the file ends there).
DWORD ReconcileRecordCount(DWORD headerCount, DWORD fileSize, WORD headerLength, WORD recordLength,
                           int byteAfterCounted);

// Writes the header of a new, empty table (fields: 51-byte entries) at the file's start: 32 bytes, the
// descriptors, the terminator and the end-of-file mark, the date today. The entries' words from fieldNumber
// on are not read. kFieldTypeInvalid for a type above 7, kEngineRecordTooLong for more than 4096 bytes of
// field data or more than 255 fields, kOutOfMemory without memory, kEngineCreateFailed when the write
// fails. Answers the record length too.
SHORT WriteDbfHeader(HFILE file, const BYTE* fields, WORD count, WORD tableType, BOOL textIsAnsi,
                     WORD* recordLength);

// Writes the DBF name of descriptor index (32-byte descriptors from descriptors[0]) for a field of
// the program name and type, unique among the descriptors before it.
void MakeDbfFieldName(BYTE* descriptors, WORD index, LPCSTR name, WORD type);

// The database-type code of a table type (1, 7 or 9).
WORD DatabaseTypeCodeOf(WORD tableType);
