#include "datamgr/fields/tablecreation.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/fields/formuladependencies.h"
#include "indexstatus.h"
#include "kernel.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/errreport.h"
#include "utils/filenames.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

constexpr int kOpenOptionsSize = 12;
constexpr int kDefaultNameLength = 32;
constexpr WORD kTableOptionOem = 1;
constexpr WORD kKindServer = 1;
constexpr WORD kKindNoPictures = 2;
constexpr WORD kDoubleNumberType = 7;
constexpr WORD kSequenceNumberType = 0;
// The sequence a key field added at creation starts with: from 1 over the whole positive range.
constexpr LONG kSequenceStart = 1;
constexpr LONG kSequenceIncrement = 1;
constexpr WORD kSequenceWrap = 1;
constexpr WORD kKeyTableFlag = 1;
// A keyed copy's key counts on from its records: from the record count + 1 upwards, without wrapping.
constexpr LONG kCopySequenceLower = 1;
constexpr WORD kCopySequenceWrap = 0;

ChooseKeyFieldRunner g_chooseKeyField = nullptr;
NewDatabaseNameAsker g_newDatabaseName = nullptr;

WORD TypeWord(const DatabaseType& type, int recordOffset) {
  const BYTE* p = type.reserved130 + (recordOffset - dbrec::kReserved130);
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The longest name the type takes for a field of that type.
int MaxNameLength(const DatabaseType& type, WORD fieldType) {
  const int index = fieldType < kFieldTypeLimitCount ? fieldType : 0;
  const int length = type.fieldLimits[index].maxNameLength;
  return length <= 0 || length > kDefaultNameLength ? kDefaultNameLength : length;
}

// The type's check of a name (normalised in place on success); 0 when the name passes.
struct NameCheck {
  int typeIndex;
  DWORD argument;
  WORD oem;
  WORD fieldType;
  WORD entry;
  int operator()(LPSTR name) const {
    return CallChkFldName(typeIndex, argument, oem, name, fieldType, entry, 0);
  }
};

// A refused name is mended from the left: the first character whose prefix the check refuses (or
// shortens) becomes "_", until the whole name passes. The passing name in its normalised form.
void MendName(const NameCheck& check, LPSTR name) {
  char work[kFieldNameRoom * 2];
  lstrcpyn(work, name, sizeof work);
  if (check(work) == 0) {
    lstrcpyn(name, work, kFieldNameRoom);
    return;
  }
  const size_t length = std::strlen(name);
  for (size_t n = 1; n <= length; ++n) {
    char prefix[kFieldNameRoom * 2];
    std::memcpy(prefix, name, n);
    prefix[n] = '\0';
    if (check(prefix) == 0 && std::strlen(prefix) >= n) continue;
    name[n - 1] = '_';
    lstrcpyn(work, name, sizeof work);
    if (check(work) == 0) {
      lstrcpyn(name, work, kFieldNameRoom);
      return;
    }
  }
}

// Whether another field of the table already has the name: all of them when the name was changed
// here, else only those before it (the later ones are checked against it in their turn).
bool NameTaken(const TableDescriptor& t, WORD self, LPCSTR name, bool changed, DWORD argument) {
  for (WORD j = 0; j < t.fieldCount; ++j) {
    if (j == self || (!changed && j > self) || t.fields[j].name[0] == '\0') continue;
    if (FieldNamesMatch(t.typeIndex, argument, name, t.fields[j].name)) return true;
  }
  return false;
}

// "_2", "_3", ... appended, the name cut so that the whole keeps within the maximum length.
void MakeNameUnique(const TableDescriptor& t, WORD self, LPSTR name, bool changed, DWORD argument,
                    int maxLength) {
  if (!NameTaken(t, self, name, changed, argument)) return;
  const std::string base = name;
  for (unsigned number = 2; number < 0xFFFF; ++number) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_%u", number);
    const size_t room = static_cast<size_t>(maxLength) - std::strlen(suffix);
    const std::string candidate = base.substr(0, room) + suffix;
    if (!NameTaken(t, self, candidate.c_str(), true, argument)) {
      lstrcpyn(name, candidate.c_str(), kFieldNameRoom);
      return;
    }
  }
}

bool HasKeyMark(const BYTE* entries, WORD count) {
  for (WORD i = 0; i < count; ++i)
    if (EntryWordAt(entries + std::size_t{i} * kDriverFieldEntrySize, fieldentry::kNumber) != 0) return true;
  return false;
}

// The added key field's sequence, started through the driver on the new table's first field when
// it is a number.
void StartAddedKeySequence(OpenTableHead* table) {
  WORD count = 0;
  BYTE* list = nullptr;
  if (CallFieldList(table, &count, &list) != 0 || count == 0 || list == nullptr) return;
  if (EntryWordAt(list, fieldentry::kType) != kSequenceNumberType) return;
  DWORD result = 0;
  CallWriteSequence(table, &result, EntryWordAt(list, fieldentry::kNumber), kSequenceStart, kSequenceUpper,
                    kSequenceLower, kSequenceIncrement, kSequenceWrap);
}

// Builds one entry per named field (pictures left out for a type without them); the names made
// acceptable and unique are written back into the descriptors. The number of entries.
WORD BuildEntries(TableDescriptor* t, const DatabaseType& type, const TableCreationWords& words, BOOL convert,
                  OpenTableHead* copiedFrom, WORD oem, BYTE* entries) {
  const DWORD argument = t->connection != nullptr ? t->connection->handle : 0;
  WORD n = 0;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    FieldDescriptor& f = t->fields[i];
    if (f.name[0] == '\0') continue;
    if (f.type == kPictureFieldType && type.entryKind == kKindNoPictures) continue;
    BYTE* entry = entries + std::size_t{n} * kDriverFieldEntrySize;
    WORD entryType = f.type;
    if (f.type == 0 && convert) entryType = kDoubleNumberType;
    const bool key = words.requiresKeys != 0 && copiedFrom != nullptr &&
                     CallIsKeyField(copiedFrom, f.driverFieldNumber) != 0;
    StoreDriverFieldEntry(f, entryType, key ? static_cast<WORD>(kKeyMarkKey) : 0, entry);
    SetEntryWordAt(entry, fieldentry::kDoubleWord, 0);
    const auto textMax = static_cast<WORD>(type.fieldLimits[1].maxWidth);
    if (f.type == 1 && !convert && type.entryKind == kKindServer && f.length > textMax)
      SetEntryWordAt(entry, fieldentry::kLength, textMax);

    const int maxLength = MaxNameLength(type, f.type);
    char name[kFieldNameRoom * 2] = {};
    lstrcpyn(name, f.name, maxLength + 1);
    QuoteFieldName(t->typeIndex, argument, name, kFieldNameRoom);
    MendName(NameCheck{t->typeIndex, argument, oem, entryType, n}, name);
    name[maxLength] = '\0';
    const bool changed = std::strcmp(name, f.name) != 0;
    MakeNameUnique(*t, i, name, changed, argument, maxLength);
    lstrcpyn(f.name, name, kFieldNameRoom);
    std::memcpy(EntryNameAt(entry), f.name, kFieldNameRoom);
    if (f.defaultValue != nullptr && f.defaultValue->kind == kDefaultSerialNumber)
      f.marks |= kMarkDefaultSerial;
    ++n;
  }
  return n;
}

// Creates the table, the user asked whether to try again after each failure.
SHORT CreateWithRetry(DocumentData* d, TableDescriptor* t, LPCSTR path, WORD count, const BYTE* entries,
                      BYTE* options) {
  const DWORD argument = t->connection != nullptr ? t->connection->handle : 0;
  BYTE kept[kOpenOptionsSize];
  std::memcpy(kept, options, kOpenOptionsSize);
  for (;;) {
    SHORT status =
        CreateTableThroughDriver(t->typeIndex, argument, path, count, entries, &t->openTable, options);
    if (status == 0) return 0;
    t->openTable = nullptr;
    ErrorInfo info{};
    info.code = status;
    info.messageId = IDS_ERR_CREATE_DATABASE;
    info.document = d;
    info.tableId = t->tableId;
    info.databaseType = t->typeIndex;
    info.name = path;
    info.offerRetry = 1;
    if (ReportError(&info) != kAnswerRetry) return status;
    std::memcpy(options, kept, kOpenOptionsSize);
  }
}

}  // namespace

TableCreationWords GetTableCreationWords(int typeIndex) {
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (type == nullptr) return {};
  return {TypeWord(*type, dbrec::kTextAlwaysOem), TypeWord(*type, dbrec::kOwnCharacterSets),
          TypeWord(*type, dbrec::kRequiresKeys), TypeWord(*type, dbrec::kCanAddKey)};
}

ChooseKeyFieldRunner SetChooseKeyFieldRunner(ChooseKeyFieldRunner runner) {
  const ChooseKeyFieldRunner previous = g_chooseKeyField;
  g_chooseKeyField = runner;
  return previous;
}

NewDatabaseNameAsker SetNewDatabaseNameAsker(NewDatabaseNameAsker asker) {
  const NewDatabaseNameAsker previous = g_newDatabaseName;
  g_newDatabaseName = asker;
  return previous;
}

SHORT CreateTableFile(DocumentData* d, WORD tableId, BYTE* openOptions, BOOL convert,
                      OpenTableHead* copiedFrom) {
  TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (t == nullptr || IsPseudoTable(*t)) {
    ReportCallerError("CreateTableFile", tableId);
    return kEngineCannotServe;
  }
  t->openTable = nullptr;
  auto* entries = static_cast<BYTE*>(AllocGlobalBlock(DWORD{t->fieldCount + 1u} * kDriverFieldEntrySize));
  if (entries == nullptr) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return kOutOfMemory;
  }
  std::memset(entries, 0, std::size_t{t->fieldCount + 1u} * kDriverFieldEntrySize);
  WORD typeIndex = t->typeIndex;
  if (FindDatabaseType(&typeIndex, LOWORD(t->typeId), HIWORD(t->typeId))) t->typeIndex = typeIndex;
  const DatabaseType* type = GetDatabaseType(t->typeIndex);
  if (type == nullptr) {
    FreeGlobalBlock(entries);
    return kEngineCannotServe;
  }
  const TableCreationWords words = GetTableCreationWords(t->typeIndex);
  BYTE localOptions[kOpenOptionsSize] = {};
  BYTE* options = openOptions != nullptr ? openOptions : localOptions;
  if (!convert && words.ownCharacterSets == 0 && (words.textAlwaysOem != 0 || !IsDefaultDataTypeAnsi()))
    options[0] |= kOpenParamOem;
  const WORD oem = (options[0] & kOpenParamOem) != 0 ? 1 : 0;

  WORD count = BuildEntries(t, *type, words, convert, copiedFrom, oem, entries);
  bool keyAdded = false;
  if (words.requiresKeys != 0 && !HasKeyMark(entries, count)) {
    const int answer =
        g_chooseKeyField != nullptr ? g_chooseKeyField(d, tableId, entries, &count) : kKeyFieldsCancelled;
    if (answer == kKeyFieldsCancelled) {
      FreeGlobalBlock(entries);
      return kNoKeyFieldChosen;
    }
    keyAdded = answer == kKeyFieldAdded;
  }

  // A server table's category is opened first; the table is then created under its own name.
  std::string path = GetTableFileName(t);
  if (t->connection != nullptr && !path.empty()) {
    std::vector<char> drive(path.size() + 1), directory(path.size() + 1), name(path.size() + 1);
    SplitPathName(path.c_str(), drive.data(), directory.data(), name.data());
    if (drive[0] != '\0') {
      CallOpenCategory(t->typeIndex, t->connection->handle, drive.data(), static_cast<WORD>(drive.size()));
      path = name.data();
    }
  }

  SHORT status = CreateWithRetry(d, t, path.c_str(), count, entries, options);
  if (status == 0) {
    if (keyAdded) StartAddedKeySequence(t->openTable);
    if (LoadTableFields(t, FALSE) != 0 && LayoutTableRecord(t) != 0) {
      t->recordCount = 0;
      if (t->connection != nullptr) AcquireConnection(t->connection);
      BuildCalculationOrder(d, kCalcTableId, nullptr);
    } else {
      ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, 0);
      DriverDeleteTable(t->openTable);
      t->openTable = nullptr;
      status = kTableNotReadBack;
    }
  }
  FreeGlobalBlock(entries);
  return status;
}

int IsTableOem(OpenTableHead* table) {
  WORD value = 0;
  const SHORT status = CallGetTableOptions(table, kTableOptionOem, &value);
  if (status == kEngineMissingEntry) return 1;
  return status == 0 && value == 1 ? 1 : 0;
}

int MakeKeyedCopyOfServerTable(OpenRequest* request) {
  const DatabaseType* type = GetDatabaseType(request->typeIndex);
  if (type == nullptr) return -1;
  if (ShowMessage(IDS_TABLE_WITHOUT_KEY, kMessageOkCancel | kMessageIconQuestion,
                  FindFileNamePart(request->fileName), type->displayName) != kAnswerOk)
    return -1;
  OpenRequest copy = *request;
  copy.openTable = nullptr;
  if (g_newDatabaseName == nullptr || g_newDatabaseName(&copy) == 0) return -1;

  const HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const LPARAM login1 = request->connection != nullptr ? static_cast<LPARAM>(request->connection->handle) : 0;
  const auto login2 = reinterpret_cast<LPARAM>(request->openParams);
  OpenTableHead* opened = nullptr;
  const SHORT status = CallCreateKeyTable(request->typeIndex, request->fileName, copy.fileName, &opened,
                                          kKeyTableFlag, login1, login2);
  SetCursor(cursor);
  if (status == 0 && opened != nullptr) {
    DWORD records = 0;
    if (GetTableRecordCount(opened, &records, 0) == 0) {
      DWORD result = 0;
      CallWriteSequence(opened, &result, 0, static_cast<LONG>(records + 1), kSequenceUpper,
                        kCopySequenceLower, kSequenceIncrement, kCopySequenceWrap);
    }
    if (request->connection != nullptr) AcquireConnection(request->connection);
    lstrcpyn(request->fileName, copy.fileName, sizeof request->fileName);
    request->openTable = opened;
    return 0;
  }
  if (status != kCancelled) {
    ErrorInfo info{};
    info.code = status;
    info.messageId = IDS_ERR_COULDNT_OPEN_DB;
    info.name = copy.fileName;
    info.databaseType = static_cast<uint16_t>(request->typeIndex);
    ReportError(&info);
  }
  request->openTable = nullptr;
  return -1;
}
