// The database-type table: every kind of database the program can open, create or import from. A type
// is known everywhere by its index here; documents name it by its 32-bit type id (code in the low word,
// subtype in the high word) and map it back with FindDatabaseType.
//
// Order: 0 dBASE III+, 1 dBASE IV, 2 Foxpro, 3 Query (all served by the built-in engine), then the types
// the driver modules report, then the import and export formats, always last.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

struct ServerConnection;

inline constexpr int kFieldTypeLimitCount = 8;
inline constexpr int kBuiltinTypeCount = 4;
inline constexpr int kModuleNameSize = 13;
inline constexpr int kTypeDisplayNameSize = 64;
inline constexpr int kTypeFilterSize = 80;
inline constexpr int kIndexFilterBlockSize = 180;

// Codes the program tests by number.
inline constexpr WORD kTypeDbase3 = 1;
inline constexpr WORD kTypeParadox = 2;
inline constexpr WORD kTypeDbase4 = 7;
inline constexpr WORD kTypeFoxpro = 9;
inline constexpr WORD kTypeQuery = 10;
inline constexpr WORD kTypeStatusWordCode = 14;

inline constexpr SHORT kSlotNotLoaded = -1;
inline constexpr SHORT kSlotBuiltin = -2;
// The module word of a built-in type once used, and of the import and export formats.
inline constexpr WORD kModuleWordInUse = 0xFFFF;

inline constexpr WORD kEntryKindDatabase = 1;
inline constexpr WORD kEntryKindFileFormat = 2;

// Seven words per field value type (0 number ... 7).
struct FieldTypeLimits {
  SHORT maxWidth;     // -1: no width
  SHORT maxDecimals;  // -1: no decimals
  SHORT thirdLimit;
  SHORT maxNameLength;  // 0 counts as 32
  SHORT flag1;
  SHORT flag2;
  SHORT reserved;
};

struct DatabaseType {
  FieldTypeLimits fieldLimits[kFieldTypeLimitCount];
  WORD typeCode;
  WORD subtype;
  // First type of a module: 0 not loaded, kModuleWordInUse for the built-in types once used and the
  // formats; second and later types of a module: the index of the module's first type.
  WORD moduleWord;
  SHORT driverSlot;
  WORD openCount;
  WORD browseFlags;
  WORD usesConnection;
  WORD ownLogin;
  WORD dialogFlags;
  BYTE reserved130[80];
  WORD capability210;
  WORD reserved212;
  WORD openOptionsKind;
  WORD entryKind;
  WORD canCompress;
  WORD needsExtension;
  WORD driverQueries;  // non-zero: the driver runs finds as queries (ExtCreate ...); 0 for built-in types
  WORD capability224;
  WORD outsideIndexes;
  WORD capability228;
  WORD wholeRecordLock;
  WORD passwords;
  WORD notForNewFiles;
  BYTE cleared236[21];
  char moduleName[kModuleNameSize];
  char displayName[kTypeDisplayNameSize];
  // The extension list: null means the default extension below; else an owned copy (FreeMemory).
  char* extensionList;
  char defaultExtension[4];
  WORD maxFields;
  ServerConnection* connection;
  char filter[kTypeFilterSize];
  char indexExtension[4];
  char indexDescription[64];
  char* indexFilterBlock;  // kIndexFilterBlockSize bytes (AllocZeroMemory) or null
  DWORD versionMS;
  DWORD versionLS;
  WORD fileTime;
  WORD fileDate;
  DWORD fileSize;
  void* moduleHandle;  // the loaded module (first type of a module only), else null
};

// --- The table --------------------------------------------------------------------------------------

DatabaseType* GetDatabaseTypeTable();
WORD GetDatabaseTypeCount();
// The entry, or null for an index outside the table.
DatabaseType* GetDatabaseType(int index);
// The same for the records being filled past the count (a module's types while it reports them).
DatabaseType* GetDatabaseTypeSlotRecord(int index);

// The program instance handed to the drivers, kept by the build.
HINSTANCE GetDatabaseProgramInstance();

// Builds the table at start: the built-in types, the cached and scanned driver types, the import and
// export formats. 0 with the table and count, or the failing step's code (the table is then empty).
SHORT BuildDatabaseTypeTable(HINSTANCE instance, DatabaseType** table, WORD* count);

SHORT AddBuiltinDatabaseTypes();
SHORT SetDbase3Type(DatabaseType* record);
SHORT SetDbase4Type(DatabaseType* record);
SHORT SetFoxProType(DatabaseType* record);
SHORT SetQueryType(DatabaseType* record);

// The first entry in index order with that code and subtype.
BOOL FindDatabaseType(WORD* index, WORD code, WORD subtype);
// Always 1.
int GetDatabaseTypeId(DWORD* typeId, int index);
// Resizes the table's block to newSize bytes; kOutOfMemory leaves the old block and its contents.
SHORT ResizeDatabaseTypeTable(DatabaseType** table, DWORD newSize);
// Makes room for total records past the count and zeroes them, except the first keep of them (already
// being filled); kOutOfMemory leaves the table as it was. The count is raised with CommitDatabaseTypes
// once the records are filled.
SHORT ReserveDatabaseTypes(int total, int keep);
void CommitDatabaseTypes(WORD count);
// Ends the built-in engine and the driver modules and frees the table; 0.
SHORT FreeDatabaseTypes();

// A type whose subtype is 0 and whose code is below 100 is a file type; all others are server types.
BOOL IsFileDatabaseType(const DatabaseType& type);
// The extension list text.
LPCSTR GetTypeExtensionList(const DatabaseType& type);
// Frees what a record owns (the extension list copy and the index filter block).
void ReleaseDatabaseTypeRecord(DatabaseType* record);

// --- The 516-byte record of the driver interface and the cache file --------------------------------

void WriteDatabaseTypeRecord(const DatabaseType& type, BYTE* record);
// Reads what a driver or the cache file wrote; texts are cut to their fields. The pointer fields, the
// module handle and any owned blocks of the target are left as they were.
void ReadDatabaseTypeRecord(const BYTE* record, DatabaseType* type);
