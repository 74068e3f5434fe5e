/*
 * Builds fixed-length records from worksheet cells that arrive one at a time.
 * ReadExcelRowsFromStart resets the shared ExcelFileState and runs ReadExcelRows; later batches
 * call ReadExcelRows alone and go on from where that state stands. A cell passes from
 * ReadExcelCell through the date and time conversion, if it needs one, to StoreValue, which fills
 * the field's slot. Binding is a single forward pass over cells and fields, so within a row both
 * must come in ascending column order.
 */
#include "datamgr/transfer/excelrows.h"

#include <cmath>
#include <cstring>

#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/transfer/excelfiles.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/status.h"

namespace {

// Stored in a slot's first byte when the field has no value; the value itself starts one byte
// later.
constexpr BYTE kBlankFlag = 0x80;
// A field entry's column from here up: the field has no column of its own.
constexpr WORD kNoOwnColumn = 0x8000;
// Serials of date and time cells that give a day count from 1 January of year 1 up to the formula
// library's last date.
constexpr double kLeastSerial = -static_cast<double>(kExcelSerialZeroDay);
// Works out to 2306406, so a serial below it gives a day count below 3000000, well inside a LONG.
constexpr double kSerialLimit = 3000000.0 - kExcelSerialZeroDay;

struct FieldView {
  WORD type;
  WORD column;
  WORD slot;
  // Points into the table's own entry array, so a view must not outlive that array.
  const BYTE* entry;
};

FieldView FieldAt(const OpenTableHead& h, WORD i) {
  const BYTE* e = h.fieldEntries + std::size_t{i} * kDriverFieldEntrySize;
  return {EntryWordAt(e, fieldentry::kType), EntryWordAt(e, fieldentry::kNumber),
          EntryWordAt(e, fieldentry::kValueOffset), e};
}

ExprValueDesc DescriptionOf(const BYTE* entry) {
  return {EntryWordAt(entry, fieldentry::kType), EntryWordAt(entry, fieldentry::kLength),
          EntryWordAt(entry, fieldentry::kDecimals)};
}

// Floor rather than truncation keeps the fraction positive for serials before day 0: -0.25 gives
// 0.75 of a day, 6480000.
LONG HundredthsOf(double x) {
  return static_cast<LONG>(std::lround((x - std::floor(x)) * kHundredthsPerDay));
}

// Converts the value into the field's slot behind its flag byte: 0 or the conversion's failure; the
// flag byte says whether the value took.
SHORT StoreValue(const ExprValueDesc& from, const void* value, const FieldView& f, BYTE* record,
                 WORD* status) {
  BYTE* slot = record + f.slot;
  const ExprValueDesc to = DescriptionOf(f.entry);
  *status = 0;
  // Two kinds of failure stay apart: a nonzero result ends the whole read, while a nonzero status
  // only blanks this field.
  const SHORT result = CONVERTVAL(&from, 0, value, &to, status, slot + 1);
  if (result != 0) return result;
  slot[0] = *status ? kBlankFlag : 0;
  return 0;
}

}  // namespace

SHORT ReadExcelRowsFromStart(OpenTableHead* head, WORD index, WORD* count, BYTE* buffer) {
  // The cast requires head to be the one at the very start of an ExcelFileState.
  auto* s = reinterpret_cast<ExcelFileState*>(head);
  if (!s || s->writeMode) return kEngineMissingEntry;
  // Rewinding comes first, so a failed seek leaves the reading state as it was.
  if (_llseek(s->handle, 0, FILE_BEGIN) == HFILE_ERROR) return kImportReadFailed;
  s->endOfFile = 0;
  s->readPosition = 0;
  s->lastFormula = 0;
  return ReadExcelRows(head, index, nullptr, nullptr, count, buffer);
}

// The outer loop makes one record a row, the inner one walks the fields and fetches a cell only
// when a field needs it.
SHORT ReadExcelRows(OpenTableHead* head, WORD /*index*/, const BYTE* /*key*/, const DWORD* /*position*/,
                    WORD* count, BYTE* buffer) {
  auto* s = reinterpret_cast<ExcelFileState*>(head);
  if (!s || s->writeMode) return kEngineMissingEntry;
  if (s->endOfFile) {
    *count = 0;
    return 0;
  }
  // ReadExcelCell takes no state argument, so the state has to be made current before the first
  // cell is read.
  SetCurrentExcelState(s);
  const WORD room = *count;
  WORD records = 0;
  BYTE description[kDriverFieldEntrySize];
  BYTE value[kExcelValueSize + 2];
  while (!s->endOfFile && records < room) {
    BYTE* record = buffer + std::size_t{records} * head->memoryRecordLength;
    // A dropped row leaves its bytes here and the next row reuses the same place, hence the
    // clearing on each pass.
    std::memset(record, 0, head->memoryRecordLength);
    s->currentRow = kExcelNoRow;
    bool empty = true;
    LONG carried = 0;
    WORD i = 0;
    while (!s->endOfFile && i < head->fieldCount) {
      FieldView f = FieldAt(*head, i);
      // The time part of a date-time cell goes to the fields without a column that directly follow
      // its date field; the first field with its own column discards it.
      if (carried != 0) {
        if (f.column >= kNoOwnColumn) {
          const ExprValueDesc time{EXPR_TIME, 8, 0};
          WORD status = 0;
          const SHORT stored = StoreValue(time, &carried, f, record, &status);
          if (stored != 0) return stored;
          if (status == 0) empty = false;
          ++i;
          continue;
        }
        carried = 0;
      }
      SHORT read = 0;
      do {
        read = ReadExcelCell(description, value);
      } while (read == 0 && EntryWordAt(description, fieldentry::kNumber) == kExcelNoColumn);
      if (read < 0) return read;
      // A positive result ends this row, with the fields filled so far kept.
      if (read > 0) break;
      const WORD column = EntryWordAt(description, fieldentry::kNumber);
      // Fields before the cell's column (or without one) have no cell in this row.
      while (i < head->fieldCount) {
        f = FieldAt(*head, i);
        if (f.column < kNoOwnColumn && f.column >= column) break;
        record[f.slot] = kBlankFlag;
        ++i;
      }
      // The cell lies to the right of the last field and binds to nothing.
      if (i == head->fieldCount) break;
      // No field has this cell's column: with fields on columns 0 and 2, a cell in column 1 is
      // dropped and the second field waits for the next cell.
      if (f.column > column) continue;
      ExprValueDesc from{EntryWordAt(description, fieldentry::kType),
                         EntryWordAt(description, fieldentry::kLength),
                         EntryWordAt(description, fieldentry::kDecimals)};
      const void* source = value;
      LONG converted = 0;
      // For a number cell the value buffer holds the double in its first 8 bytes and the cell's
      // kind in the word after it.
      if (from.type == EXPR_NUMBER && ReadLE16(value + 8) != kCellPlain) {
        double x = 0;
        std::memcpy(&x, value, sizeof x);
        const WORD kind = ReadLE16(value + 8);
        // A serial no day count can hold (or no number at all) is no date: the field stays blank.
        if (!(x > kLeastSerial && x < kSerialLimit)) {
          record[f.slot] = kBlankFlag;
          ++i;
          continue;
        }
        if (kind == kCellTime) {
          converted = HundredthsOf(x);
          from.type = EXPR_TIME;
        } else {
          // Serial 1.75 in a date-time cell becomes day 693595 here, with 6480000 hundredths
          // carried to the next field.
          converted = static_cast<LONG>(std::floor(x)) + static_cast<LONG>(kExcelSerialZeroDay);
          from.type = EXPR_DATE;
          if (kind == kCellDateTime) carried = HundredthsOf(x);
        }
        from.length = 8;
        from.decimals = 0;
        source = &converted;
      }
      WORD status = 0;
      const SHORT stored = StoreValue(from, source, f, record, &status);
      if (stored != 0) return stored;
      if (status == 0) {
        empty = false;
        if (s->oemText && f.type == EXPR_TEXT) {
          auto* text = reinterpret_cast<char*>(record + f.slot + 1);
          OemToAnsi(text, text);
        }
      }
      ++i;
    }
    // A row that gave no value is not counted, so its place in the buffer is filled again by the
    // next one.
    if (i == 0 || empty) continue;
    // The clearing left these flag bytes 0, which would pass for stored values, so fields the row
    // never reached are marked blank.
    for (WORD rest = i; rest < head->fieldCount; ++rest) record[FieldAt(*head, rest).slot] = kBlankFlag;
    ++records;
  }
  *count = records;
  return 0;
}
