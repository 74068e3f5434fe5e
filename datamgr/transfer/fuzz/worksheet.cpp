// libFuzzer target: the input as a worksheet file, read two ways: as an Excel worksheet (the
// heading-row scan until it ends, then every row from the start into records of a text, a number, a
// date and a time field, the time field without a column of its own, in batches of three) and as
// the records of a .WKS, .WK1 or .WK3 file (chosen by the input's size) through the import's record
// reader. Every read ends with a result of the readers' own (0, 1000 or -4101, or the rows' count),
// never past the file or the buffers.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/transfer/excelfiles.h"
#include "datamgr/transfer/excelrows.h"
#include "datamgr/transfer/sheetrixcharsets.h"
#include "datamgr/transfer/sheetrixcharsets_ids.h"
#include "datamgr/transfer/sheetrixfiles.h"
#include "datamgr/transfer/wk1records.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"
#include "utils/status.h"

namespace {

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "worksheet fuzz: %s\n", what);
    std::abort();
  }
}

const std::string& FileName() {
  static const std::string name = [] {
    std::string pattern = "/tmp/velq-worksheet-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv("VELQUIST_HOME", pattern.c_str(), 1);
    return pattern + "/input.xls";
  }();
  return name;
}

struct Field {
  WORD type;
  WORD length;
  WORD column;
};
constexpr Field kFields[] = {
    {EXPR_TEXT, 40, 0}, {EXPR_NUMBER, 8, 1}, {EXPR_DATE, 4, 2}, {EXPR_TIME, 4, 0x8000}};
constexpr WORD kBatch = 3;

void ReadExcel(HFILE file) {
  static ExcelFileState state;
  InitExcelFileState(&state);
  state.head = OpenTableHead{};
  state.handle = file;
  state.writeMode = 0;
  state.firstDataRow = 0;
  SetCurrentExcelState(&state);
  SHORT status = 0;
  for (int records = 0; !state.endOfFile && status == 0 && records < 100000; ++records)
    status = ReadExcelHeadingRecord();
  Check(status == 0 || status == kImportReadFailed || status == kOutOfMemory, "the heading scan's result");
  FreeExcelColumns(&state);

  std::vector<BYTE> entries(std::size(kFields) * kDriverFieldEntrySize, 0);
  WORD length = 0;
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    BYTE* e = entries.data() + i * kDriverFieldEntrySize;
    SetEntryWordAt(e, fieldentry::kType, kFields[i].type);
    SetEntryWordAt(e, fieldentry::kLength, kFields[i].length);
    SetEntryWordAt(e, fieldentry::kNumber, kFields[i].column);
    SetEntryWordAt(e, fieldentry::kValueOffset, length);
    length = static_cast<WORD>(length + 1 +
                               (kFields[i].type == EXPR_TEXT     ? kFields[i].length + 1
                                : kFields[i].type == EXPR_NUMBER ? 8
                                                                 : 4));
  }
  state.head.fieldCount = static_cast<WORD>(std::size(kFields));
  state.head.fieldEntries = entries.data();
  state.head.memoryRecordLength = length;
  // A guard byte behind the batch: the rows never write past their room.
  std::vector<BYTE> buffer(std::size_t{kBatch} * length + 1, 0);
  buffer.back() = 0xA5;
  WORD count = kBatch;
  status = ReadExcelRowsFromStart(&state.head, 0, &count, buffer.data());
  for (int calls = 0; status == 0 && count > 0 && calls < 100000; ++calls) {
    Check(count <= kBatch, "more rows than room");
    count = kBatch;
    status = ReadExcelRows(&state.head, 0, nullptr, nullptr, &count, buffer.data());
  }
  Check(status == 0 || status < 0, "the rows' result");
  Check(buffer.back() == 0xA5, "a row written past the buffer");
  state.head.fieldEntries = nullptr;
  SetCurrentExcelState(nullptr);
}

void ReadWk1(HFILE file, WORD kind) {
  static SheetrixFileState state;
  state = SheetrixFileState{};
  state.handle = file;
  state.currentRow = kSheetrixNoRow;
  state.firstDataRow = 1;
  state.fileKind = kind;
  state.groupOffsets = LoadSheetrixTable(IDR_SHEETRIX_GROUP_TABLES);
  state.table = kind == kSheetrixKindWk3 ? state.groupOffsets + kGroupOffsetsSize
                                         : LoadSheetrixTable(IDR_SHEETRIX_WK1_TABLE);
  state.groupNumber = kind;
  SetCurrentSheetrixState(&state);
  _llseek(file, 0, FILE_BEGIN);
  int newRows = 0;
  for (int records = 0; records < 100000 && !state.endOfFile; ++records) {
    BYTE description[kDriverFieldEntrySize];
    BYTE buffer[kLabelBufferSize + 1];
    buffer[kLabelBufferSize] = 0xA5;
    const SHORT status = ReadWorksheetRecord(description, buffer);
    Check(buffer[kLabelBufferSize] == 0xA5, "a record read past its buffer");
    Check(status == 0 || status == kWorksheetNewRow || status == kImportReadFailed, "a cell reader's result");
    if (status == kImportReadFailed) break;
    if (status == 0 && ReadLE16(description) == EXPR_TEXT &&
        ReadLE16(description + fieldentry::kNumber) != 0xFFFF)
      Check(std::memchr(buffer, 0, kLabelBufferSize) != nullptr, "a label without its end");
    // A new row reads its cell again next time, and only once.
    newRows = status == kWorksheetNewRow && !state.endOfFile ? newRows + 1 : 0;
    Check(newRows < 2, "a new row twice in a row");
  }
  SetCurrentSheetrixState(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& name = FileName();
  FILE* out = std::fopen(name.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  const HFILE file = _lopen(name.c_str(), OF_READ);
  if (file == HFILE_ERROR) return 0;
  ReadExcel(file);
  ReadWk1(file, static_cast<WORD>(1 + size % 3));
  _lclose(file);
  return 0;
}
