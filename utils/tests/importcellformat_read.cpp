// Cell format codes of a worksheet import, read from a small file's format table.
#include <string>

#include "dosfile_testdir.h"
#include "utils/importcellformat.h"

namespace {

constexpr DWORD kTableStart = 10;
constexpr DWORD kImportPosition = 4;

class ImportCellFormat : public DosFileTest {
 protected:
  void SetUp() override {
    DosFileTest::SetUp();
    // A 10-byte lead-in, then three 16-byte cell slots whose sixth bytes are their formats.
    std::string bytes = "0123456789";
    for (char format : {'\xF9', '\x42', '\xFF'}) {
      std::string slot(16, '.');
      slot[5] = format;
      bytes += slot;
    }
    Make("SHEET.WKS", bytes);
    file_ = _lopen(In("SHEET.WKS").c_str(), OF_READ);
    ASSERT_NE(file_, HFILE_ERROR);
    ASSERT_EQ(_llseek(file_, kImportPosition, FILE_BEGIN), static_cast<LONG>(kImportPosition));
    import_ = WorksheetImportState{file_, TRUE, kTableStart, kImportPosition, pairs_, 2};
    SetCurrentWorksheetImport(&import_);
  }
  void TearDown() override {
    SetCurrentWorksheetImport(nullptr);
    if (file_ != HFILE_ERROR) _lclose(file_);
    DosFileTest::TearDown();
  }
  // The byte the import reads next.
  char NextByte() const {
    char next = 0;
    EXPECT_EQ(_lread(file_, &next, 1), 1u);
    _llseek(file_, -1, FILE_CURRENT);
    return next;
  }

  const ImportFormatPair pairs_[2] = {{7, 0xF9}, {3, 0xFF}};
  HFILE file_ = HFILE_ERROR;
  WorksheetImportState import_{};
};

TEST_F(ImportCellFormat, MapsTheSlotsFormatByteAndLeavesTheFileWhereTheImportReads) {
  struct Case {
    DWORD reference;
    SHORT status;
    WORD code;
  } cases[] = {
      {0, 0, 7},                  // mapped
      {1, 0, 0},                  // a byte without a pair
      {2, 0, 3},                  // the last slot
      {0x7002, 0, 3},             // only the low 12 bits number the slot
      {3, kImportReadFailed, 0},  // past the end of the file
      {0xFFF, kImportReadFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    WORD code = 99;
    EXPECT_EQ(ReadImportCellFormat(c.reference, &code), c.status);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(_llseek(file_, 0, FILE_CURRENT), static_cast<LONG>(kImportPosition));
    EXPECT_EQ(NextByte(), '4');
  }
}

TEST_F(ImportCellFormat, WithoutAFormatTableEveryCodeIsZeroAndNothingIsRead) {
  import_.hasFormatTable = FALSE;
  WORD code = 99;
  EXPECT_EQ(ReadImportCellFormat(0, &code), 0);
  EXPECT_EQ(code, 0);
  SetCurrentWorksheetImport(nullptr);
  code = 99;
  EXPECT_EQ(ReadImportCellFormat(0, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(_llseek(file_, 0, FILE_CURRENT), static_cast<LONG>(kImportPosition));
}

TEST_F(ImportCellFormat, AFileThatCannotBeReadIsReported) {
  _lclose(file_);
  file_ = HFILE_ERROR;
  import_.file = HFILE_ERROR;
  WORD code = 99;
  EXPECT_EQ(ReadImportCellFormat(0, &code), kImportReadFailed);
  EXPECT_EQ(code, 0);
}

}  // namespace
