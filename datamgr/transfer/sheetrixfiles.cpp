/*
 * Turns one in-memory record at a time into worksheet cells and writes them to the open file.
 * WriteSheetrixRow makes its state the current one, moves to the next row and hands the filled
 * fields to the number or label writer by value type. Those writers take the row, the file handle
 * and the translation table from the current state, so one has to be set before they run.
 */
#include "datamgr/transfer/sheetrixfiles.h"

#include <cstring>

#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/transfer/sheetrixcharsets.h"
#include "datamgr/transfer/worksheets_ids.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"
#include "kernel/resource.h"
#include "utils/message.h"

namespace {

SheetrixFileState* g_current = nullptr;

// The program's day count of worksheet serial 0 (30 December 1899), and one hundredth of a second
// as a fraction of a day.
constexpr DWORD kSerialZeroDay = 693594;
// A day has 24 * 60 * 60 * 100 = 8640000 hundredths, so a stored 4320000 becomes 0.5, noon.
constexpr double kHundredthOfDay = 1.0 / 8640000.0;
constexpr BYTE kBlankFlag = 0x80;
constexpr BYTE kLabelPrefix = '\'';

// Writes the whole record in one piece: 0, or kBlankWriteFailed.
SHORT WriteRecord(const BYTE* bytes, UINT size) {
  if (!g_current) return kBlankWriteFailed;
  const UINT written = _lwrite(g_current->handle, bytes, size);
  return written == size ? SHORT{0} : kBlankWriteFailed;
}

// The formula library's word for yes or no, "Yes" and "No" when it gives none.
void BooleanWord(bool value, char* out, std::size_t room) {
  ExprSettings* settings = nullptr;
  const char* word = value ? "Yes" : "No";
  if (EXPRINIT(GetModuleHandle(nullptr), &settings, nullptr, 1) == 0 && settings) {
    const char* own = value ? settings->trueWord : settings->falseWord;
    if (own[0] != '\0') word = own;
  }
  // strncpy adds no zero byte when the word fills the room, hence the one written after it.
  std::strncpy(out, word, room - 1);
  out[room - 1] = '\0';
}

}  // namespace

void SetCurrentSheetrixState(SheetrixFileState* state) {
  g_current = state;
}

SheetrixFileState* GetCurrentSheetrixState() {
  return g_current;
}

SHORT WriteSheetrixNumberCell(WORD column, BYTE format, double value) {
  if (!g_current) return kBlankWriteFailed;
  // Four header bytes and a body of 13: format 1, column 2, row 2, value 8.
  BYTE record[17];
  WriteLE16(record, kSheetrixOpNumber);
  WriteLE16(record + 2, 13);
  record[4] = format;
  WriteLE16(record + 5, column);
  WriteLE16(record + 7, g_current->currentRow);
  std::memcpy(record + 9, &value, sizeof value);
  return WriteRecord(record, sizeof record);
}

SHORT WriteSheetrixLabelCell(WORD column, LPCSTR text) {
  if (!g_current) return kBlankWriteFailed;
  std::size_t n = std::strlen(text);
  if (n > kSheetrixLabelLimit) {
    n = kSheetrixLabelLimit;
    ++g_current->cutTexts;
  }
  // Around the text lie 4 header bytes, format, column, row, prefix and the closing zero: "Name"
  // has body length 11 and takes 15 bytes.
  BYTE record[kSheetrixLabelLimit + 11];
  WriteLE16(record, kSheetrixOpLabel);
  WriteLE16(record + 2, static_cast<WORD>(n + 7));
  record[4] = kSheetrixFormatPlain;
  WriteLE16(record + 5, column);
  WriteLE16(record + 7, g_current->currentRow);
  record[9] = kLabelPrefix;
  char* characters = reinterpret_cast<char*>(record + 10);
  std::memcpy(characters, text, n);
  characters[n] = '\0';
  // Done in place after the cut; one byte gives one byte, so n still holds.
  TranslateThroughTable(characters, characters);
  return WriteRecord(record, static_cast<UINT>(n + 11));
}

SHORT WriteSheetrixRow(OpenTableHead* head, BYTE* record) {
  // The head is the state's first member, so both share one address.
  auto* state = reinterpret_cast<SheetrixFileState*>(head);
  if (!state || !state->writeMode) return kEngineMissingEntry;
  SetCurrentSheetrixState(state);
  // From kSheetrixNoRow (0xFFFF) the WORD wraps to 0, the first row.
  ++state->currentRow;
  for (WORD i = 0; i < head->fieldCount; ++i) {
    const BYTE* entry = head->fieldEntries + std::size_t{i} * kDriverFieldEntrySize;
    const BYTE* slot = record + EntryWordAt(entry, fieldentry::kValueOffset);
    if (slot[0] & kBlankFlag) continue;
    const BYTE* value = slot + 1;
    SHORT status = 0;
    switch (EntryWordAt(entry, fieldentry::kType)) {
      case EXPR_NUMBER: {
        double number = 0;
        std::memcpy(&number, value, sizeof number);
        status = WriteSheetrixNumberCell(i, kSheetrixFormatPlain, number);
        break;
      }
      case EXPR_TEXT:
        status = WriteSheetrixLabelCell(i, reinterpret_cast<LPCSTR>(value));
        break;
      case EXPR_DATE:
        // Both sides become doubles before the subtraction, as an unsigned difference would wrap
        // for days before serial 0. Day 693655 gives 61.
        status = WriteSheetrixNumberCell(
            i, kSheetrixFormatDate,
            static_cast<double>(ReadLE32(value)) - static_cast<double>(kSerialZeroDay));
        break;
      case EXPR_TIME:
        status = WriteSheetrixNumberCell(i, kSheetrixFormatTime, ReadLE32(value) * kHundredthOfDay);
        break;
      case EXPR_BOOLEAN: {
        char word[16];
        BooleanWord(ReadLE16(value) != 0, word, sizeof word);
        status = WriteSheetrixLabelCell(i, word);
        break;
      }
      // Other value types write no cell and count as no failure.
      default:
        break;
    }
    if (status != 0) return status;
  }
  return 0;
}

void ReportCutSheetrixTexts(SheetrixFileState* state) {
  if (!state || state->cutTexts == 0) return;
  ShowMessage(IDS_WORKSHEET_TEXTS_CUT, kMessageIconAsterisk, static_cast<unsigned long>(state->cutTexts));
  state->cutTexts = 0;
}
