#include "datamgr/records/fielddefaults.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/clockformulas.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/dataentry_ids.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/memohandles.h"
#include "kernel/memory.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;
// Dates and times turned into text take at most this many characters.
constexpr WORD kClockTextLimit = 31;
// The most of a memo result a text field takes.
constexpr WORD kMemoTextLimit = 255;
// Room for any value a formula gives a work slot: a text field's longest text, or a number.
constexpr WORD kWorkRoom = 512;

SHORT g_lastStatus = 0;

void Blank(BYTE* slot, const FieldDescriptor& f) {
  std::memset(slot, 0, f.valueSize + 1u);
  slot[0] = kBlankFlag;
}

// The text into the text field's slot, cut to its declared length and zero-padded.
void PutText(BYTE* slot, const FieldDescriptor& f, const char* text) {
  std::memset(slot, 0, f.valueSize + 1u);
  const size_t length = strnlen(text, f.length);
  std::memcpy(slot + 1, text, length);
}

// The serial number: the next of the table's sequence, written with "%ld" as the field takes it.
WORD ApplySerialNumber(TableDescriptor* table, FieldDescriptor& f, BYTE* slot) {
  Blank(slot, f);
  SerialNumberData serial{};
  ReadSerialNumberData(f.defaultValue, &serial);
  OpenTableHead* open = table ? table->openTable : nullptr;
  SHORT status = open ? kEngineOk : kEngineMissingEntry;
  // A reference the driver has not given yet is asked for by the field's number.
  if (status == kEngineOk && serial.sequence == 0) {
    DWORD reference = 0;
    if (CallFieldSequence(open, f.driverFieldNumber, &reference) == kEngineOk && reference != 0) {
      serial.sequence = reference;
      WriteSerialNumberData(f.defaultValue, serial);
    }
  }
  LONG number = 0;
  if (status == kEngineOk) status = CallGetSequence(open, serial.sequence, &number);
  g_lastStatus = status;
  if (status != kEngineOk) return kFieldDefaultSequenceFailed;
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  if (f.type == EXPR_TEXT) {
    if (std::strlen(text) >= f.valueSize) return IDS_DATA_ENTRY_FAILED;
    PutText(slot, f, text);
    return 0;
  }
  if (f.type == EXPR_NUMBER) {
    double value = 0;
    WORD parse = 0;
    if (f.length != 0 && !ParseFieldNumber(&f, text, &value, &parse)) return IDS_DATA_ENTRY_FAILED;
    value = static_cast<double>(number);
    slot[0] = 0;
    std::memcpy(slot + 1, &value, sizeof value);
  }
  return 0;
}

// A temporary formula record over a clock formula's code, so that one evaluation serves every kind.
std::vector<BYTE> ClockRecord(int which) {
  WORD type = 0;
  WORD codeSize = 0;
  const FormulaCode* code = ClockFormulaCode(which, &type, &codeSize);
  if (!code) return {};
  WORD resultType = 0;
  WORD resultSize = 0;
  if (EXPRTYPE(code, &resultType, &resultSize) != 0) return {};
  std::vector<BYTE> record(kFormulaHeadSize + codeSize, 0);
  FormulaRecordHead head{};
  head.resultType = type;
  head.resultLength = resultSize;
  head.codeLength = codeSize;
  std::memcpy(record.data(), &head, sizeof head);
  std::memcpy(record.data() + kFormulaHeadSize, code, codeSize);
  return record;
}

// The formula's result as text for the text field: a date's and a time's forms, a memo's text, any
// other type through the library's conversion. False when it cannot be converted.
bool ResultText(const FormulaRecordHead& formula, const BYTE* value, const FieldDescriptor& f, char* text,
                WORD room) {
  WORD status = 0;
  switch (formula.resultType) {
    case EXPR_DATE: {
      LONG date = 0;
      std::memcpy(&date, value, sizeof date);
      DATETOA(date, kClockTextLimit + 1, text, &status);
      return status == 0;
    }
    case EXPR_TIME: {
      LONG time = 0;
      std::memcpy(&time, value, sizeof time);
      // The fullest form that fits the field's length, else the shortest in full.
      for (WORD form = 3; form >= 1; --form) {
        status = 0;
        TIMETOA(time, static_cast<WORD>(f.length + 1), form, text, &status);
        if (status == 0 && text[0]) return true;
      }
      status = 0;
      TIMETOA(time, kClockTextLimit + 1, 1, text, &status);
      return status == 0;
    }
    case EXPR_MEMO: {
      WORD number = 0;
      std::memcpy(&number, value, sizeof number);
      HGLOBAL block = TakeMemoHandle(number);
      if (!block) return false;
      const auto* memo = static_cast<const char*>(GlobalLock(block));
      const size_t length = memo ? strnlen(memo, kMemoTextLimit) : 0;
      if (memo) std::memcpy(text, memo, length);
      text[length] = '\0';
      GlobalUnlock(block);
      GlobalFree(block);
      return memo != nullptr;
    }
    case EXPR_TEXT:
      std::memcpy(text, value, room - 1u);
      text[room - 1] = '\0';
      return true;
    default: {
      const ExprValueDesc source{formula.resultType, formula.resultLength, 0};
      const ExprValueDesc target{EXPR_TEXT, static_cast<WORD>(room - 1), static_cast<WORD>(f.decimals)};
      CONVERTVAL(&source, 0, value, &target, &status, text);
      return status == 0;
    }
  }
}

// A formula's value (kinds 3, 4, 6 to 9): straight into the slot when it is of the field's type and
// fits, else through a work slot and its text.
void ApplyFormula(const FormulaRecordHead* formula, FieldDescriptor& f, BYTE* slot, BYTE* record) {
  if (!formula) {
    Blank(slot, f);
    return;
  }
  auto* evaluated = const_cast<FormulaRecordHead*>(formula);
  // A formula flagged circular is still evaluated once for its default.
  const WORD flags = evaluated->flags;
  evaluated->flags = static_cast<WORD>(flags & ~kFormulaCircular);
  const bool direct =
      f.type != EXPR_TEXT || (formula->resultType == EXPR_TEXT && formula->resultLength <= f.length + 1u);
  const bool sameType = formula->resultType == f.type;
  if (direct && sameType) {
    std::memset(slot, 0, f.valueSize + 1u);
    if (!EvaluateFormula(evaluated, record, slot + 1, f.valueSize)) Blank(slot, f);
    evaluated->flags = flags;
    return;
  }
  std::vector<BYTE> work(formula->resultLength + 2u > kWorkRoom ? formula->resultLength + 2u : kWorkRoom, 0);
  const bool got = EvaluateFormula(evaluated, record, work.data(), formula->resultLength) != 0;
  evaluated->flags = flags;
  char text[kWorkRoom] = {};
  if (f.type != EXPR_TEXT || !got || !ResultText(*formula, work.data(), f, text, sizeof text)) {
    Blank(slot, f);
    return;
  }
  PutText(slot, f, text);
}

}  // namespace

WORD ApplyFieldDefault(TableDescriptor* table, FieldDescriptor* field, BYTE* image, BYTE* record) {
  if (!field || !image || !field->defaultValue) return 0;
  FieldDescriptor& f = *field;
  BYTE* slot = image + f.valueOffset;
  switch (f.defaultValue->kind) {
    case kDataEntryPreviousRecord:
      if (table && table->previousRecord)
        std::memcpy(slot, table->previousRecord + f.valueOffset, f.valueSize + 1u);
      return 0;
    case kDataEntrySerialNumber:
      return ApplySerialNumber(table, f, slot);
    case kDataEntryCreationDate:
    case kDataEntryModificationDate:
    case kDataEntryCreationTime:
    case kDataEntryModificationTime: {
      const bool date = f.defaultValue->kind == kDataEntryCreationDate ||
                        f.defaultValue->kind == kDataEntryModificationDate;
      const std::vector<BYTE> clock = ClockRecord(date ? kCurrentDateFormula : kCurrentTimeFormula);
      ApplyFormula(clock.empty() ? nullptr : reinterpret_cast<const FormulaRecordHead*>(clock.data()), f,
                   slot, record);
      return 0;
    }
    case kDataEntryCreationFormula:
    case kDataEntryModificationFormula:
      ApplyFormula(DataEntryFormula(f.defaultValue), f, slot, record);
      return 0;
    case kDataEntryData: {
      std::vector<char> text(f.defaultValue->length + 1u, '\0');
      DataEntryText(f.defaultValue, text.data(), static_cast<WORD>(text.size()));
      if (SetFieldFromText(slot, text.data(), &f, nullptr) != 0) {
        Blank(slot, f);
        return IDS_DATA_ENTRY_FAILED;
      }
      return 0;
    }
    default:
      return 0;
  }
}

SHORT LastFieldDefaultStatus() {
  return g_lastStatus;
}
