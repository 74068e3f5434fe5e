/*
 * Checks whether an automatic entry option suits a field and, if it does, makes it the field's
 * default value. The option's kind selects the check, which compares field types or tries the
 * value out in the field's own format. Results are 0 or the id of a message that names the fault.
 * The field's value size is worked out first because the serial number and fixed value checks
 * depend on it.
 */
#include "datamgr/fields/autoentry.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/fields/autoentry_ids.h"
#include "datamgr/fields/dataentry.h"
#include "utils/resource_ids.h"
#include "utils/submem.h"

namespace {

constexpr WORD kNumberType = 0;
constexpr WORD kTextType = 1;
constexpr WORD kDateType = 2;
constexpr WORD kTimeType = 3;

// The serial number's starting value, written as the field would hold it, must fit the field.
WORD CheckSerial(const DefaultValueHead* option, const FieldDescriptor& field) {
  if (field.type != kTextType && field.type != kNumberType) return IDS_AUTOENTRY_SERIAL_TYPE;
  SerialNumberData serial{};
  ReadSerialNumberData(option, &serial);
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(serial.start));
  // The comparison is strict to leave room for the terminating zero: a start of 1000 needs a value
  // size of at least 5, and a minus sign counts as a character. Only the starting value is tested,
  // not the numbers that follow it.
  if (field.type == kTextType) return std::strlen(text) < field.valueSize ? 0 : IDS_AUTOENTRY_SERIAL_TOO_LONG;
  // A number field of length 0 is accepted without a width test.
  if (field.length == 0) return 0;
  double value = 0;
  WORD status = 0;
  return ParseFieldNumber(&field, text, &value, &status) ? 0 : IDS_AUTOENTRY_SERIAL_TOO_LONG;
}

// A fixed value converts to the field's type; the conversion's faults named as the option's own.
WORD CheckData(const DefaultValueHead* option, const FieldDescriptor& field) {
  std::vector<char> text(option->length + 1u, '\0');
  DataEntryText(option, text.data(), static_cast<WORD>(text.size()));
  // The conversion writes into a scratch buffer, so no record is touched; only its result code
  // matters.
  std::vector<BYTE> slot(field.valueSize + 2u, 0);
  switch (const WORD fault = SetFieldFromText(slot.data(), text.data(), &field, nullptr)) {
    case 0:
      return 0;
    case kValueTooLong:
      return IDS_AUTOENTRY_DATA_TOO_LONG;
    case kValueNotNumber:
      return IDS_AUTOENTRY_DATA_NOT_NUMBER;
    case kValueNotDate:
      return IDS_AUTOENTRY_DATA_NOT_DATE;
    case kValueNotTime:
      return IDS_AUTOENTRY_DATA_NOT_TIME;
    default:
      return fault;
  }
}

WORD CheckFormula(const DefaultValueHead* option, const FieldDescriptor& field) {
  // A text field accepts a formula of any result type, so the formula is not even looked at. For
  // other fields a missing formula is reported as a wrong type.
  if (field.type == kTextType) return 0;
  const FormulaRecordHead* formula = DataEntryFormula(option);
  return formula && formula->resultType == field.type ? 0 : IDS_AUTOENTRY_FORMULA_TYPE;
}

WORD CheckOption(const DefaultValueHead* option, const FieldDescriptor& field) {
  switch (option->kind) {
    case kDataEntryPreviousRecord:
      return 0;
    case kDataEntrySerialNumber:
      return CheckSerial(option, field);
    case kDataEntryCreationDate:
    case kDataEntryModificationDate:
      return field.type == kDateType || field.type == kTextType ? 0 : IDS_AUTOENTRY_DATE_TYPE;
    case kDataEntryCreationTime:
    case kDataEntryModificationTime:
      return field.type == kTimeType || field.type == kTextType ? 0 : IDS_AUTOENTRY_TIME_TYPE;
    case kDataEntryData:
      return CheckData(option, field);
    case kDataEntryCreationFormula:
    case kDataEntryModificationFormula:
      return CheckFormula(option, field);
    // A kind without a case above is refused, so a new kind must be added here before it can be
    // used.
    default:
      return IDS_INTERNAL_ERROR;
  }
}

}  // namespace

WORD ValidateAutoEnterOption(DefaultValueHead* option, FieldDescriptor* field) {
  // This is updated even when the option is then refused.
  field->valueSize = FieldValueSize(field->type, field->length);
  // A null option skips the checks and clears the field's default value below.
  if (option) {
    if (const WORD fault = CheckOption(option, *field)) return fault;
  }
  // Setting the same option again must not free it, or the field would point at released memory. A
  // refused option never gets here, so the old default stays and the caller keeps the new one.
  if (field->defaultValue && field->defaultValue != option) FreeSubmemChecked(field->defaultValue);
  field->defaultValue = option;
  return 0;
}
