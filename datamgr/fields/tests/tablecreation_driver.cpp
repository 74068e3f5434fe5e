// Tables created through a driver type (the engine's test module "dbkeys"): the names the driver's
// rule refuses mended and made unique, the character-set option, the type's kinds, the key fields a
// type requires, a table that cannot be read back, and the keyed copy of a table without a key.
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/docopen.h"
#include "datamgr/documents/documents.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/fields/tests/tablecreation_fixture.h"
#include "kernel/memory.h"
#include "utils/resource_ids.h"
#include "utils/status.h"

using creationtest::Field;

namespace {

constexpr WORD kKeysCode = 100;

// The Choose Key Field dialog as the test answers it.
int g_dialogAnswer = kKeyFieldsCancelled;
int g_dialogRuns = 0;
int AnswerDialog(DocumentData*, WORD, BYTE* entries, WORD* count) {
  ++g_dialogRuns;
  if (g_dialogAnswer == kKeyFieldAdded) {
    BYTE* added = entries + std::size_t{*count} * kDriverFieldEntrySize;
    std::memset(added, 0, kDriverFieldEntrySize);
    SetEntryWordAt(added, fieldentry::kLength, 12);
    std::strcpy(EntryNameAt(added), kAddedKeyFieldName);
    SetEntryWordAt(added, fieldentry::kNumber, static_cast<WORD>(kKeyMarkAdded));
    ++*count;
  } else if (g_dialogAnswer == kKeyFieldsMarked) {
    SetEntryWordAt(entries, fieldentry::kNumber, static_cast<WORD>(kKeyMarkKey));
  }
  return g_dialogAnswer;
}

const char* g_newName = nullptr;
int AskName(OpenRequest* request) {
  if (g_newName == nullptr) return 0;
  std::strcpy(request->fileName, g_newName);
  return 1;
}

class TableCreationDriver : public DriverFolder {
 protected:
  // The module's type built with the creation words given.
  void Start(TableCreationWords words) {
    AddModule("dbkeys");
    state_ = StateOf("dbkeys.so");
    ASSERT_NE(state_, nullptr);
    *state_ = TestDriverState{};
    state_->creationWords[0] = words.textAlwaysOem;
    state_->creationWords[1] = words.ownCharacterSets;
    state_->creationWords[2] = words.requiresKeys;
    state_->creationWords[3] = words.canAddKey;
    ASSERT_EQ(Build(), 0);
    type_ = IndexOfCode(kKeysCode);
    ASSERT_GE(type_, 0);
    doc_ = NewDocumentData("/tmp/KEYS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    previousRunner_ = SetChooseKeyFieldRunner(&AnswerDialog);
    previousAsker_ = SetNewDatabaseNameAsker(&AskName);
    g_dialogRuns = 0;
    g_dialogAnswer = kKeyFieldsCancelled;
    g_newName = nullptr;
  }
  void TearDown() override {
    if (doc_ != nullptr) {
      for (WORD i = 0; i < doc_->tableCount; ++i) creationtest::CloseCreatedTable(&doc_->tables[i]);
      SetCurrentDocument(previous_);
      FreeDocumentData(doc_, TRUE);
    }
    SetChooseKeyFieldRunner(previousRunner_);
    SetNewDatabaseNameAsker(previousAsker_);
    DriverFolder::TearDown();
  }
  SHORT Create(const std::vector<Field>& fields, BOOL convert = FALSE, OpenTableHead* copiedFrom = nullptr) {
    if (!creationtest::SetUpTable(doc_, "SERVER.TBL", type_, fields)) return -12345;
    return CreateTableFile(doc_, 1, nullptr, convert, copiedFrom);
  }
  // The names of the entries the driver received.
  std::string CreatedNames() const {
    std::string out;
    for (int i = 0; i < state_->createdCount; ++i)
      out +=
          std::string(EntryNameAt(state_->createdEntries + std::ptrdiff_t{i} * kDriverFieldEntrySize)) + " ";
    return out;
  }
  WORD CreatedWord(int entry, int offset) const {
    return EntryWordAt(state_->createdEntries + std::ptrdiff_t{entry} * kDriverFieldEntrySize, offset);
  }

  TestDriverState* state_ = nullptr;
  int type_ = -1;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  ChooseKeyFieldRunner previousRunner_ = nullptr;
  NewDatabaseNameAsker previousAsker_ = nullptr;
};

// The module's rule: letters, digits and "_", at most 10 characters, made upper case. A name the
// rule changed gives way to a name given as it stands, wherever that one is.
TEST_F(TableCreationDriver, RefusedNamesAreMendedAndMadeUnique) {
  Start({});
  struct Case {
    std::vector<const char*> names;
    const char* result;
  } cases[] = {
      {{"PRICE#1", "PRICE$1"}, "PRICE_1 PRICE_1_2 "},
      {{"ABCDEFGHIJKL", "ABCDEFGHIJXY"}, "ABCDEFGHIJ ABCDEFGH_2 "},
      {{"city", "CITY", "City"}, "CITY_2 CITY CITY_3 "},
      {{"#", "%"}, "_ __2 "},
      {{"A#B#C", "A_B_C"}, "A_B_C_2 A_B_C "},
      {{"X", "X_2", "X"}, "X X_2 X_3 "},
  };
  for (const Case& c : cases) {
    std::vector<Field> fields;
    for (const char* name : c.names) fields.push_back({1, 8, 0, name});
    SCOPED_TRACE(c.result);
    ASSERT_EQ(Create(fields), 0);
    EXPECT_EQ(CreatedNames(), c.result);
    EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]), c.result);
    creationtest::CloseCreatedTable(&doc_->tables[0]);
  }
}

TEST_F(TableCreationDriver, TheTypesKindsDecideLengthsPicturesAndNumbers) {
  Start({});
  const std::vector<Field> fields = {{1, 50, 0, "TEXT"}, {6, 4, 0, "PIC"}, {0, 10, 2, "NUM"}};
  // A server type (kind 1): text cut to the type's 20 characters, pictures kept.
  ASSERT_EQ(Create(fields), 0);
  EXPECT_EQ(CreatedNames(), "TEXT PIC NUM ");
  EXPECT_EQ(CreatedWord(0, fieldentry::kLength), 20);
  EXPECT_EQ(CreatedWord(2, fieldentry::kType), 0);
  creationtest::CloseCreatedTable(&doc_->tables[0]);
  // Converting: numbers become doubles, text keeps its length.
  ASSERT_EQ(Create(fields, TRUE), 0);
  EXPECT_EQ(CreatedWord(0, fieldentry::kLength), 50);
  EXPECT_EQ(CreatedWord(2, fieldentry::kType), 7);
  creationtest::CloseCreatedTable(&doc_->tables[0]);
  // A type of kind 2 gets no picture field, and the descriptors are those of the new table.
  GetDatabaseType(type_)->entryKind = 2;
  ASSERT_EQ(Create(fields), 0);
  EXPECT_EQ(CreatedNames(), "TEXT NUM ");
  EXPECT_EQ(CreatedWord(0, fieldentry::kLength), 50);
  EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]), "TEXT NUM ");
}

TEST_F(TableCreationDriver, OemTextIsAskedUnlessConvertingOrTheTypeHandlesIt) {
  Start({});
  struct Case {
    WORD alwaysOem;
    WORD ownSets;
    BOOL convert;
    bool oem;
  } cases[] = {{1, 0, FALSE, true}, {1, 1, FALSE, false}, {1, 0, TRUE, false}, {0, 0, FALSE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alwaysOem << c.ownSets << c.convert);
    BYTE* words = GetDatabaseType(type_)->reserved130;
    words[0] = static_cast<BYTE>(c.alwaysOem);
    words[2] = static_cast<BYTE>(c.ownSets);
    EXPECT_EQ(GetTableCreationWords(type_).textAlwaysOem, c.alwaysOem);
    ASSERT_EQ(Create({{1, 5, 0, "A"}}, c.convert), 0);
    EXPECT_EQ((state_->createOptions[0] & 0x40) != 0, c.oem);
    // The module cannot say which set a table keeps: OEM is assumed.
    EXPECT_EQ(IsTableOem(doc_->tables[0].openTable), 1);
    creationtest::CloseCreatedTable(&doc_->tables[0]);
  }
}

TEST_F(TableCreationDriver, ATypeThatNeedsAKeyAsksForOne) {
  Start({0, 0, 1, 1});
  EXPECT_EQ(GetTableCreationWords(type_).requiresKeys, 1);
  const std::vector<Field> fields = {{1, 8, 0, "NAME"}, {0, 6, 0, "QTY"}};
  // Cancelled: the message id for the caller, nothing created or shown.
  EXPECT_EQ(Create(fields), kNoKeyFieldChosen);
  EXPECT_EQ(g_dialogRuns, 1);
  EXPECT_EQ(state_->createCalls, 0);
  EXPECT_EQ(doc_->tables[0].openTable, nullptr);
  EXPECT_EQ(GetShownMessageCount(), 0);
  // Without the dialog nobody chose a key.
  SetChooseKeyFieldRunner(nullptr);
  EXPECT_EQ(Create(fields), kNoKeyFieldChosen);
  EXPECT_EQ(state_->createCalls, 0);
  SetChooseKeyFieldRunner(&AnswerDialog);

  // Marked: the first field is the key; no sequence.
  g_dialogAnswer = kKeyFieldsMarked;
  ASSERT_EQ(Create(fields), 0);
  EXPECT_EQ(static_cast<SHORT>(CreatedWord(0, fieldentry::kNumber)), kKeyMarkKey);
  EXPECT_EQ(state_->sequenceCalls, 0);
  creationtest::CloseCreatedTable(&doc_->tables[0]);

  // Added: the new key field leads the new table and its sequence starts at 1.
  g_dialogAnswer = kKeyFieldAdded;
  ASSERT_EQ(Create(fields), 0);
  EXPECT_EQ(state_->createdCount, 3);
  EXPECT_EQ(static_cast<SHORT>(CreatedWord(2, fieldentry::kNumber)), kKeyMarkAdded);
  EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]), "Velquist_key_name NAME QTY ");
  EXPECT_EQ(state_->sequenceCalls, 1);
  EXPECT_EQ(state_->sequenceField, 0);
  const LONG expected[4] = {1, 0x7FFFFFFF, static_cast<LONG>(0x80000001u), 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state_->sequenceValues[i], expected[i]) << i;
  EXPECT_EQ(state_->sequenceWrap, 1);
}

TEST_F(TableCreationDriver, KeyFieldsOfTheTableCopiedStayKeys) {
  Start({0, 0, 1, 1});
  g_dialogAnswer = kKeyFieldsMarked;
  ASSERT_EQ(Create({{1, 8, 0, "NAME"}, {0, 6, 0, "QTY"}}), 0);
  OpenTableHead* source = doc_->tables[0].openTable;
  doc_->tables[0].openTable = nullptr;
  state_->keyFieldMask = 0x2;
  g_dialogRuns = 0;
  EXPECT_EQ(Create({{1, 8, 0, "NAME"}, {0, 6, 0, "QTY"}}, FALSE, source), 0);
  CallCloseTable(source);
  EXPECT_EQ(g_dialogRuns, 0);
  EXPECT_EQ(CreatedWord(0, fieldentry::kNumber), 0);
  EXPECT_EQ(static_cast<SHORT>(CreatedWord(1, fieldentry::kNumber)), kKeyMarkKey);
}

TEST_F(TableCreationDriver, ATableThatCannotBeReadBackIsDeleted) {
  Start({});
  state_->fieldListStatus = -1002;
  EXPECT_EQ(Create({{1, 8, 0, "NAME"}}), kTableNotReadBack);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_INTERNAL_ERROR});
  EXPECT_EQ(state_->deleteCalls, 1);
  EXPECT_EQ(state_->openTables, 0);
  EXPECT_EQ(doc_->tables[0].openTable, nullptr);
}

TEST_F(TableCreationDriver, AKeyedCopyIsOfferedMadeAndCounted) {
  Start({0, 0, 1, 1});
  OpenRequest request{};
  request.typeIndex = static_cast<SHORT>(type_);
  std::strcpy(request.fileName, "SOURCE");
  // Declined, or no name given: nothing is made.
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(MakeKeyedCopyOfServerTable(&request), -1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_TABLE_WITHOUT_KEY});
  EXPECT_NE(std::string(GetShownMessageText(0)).find("SOURCE because it is a Test 1 database"),
            std::string::npos);
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(MakeKeyedCopyOfServerTable(&request), -1);
  EXPECT_EQ(state_->keyTableCalls, 0);

  // Made: the request holds the copy, whose key counts on from its records.
  g_newName = "KEYED";
  state_->recordCount = 41;
  ShowMessageAnswer(kAnswerOk);
  ASSERT_EQ(MakeKeyedCopyOfServerTable(&request), 0);
  ASSERT_NE(request.openTable, nullptr);
  EXPECT_STREQ(request.fileName, "KEYED");
  EXPECT_STREQ(state_->keyTableSource, "SOURCE");
  EXPECT_STREQ(state_->keyTableNew, "KEYED");
  EXPECT_EQ(state_->keyTableFlag, 1);
  EXPECT_EQ(state_->sequenceField, 0);
  const LONG expected[4] = {42, 0x7FFFFFFF, 1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state_->sequenceValues[i], expected[i]) << i;
  EXPECT_EQ(state_->sequenceWrap, 0);
  EXPECT_EQ(GetDatabaseType(type_)->openCount, 1);
  CallCloseTable(request.openTable);
  request.openTable = nullptr;

  // A failing copy is reported; one the user cancelled is not.
  struct Case {
    SHORT status;
    std::vector<UINT> shown;
  } cases[] = {{-5, {IDS_TABLE_WITHOUT_KEY, IDS_ERR_COULDNT_OPEN_DB}}, {kCancelled, {IDS_TABLE_WITHOUT_KEY}}};
  for (const Case& c : cases) {
    ResetShownMessages();
    state_->status = c.status;
    ShowMessageAnswer(kAnswerOk);
    EXPECT_EQ(MakeKeyedCopyOfServerTable(&request), -1);
    EXPECT_EQ(GetShownMessageIds(), c.shown);
    EXPECT_EQ(request.openTable, nullptr);
  }
}

// The documents side's offer goes to the keyed copy once it is installed; without it the table is
// refused.
TEST_F(TableCreationDriver, TheDocumentOpenerHandsTheOfferOn) {
  Start({0, 0, 1, 1});
  DocumentOpener* previousOpener = SetDocumentOpener(GetDocumentFileOpener());
  OpenRequest request{};
  request.typeIndex = static_cast<SHORT>(type_);
  std::strcpy(request.fileName, "SOURCE");
  g_newName = "KEYED";
  EXPECT_NE(MakeKeyedCopyOfTable(&request), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  KeyedCopyMaker previousMaker = SetKeyedCopyMaker(&MakeKeyedCopyOfServerTable);
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(MakeKeyedCopyOfTable(&request), 0);
  EXPECT_STREQ(request.fileName, "KEYED");
  ASSERT_NE(request.openTable, nullptr);
  CallCloseTable(request.openTable);
  SetKeyedCopyMaker(previousMaker);
  SetDocumentOpener(previousOpener);
}

}  // namespace
