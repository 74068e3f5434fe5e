/*
 * Builds, copies and reads the pool blocks that hold a field's data-entry option, and names their
 * kinds. Every reader checks the kind first and then measures the data through DataLength, so a
 * stored length larger than the block is never followed past its end when the block's size is
 * known. Numbers are read and written byte by byte, which keeps the stored form little-endian.
 */
#include "datamgr/fields/dataentry.h"

#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/fields/dataentry_ids.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

DWORD ReadLong(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void WriteLong(BYTE* p, DWORD value) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<BYTE>(value >> (8 * k));
}

// The data bytes the option's block really holds: its length word, cut to the block.
WORD DataLength(const DataEntryOption* option) {
  const DWORD size = GetSubmemSize(option);
  // A size of 0 gives no bound to check against, so the stored length is taken as it stands.
  if (size == 0) return option->length;
  if (size < sizeof(DataEntryOption)) return 0;
  const DWORD room = size - sizeof(DataEntryOption);
  // A stored length of 12 in a block with room for 8 data bytes is taken as 8.
  return static_cast<WORD>(option->length <= room ? option->length : room);
}

}  // namespace

BYTE* DataEntryData(DataEntryOption* option) {
  return reinterpret_cast<BYTE*>(option + 1);
}

const BYTE* DataEntryData(const DataEntryOption* option) {
  return reinterpret_cast<const BYTE*>(option + 1);
}

DataEntryOption* MakeDataEntryOption(WORD pool, WORD kind, const void* data, WORD length) {
  auto* option = static_cast<DataEntryOption*>(NewPoolBlock(sizeof(DataEntryOption) + DWORD{length}, pool));
  if (!option) return nullptr;
  option->kind = kind;
  option->length = length;
  // Without data the length is still set but the bytes are not filled here; the caller writes
  // them, as MakeSerialNumberOption does.
  if (data && length) std::memcpy(DataEntryData(option), data, length);
  return option;
}

DataEntryOption* MakeSerialNumberOption(WORD pool, LONG start, LONG increment) {
  DataEntryOption* option = MakeDataEntryOption(pool, kDataEntrySerialNumber, nullptr, kSerialNumberDataSize);
  if (option) WriteSerialNumberData(option, SerialNumberData{start, 0, increment});
  return option;
}

DataEntryOption* CopyDataEntryOption(WORD pool, const DataEntryOption* option) {
  if (!option) return nullptr;
  // The copy is made with the cut length, so its length word matches its block even where the
  // source's did not.
  return MakeDataEntryOption(pool, option->kind, DataEntryData(option), DataLength(option));
}

int ReadSerialNumberData(const DataEntryOption* option, SerialNumberData* out) {
  if (!option || option->kind != kDataEntrySerialNumber) return 0;
  const BYTE* data = DataEntryData(option);
  const WORD length = DataLength(option);
  *out = SerialNumberData{0, 0, 1};
  // Each number is taken only when all its bytes are present: data of 8 bytes gives start and
  // reference and keeps the increment 1 set above.
  if (length >= 4) out->start = static_cast<LONG>(ReadLong(data));
  if (length >= 8) out->sequence = ReadLong(data + 4);
  if (length >= kSerialNumberDataSize) out->increment = static_cast<LONG>(ReadLong(data + 8));
  return 1;
}

int WriteSerialNumberData(DataEntryOption* option, const SerialNumberData& data) {
  if (!option || option->kind != kDataEntrySerialNumber || DataLength(option) < kSerialNumberDataSize)
    return 0;
  BYTE* bytes = DataEntryData(option);
  WriteLong(bytes, static_cast<DWORD>(data.start));
  WriteLong(bytes + 4, data.sequence);
  WriteLong(bytes + 8, static_cast<DWORD>(data.increment));
  return 1;
}

const char* DataEntryText(const DataEntryOption* option, char* out, WORD size) {
  if (!size) return out;
  out[0] = '\0';
  if (!option || option->kind != kDataEntryData) return out;
  const WORD length = DataLength(option);
  const auto* text = reinterpret_cast<const char*>(DataEntryData(option));
  // The search for the ending zero stops at the data's length, so a text stored without one is
  // still read within the block.
  const size_t n = strnlen(text, length);
  // One byte of out is kept for the zero: with size 10 a text of 9 characters fits whole and one
  // of 10 is cut to 9.
  const size_t kept = n < size ? n : size - 1u;
  std::memcpy(out, text, kept);
  out[kept] = '\0';
  return out;
}

const FormulaRecordHead* DataEntryFormula(const DataEntryOption* option) {
  if (!option || (option->kind != kDataEntryCreationFormula && option->kind != kDataEntryModificationFormula))
    return nullptr;
  const WORD length = DataLength(option);
  if (length < kFormulaHeadSize) return nullptr;
  const auto* formula = reinterpret_cast<const FormulaRecordHead*>(DataEntryData(option));
  // The sum is formed in 32 bits, since in 16 a code length near 65535 would wrap round to a small
  // number and pass the test.
  return DWORD{kFormulaHeadSize} + formula->codeLength <= length ? formula : nullptr;
}

FormulaRecordHead* DataEntryFormula(DataEntryOption* option) {
  // The cast selects the const overload; without it this function would call itself endlessly.
  return const_cast<FormulaRecordHead*>(DataEntryFormula(static_cast<const DataEntryOption*>(option)));
}

UINT DataEntryKindNameId(WORD kind) {
  // The table holds the serial number's name before the previous record's.
  if (kind == kDataEntryPreviousRecord) return IDS_DATA_ENTRY_PREVIOUS;
  if (kind == kDataEntrySerialNumber) return IDS_DATA_ENTRY_SERIAL;
  // The ids from kind 3 on follow the kinds' order, so kind 5 gives 9530 + 2 = 9532.
  if (kind >= kDataEntryCreationDate && kind <= kLastDataEntryKind)
    return IDS_DATA_ENTRY_CREATION_DATE + (kind - kDataEntryCreationDate);
  return 0;
}

int DescribeDefaultValue(const DataEntryOption* option, LPSTR out, int size) {
  if (size <= 0) return 0;
  out[0] = '\0';
  const UINT id = option ? DataEntryKindNameId(option->kind) : 0;
  return id ? LoadStringChecked(id, out, size) : 0;
}
