// Metafiles record by record: enumerating and playing each record draws what playing the whole
// metafile draws, a caller's record callback can change a record on its way (a window origin that
// shifts instead of replacing), a short record is refused, and a copy keeps every byte.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "gdi_test_util.h"

namespace {

// Records a small scene, a red-outlined blue rectangle behind a window origin, and takes the
// metafile apart one record at a time. Callbacks given to EnumMetaFile play, replace, patch or
// stop at records, and the pixels or bytes left afterwards show what each did. Other tests build
// records by hand and play them against a handle table of their own. A callback's nonzero answer
// carries the walk on and zero ends it, which is also what EnumMetaFile then reports. Each
// recorded metafile belongs to the test that asked for it.
HMETAFILE RecordScene(int originX, int originY) {
  HDC meta = CreateMetaFile(nullptr);
  SetWindowOrgEx(meta, originX, originY, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HGDIOBJ oldPen = SelectObject(meta, pen);
  HGDIOBJ oldBrush = SelectObject(meta, brush);
  Rectangle(meta, 10, 10, 40, 30);
  SelectObject(meta, oldPen);
  SelectObject(meta, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return CloseMetaFile(meta);
}

// The data argument carries the address of an int that counts the records. The play result is
// passed on as the answer, so a record that fails to play ends the walk and makes EnumMetaFile
// return false.
int PlayEach(HDC hdc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(handles));
}

// A window origin record moves the origin by its amount rather than setting it.
int PlayWithOffsetOrigin(HDC hdc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM) {
  constexpr WORD kSetWindowOrgRecord = 0x020B;
  if (record->rdFunction == kSetWindowOrgRecord) {
    // Parameters lie in the reverse order of the call's arguments: y in word 0, x in word 1. The
    // SHORT cast keeps the sign, so a stored 0xFFFB moves by -5 and not by 65531.
    const WORD* p = record->rdParm;
    OffsetWindowOrg(hdc, static_cast<SHORT>(p[1]), static_cast<SHORT>(p[0]));
    // The record counts as handled. Playing it as well would set the origin and lose the offset.
    return 1;
  }
  return PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(handles));
}

// Counts its call before refusing, so a count of 1 proves that no second record was offered.
int StopAtFirst(HDC, HANDLETABLE*, METARECORD*, int, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return 0;
}

TEST_F(MemoryDc, EnumeratedRecordsPlayedOneByOneDrawTheWholeMetafile) {
  HMETAFILE mf = RecordScene(0, 0);
  ASSERT_NE(mf, nullptr);
  int records = 0;
  EXPECT_TRUE(EnumMetaFile(dc, mf, PlayEach, reinterpret_cast<LPARAM>(&records)));
  // A minimum, not an exact count, so the test does not depend on how many records the recorder
  // writes for selections and deletions.
  EXPECT_GE(records, 8);
  // The rectangle spans 10,10 to 40,30: its corner has the pen's red, its inside the brush's blue,
  // and x = 45 lies past its right edge.
  ExpectPixels({{10, 10, kRed}, {20, 20, kBlue}, {45, 20, kWhite}});

  BitmapDc whole(dc, W, H, 32, kWhite);
  ASSERT_TRUE(PlayMetaFile(whole.dc, mf));
  int differ = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) differ += GetPixel(dc, x, y) != GetPixel(whole.dc, x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(MemoryDc, AWindowOriginRecordTurnedIntoAnOffsetShiftsFromTheDcsOwnOrigin) {
  HMETAFILE mf = RecordScene(5, 5);
  ASSERT_NE(mf, nullptr);
  SetWindowOrgEx(dc, -20, -10, nullptr);
  EXPECT_TRUE(EnumMetaFile(dc, mf, PlayWithOffsetOrigin, 0));
  // Origin -20,-10 moved by 5,5: the rectangle's corner 10,10 lands at 25,15.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // Had the record set the origin to 5,5, the rectangle would cover 5,5 to 35,25 and 10,10 would
  // be blue. 35,25 is logical 20,20, inside the shifted rectangle.
  ExpectPixels({{25, 15, kRed}, {10, 10, kWhite}, {35, 25, kBlue}});
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(MemoryDc, ACallbackThatAnswersZeroStopsTheWalk) {
  HMETAFILE mf = RecordScene(0, 0);
  int records = 0;
  EXPECT_FALSE(EnumMetaFile(dc, mf, StopAtFirst, reinterpret_cast<LPARAM>(&records)));
  EXPECT_EQ(records, 1);
  // A null metafile gives the same false without a callback having been needed.
  EXPECT_FALSE(EnumMetaFile(dc, nullptr, StopAtFirst, 0));
  EXPECT_TRUE(DeleteMetaFile(mf));
}

// Writes 7,9 into the window origin record and stops there.
int PatchOrigin(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM) {
  // Other records are passed over without being played, so nothing is drawn before the later
  // PlayMetaFile.
  if (record->rdFunction != 0x020B) return 1;
  record->rdParm[0] = 9;
  record->rdParm[1] = 7;
  return 0;
}

TEST_F(MemoryDc, ARecordTheCallbackChangesStaysChangedInTheMetafile) {
  HMETAFILE mf = RecordScene(0, 0);
  ASSERT_NE(mf, nullptr);
  const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<BYTE> before(size);
  GetMetaFileBitsEx(mf, size, before.data());
  // False here means that the callback stopped the walk after its patch, not that the patch
  // failed.
  EXPECT_FALSE(EnumMetaFile(dc, mf, PatchOrigin, 0));
  std::vector<BYTE> after(size);
  ASSERT_EQ(GetMetaFileBitsEx(mf, size, after.data()), size);
  int changed = 0;
  for (UINT i = 0; i < size; ++i) changed += before[i] != after[i];
  // The origin was 0,0, and 9 and 7 each fit in a low byte, so both high bytes stay zero.
  EXPECT_EQ(changed, 2) << "the two parameter words' low bytes";
  ASSERT_TRUE(PlayMetaFile(dc, mf));
  // The origin 7,9 moves the rectangle's corner 10,10 to 3,1.
  ExpectPixels({{3, 1, kRed}, {10, 10, kBlue}});
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(MemoryDc, ARecordShortOfItsParametersOrNamingAnEmptySlotIsRefused) {
  struct Case {
    const char* what;
    WORD function;
    std::vector<WORD> params;
  };
  // Each record is sound in its header and wrong in one respect: two parameters where a rectangle
  // needs four, an empty slot, or slot 7 in a table of two.
  const Case cases[] = {
      {"rectangle without its corners", 0x041B, {1, 2}},
      {"select of an empty slot", 0x012D, {0}},
      {"select past the table", 0x012D, {7}},
      {"delete of an empty slot", 0x01F0, {0}},
  };
  for (const Case& c : cases) {
    // DWORD storage gives the record its alignment. The size field counts 16-bit words, three for
    // the header plus the parameters, so the rectangle case says 5.
    std::vector<DWORD> storage(4 + c.params.size(), 0);
    auto* record = reinterpret_cast<METARECORD*>(storage.data());
    record->rdSize = static_cast<DWORD>(3 + c.params.size());
    record->rdFunction = c.function;
    WORD* out = record->rdParm;
    for (size_t i = 0; i < c.params.size(); ++i) out[i] = c.params[i];
    std::vector<HGDIOBJ> slots(2, nullptr);
    EXPECT_FALSE(PlayMetaFileRecord(dc, reinterpret_cast<HANDLETABLE*>(slots.data()), record, 2)) << c.what;
  }
}

TEST_F(MemoryDc, AnObjectRecordFillsTheFirstFreeSlotOfTheCallersTable) {
  std::vector<DWORD> storage(8, 0);
  auto* record = reinterpret_cast<METARECORD*>(storage.data());
  record->rdFunction = 0x02FC;  // a solid brush: style, colour (two words), hatch
  record->rdSize = 3 + 4;
  WORD* p = record->rdParm;
  p[0] = 0;
  // The colour is stored low word first: 0x00FF here and 0 in the next word make RGB(255, 0, 0).
  p[1] = 0x00FF;
  p[2] = 0;
  p[3] = 0;
  std::vector<HGDIOBJ> slots(2, nullptr);
  auto* table = reinterpret_cast<HANDLETABLE*>(slots.data());
  ASSERT_TRUE(PlayMetaFileRecord(dc, table, record, 2));
  EXPECT_NE(slots[0], nullptr);
  EXPECT_EQ(slots[1], nullptr);
  // The same record played again makes a second brush, and with slot 0 taken it lands in slot 1.
  ASSERT_TRUE(PlayMetaFileRecord(dc, table, record, 2));
  EXPECT_NE(slots[1], nullptr);
  // The table is the test's own, so the brushes that playing put into it are the test's to delete.
  DeleteObject(slots[0]);
  DeleteObject(slots[1]);
}

TEST(MetafileCopy, ACopyKeepsEveryByteInMemoryAndOnDisk) {
  HMETAFILE mf = RecordScene(3, 4);
  ASSERT_NE(mf, nullptr);
  std::vector<BYTE> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
  HMETAFILE copy = CopyMetaFile(mf, nullptr);
  ASSERT_NE(copy, nullptr);
  // The original goes before the copy is read, so the copy has to own its bytes.
  EXPECT_TRUE(DeleteMetaFile(mf));
  std::vector<BYTE> copied(GetMetaFileBitsEx(copy, 0, nullptr));
  GetMetaFileBitsEx(copy, static_cast<UINT>(copied.size()), copied.data());
  EXPECT_EQ(copied, bytes);

  char path[] = "/tmp/velq-wmfcopy-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The file is made from the copy and read back through a fresh handle, so the comparison covers
  // both steps: memory to memory and memory to disk.
  HMETAFILE onDisk = CopyMetaFile(copy, path);
  ASSERT_NE(onDisk, nullptr);
  HMETAFILE reread = GetMetaFile(path);
  ASSERT_NE(reread, nullptr);
  std::vector<BYTE> fromFile(GetMetaFileBitsEx(reread, 0, nullptr));
  GetMetaFileBitsEx(reread, static_cast<UINT>(fromFile.size()), fromFile.data());
  EXPECT_EQ(fromFile, bytes);
  std::remove(path);
  DeleteMetaFile(copy);
  DeleteMetaFile(onDisk);
  DeleteMetaFile(reread);
}

}  // namespace
