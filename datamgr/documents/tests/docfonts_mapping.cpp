// How the font table maps the faces of a document's views and objects: a mapping that keeps every
// index asks nothing of the objects, one that moves any face reaches every object; long tables, a
// table cut short, and a block read from memory or from a file.
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/tests/docbytes.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/viewblocks.h"
#include "gdi.h"
#include "kernel.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

// Counts only the face mapping messages. Each test sets it to zero just before the read it
// measures, so messages sent while the document is built do not count.
int g_mapMessages = 0;
// The objects asked to map, prepare or attach, by their bytes, in the order asked.
std::vector<std::string> g_asked;

// Notes the message and then lets TestHandler do the work, so a counted object maps, prepares and
// attaches as an uncounted one does, and its result goes back unchanged.
LRESULT CountingHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (message == kObjectMapFaces) ++g_mapMessages;
  if (message == kObjectMapFaces || message == kObjectUngroup || message == kObjectResolvePlacement)
    g_asked.push_back(std::to_string(message) + ":" + Data(object)->bytes);
  return TestHandler(object, message, flags, parameter);
}

// The faces of a view: its default face, its second face, its working face, then its objects' faces.
std::vector<WORD> FacesOf(HANDLE view) {
  // The record is only reached between lock and unlock, so the faces are copied into a vector that
  // outlives the lock. Only page 0 is read, which is where these tests put their objects.
  ViewRecord* v = LockViewRecord(view);
  // The order here is the order of every expected list below: object i stands at place i + 3. For
  // instance {2, 1, 2, 0, 1, 2, 1} is default 2, second 1, working 2 and four objects with 0, 1, 2
  // and 1.
  std::vector<WORD> faces = {v->defaults.font.face, v->labelFont.face, v->working.font.face};
  for (WORD i = 0; i < v->pages[0].count; ++i) faces.push_back(Data(&v->pages[0].entries[i])->face);
  UnlockViewRecord(view);
  return faces;
}

// A table of faces by name alone.
std::vector<FontFace> Faces(std::initializer_list<const char*> names) {
  std::vector<FontFace> faces;
  for (const char* name : names) {
    // Character set and pitch stay zero, unlike those of kWriter, so a face that is matched
    // between the two tables is matched although these bytes differ.
    FontFace face{};
    std::snprintf(face.name, sizeof face.name, "%s", name);
    faces.push_back(face);
  }
  return faces;
}

// For objects built by MakeView. Objects read from a saved file get the handler through the
// registration in SetUp instead.
void UseCountingHandler(HANDLE view) {
  ViewRecord* v = LockViewRecord(view);
  for (WORD i = 0; i < v->pages[0].count; ++i) v->pages[0].entries[i].handler = &CountingHandler;
  UnlockViewRecord(view);
}

// A font table block: the count, then the faces as the block lays them out, and what follows them.
std::string FontTableBlock(WORD count, const std::vector<std::pair<WORD, FontFace>>& faces,
                           const std::string& more = {}) {
  // The count is given apart from the faces, so that a block can claim more faces than it lists.
  // The payload is laid out in columns: all indexes, all names, all character sets, then all pitch
  // bytes.
  vlqtest::Bytes payload;
  payload.Word(count);
  for (const auto& [index, face] : faces) payload.Word(index);
  // Each name takes its full fixed width, zeros included. Writing only the text would shift every
  // later name and the byte columns behind them.
  for (const auto& [index, face] : faces) payload.Raw(std::string(face.name, kFaceNameSize));
  for (const auto& [index, face] : faces) payload.Byte(face.charSet);
  for (const auto& [index, face] : faces) payload.Byte(face.pitchAndFamily);
  payload.Raw(more);
  return vlqtest::Bytes().Block(kBlockFontTable, payload).str();
}

class FontMapping : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &CountingHandler);
    SetProgramFontTable(kWriter, 3);
    g_mapMessages = 0;
  }
  // The kind's handler and the program's font table are not part of the fixture object, so they
  // are put back here and do not reach into the next test.
  void TearDown() override {
    DocFileTest::TearDown();
    SetProgramFontTable(nullptr, 0);
    RegisterObjectKind(kTestKind, nullptr);
  }

  // The places matter: the face numbers 0, 1 and 2 given to MakeView are indexes into this table.
  static constexpr FontFace kWriter[3] = {
      {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
      {"Courier New", 0, FF_MODERN | FIXED_PITCH},
      {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
  };
};

// Machines whose tables keep or move the writer's faces 0, 1 and 2 (by name).
struct Machine {
  const char* what;
  std::vector<FontFace> table;
  // With the table Times New Roman, Arial, Courier New, the writer's face 0 (Arial) is found at 1,
  // face 1 at 2 and face 2 at 0, which gives {1, 2, 0}.
  std::vector<WORD> newIndex;  // of the writer's faces 0, 1, 2
};

// The first two tables keep all three indexes, the second although its length differs. The next
// two move one face at either end, so a comparison that stops early or starts late would be
// noticed.
std::vector<Machine> Machines() {
  return {
      {"the writer's own", Faces({"Arial", "Courier New", "Times New Roman"}), {0, 1, 2}},
      {"one more face at the end", Faces({"Arial", "Courier New", "Times New Roman", "Symbol"}), {0, 1, 2}},
      {"only the last face moved", Faces({"Arial", "Courier New", "Symbol", "Times New Roman"}), {0, 1, 3}},
      {"only the first face moved", Faces({"Symbol", "Courier New", "Times New Roman", "Arial"}), {3, 1, 2}},
      {"every face moved", Faces({"Times New Roman", "Arial", "Courier New"}), {1, 2, 0}},
  };
}

TEST_F(FontMapping, OpeningADocumentMapsEveryObjectOnlyWhenAFaceMoves) {
  const std::string path = Path("faces.vlq");
  DocumentData* d = MakeDocument(path, 1);
  MakeView(d, "Form 1", kViewForm, {{{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}, {0, 1, "d"}}}, 2, 1);
  MakeView(d, "Form 2", kViewForm, {{{1, 2, "e"}}}, 0, 2);
  ASSERT_EQ(Save(), 0);
  // The working face comes back equal to the default face after a read: 2 in the first view, 0 in
  // the second.
  const std::vector<WORD> stored[2] = {{2, 1, 2, 0, 1, 2, 1}, {0, 2, 0, 2}};
  for (const Machine& m : Machines()) {
    SCOPED_TRACE(m.what);
    // The machine's table must be in force before Open, because the faces are mapped while the
    // document is read.
    SetProgramFontTable(m.table.data(), static_cast<WORD>(m.table.size()));
    g_mapMessages = 0;
    ASSERT_TRUE(Open(path));
    const bool moves = m.newIndex != std::vector<WORD>{0, 1, 2};
    // Four objects in the first view and one in the second. One moved face is enough for all five
    // to be asked, even those whose own face keeps its index.
    EXPECT_EQ(g_mapMessages, moves ? 5 : 0);
    std::vector<HANDLE> views = Views(GetCurrentDocumentData());
    ASSERT_EQ(views.size(), 2u);
    for (size_t v = 0; v < 2; ++v) {
      std::vector<WORD> expected;
      // With every face moved, the first view's {2, 1, 2, 0, 1, 2, 1} becomes {0, 2, 0, 1, 2, 0,
      // 2}.
      for (WORD face : stored[v]) expected.push_back(m.newIndex[face]);
      EXPECT_EQ(FacesOf(views[v]), expected) << "view " << v + 1;
      ViewRecord* record = LockViewRecord(views[v]);
      for (WORD i = 0; i < record->pages[0].count; ++i) {
        // Preparing and attaching happen once for each object whether or not any face was mapped.
        EXPECT_EQ(Data(&record->pages[0].entries[i])->prepared, 1);
        EXPECT_EQ(Data(&record->pages[0].entries[i])->attached, 1);
      }
      UnlockViewRecord(views[v]);
    }
  }
}

TEST_F(FontMapping, AGlobalBlockRemapsTheCurrentDocumentOnlyWhenAFaceMoves) {
  for (const Machine& m : Machines()) {
    SCOPED_TRACE(m.what);
    SetProgramFontTable(kWriter, 3);
    DocumentData* d = MakeDocument(Path("global.vlq"), 1);
    HANDLE view = MakeView(d, "Form 1", kViewForm, {{{1, 2, "a"}, {2, 0, "b"}, {0, 1, "c"}}}, 1, 2);
    UseCountingHandler(view);
    {
      ViewRecord* v = LockViewRecord(view);
      // Differs from the default face 1, so a reader that copied the default into the working face
      // instead of mapping it would fail.
      v->working.font.face = 2;
      UnlockViewRecord(view);
    }
    HGLOBAL block = nullptr;
    // The block has to be written while the writer's table is in force, since it records that
    // table; only then is the machine's table put in its place.
    ASSERT_EQ(WriteFontTable(FALSE, &block), 0);
    SetProgramFontTable(m.table.data(), static_cast<WORD>(m.table.size()));
    g_mapMessages = 0;
    EXPECT_EQ(ReadFontTable(FALSE, block), 0);
    GlobalFree(block);
    const bool moves = m.newIndex != std::vector<WORD>{0, 1, 2};
    EXPECT_EQ(g_mapMessages, moves ? 3 : 0);
    std::vector<WORD> expected;
    for (WORD face : {1, 2, 2, 2, 0, 1}) expected.push_back(m.newIndex[face]);
    EXPECT_EQ(FacesOf(view), expected);
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
  }
}

TEST_F(FontMapping, ALongTableMapsEachOfItsFaces) {
  // More faces than the reader keeps on its stack, listed whole by the global form.
  constexpr WORD kCount = 100;
  std::vector<FontFace> writer(kCount);
  std::vector<FontFace> reader(kCount);
  for (WORD i = 0; i < kCount; ++i) {
    std::snprintf(writer[i].name, kFaceNameSize, "Face %u", static_cast<unsigned>(i));
    std::snprintf(reader[kCount - 1 - i].name, kFaceNameSize, "Face %u", static_cast<unsigned>(i));
  }
  SetProgramFontTable(writer.data(), kCount);
  DocumentData* d = MakeDocument(Path("long.vlq"), 1);
  HANDLE view =
      MakeView(d, "Form 1", kViewForm, {{{1, 0, "a"}, {2, 63, "b"}, {3, 64, "c"}, {4, 99, "d"}}}, 65, 98);
  UseCountingHandler(view);
  HGLOBAL block = nullptr;
  ASSERT_EQ(WriteFontTable(FALSE, &block), 0);
  EXPECT_EQ(GlobalSize(block), 2 + kStoredFaceSize * kCount);
  SetProgramFontTable(reader.data(), kCount);
  EXPECT_EQ(ReadFontTable(FALSE, block), 0);
  GlobalFree(block);
  // The reader's table is the writer's reversed, so face i becomes 99 - i: 65 gives 34, 98 gives
  // 1, and the objects' 0, 63, 64 and 99 give 99, 36, 35 and 0. The working face is still 0 in a
  // view fresh from MakeView, hence the first 99.
  EXPECT_EQ(FacesOf(view), (std::vector<WORD>{34, 1, 99, 99, 36, 35, 0}));
  EXPECT_EQ(g_mapMessages, 4);
}

TEST_F(FontMapping, ABlockIsMappedFromMemoryOrAFileAndACutTableMapsWhatFits) {
  const std::vector<FontFace> reader = Faces({"Times New Roman", "Arial", "Courier New"});
  struct Case {
    const char* what;
    std::string block;
    std::vector<WORD> faces;  // default, second, working, then the objects'
  } cases[] = {
      {"whole", FontTableBlock(3, {{0, kWriter[0]}, {1, kWriter[1]}, {2, kWriter[2]}}), {1, 0, 1, 1, 2, 0}},
      // The count says three: only two fit, and face 2 keeps its index.
      {"cut",
       FontTableBlock(3, {{0, kWriter[0]}, {1, kWriter[1]}}, std::string(30, 'x')),
       {1, 2, 1, 1, 2, 2}},
      {"empty", FontTableBlock(0, {}), {0, 2, 0, 0, 1, 2}},
      {"no count", vlqtest::Bytes().Block(kBlockFontTable, vlqtest::Bytes()).str(), {0, 2, 0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fromFile ? ", from a file" : ", from memory"));
      SetProgramFontTable(kWriter, 3);
      DocumentData* d = MakeDocument(Path("block.vlq"), 1);
      HANDLE view = MakeView(d, "Form 1", kViewForm, {{{1, 0, "a"}, {2, 1, "b"}, {0, 2, "c"}}}, 0, 2);
      SetProgramFontTable(reader.data(), 3);
      MemoryStream* memory = nullptr;
      HFILE file = HFILE_ERROR;
      const std::string& bytes = c.block;
      if (fromFile) {
        const std::string name = Path("block.bin");
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before it is opened for reading.
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
        file = _lopen(name.c_str(), OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        SetDocumentInputFile(file);
      } else {
        memory = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
        SetDocumentInput(memory);
      }
      SetStreamVersion(kCurrentDocumentVersion);
      DWORD payload = 0;
      WORD tag = 0;
      // The header is taken first: ReadFontTable with TRUE goes on from the current input, whereas
      // with FALSE it takes the block handed to it.
      ASSERT_EQ(ReadBlockHeader(&payload, &tag), 0);
      EXPECT_EQ(tag, kBlockFontTable);
      EXPECT_EQ(ReadFontTable(TRUE, nullptr), 0);
      // The whole block is taken: the end follows.
      EXPECT_EQ(ReadBlockHeader(&payload, &tag), 0);
      EXPECT_EQ(tag, 0);
      // The input is let go before the memory stream is freed or the file closed, so it never
      // refers to something already gone.
      ClearDocumentInput();
      if (memory) FreeMemoryStream(memory);
      if (file != HFILE_ERROR) _lclose(file);
      EXPECT_EQ(FacesOf(view), c.faces);
      ViewRecord* v = LockViewRecord(view);
      EXPECT_EQ(Data(&v->pages[0].entries[0])->attached, 1) << "the views are finished";
      UnlockViewRecord(view);
      FreeDocumentData(d, TRUE);
      SetCurrentDocument(nullptr);
    }
  }
}

TEST_F(FontMapping, ObjectsAreAskedInTheirDrawingOrderNotTheirPlaces) {
  DocumentData* d = MakeDocument(Path("order.vlq"), 1);
  HANDLE view = MakeView(d, "Form 1", kViewForm, {{{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}}});
  UseCountingHandler(view);
  {
    // Drawn c, a, b.
    ViewRecord* v = LockViewRecord(view);
    ViewObjectTable& page = v->pages[0];
    // The links count from one and zero ends the chain. From drawTail 3 (c), previous leads to 1
    // (a), then to 2 (b), whose previous is 0; drawHead names that last one.
    page.drawTail = 3;
    page.entries[2].previous = 1;
    page.entries[0].previous = 2;
    page.entries[1].previous = 0;
    page.drawHead = 2;
    UnlockViewRecord(view);
  }
  HGLOBAL block = nullptr;
  ASSERT_EQ(WriteFontTable(FALSE, &block), 0);
  const std::vector<FontFace> moved = Faces({"Times New Roman", "Arial", "Courier New"});
  SetProgramFontTable(moved.data(), 3);
  g_asked.clear();
  EXPECT_EQ(ReadFontTable(FALSE, block), 0);
  GlobalFree(block);
  SetStreamVersion(kCurrentDocumentVersion);
  FinishViewsAfterReading(d);
  const std::string map = std::to_string(kObjectMapFaces) + ":";
  const std::string prepare = std::to_string(kObjectUngroup) + ":";
  const std::string attach = std::to_string(kObjectResolvePlacement) + ":";
  // Each message goes to all objects before the next message starts, and each round follows the
  // drawing chain. The preparing and attaching come from FinishViewsAfterReading, as reading a
  // global block only maps.
  EXPECT_EQ(g_asked, (std::vector<std::string>{map + "c", map + "a", map + "b", prepare + "c", prepare + "a",
                                               prepare + "b", attach + "c", attach + "a", attach + "b"}));
}

}  // namespace
