// Restructuring a built-in table.
#include "datamgr/tables/restructure.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/companionsettings.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/convertfield.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/tableswap.h"
#include "datamgr/tables/temptable.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

constexpr WORD kNone = 0xFFFF;
constexpr WORD kNoConversion = 255;
constexpr WORD kCopyKind = 0;
constexpr WORD kDropMemoKind = 1;
constexpr WORD kReformatNumber = 2;
constexpr UINT kReadBlockBytes = 8192;

// Old type (rows) to new type (columns): number, text, date, time, memo, boolean, picture, double.
constexpr BYTE kConversionKinds[8][8] = {
    {255, 2, 3, 4, 17, 11, 255, 255},     {2, 255, 5, 6, 16, 12, 255, 255},
    {8, 10, 255, 255, 18, 255, 255, 255}, {7, 9, 255, 255, 19, 255, 255, 255},
    {22, 15, 25, 26, 255, 32, 1, 1},      {13, 14, 255, 255, 20, 255, 255, 255},
    {1, 1, 1, 1, 1, 1, 255, 1},           {255, 255, 255, 255, 255, 255, 255, 255},
};

struct MapItem {
  WORD kind;
  WORD newField;
  WORD oldField;
  WORD bytes;
};

RestructureReport g_report{0, -1, 0};

// The type a field has for the conversion table: an X field is a double.
WORD TableType(const FieldEntry& f) {
  return f.type == kValueNumber && f.isDouble == -1 ? WORD{kValueDouble} : f.type;
}

BOOL IsMemoType(WORD type) {
  return type == kValueMemo || type == kValuePicture;
}

FieldEntry OldField(const OpenTableRecord* t, WORD i) {
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
  return f;
}

// The entry an unchanged field is created with.
void StoreCreateEntry(const FieldEntry& f, BYTE* out) {
  FieldEntry e{};
  e.type = TableType(f);
  e.width = f.width;
  e.decimals = f.decimals;
  std::memcpy(e.name, f.name, kFieldNameSize);
  StoreFieldEntry(e, out);
}

BOOL SameLayout(const FieldEntry& oldField, const FieldEntry& change) {
  if (change.type != oldField.type) return FALSE;
  if (oldField.type == kValueNumber)
    return change.width == oldField.width && change.decimals == oldField.decimals;
  if (oldField.type == kValueText) return change.width == oldField.width;
  return TRUE;
}

// The change entries that matter: those of X fields are taken out, such fields are kept as they are.
std::vector<FieldEntry> UsableChanges(const OpenTableRecord* t, WORD count, const BYTE* changes) {
  std::vector<FieldEntry> list;
  for (WORD c = 0; c < count; ++c) {
    FieldEntry e;
    LoadFieldEntry(changes + static_cast<std::size_t>(c) * kFieldEntrySize, &e);
    if (e.type != kNone) e = NormalisedEntry(e);
    if (e.fieldNumber != kNone && e.fieldNumber < t->fieldCount && OldField(t, e.fieldNumber).isDouble == -1)
      continue;
    list.push_back(e);
  }
  return list;
}

BOOL NamesOnly(const OpenTableRecord* t, const std::vector<FieldEntry>& changes) {
  for (const FieldEntry& c : changes) {
    if (c.type == kNone || c.fieldNumber == kNone || c.fieldNumber >= t->fieldCount) return FALSE;
    if (!SameLayout(OldField(t, c.fieldNumber), c)) return FALSE;
  }
  return TRUE;
}

struct Plan {
  std::vector<BYTE> fields;  // the new field list, 51-byte entries
  std::vector<MapItem> items;
  std::vector<SHORT> newIndexOfOld;
  BOOL newHasMemo = FALSE;
};

SHORT BuildPlan(const OpenTableRecord* t, const std::vector<FieldEntry>& changes, Plan* plan) {
  WORD n = t->fieldCount;
  for (const FieldEntry& c : changes) {
    if (c.type == kNone && c.fieldNumber >= n) return kNoSuchFieldToDelete;
  }
  auto add = [&](const BYTE* entry) {
    plan->fields.insert(plan->fields.end(), entry, entry + kFieldEntrySize);
    WORD type = ReadLE16(entry);
    if (IsMemoType(type)) plan->newHasMemo = TRUE;
    return static_cast<WORD>(plan->fields.size() / kFieldEntrySize - 1);
  };
  plan->newIndexOfOld.assign(n, -1);
  for (WORD i = 0; i < n; ++i) {
    FieldEntry old = OldField(t, i);
    const FieldEntry* change = nullptr;
    for (const FieldEntry& c : changes) {
      if (c.fieldNumber == i) {
        change = &c;
        break;
      }
    }
    BYTE entry[kFieldEntrySize];
    if (change == nullptr) {
      StoreCreateEntry(old, entry);
      WORD at = add(entry);
      plan->items.push_back({kCopyKind, at, i, FileWidthOf(old)});
      plan->newIndexOfOld[i] = static_cast<SHORT>(at);
      continue;
    }
    if (change->type == kNone) {
      if (IsMemoType(old.type)) plan->items.push_back({kDropMemoKind, kNone, i, 0});
      continue;
    }
    StoreFieldEntry(*change, entry);
    WORD at = add(entry);
    if (change->type != old.type) {
      WORD kind = kConversionKinds[TableType(old) & 7][change->type & 7];
      if (change->type > kValueDouble) kind = kNoConversion;
      if (kind != kNoConversion) plan->items.push_back({kind, at, i, 0});
    } else if (old.type == kValueNumber && !SameLayout(old, *change)) {
      plan->items.push_back({kReformatNumber, at, i, 0});
    } else if (old.type == kValueText && change->width != old.width) {
      WORD bytes = change->width < old.width ? change->width : old.width;
      plan->items.push_back({kCopyKind, at, i, bytes});
    } else {
      plan->items.push_back({kCopyKind, at, i, FileWidthOf(old)});
      plan->newIndexOfOld[i] = static_cast<SHORT>(at);
    }
  }
  for (const FieldEntry& c : changes) {
    if (c.fieldNumber != kNone || c.type == kNone) continue;
    BYTE entry[kFieldEntrySize];
    StoreFieldEntry(c, entry);
    add(entry);
  }
  if (plan->fields.empty()) return kNoFieldsLeft;
  return kEngineOk;
}

// Copies and converts every record of the old table (current) into the new table's file.
SHORT CopyRecords(OpenTableRecord* old, OpenTableRecord* fresh, const Plan& plan, DWORD* written) {
  *written = 0;
  DWORD records = 0;
  SHORT status = ReadRecordCount(old, &records);
  if (status != kEngineOk) return status;
  WORD length = old->fileRecordLength;
  WORD newLength = fresh->fileRecordLength;
  DWORD perBlock = kReadBlockBytes / length;
  if (perBlock == 0) perBlock = 1;
  std::vector<BYTE> in(static_cast<std::size_t>(perBlock) * length);
  std::vector<BYTE> out(static_cast<std::size_t>(perBlock) * newLength);
  std::vector<FieldEntry> oldFields(old->fieldCount);
  std::vector<FieldEntry> newFields(fresh->fieldCount);
  for (WORD i = 0; i < old->fieldCount; ++i) oldFields[i] = OldField(old, i);
  for (WORD i = 0; i < fresh->fieldCount; ++i) newFields[i] = OldField(fresh, i);
  for (DWORD done = 0; done < records;) {
    DWORD want = records - done < perBlock ? records - done : perBlock;
    LONG at = static_cast<LONG>(old->headerLength + done * length);
    UINT got = 0;
    if (_llseek(old->dbfHandle, at, FILE_BEGIN) != at) return kEngineFileError;
    status = ReadWithWait(old->dbfHandle, in.data(), want * length, &got);
    if (status != kEngineOk) return status == kEngineNothingDone ? kRecordFileShort : status;
    std::memset(out.data(), ' ', static_cast<std::size_t>(want) * newLength);
    for (DWORD r = 0; r < want; ++r) {
      const BYTE* image = in.data() + static_cast<std::size_t>(r) * length;
      BYTE* target = out.data() + static_cast<std::size_t>(r) * newLength;
      // A deleted record keeps its values too, so that it can still be recalled.
      target[0] = image[0] == '*' ? '*' : ' ';
      for (const MapItem& item : plan.items) {
        if (item.kind == kDropMemoKind) continue;  // the old value stays where the old records point
        const FieldEntry& from = oldFields[item.oldField];
        const FieldEntry& to = newFields[item.newField];
        status = ConvertFieldValue(item.kind, from, to, image + from.fileOffset, target + to.fileOffset,
                                   item.bytes);
        if (status == kValueDidNotFit) {
          if (g_report.valuesNotFitting++ == 0) {
            g_report.firstField = static_cast<SHORT>(item.newField);
            g_report.firstRecord = done + r + 1;
          }
          status = kEngineOk;
        }
        if (status != kEngineOk) return status;
      }
    }
    LONG outAt = static_cast<LONG>(fresh->headerLength + done * newLength);
    UINT bytes = want * newLength;
    if (_llseek(fresh->dbfHandle, outAt, FILE_BEGIN) != outAt ||
        _lwrite(fresh->dbfHandle, out.data(), bytes) != bytes)
      return kEngineFileError;
    done += want;
    *written = done;
  }
  // The end mark and the count close the new file.
  BYTE mark = kDbfEndOfFile;
  BYTE count[4];
  WriteLE32(count, *written);
  LONG end = static_cast<LONG>(fresh->headerLength + *written * newLength);
  if (_llseek(fresh->dbfHandle, end, FILE_BEGIN) != end || _lwrite(fresh->dbfHandle, &mark, 1) != 1 ||
      _llseek(fresh->dbfHandle, 4, FILE_BEGIN) != 4 || _lwrite(fresh->dbfHandle, count, 4) != 4)
    return kEngineFileError;
  fresh->recordCount = *written;
  return kEngineOk;
}

void CloseMemoOf(OpenTableRecord* t) {
  if (t->memoSlot >= 0) CloseFileSlot(t->memoSlot);
  t->memoSlot = -1;
  t->memoHandle = HFILE_ERROR;
}

}  // namespace

WORD ConversionKind(WORD oldType, WORD newType) {
  if (oldType > kValueDouble || newType > kValueDouble) return kNoConversion;
  return kConversionKinds[oldType][newType];
}

const RestructureReport& GetLastRestructureReport() {
  return g_report;
}

SHORT AlterTable(OpenTableRecord* t, WORD count, const BYTE* changes) {
  if (t->hasUnsupportedFields) return kUnsupportedFields;
  if (t->openCount > 1) return kEngineInUse;
  if (t->readOnly) return kEngineNoPermission;
  SelectTable(t);
  std::vector<FieldEntry> list = UsableChanges(t, count, changes);
  if (NamesOnly(t, list)) return RenameFieldsInPlace(t, count, changes);

  Plan plan;
  SHORT status = BuildPlan(t, list, &plan);
  if (status != kEngineOk) return status;
  g_report = RestructureReport{0, -1, 0};
  WORD fieldCount = static_cast<WORD>(plan.fields.size() / kFieldEntrySize);

  char work[kTablePathSize];
  lstrcpyn(work, t->path, kTablePathSize);
  status = CreateUniqueFile(work, "dbf", "dbf");
  if (status != kEngineOk) return status;
  TableOpenOptions options{};
  options.type = t->tableType;
  options.flags = t->textIsAnsi ? 0 : kOpenTextIsOem;
  OpenTableRecord* fresh = nullptr;
  status = CreateTable(work, fieldCount, plan.fields.data(), &fresh, &options);
  SelectTable(t);
  if (status != kEngineOk) {
    DosDelete(work);
    return status;
  }
  // The memo values stay in the old table's memo file, which the result keeps.
  if (plan.newHasMemo) {
    CloseMemoOf(fresh);
    DeleteMemoFile(fresh->tableType, fresh->path);
  }

  BOOL shared = t->openedShared != 0;
  WORD oldLocking = t->lockingActive;
  BOOL madeOldMemo = FALSE;
  if (shared) status = ReopenTableFile(t, TRUE);
  if (status == kEngineOk) {
    t->lockingActive = 0;
    fresh->lockingActive = 0;
    CloseOutsideIndexes(t);
    if (!t->hasMemoFields && plan.newHasMemo) {
      char memoName[kDosMaxPath + 8];
      MemoFileName(t->tableType, t->path, memoName);
      if (!FileExistsByName(memoName)) {
        status = CreateMemoFile(t->tableType, t->path);
        madeOldMemo = status == kEngineOk;
      }
    }
  }
  SelectTable(t);
  DWORD written = 0;
  if (status == kEngineOk) status = CopyRecords(t, fresh, plan, &written);
  SelectTable(t);
  if (status == kEngineOk) status = CarryCompanionSettings(fresh, plan.newIndexOfOld.data());
  if (status == kEngineOk) {
    SelectTable(fresh);
    if (!fresh->companionUnusable && OpenCompanionFile() == kEngineOk && !fresh->companionReadOnly) {
      BYTE value[4];
      WriteLE32(value, written);
      WriteCompanion(kCxRecordCounter, value, 4);
    }
  }
  if (status != kEngineOk) {
    SelectTable(t);
    t->lockingActive = oldLocking;
    if (madeOldMemo) {
      CloseMemoOf(t);
      DeleteMemoFile(t->tableType, t->path);
    }
    if (shared) ReopenTableFile(t, FALSE);
    SelectTable(t);
    DeleteTable(fresh);
    SelectTable(t);
    return status;
  }

  // The new table takes the old one's place; the old files go only once it stands there.
  std::string name = WithFileExtension(t->path, ".dbf");
  WORD type = t->tableType;
  BOOL oldHadMemo = t->hasMemoFields != 0;
  SelectTable(t);
  CloseTableFiles();
  std::string freshPath = fresh->path;
  LPCSTR freshCompanion = fresh->companionExtension;
  SelectTable(fresh);
  CloseTableFiles();
  FreeGlobalBlock(fresh);
  TableSwap swap;
  status = kEngineOk;
  if (!swap.MoveTableAside(name, TRUE))
    status = kEngineFileError;
  else if (!swap.MoveTableIn(freshPath, name, type, FALSE, freshCompanion))
    status = kRenameIntoPlaceFailed;
  if (status != kEngineOk) {
    swap.Undo();
    DosDelete(freshPath.c_str());
    DosDelete(WithFileExtension(freshPath, freshCompanion).c_str());
    if (madeOldMemo) DeleteMemoFile(type, name.c_str());
  } else {
    swap.DeleteMovedAside();
    if (oldHadMemo && !plan.newHasMemo) DeleteMemoFile(type, name.c_str());
  }
  lstrcpyn(t->path, name.c_str(), kTablePathSize);
  TableOpenOptions reopen{};
  reopen.type = type;
  SHORT opened = OpenTableFiles(t, &reopen, FALSE);
  return status != kEngineOk ? status : opened;
}

SHORT RenameFieldsInPlace(OpenTableRecord* t, WORD count, const BYTE* changes) {
  SelectTable(t);
  BOOL shared = t->openedShared != 0;
  if (shared && ReopenTableFile(t, TRUE) != kEngineOk) return kEngineInUse;
  WORD n = t->fieldCount;
  std::vector<BYTE> descriptors(static_cast<std::size_t>(DWORD{kDbfDescriptorSize}) * (n + 1));
  UINT bytes = kDbfDescriptorSize * n;
  SHORT status = kEngineOk;
  if (_llseek(t->dbfHandle, kDbfHeaderSize, FILE_BEGIN) != static_cast<LONG>(kDbfHeaderSize) ||
      _lread(t->dbfHandle, descriptors.data(), bytes) != bytes)
    status = kHeaderRewriteFailed;
  for (WORD c = 0; c < count && status == kEngineOk; ++c) {
    FieldEntry e;
    LoadFieldEntry(changes + static_cast<std::size_t>(c) * kFieldEntrySize, &e);
    if (e.fieldNumber >= n || e.type == kNone) continue;
    WORD i = e.fieldNumber;
    FieldEntry old = OldField(t, i);
    // X fields are kept as they are.
    if (old.isDouble == -1) continue;
    // The new name must differ from every other field's, before or after it: the field is named last.
    std::vector<BYTE> others;
    others.reserve(descriptors.size());
    for (WORD d = 0; d < n; ++d) {
      if (d == i) continue;
      const BYTE* from = descriptors.data() + static_cast<std::size_t>(d) * kDbfDescriptorSize;
      others.insert(others.end(), from, from + kDbfDescriptorSize);
    }
    others.resize(static_cast<std::size_t>(DWORD{kDbfDescriptorSize}) * n);
    MakeDbfFieldName(others.data(), static_cast<WORD>(n - 1), e.name, old.type);
    BYTE* descriptor = descriptors.data() + static_cast<std::size_t>(i) * kDbfDescriptorSize;
    std::memcpy(descriptor, others.data() + static_cast<std::size_t>((n - 1)) * kDbfDescriptorSize,
                kDbfNameSize);
    std::memcpy(t->dbfNames + static_cast<std::size_t>(i) * kDbfNameSize, descriptor, kDbfNameSize);
    char* name = FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize);
    lstrcpyn(name, e.name, kFieldNameSize);
  }
  if (status == kEngineOk &&
      (_llseek(t->dbfHandle, kDbfHeaderSize, FILE_BEGIN) != static_cast<LONG>(kDbfHeaderSize) ||
       _lwrite(t->dbfHandle, descriptors.data(), bytes) != bytes))
    status = kHeaderRewriteFailed;
  if (status == kEngineOk && !t->companionUnusable && OpenCompanionFile() == kEngineOk &&
      !t->companionReadOnly) {
    BYTE word[2];
    if (ReadCompanion(kCxFieldTable, word, 2) != kEngineOk ||
        WriteCompanion(ReadLE16(word), t->fieldEntries, kFieldEntrySize * n) != kEngineOk ||
        WriteCompanion(ReadLE16(word) + DWORD{kFieldEntrySize + kPerFieldEntrySize} * n, t->dbfNames,
                       kDbfNameSize * n) != kEngineOk)
      status = kHeaderRewriteFailed;
  }
  if (shared) ReopenTableFile(t, FALSE);
  SelectTable(t);
  return status;
}

SHORT BuiltinAlterTable(OpenTableHead* table, WORD count, const BYTE* changes) {
  return AlterTable(static_cast<OpenTableRecord*>(table), count, changes);
}
