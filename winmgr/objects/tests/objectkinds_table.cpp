// The object kinds: the handler each kind gets and what it answers for its kind, the side effects of
// the group and grid kinds, codes no handler knows, the names the properties panel shows, the order
// a new object is built in, and a view whose objects cannot be read yet left out of its document.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "utils/message.h"
#include "winmgr/grids/chartobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"

namespace {

using RecordBytes = std::array<BYTE, sizeof(ViewObjectEntry)>;
RecordBytes BytesOf(const ViewObjectEntry& record) {
  RecordBytes bytes{};
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}
// The bytes with the member at offset taken from other's.
RecordBytes WithMember(RecordBytes bytes, const RecordBytes& other, size_t offset, size_t size) {
  std::memcpy(bytes.data() + offset, other.data() + offset, size);
  return bytes;
}

// A record holding values everywhere, as a record reused for another object would.
ViewObjectEntry FilledRecord() {
  ViewObjectEntry record{};
  std::memset(&record, 0x5A, sizeof record);
  record.handler = nullptr;
  record.flagWord = 0x1234;
  record.data = reinterpret_cast<void*>(std::uintptr_t{0x5678});
  return record;
}

TEST(ObjectKinds, EachKindGetsItsHandlerAndAnswersItsKind) {
  InstallObjectKinds();
  const struct Case {
    WORD kind;
    ObjectHandler handler;
    WORD answer;
    WORD flagWord;
    bool dataCleared;
  } cases[] = {
      {6, TextObjectHandler, 6, 0x1234, false},
      {7, RectangleHandler, 7, 0x1234, false},
      {8, EllipseHandler, 8, 0x1234, false},
      {9, RoundRectHandler, 9, 0x1234, false},
      {10, LineHandler, 10, 0x1234, false},
      // No kind 11: the base handler, which reports a rectangle.
      {11, BaseObjectHandler, 7, 0x1234, false},
      {12, ChartObjectHandler, 12, 0x1234, false},
      {13, FieldObjectHandler, 13, 0x1234, false},
      {14, CheckBoxHandler, 14, 0x1234, false},
      {15, UnbuiltPictureFieldHandler, 15, 0x1234, false},
      {18, MacroButtonHandler, 18, 0x1234, false},
      {100, UnbuiltIllustrationHandler, 100, 0x1234, false},
      {101, UnbuiltOleObjectHandler, 101, 0x1234, false},
      {102, GroupHandler, 102, 0, false},
      // Made as a check-box or radio-button group: a group all the same.
      {103, GroupHandler, 102, 2, false},
      {104, UnbuiltEmbeddedGridHandler, 104, 0, true},
      {200, BaseObjectHandler, 7, 0x1234, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ViewObjectEntry record = FilledRecord();
    const ViewObjectEntry before = record;
    const RecordBytes beforeBytes = BytesOf(record);
    SetObjectHandler(c.kind, &record);
    EXPECT_EQ(record.handler, c.handler);
    EXPECT_EQ(SendObjectMessage(&record, kObjectGetKind, 0, 0), c.answer);
    EXPECT_EQ(record.flagWord, c.flagWord);
    EXPECT_EQ(record.data, c.dataCleared ? nullptr : before.data);
    // Nothing else of the record changed.
    RecordBytes rest = BytesOf(record);
    rest = WithMember(rest, beforeBytes, offsetof(ViewObjectEntry, handler), sizeof record.handler);
    rest = WithMember(rest, beforeBytes, offsetof(ViewObjectEntry, flagWord), sizeof record.flagWord);
    rest = WithMember(rest, beforeBytes, offsetof(ViewObjectEntry, data), sizeof record.data);
    EXPECT_EQ(rest, beforeBytes);
    // The documents' reader finds the same handler for the kinds of the table.
    if (c.handler != BaseObjectHandler) {
      EXPECT_EQ(GetObjectHandler(c.kind), c.handler);
    }
  }
  EXPECT_EQ(GetObjectHandler(11), nullptr) << "no kind 11 is read from a document";
}

TEST(ObjectKinds, CodesNoHandlerKnowsAnswerZeroAndChangeNothing) {
  InstallObjectKinds();
  for (WORD kind : {6, 7, 8, 9, 10, 12, 13, 14, 15, 18, 100, 101, 102, 103, 104}) {
    for (WORD code : {16, 89, 103, 500}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", code " << code);
      ViewObjectEntry record = FilledRecord();
      SetObjectHandler(kind, &record);
      const RecordBytes before = BytesOf(record);
      for (DWORD flags : {DWORD{0}, kObjectSetFlag, kObjectQueryFlag, kObjectClearFlag | kObjectSetFlag})
        EXPECT_EQ(SendObjectMessage(&record, code, flags, 0x77), 0);
      EXPECT_EQ(BytesOf(record), before);
    }
  }
}

TEST(ObjectKinds, AnObjectWithDataNoKindCanMakeYetIsRefusedAndItsStoredFormDamaged) {
  InstallObjectKinds();
  // Enough bytes for the common part: a kind that read only it would answer 0.
  const std::vector<BYTE> bytes(400, 0);
  MemoryStream* stream = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_NE(stream, nullptr);
  SetDocumentInput(stream);
  const DWORD version = GetStreamVersion();
  SetStreamVersion(kCurrentDocumentVersion);
  // A field object reads its own (its stored block is tried where it is built).
  for (WORD kind : {12, 15, 100, 101, 104}) {
    ViewObjectEntry record{};
    SetObjectHandler(kind, &record);
    EXPECT_EQ(SendObjectMessage(&record, kObjectRead, 0, 0), kStreamDamaged) << kind;
    EXPECT_EQ(GetMemoryStreamPosition(stream), 0u) << kind << " read nothing";
    const LongRect where{0, 0, 100, 100};
    EXPECT_EQ(SendObjectMessage(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&where)), 0) << kind;
  }
  // The shapes store only the common part, which the base reads.
  for (WORD kind : {7, 8, 9, 10, 11}) {
    ViewObjectEntry record{};
    SetObjectHandler(kind, &record);
    const DWORD before = GetMemoryStreamPosition(stream);
    EXPECT_EQ(SendObjectMessage(&record, kObjectRead, 0, 0), 0) << kind;
    EXPECT_EQ(GetMemoryStreamPosition(stream) - before, 56u) << kind;
    const LongRect where{0, 0, 100, 100};
    EXPECT_EQ(SendObjectMessage(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&where)), 1) << kind;
  }
  SetStreamVersion(version);
  ClearDocumentInput();
  FreeMemoryStream(stream);
  // A chart cannot be made without its engine.
  ViewObjectEntry chart{};
  SetObjectHandler(kObjectKindChart, &chart);
  const LongRect where{0, 0, 1000, 1000};
  EXPECT_EQ(SendObjectMessage(&chart, kObjectCreate, 0, reinterpret_cast<LPARAM>(&where)), 0);
}

// An object kind of the tests' own that can be made: it records the messages it gets, in order.
std::vector<WORD> g_received;
LRESULT MadeHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  g_received.push_back(message);
  if (message == kObjectCreate) object->rect = *reinterpret_cast<const LongRect*>(parameter);
  return message == kObjectCreate ? 1 : 0;
}
constexpr WORD kMadeKind = 241;

class ObjectsOnAView : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    previousMade_ = RegisterObjectKind(kMadeKind, &MadeHandler);
  }
  void TearDown() override {
    RegisterObjectKind(kMadeKind, previousMade_);
    SampleWindow::TearDown();
  }
  ObjectHandler previousMade_ = nullptr;
};

TEST_F(ObjectsOnAView, TheNamesThePropertiesPanelShows) {
  ShowTestView(0);
  ASSERT_NE(CurrentViewRecordOf(), nullptr);
  const struct Case {
    WORD kind;
    WORD flagWord;
    const char* name;
  } cases[] = {
      {kObjectKindText, 0, "Text object"},
      {kObjectKindRectangle, 0, "Rectangle"},
      {11, 0, "Rectangle"},
      {kObjectKindEllipse, 0, "Ellipse"},
      {kObjectKindRoundRect, 0, "Rounded rectangle"},
      {kObjectKindLine, 0, "Line"},
      {kObjectKindChart, 0, "Chart"},
      {kObjectKindCheckBox, 0x0001, "Checkbox"},
      {kObjectKindCheckBox, 0x0000, "Radio button"},
      {kObjectKindMacroButton, 0, "Macro button"},
      {kObjectKindIllustration, 0, "Illustration"},
      {kObjectKindOle, 0, "Ole object"},
      {kObjectKindGroup, 1, "Group"},
      {kObjectKindGroup, 3, "Checkbox group"},
      {kObjectKindGroup, 7, "Radio button group"},
      {kObjectKindEmbeddedGrid, 0, ""},
  };
  for (const Case& c : cases) {
    ViewObjectEntry record{};
    SetObjectHandler(c.kind, &record);
    record.flagWord = c.flagWord;
    EXPECT_EQ(DescribeViewObject(&record), c.name) << c.kind << " " << c.flagWord;
  }
  EXPECT_EQ(DescribeSeveralObjects(), "Multiple objects");
}

TEST_F(ObjectsOnAView, ANewObjectIsCreatedThenAdjustedThenAddedInFront) {
  ShowTestView(2);
  ViewRecord* view = CurrentViewRecordOf();
  Document()->modified = 0;
  g_received.clear();
  const LongRect where{100, 200, 3000, 4000};
  struct Seen {
    std::vector<WORD> before;
  } seen;
  const WORD index = BuildViewObject(
      kMadeKind, ObjectPlacement{kPlacementBody, 0, nullptr}, reinterpret_cast<LPARAM>(&where),
      [](ViewObjectEntry* object, void* context) {
        static_cast<Seen*>(context)->before = g_received;
        object->flagWord |= kObjectGrowsBit;
      },
      &seen);
  ASSERT_EQ(index, 3);
  EXPECT_EQ(seen.before, std::vector<WORD>{kObjectCreate}) << "adjusted once created";
  EXPECT_EQ(g_received, (std::vector<WORD>{kObjectCreate, kObjectTabOrder})) << "told of its place last";
  const ViewObjectTable& page = view->pages[0];
  EXPECT_EQ(page.drawHead, 3);
  EXPECT_EQ(page.entries[2].next, 2);
  EXPECT_EQ(page.entries[1].previous, 3);
  const ViewObjectEntry& made = page.entries[2];
  EXPECT_EQ(made.handler, &MadeHandler);
  EXPECT_EQ(made.rect.right, 3000);
  EXPECT_EQ(made.flagWord, kObjectGrowsBit);
  EXPECT_EQ(made.placement.kind, kPlacementBody);
  EXPECT_EQ(made.previousTab, -1);
  EXPECT_EQ(Document()->modified, 1);
  // A kind that refuses to be made adds nothing.
  EXPECT_EQ(BuildViewObject(kObjectKindChart, ObjectPlacement{kPlacementBody, 0, nullptr},
                            reinterpret_cast<LPARAM>(&where), nullptr, nullptr),
            0);
  EXPECT_EQ(page.count, 3);
}

// A view holding an object its kind cannot read yet is left out of the document, named once; the
// document's other views are read.
TEST_F(ObjectsOnAView, AViewWhoseObjectsCannotBeReadYetIsLeftOutWithOneMessage) {
  DocumentData* d = Document();
  // The objects are written by the tests' own kind under the embedded grid's number.
  const ObjectHandler grid = RegisterObjectKind(kObjectKindEmbeddedGrid, &viewtest::TestHandler);
  HANDLE unread = viewtest::MakeView(d, "Unread", kViewForm, {{viewtest::ObjectSpec{1, 0, "text"}}});
  ASSERT_NE(unread, nullptr);
  ViewRecord* v = LockViewRecord(unread);
  v->pages[0].entries[0].kind = kObjectKindEmbeddedGrid;
  UnlockViewRecord(unread);
  HANDLE empty = CreateViewRecord(d, kViewForm, nullptr);
  ASSERT_NE(empty, nullptr);
  v = LockViewRecord(empty);
  lstrcpyn(v->name, "Empty", sizeof v->name);
  v->mainLayout->tableId = 1;
  UnlockViewRecord(empty);
  d->modified = 1;
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
  UserPumpUntilIdle();
  SendMessage(child_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  // Read back by a kind that refuses to read its objects.
  RegisterObjectKind(kObjectKindEmbeddedGrid, &UnbuiltEmbeddedGridHandler);
  ResetShownMessages();
  const LRESULT opened = OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str());
  UserPumpUntilIdle();
  RegisterObjectKind(kObjectKindEmbeddedGrid, grid);
  ASSERT_EQ(opened, 1);
  child_ = ActiveViewWindow;
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_VIEWS_NOT_READ});
  ASSERT_GE(GetShownMessageCount(), 1);
  EXPECT_NE(std::string(GetShownMessageText(0)).find("\"Unread\""), std::string::npos)
      << GetShownMessageText(0);
  ASSERT_NE(Document(), nullptr);
  ASSERT_EQ(Document()->views->count, 1);
  const ViewRecord* kept = LockViewRecord(reinterpret_cast<HANDLE>(Document()->views->head->value));
  EXPECT_STREQ(kept->name, "Empty");
  UnlockViewRecord(reinterpret_cast<HANDLE>(Document()->views->head->value));
}

}  // namespace
