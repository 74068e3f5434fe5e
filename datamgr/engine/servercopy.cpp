#include "datamgr/engine/servercopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "utils/memory.h"

namespace {

constexpr int kOptionsSize = 12;
constexpr int kNameOffset = 6;
constexpr BYTE kBlankFlag = 0x80;
constexpr DWORD kMemoChunk = 4096;
// The first guess at a statement's length; the driver tells the size when it needs more.
constexpr WORD kSelectTextSize = 200;

FieldEntry FieldOf(const BYTE* entries, WORD i) {
  FieldEntry f;
  LoadFieldEntry(entries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
  return f;
}

bool IsMemoKind(WORD type) {
  return type == kValueMemo || type == kValuePicture;
}

// Copies one memo or picture value of the selection's current row into the local record at position.
SHORT CopyMemoValue(OpenTableHead* selection, WORD selField, const BYTE* selSlot, DWORD selPosition,
                    OpenTableHead* local, WORD localField, BYTE* localSlot, DWORD localPosition) {
  BYTE chunk[kMemoChunk];
  BYTE state[16] = {};
  BYTE slot[5];
  std::memcpy(slot, selSlot, sizeof slot);
  DWORD count = sizeof chunk;
  DWORD total = 0;
  SHORT status = CallReadMemo(selection, &selPosition, selField, slot, &count, chunk, &total, state);
  if (status != 0) return status;
  if (count >= total) return CallWriteMemo(local, &localPosition, localField, localSlot, count, chunk);
  auto* whole = static_cast<BYTE*>(AllocGlobalBlock(total));
  if (whole == nullptr) return kOutOfMemory;
  count = total;
  status = CallReadMemo(selection, &selPosition, selField, slot, &count, whole, &total, state);
  if (status == 0) status = CallWriteMemo(local, &localPosition, localField, localSlot, count, whole);
  FreeGlobalBlock(whole);
  return status;
}

// Where the rows come from: the next row of a selection, or a table's rows in position order.
class RowReader {
 public:
  RowReader(OpenTableHead* source, bool selection) : source_(source), selection_(selection) {}
  OpenTableHead* Source() const { return source_; }
  // One row into the buffer (*count 1), or *count 0 at the end: 0 or a status.
  SHORT Next(BYTE* row, WORD* count) {
    *count = 1;
    if (selection_) return CallReadSelect(source_, count, row);
    SHORT status = 0;
    if (first_) {
      first_ = false;
      status = CallReadFirst(source_, 0, count, row);
    } else {
      const DWORD position = last_;
      status = CallReadNext(source_, 0, nullptr, &position, count, row);
    }
    if (status == kEngineNothingDone || status == kEndOfIndex) {
      *count = 0;
      return 0;
    }
    if (status == 0 && *count != 0) last_ = ReadLE32(row);
    return status;
  }

 private:
  OpenTableHead* source_;
  bool selection_;
  bool first_ = true;
  DWORD last_ = 0;
};

// Moves every row the reader gives into the local table (between BeginInsert and EndInsert).
SHORT CopyRows(RowReader* reader, OpenTableHead* local, WORD fieldCount, const BYTE* selFields,
               const BYTE* localFields, BYTE* row, BYTE* record, WORD localSize) {
  OpenTableHead* selection = reader->Source();
  for (;;) {
    WORD count = 1;
    SHORT status = reader->Next(row, &count);
    if (status != 0) return status;
    if (count == 0) return 0;
    // Field by field, each from its slot in the selection's layout to its slot in the local one, so
    // that a layout keeping more bytes behind a field (a text of 255) moves nothing out of place.
    std::memset(record, 0, localSize);
    bool memos = false;
    for (WORD i = 0; i < fieldCount; ++i) {
      const FieldEntry from = FieldOf(selFields, i);
      const FieldEntry to = FieldOf(localFields, i);
      const WORD size = FieldSlotSize(to);
      std::memcpy(record + to.memoryOffset, row + from.memoryOffset, std::min(size, FieldSlotSize(from)));
      if (IsMemoKind(to.type)) {
        // The server's reference means nothing here: the value is written after the insert.
        memos = true;
        std::memset(record + to.memoryOffset, 0, size);
        record[to.memoryOffset] = kBlankFlag;
      }
    }
    status = CallInsertRecord(local, record);
    if (status != 0) return status;
    if (!memos) continue;
    const DWORD selPosition = ReadLE32(row);
    const DWORD localPosition = ReadLE32(record);
    for (WORD i = 0; i < fieldCount; ++i) {
      const FieldEntry from = FieldOf(selFields, i);
      const FieldEntry to = FieldOf(localFields, i);
      if (!IsMemoKind(to.type)) continue;
      const BYTE* slot = row + from.memoryOffset;
      if ((slot[0] & kBlankFlag) != 0 || ReadLE32(slot + 1) == 0) continue;
      status =
          CopyMemoValue(selection, i, slot, selPosition, local, i, record + to.memoryOffset, localPosition);
      if (status != 0) return status;
    }
  }
}

}  // namespace

SHORT CreateLocalCopyTable(WORD fieldCount, const BYTE* fields, OpenTableHead** record) {
  *record = nullptr;
  WORD typeIndex = 0;
  if (!FindDatabaseType(&typeIndex, kTypeDbase4, 0)) return kEngineCannotServe;
  const DWORD bytes = static_cast<DWORD>(fieldCount) * kFieldEntrySize;
  auto* copy = static_cast<BYTE*>(AllocGlobalBlock(bytes == 0 ? 1 : bytes));
  if (copy == nullptr) return kOutOfMemory;
  if (bytes != 0) std::memcpy(copy, fields, bytes);
  for (WORD i = 0; i < fieldCount; ++i) {
    BYTE* entry = copy + static_cast<std::size_t>(i) * kFieldEntrySize;
    if (ReadLE16(entry) == kValueNumber) WriteLE16(entry, kValueDouble);
  }
  BYTE options[kOptionsSize] = {};
  const SHORT status = CreateTableThroughDriver(typeIndex, 0, "", fieldCount, copy, record, options);
  FreeGlobalBlock(copy);
  return status;
}

SHORT MakeTableSelect(int typeIndex, DWORD connection, LPCSTR name, std::vector<char>* select) {
  select->assign(kSelectTextSize, '\0');
  WORD size = kSelectTextSize;
  SHORT status = CallMakeSelect(typeIndex, connection, name, select->data(), &size);
  if (status == 0 && size > select->size()) {
    select->assign(size, '\0');
    status = CallMakeSelect(typeIndex, connection, name, select->data(), &size);
  }
  if (status == 0) select->back() = '\0';
  return status;
}

namespace {

// Every row the reader gives into the local table, whose fields are the source's in their order;
// with takeNames the local fields are given the source's names.
SHORT CopySourceRows(RowReader* reader, OpenTableHead* local, bool takeNames) {
  OpenTableHead* selection = reader->Source();
  WORD fieldCount = 0;
  BYTE* selFields = nullptr;
  WORD localCount = 0;
  BYTE* localFields = nullptr;
  SHORT status = CallFieldList(selection, &fieldCount, &selFields);
  if (status == 0) status = CallFieldList(local, &localCount, &localFields);
  if (status == 0 && localCount != fieldCount) status = kFieldTypeInvalid;
  if (status == 0 && takeNames) {
    // The local fields show the server's names, not the names the DBF could hold.
    for (WORD i = 0; i < fieldCount; ++i) {
      std::memcpy(localFields + static_cast<std::size_t>(i) * kFieldEntrySize + kNameOffset,
                  selFields + static_cast<std::size_t>(i) * kFieldEntrySize + kNameOffset, kFieldNameSize);
    }
  }
  WORD selSize = 0;
  WORD localSize = 0;
  if (status == 0) status = CallRecordSize(selection, &selSize);
  if (status == 0) status = CallRecordSize(local, &localSize);
  BYTE* row = nullptr;
  BYTE* image = nullptr;
  if (status == 0) {
    const WORD larger = std::max(selSize, localSize);
    row = static_cast<BYTE*>(AllocZeroMemory(larger));
    image = static_cast<BYTE*>(AllocZeroMemory(larger));
    if (row == nullptr || image == nullptr) status = kOutOfMemory;
  }
  if (status == 0) status = CallBeginInsert(local);
  if (status == 0) {
    status = CopyRows(reader, local, fieldCount, selFields, localFields, row, image, localSize);
    const SHORT ended = CallEndInsert(local);
    if (status == 0) status = ended;
  }
  FreeMemory(row);
  FreeMemory(image);
  return status;
}

}  // namespace

SHORT CopyTableRowsInto(OpenTableHead* source, OpenTableHead* local) {
  RowReader reader(source, false);
  return CopySourceRows(&reader, local, false);
}

SHORT CopyServerTableInto(int typeIndex, DWORD connection, LPCSTR name, OpenTableHead* local) {
  std::vector<char> select;
  SHORT status = MakeTableSelect(typeIndex, connection, name, &select);
  if (status != 0) return status;
  OpenTableHead* selection = nullptr;
  BYTE options[kOptionsSize] = {};
  status = CallOpenSelect(typeIndex, connection, select.data(), &selection, options);
  if (status != 0) return status;
  RowReader reader(selection, true);
  status = CopySourceRows(&reader, local, false);
  CallCloseSelect(selection);
  return status;
}

SHORT DownloadServerTable(int typeIndex, DWORD connection, OpenTableHead** record, LPCSTR select,
                          BYTE* options) {
  *record = nullptr;
  OpenTableHead* selection = nullptr;
  BYTE selectOptions[kOptionsSize];
  std::memcpy(selectOptions, options, kOptionsSize);
  SHORT status = CallOpenSelect(typeIndex, connection, select, &selection, selectOptions);
  if (status != 0) return status;
  WORD fieldCount = 0;
  BYTE* selFields = nullptr;
  OpenTableHead* local = nullptr;
  status = CallFieldList(selection, &fieldCount, &selFields);
  if (status == 0) status = CreateLocalCopyTable(fieldCount, selFields, &local);
  RowReader reader(selection, true);
  if (status == 0) status = CopySourceRows(&reader, local, true);
  CallCloseSelect(selection);
  if (status != 0) {
    if (local != nullptr) CallCloseTable(local);
    return status;
  }
  // The engine refuses every change to a downloaded table.
  if (local->driverSlot == kSlotBuiltin) static_cast<OpenTableRecord*>(local)->readOnly = 1;
  std::memset(options, 0, kOptionsSize);
  WriteLE32(options, kDownloadedOpenFlags);
  *record = local;
  return 0;
}
