// Values carried along the joins of a view's pending edit: CUSTOMER > ORDERS > ITEMS, ORDERS.AMOUNT
// holding the customer's number (CUSTOMER.AMOUNT) and ITEMS.NAME the same number as text. A new
// joined record takes its keys from the record above it; a changed join key of an existing record is
// confirmed (55552) and written at once, or abandoned.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinvalues.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/deleting.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/joinedits.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tests/records_testing.h"
#include "expr/velqexpr.h"
#include "kernel/resource.h"
#include "user.h"
#include "utils/message.h"

namespace {

using namespace records_testing;

constexpr WORD kName = 1;
constexpr WORD kAmount = 2;
constexpr WPARAM kEscape = 27;

// The records the driver of the tests deleted, as "table:record".
std::vector<std::string> g_deleted;
OpenTableHead g_heads[4];

SHORT LogDelete(OpenTableHead* head, WORD, const DWORD* positions) {
  for (WORD t = 1; t <= 3; ++t)
    if (head == &g_heads[t]) g_deleted.push_back(std::to_string(t) + ":" + std::to_string(positions[0]));
  return 0;
}

class MainTableParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return 1; }
};

// The commit's steps log the tables they reach; the frame is a window of the test.
class LoggingServices : public RecordServices {
 public:
  int ValidateTableForWrite(WORD table, WORD, ErrorInfo*) override {
    log.push_back("check " + std::to_string(table));
    return 1;
  }
  int WriteTableRecord(WORD table, WORD, ErrorInfo* error) override {
    log.push_back("write " + std::to_string(table));
    if (table != failingWrite) return 1;
    error->tableId = table;
    error->code = -5;
    error->messageId = IDS_RECORD_MODIFY_FAILED;
    return 0;
  }
  HWND MainFrame() override { return frame; }
  // Each table holds only the records the test puts into the record; nobody else changed them.
  int FetchTableRecord(BYTE*, WORD, WORD) override { return 0; }
  int CheckRecordNotChangedByOthers(BYTE*, WORD, BOOL, ErrorInfo*) override { return 1; }
  // A text field's default stamps it.
  WORD ApplyFieldDefault(TableDescriptor*, FieldDescriptor* field, BYTE* image, BYTE*) override {
    if (field->type != 1) return 0;
    image[field->valueOffset] = 0;
    std::strcpy(reinterpret_cast<char*>(image + field->valueOffset + 1), "stamped");
    return 0;
  }
  // The last undo block is kept for the test.
  void SetUndo(HGLOBAL block) override {
    if (undo) GlobalFree(undo);
    undo = block;
  }
  ~LoggingServices() override {
    if (undo) GlobalFree(undo);
  }

  std::vector<std::string> log;
  HWND frame = nullptr;
  HGLOBAL undo = nullptr;
  WORD failingWrite = 0;
};

class JoinEdits : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    oldParts_ = SetDocumentParts(&parts_);
    oldServices_ = SetRecordServices(&services_);
    services_.frame = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(services_.frame, nullptr);
    AddJoin(doc_, 2, 1, {{MakeFieldId(2, kAmount), MakeFieldId(1, kAmount)}});
    AddJoin(doc_, 3, 2, {{MakeFieldId(3, kName), MakeFieldId(2, kAmount)}});
    for (DWORD id : {MakeFieldId(1, kAmount), MakeFieldId(2, kAmount), MakeFieldId(3, kName)})
      GetFieldDescriptor(doc_, id)->marks |= kMarkJoinField;
    ResetShownMessages();
  }
  void TearDown() override {
    for (WORD t = 1; t <= 3; ++t) doc_->tables[t - 1].openTable = nullptr;
    FreeDriverSlots();
    PostedKeys();
    DestroyWindow(services_.frame);
    SetRecordServices(oldServices_);
    SetDocumentParts(oldParts_);
    ResetShownMessages();
    EXPREXIT();
    RecordsDocument::TearDown();
  }

  void AddJoin(DocumentData* d, WORD a, WORD b, const std::vector<std::pair<DWORD, DWORD>>& pairs) {
    const WORD n = ::AddJoin(d);
    ASSERT_EQ(SetJoinSides(d, n, a, kJoinInsert, b, kJoinInsert), 0);
    for (const auto& [x, y] : pairs) ASSERT_EQ(AddJoinPair(d, n, x, y), 0);
  }

  // A record of the three tables (0: no record), each present one cached with its values blank but
  // the customer's number: the customer's own, its order's and its item's.
  std::vector<BYTE> Present(const DWORD (&ids)[3], double number = 42) {
    std::vector<BYTE> record = Record(1, ids[0] ? Slice(ids[0]) : Slice(0, kSliceNoRecord));
    for (WORD t = 1; t <= 3; ++t) {
      std::vector<BYTE> slice = ids[t - 1] ? Slice(ids[t - 1]) : Slice(0, kSliceNoRecord);
      std::memcpy(GetRecordSlice(record.data(), doc_, t), slice.data(), kSliceLength);
      if (!ids[t - 1]) continue;
      AddRow(t, ids[t - 1]);
      std::vector<BYTE> image = Image(ids[t - 1]);
      for (WORD f = 0; f < 2; ++f) {
        const FieldDescriptor& d = doc_->tables[t - 1].fields[f];
        std::memset(image.data() + d.valueOffset, 0, d.valueSize + 1u);
        image[d.valueOffset] = 0x80;
      }
      BYTE* key = image.data() + (t == 3 ? kNameOffset : kAmountOffset);
      key[0] = 0;
      if (t == 3)
        std::snprintf(reinterpret_cast<char*>(key + 1), 21, "%g", number);
      else
        std::memcpy(key + 1, &number, sizeof number);
      EXPECT_EQ(AccessRowCache(slice.data(), t, image.data(), kRowCacheWrite), 1);
    }
    return record;
  }

  // That record begun from the main table down, with the change marks of its reading cleared.
  std::vector<BYTE> Begin(DWORD customer, DWORD order, DWORD item, double number = 42) {
    const DWORD ids[3] = {customer, order, item};
    std::vector<BYTE> record = Present(ids, number);
    TableEditContext context{record.data(), nullptr, 0};
    EXPECT_EQ(WalkJoinTree(1, 0, &BeginTableEdit, &context), 1);
    for (WORD t = 1; t <= 3; ++t)
      for (WORD f = 0; f < 2; ++f)
        doc_->tables[t - 1].fields[f].marks &= static_cast<WORD>(~kMarkValueChanged);
    return record;
  }

  BYTE* Slot(WORD t, WORD field) {
    return GetEditPendingArea(t) + doc_->tables[t - 1].fields[field - 1].valueOffset;
  }
  void Blank(WORD t, WORD field) {
    BYTE* slot = Slot(t, field);
    std::memset(slot, 0, doc_->tables[t - 1].fields[field - 1].valueSize + 1u);
    slot[0] = 0x80;
  }
  void PutNumber(WORD t, WORD field, double v) {
    BYTE* slot = Slot(t, field);
    slot[0] = 0;
    std::memcpy(slot + 1, &v, sizeof v);
  }
  // A pending value as text: "<blank>", the number or the text.
  std::string Value(WORD t, WORD field) {
    if (!GetEditPendingArea(t)) return "<no edit>";
    const BYTE* slot = Slot(t, field);
    if (slot[0] & 0x80) return "<blank>";
    if (doc_->tables[t - 1].fields[field - 1].type == 0) {
      double v = 0;
      std::memcpy(&v, slot + 1, sizeof v);
      return std::to_string(static_cast<int>(v));
    }
    return reinterpret_cast<const char*>(slot + 1);
  }
  static BYTE Flag(WORD t) { return GetEditTableFlags() ? GetEditTableFlags()[t - 1] : 0; }
  bool Marked(WORD t, WORD field) { return doc_->tables[t - 1].fields[field - 1].marks & kMarkValueChanged; }

  int Store(std::vector<BYTE>& record, WORD t, WORD field, LPCSTR text) {
    BOOL changed = FALSE;
    return StoreFieldText(record.data(), MakeFieldId(t, field), text, &changed);
  }

  // The WM_CHAR keys posted to the frame.
  std::vector<WPARAM> PostedKeys() {
    std::vector<WPARAM> keys;
    MSG msg;
    while (PeekMessage(&msg, services_.frame, WM_CHAR, WM_CHAR, PM_REMOVE)) keys.push_back(msg.wParam);
    return keys;
  }

  MainTableParts parts_;
  LoggingServices services_;
  DocumentParts* oldParts_ = nullptr;
  RecordServices* oldServices_ = nullptr;
};

TEST_F(JoinEdits, ANewOrderTypedUnderACustomerTakesTheCustomersNumber) {
  std::vector<BYTE> record = Begin(10, 0, 0);
  ASSERT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSlicePendingNew);
  EXPECT_EQ(Value(2, kAmount), "<blank>");
  ASSERT_EQ(Store(record, 2, kName, "first order"), 1);
  EXPECT_EQ(Value(2, kAmount), "42");
  EXPECT_TRUE(Marked(2, kAmount));
  EXPECT_EQ(Flag(2), kEditTablePending | kEditTableChanged);
  // The item below it was not typed into: it stays empty and is not to be written.
  EXPECT_EQ(Value(3, kName), "<blank>");
  EXPECT_EQ(Flag(3), kEditTablePending);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(JoinEdits, AChainOfNewRecordsFillsFromTheTop) {
  std::vector<BYTE> record = Begin(10, 0, 0, 7);
  ASSERT_EQ(Store(record, 3, kAmount, "5"), 1);
  // The order took the customer's number first, then the item the order's (as text).
  EXPECT_EQ(Value(2, kAmount), "7");
  EXPECT_EQ(Value(3, kName), "7");
  EXPECT_EQ(Value(3, kAmount), "5");
  EXPECT_EQ(Flag(2), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(Flag(3), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(JoinEdits, TypingTheKeyOfANewJoinedRecordTowardItsParentIsConfirmedToo) {
  std::vector<BYTE> record = Begin(10, 0, 0);
  ASSERT_EQ(Store(record, 3, kAmount, "5"), 1);
  ASSERT_EQ(Value(3, kName), "42");
  // Another number would move the new order to another customer.
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(Store(record, 2, kAmount, "43"), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_JOIN_FIELD_CHANGE});
  EXPECT_EQ(Value(2, kAmount), "42");
}

TEST_F(JoinEdits, AnExistingRecordKeepsItsBlankKey) {
  std::vector<BYTE> record = Begin(10, 20, 0);
  Blank(2, kAmount);
  ASSERT_EQ(Store(record, 2, kName, "note"), 1);
  EXPECT_EQ(Value(2, kName), "note");
  EXPECT_EQ(Value(2, kAmount), "<blank>");
  EXPECT_FALSE(Marked(2, kAmount));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(JoinEdits, ANonJoinFieldOfAJoinedTableAsksNothing) {
  std::vector<BYTE> record = Begin(10, 20, 30);
  ASSERT_EQ(Store(record, 2, kName, "note"), 1);
  ASSERT_EQ(Store(record, 3, kAmount, "3"), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_TRUE(services_.log.empty());
  EXPECT_EQ(Value(2, kAmount), "42");
  EXPECT_EQ(Value(3, kName), "42");
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSlicePresent);
}

TEST_F(JoinEdits, OkToChangingAnExistingRecordsJoinKeyWritesTheRecordAtOnce) {
  std::vector<BYTE> record = Begin(10, 20, 30);
  ASSERT_EQ(Store(record, 3, kAmount, "3"), 1);
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(Store(record, 2, kAmount, "43"), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_JOIN_FIELD_CHANGE});
  EXPECT_STREQ(GetShownMessageText(0),
               "This field is used in a join.  Modifying this field is not revertable.");
  EXPECT_EQ(services_.log,
            (std::vector<std::string>{"check 1", "check 2", "check 3", "write 1", "write 2", "write 3"}));
  // Written: nothing is left pending, and the order and its item are read again for the record.
  EXPECT_EQ(Flag(2), 0);
  EXPECT_EQ(Flag(3), 0);
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSliceNotRead);
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 3)[0], kSliceNotRead);
  EXPECT_TRUE(PostedKeys().empty());
}

TEST_F(JoinEdits, CancelToChangingAnExistingRecordsJoinKeyAbandonsTheEdit) {
  std::vector<BYTE> record = Begin(10, 20, 30);
  ASSERT_EQ(Store(record, 2, kName, "note"), 1);
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(Store(record, 2, kAmount, "43"), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_JOIN_FIELD_CHANGE});
  EXPECT_TRUE(services_.log.empty());
  EXPECT_EQ(Value(2, kAmount), "42");
  EXPECT_EQ(Value(3, kName), "42");
  for (WORD t = 1; t <= 3; ++t) EXPECT_EQ(Flag(t), kEditTablePending) << "table " << t;
  EXPECT_EQ(PostedKeys(), std::vector<WPARAM>{kEscape});
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSlicePresent);
}

TEST_F(JoinEdits, AChangedCustomerNumberIsCarriedIntoTheNewOrderTypedBelowIt) {
  std::vector<BYTE> record = Begin(10, 0, 0);
  ASSERT_EQ(Store(record, 3, kAmount, "5"), 1);
  ASSERT_EQ(Value(2, kAmount), "42");
  // The customer has no parent: its new number goes down to the new records, nothing to confirm.
  ASSERT_EQ(Store(record, 1, kAmount, "50"), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(Value(2, kAmount), "50");
  EXPECT_EQ(Value(3, kName), "50");
  EXPECT_TRUE(services_.log.empty());
}

TEST_F(JoinEdits, AChangedCustomerNumberAsksWhenAnExistingOrderBelowWasEdited) {
  std::vector<BYTE> record = Begin(10, 20, 0);
  ASSERT_EQ(Store(record, 2, kName, "note"), 1);
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(Store(record, 1, kAmount, "50"), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_JOIN_FIELD_CHANGE});
  EXPECT_FALSE(services_.log.empty());
}

TEST_F(JoinEdits, TheFillVisitorSetsTheFlagForAnEditedExistingRecordOnly) {
  std::vector<BYTE> record = Begin(10, 20, 0);
  BOOL confirm = FALSE;
  EXPECT_EQ(FillJoinKeysFromParent(2, 1, &confirm), 1);
  EXPECT_FALSE(confirm);
  GetEditTableFlags()[1] |= kEditTableChanged;
  EXPECT_EQ(FillJoinKeysFromParent(2, 1, &confirm), 1);
  EXPECT_TRUE(confirm);
  // The new item takes the order's number only while it is part of the edit and was typed into.
  struct Case {
    BYTE flag;
    const char* name;
  } cases[] = {{kEditTablePending, "<blank>"},
               {kEditTableChanged, "<blank>"},
               {kEditTablePending | kEditTableChanged, "42"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flag));
    GetEditTableFlags()[2] = c.flag;
    EXPECT_EQ(FillJoinKeysFromParent(3, 2, nullptr), 1);
    EXPECT_EQ(Value(3, kName), c.name);
  }
}

}  // namespace

namespace {

// ORDERS' side of its join lets a customer's delete cascade; ITEMS' side decides for the items.
TEST_F(JoinEdits, DeletingACustomerCascadesWhereTheJoinedSidesAllowIt) {
  SHORT slot = 0;
  ASSERT_EQ(AllocDriverSlot(&slot), 0);
  GetDriverEntryTable(slot)->entries[kEntryDeleteRecord] = reinterpret_cast<DriverProc>(&LogDelete);
  for (WORD t = 1; t <= 3; ++t) {
    g_heads[t] = OpenTableHead{};
    g_heads[t].driverSlot = slot;
    doc_->tables[t - 1].openTable = &g_heads[t];
  }
  JoinSide* orders = nullptr;
  JoinSide* items = nullptr;
  ASSERT_EQ(FindJoin(doc_, 2, 1, nullptr, &orders, nullptr), 1);
  ASSERT_EQ(FindJoin(doc_, 3, 2, nullptr, &items, nullptr), 1);
  struct Case {
    WORD ordersOptions;
    WORD itemsOptions;
    std::vector<std::string> deleted;
  } cases[] = {
      {kJoinInsert, kJoinDelete, {"1:1"}},
      {kJoinDelete, kJoinInsert, {"2:10", "1:1"}},
      {kJoinDelete, kJoinDelete, {"3:100", "2:10", "1:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted.size());
    orders->options = c.ordersOptions;
    items->options = c.itemsOptions;
    g_deleted.clear();
    const DWORD ids[3] = {1, 10, 100};
    std::vector<BYTE> record = Present(ids);
    EXPECT_EQ(DeleteRecordCascade(record.data(), 1), 1);
    EXPECT_EQ(g_deleted, c.deleted);
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

}  // namespace

namespace {

// A change of the customer's values applies again the defaults that follow changes (not those made
// once for a new record, nor a field's that takes none); the undo block holds the old values.
TEST_F(JoinEdits, AChangeAppliesTheFollowingDefaultsAgainAndKeepsTheirOldValuesForUndo) {
  struct Case {
    WORD kind;
    BYTE fieldFlags;
    const char* name;
  } cases[] = {
      {kDefaultModificationFormula, 0, "stamped"},
      {kDefaultCreationFormula, 0, "<blank>"},
      {kDefaultModificationFormula, 0x40, "<blank>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.fieldFlags);
    DefaultValueHead stamp{c.kind, 0};
    FieldDescriptor& name = doc_->tables[0].fields[kName - 1];
    name.defaultValue = &stamp;
    name.fieldFlags = c.fieldFlags;
    std::vector<BYTE> record = Begin(10, 20, 0);
    ASSERT_EQ(Store(record, 1, kAmount, "50"), 1);
    EXPECT_EQ(Value(1, kName), c.name);
    EXPECT_EQ(Marked(1, kName), c.name[0] != '<');
    // The customer's number changed with nothing edited below it: nothing to ask, and its order is
    // read again for the new number.
    EXPECT_EQ(GetShownMessageCount(), 0);
    EXPECT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSliceNotRead);
    EXPECT_EQ(GetEditTableFlags()[doc_->tableCount + 1], 1);
    ASSERT_NE(services_.undo, nullptr);
    RestoreUndoValues(services_.undo);
    EXPECT_EQ(Value(1, kAmount), "42");
    EXPECT_EQ(Value(1, kName), "<blank>");
    name.defaultValue = nullptr;
    name.fieldFlags = 0;
    FreeEditBuffer();
  }
}

}  // namespace

namespace {

// A new item's key comes from its order, never from the key field's default.
TEST_F(JoinEdits, TheJoinKeyOfANewJoinedRecordTakesNoDefault) {
  DefaultValueHead stamp{1, 0};
  doc_->tables[2].fields[kName - 1].defaultValue = &stamp;
  doc_->tables[1].fields[kName - 1].defaultValue = &stamp;
  std::vector<BYTE> record = Begin(10, 0, 0);
  EXPECT_EQ(Value(2, kName), "stamped");
  EXPECT_EQ(Value(3, kName), "<blank>");
  ASSERT_EQ(Store(record, 3, kAmount, "5"), 1);
  EXPECT_EQ(Value(3, kName), "42");
  doc_->tables[2].fields[kName - 1].defaultValue = nullptr;
  doc_->tables[1].fields[kName - 1].defaultValue = nullptr;
}

}  // namespace

namespace {

// The record could not be written after OK: it stays pending as typed, the key carried below it.
TEST_F(JoinEdits, AFailedWriteAfterOkKeepsTheChangedKeyPending) {
  std::vector<BYTE> record = Begin(10, 20, 0);
  ASSERT_EQ(Store(record, 3, kAmount, "5"), 1);
  ASSERT_EQ(Value(3, kName), "42");
  services_.failingWrite = 2;
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(Store(record, 2, kAmount, "43"), 1);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_JOIN_FIELD_CHANGE, IDS_RECORD_MODIFY_FAILED}));
  EXPECT_EQ(Value(2, kAmount), "43");
  EXPECT_EQ(Value(3, kName), "43");
  EXPECT_EQ(Flag(2), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(Flag(3), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSlicePresent);
  EXPECT_TRUE(PostedKeys().empty());
}

}  // namespace

namespace {

// The customer's side of its join to ORDERS is a calculated field, twice the customer's number: a new
// order takes the formula's value for the customer's record.
TEST_F(JoinEdits, ACalculatedKeyGivesANewOrderTheFormulasValue) {
  // Formulas name fields as the tables' database type compares names.
  ProgramFolder folder;
  ASSERT_TRUE(folder.Create());
  const char* names[] = {"CUSTOMER", "ORDERS", "ITEMS"};
  for (WORD t = 1; t <= 3; ++t) {
    std::strcpy(doc_->tables[t - 1].name, names[t - 1]);
    std::strcpy(doc_->tables[t - 1].fields[0].name, "NAME");
    std::strcpy(doc_->tables[t - 1].fields[1].name, "AMOUNT");
  }
  std::strcpy(doc_->calcTable->fields[0].name, "C1");
  std::strcpy(doc_->calcTable->fields[1].name, "C2");
  FormulaRecord* formula = nullptr;
  ASSERT_EQ(CompileFormula("CUSTOMER.AMOUNT * 2", doc_, 0, kDocumentReferences, &formula), 0);
  doc_->calcTable->fields[0].formula = formula;
  JoinSide* customer = nullptr;
  ASSERT_EQ(FindJoin(doc_, 1, 2, nullptr, &customer, nullptr), 1);
  customer->fieldIds[0] = MakeFieldId(kCalcTableId, 1);

  // Until the record side installs the evaluation the key has no value.
  std::vector<BYTE> record = Begin(10, 0, 0, 21);
  ASSERT_EQ(Store(record, 2, kName, "first order"), 1);
  EXPECT_EQ(Value(2, kAmount), "<blank>");
  FreeEditBuffer();

  InstallJoinEdits();
  record = Begin(10, 0, 0, 21);
  ASSERT_EQ(Store(record, 2, kName, "first order"), 1);
  EXPECT_EQ(Value(2, kAmount), "42");
  EXPECT_EQ(Value(3, kName), "<blank>");
  FreeEditBuffer();

  // A formula on a circle of references has no value: the new order's key stays blank.
  formula->flags |= kFormulaCircular;
  record = Begin(10, 0, 0, 21);
  ASSERT_EQ(Store(record, 2, kName, "second order"), 1);
  EXPECT_EQ(Value(2, kAmount), "<blank>");
  formula->flags &= static_cast<WORD>(~kFormulaCircular);

  SetJoinFormulaValues(nullptr);
  doc_->calcTable->fields[0].formula = nullptr;
  folder.Remove();
}

}  // namespace
