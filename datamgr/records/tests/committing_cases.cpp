// Entering, committing, abandoning and deleting records of a view: the tests' own record-set steps and
// field conversion are installed, and a driver of the tests' own (in a driver slot) logs what reaches
// the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/celleditor.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/deleting.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tablewrites.h"
#include "datamgr/records/tests/records_testing.h"
#include "expr/velqexpr.h"
#include "kernel/resource.h"
#include "utils/markedrows.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

using namespace records_testing;

// The tests' converters return this value as their refusal status, and the tests then expect the
// same number among the shown message ids, so status and message id are one value.
constexpr WORD kNotNumber = 32979;

// What reached the tables through the driver.
std::vector<std::string> g_driverLog;
// FakeReadRecord returns this status and fills the buffer only when it is 0. SetUp puts
// kEngineMissingEntry here, so a test that wants a read to succeed must set 0 itself.
SHORT g_readStatus = 0;
// Entry 0 stays unused so that the index is the table number. The document's tables point into
// this array from SetUp until TearDown clears the pointers.
OpenTableHead g_heads[4];

// Recognises a head by its address in g_heads, since the driver calls are handed a head and no
// table number. Any other head gives 0, which would show in the log as table 0.
WORD TableOfHead(const OpenTableHead* head) {
  for (WORD t = 1; t <= 3; ++t)
    if (head == &g_heads[t]) return t;
  return 0;
}

// Changes the values of an image without changing its record id, so a test can make a read differ
// from the cached row of the same record.
BYTE g_readSalt = 0;

// A successful read gives the record's values with the salt of the moment.
SHORT FakeReadRecord(OpenTableHead*, WORD*, const DWORD* position, BYTE* buffer, WORD) {
  if (g_readStatus == 0) {
    // An image starts with a status byte that the driver's buffer does not carry, so the copy
    // starts at the second byte and is one byte shorter than the image.
    std::vector<BYTE> image = Image(position[0], g_readSalt);
    std::memcpy(buffer, image.data() + 1, image.size() - 1);
  }
  return g_readStatus;
}

SHORT FakeDeleteRecord(OpenTableHead* head, WORD, const DWORD* positions) {
  // An entry reads as table and record id: deleting record 100 of table 3 logs "delete 3:100". The
  // id is the first DWORD of the position.
  g_driverLog.push_back("delete " + std::to_string(TableOfHead(head)) + ":" + std::to_string(positions[0]));
  return 0;
}

SHORT FakeUnlockRecord(OpenTableHead* head) {
  g_driverLog.push_back("unlock " + std::to_string(TableOfHead(head)));
  return 0;
}

// The first field (the name) is the key.
SHORT FakeIsKeyField(OpenTableHead*, WORD field) {
  // The field number compared here is the driverFieldNumber of the descriptor, not its place in
  // the table. Giving two fields driver number 1 therefore makes both of them keys.
  return field == 1 ? 1 : 0;
}

// Reads the record id from bytes 1 to 4 of a slice, lowest byte first; byte 0 is the slice's
// status. Bytes 2C 01 00 00 after the status give 300.
DWORD IdOf(const BYTE* slice) {
  return static_cast<DWORD>(slice[1]) | static_cast<DWORD>(slice[2]) << 8 |
         static_cast<DWORD>(slice[3]) << 16 | static_cast<DWORD>(slice[4]) << 24;
}

// Text fields take the text, number fields a number (anything else is refused as no number).
class TestParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return 1; }
  // Builds the whole new slot aside and copies it over at the end, so a refused text returns with
  // both the slot and *changed as the caller left them.
  WORD SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) override {
    // One leading byte plus the value, all zero. The zero fill gives the bytes behind a short text
    // a fixed content, so the comparison below sees equal texts as equal slots.
    std::vector<BYTE> value(field->valueSize + 1u, 0);
    if (field->type == 1) {
      // Cuts a long text to the field's length: 300 characters typed into a name field of length
      // 20 leave 20.
      std::strncpy(reinterpret_cast<char*>(value.data() + 1), text, field->length);
    } else {
      char* end = nullptr;
      const double number = std::strtod(text, &end);
      // The first test refuses an empty text, for which strtod stops at the terminator and *end
      // alone would show no error. The second refuses leftovers: "12.5" is read to its end,
      // "twelve" stops at once.
      if (!*text || *end) return kNotNumber;
      std::memcpy(value.data() + 1, &number, sizeof number);
    }
    *changed = std::memcmp(slot, value.data(), value.size()) != 0;
    // The slot is written even when nothing changed; *changed alone tells the caller whether marks
    // and an undo are due.
    std::memcpy(slot, value.data(), value.size());
    return 0;
  }
};

// The record-set steps of the tests: each logs its call and fails where it is told to.
class TestServices : public RecordServices {
 public:
  // What a step told to fail reports: Fail copies both members into the caller's ErrorInfo and
  // adds the table number.
  struct Failure {
    SHORT code;
    WORD messageId;
  };

  int ValidateTableForWrite(WORD table, WORD, ErrorInfo* error) override {
    // Logged before the outcome is decided, so a table whose check fails still appears in the log.
    // WriteTableRecord does the same.
    log.push_back("check " + std::to_string(table));
    return Fail(checkFailures, table, error);
  }
  int WriteTableRecord(WORD table, WORD, ErrorInfo* error) override {
    log.push_back("write " + std::to_string(table));
    return Fail(writeFailures, table, error);
  }
  // Answers 1 for an unchanged record. With checkGone set it answers 0 and sets just the error
  // code, leaving table and message id to the caller; it logs nothing.
  int CheckRecordNotChangedByOthers(BYTE*, WORD, BOOL, ErrorInfo* error) override {
    if (checkGone) error->code = kRecordGone;
    return checkGone ? 0 : 1;
  }
  int AppendRecordSetRow(BYTE*, RecordSet*) override {
    // Touches neither the record nor the record set, so a row count that changes in a test was
    // changed by the committing code.
    log.push_back("append");
    return 0;
  }
  // The name field defaults to "Default"; the amount's default is refused.
  WORD ApplyFieldDefault(TableDescriptor*, FieldDescriptor* field, BYTE* image, BYTE*) override {
    if (field->type != 1) return kNotNumber;
    // The leading byte of a slot is 0 for a value that is there; the new-record test finds 0x80 in
    // it for the amount left blank.
    image[field->valueOffset] = 0;
    std::strcpy(reinterpret_cast<char*>(image + field->valueOffset + 1), "Default");
    return 0;
  }
  BOOL IsCascadeDeleteTable(WORD) override { return TRUE; }
  // Takes over the undo block: it is counted and freed here, so the caller must not use the handle
  // afterwards.
  void SetUndo(HGLOBAL undo) override {
    ++undos;
    GlobalFree(undo);
  }
  // The next related record of the table for the record's parent, with the first record of the table
  // below it, as a record set reads them.
  int FetchTableRecord(BYTE* record, WORD table, WORD) override {
    // Steps from the current record to its successor in the parent's list. With 10 and 11 under
    // parent 1, a record standing on 10 moves to 11 and gets 1; standing on 11, or on an id not in
    // the list, it gets 0. The table must be 2 or higher, because the parent's id is read from the
    // slice of the table before it.
    DocumentData* d = GetCurrentDocumentData();
    const DWORD parent = IdOf(GetRecordSlice(record, d, static_cast<WORD>(table - 1)));
    // A parent without an entry gets an empty list inserted. The reference stays valid through the
    // second lookup below, because inserting into a std::map does not move its other elements.
    const std::vector<DWORD>& ids = related[{table, parent}];
    const DWORD current = IdOf(GetRecordSlice(record, d, table));
    // Written as i + 1 < size so that the last id has no successor and an empty list does not wrap
    // below zero.
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
      if (ids[i] != current) continue;
      PutSlice(record, table, ids[i + 1]);
      if (table < 3) {
        const std::vector<DWORD>& below = related[{static_cast<WORD>(table + 1), ids[i + 1]}];
        // An id of 0 makes PutSlice write a no-record slice, so a child without records below it
        // does not keep the grandchild of the previous child.
        PutSlice(record, static_cast<WORD>(table + 1), below.empty() ? 0 : below[0]);
      }
      return 1;
    }
    return 0;
  }

  // Overwrites one table's slice inside a composite record; the other tables' slices stay as they
  // are. It needs the current document to be set, since that gives the slice's place.
  static void PutSlice(BYTE* record, WORD table, DWORD id) {
    std::vector<BYTE> slice = id ? Slice(id) : Slice(0, kSliceNoRecord);
    std::memcpy(GetRecordSlice(record, GetCurrentDocumentData(), table), slice.data(), kSliceLength);
  }

  int StoreMemoFieldValue(DWORD fieldId, BYTE*, HGLOBAL value, DWORD length) override {
    // The text is copied into the log before the block is unlocked and freed, as the pointer ends
    // with the lock. The step owns the block, and the length is passed apart from it, so no
    // terminator is needed.
    auto* text = static_cast<const char*>(GlobalLock(value));
    log.push_back("memo " + std::to_string(FieldNumber(fieldId)) + " " + std::to_string(length) + " " +
                  std::string(text, length));
    GlobalUnlock(value);
    GlobalFree(value);
    return 1;
  }
  void AddStoredFindRef(WORD number) override { log.push_back("find ref " + std::to_string(number)); }
  void ReleaseStoredFind(WORD number) override { log.push_back("find release " + std::to_string(number)); }
  void FreeFieldValueBlock(HGLOBAL value, DWORD, BYTE*) override {
    log.push_back("free block");
    GlobalFree(value);
  }

  std::vector<std::string> log;
  // Keyed by table number; a table without an entry succeeds.
  std::map<WORD, Failure> checkFailures;
  std::map<WORD, Failure> writeFailures;
  // The ids of the records below a parent, in reading order, keyed by the child table and the
  // parent's id: {3, 10} holds the records of table 3 under record 10 of table 2.
  std::map<std::pair<WORD, DWORD>, std::vector<DWORD>> related;
  int undos = 0;
  bool checkGone = false;

 private:
  // Follows the steps' convention of 1 for success and 0 for failure. The error is written on
  // failure alone, so a success leaves the caller's ErrorInfo as it was.
  static int Fail(const std::map<WORD, Failure>& failures, WORD table, ErrorInfo* error) {
    auto it = failures.find(table);
    if (it == failures.end()) return 1;
    error->tableId = table;
    error->code = it->second.code;
    error->messageId = it->second.messageId;
    return 0;
  }
};

class Committing : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    // The objects in place before are kept and put back by TearDown, so other fixtures in the same
    // program do not run with these.
    oldParts_ = SetDocumentParts(&parts_);
    oldServices_ = SetRecordServices(&services_);
    ASSERT_EQ(AllocDriverSlot(&slot_), 0);
    DriverEntryTable* entries = GetDriverEntryTable(slot_);
    entries->entries[kEntryReadRecord] = reinterpret_cast<DriverProc>(&FakeReadRecord);
    entries->entries[kEntryDeleteRecord] = reinterpret_cast<DriverProc>(&FakeDeleteRecord);
    entries->entries[kEntryUnlockRecord] = reinterpret_cast<DriverProc>(&FakeUnlockRecord);
    entries->entries[kEntryIsKeyField] = reinterpret_cast<DriverProc>(&FakeIsKeyField);
    g_driverLog.clear();
    // Reads fail by default, so Begin has to work from the rows that Joined put into the cache; an
    // uncached record has nothing to fall back on.
    g_readStatus = kEngineMissingEntry;
    g_readSalt = 0;
    const char* names[] = {"CUSTOMER", "ORDERS", "ITEMS"};
    for (WORD t = 1; t <= 3; ++t) {
      TableDescriptor& td = doc_->tables[t - 1];
      std::strcpy(td.name, names[t - 1]);
      std::strcpy(td.fields[0].name, "NAME");
      std::strcpy(td.fields[1].name, "AMOUNT");
      td.fields[0].driverFieldNumber = 1;
      td.fields[1].driverFieldNumber = 2;
      g_heads[t] = OpenTableHead{};
      // Ties the table to the tests' driver: calls for this head go to the slot whose entries were
      // filled above.
      g_heads[t].driverSlot = slot_;
      std::strcpy(g_heads[t].path, names[t - 1]);
      td.openTable = &g_heads[t];
    }
    ResetShownMessages();
  }
  void TearDown() override {
    // The heads belong to the tests, so the tables let go of them before the driver slots are
    // freed and the base class takes the document down.
    for (WORD t = 1; t <= 3; ++t) doc_->tables[t - 1].openTable = nullptr;
    FreeDriverSlots();
    SetRecordServices(oldServices_);
    SetDocumentParts(oldParts_);
    ResetShownMessages();
    RecordsDocument::TearDown();
  }

  // A record of the three tables (0: no record), each present one cached.
  std::vector<BYTE> Joined(DWORD main, DWORD child, DWORD grandchild, bool cache = true) {
    // The loop writes all three slices, the main one included. Joined(10, 0, 0) thus gives record
    // 10 with no-record slices for tables 2 and 3, and a cached row for table 1 alone.
    std::vector<BYTE> record = Record(1, main ? Slice(main) : Slice(0, kSliceNoRecord));
    const DWORD ids[3] = {main, child, grandchild};
    for (WORD t = 1; t <= 3; ++t) {
      TestServices::PutSlice(record.data(), t, ids[t - 1]);
      if (cache && ids[t - 1]) AddRow(t, ids[t - 1]);
    }
    return record;
  }

  // Begins the tables of the record from the main table down.
  int Begin(std::vector<BYTE>& record, WORD* flags = nullptr) {
    // The walk calls BeginTableEdit for the tables of the join tree with one shared context, so
    // each call works on the same record and reports through the same flags word.
    TableEditContext context{record.data(), flags, 0};
    return WalkJoinTree(1, 0, &BeginTableEdit, &context);
  }

  static std::string PendingText(WORD t, DWORD fieldNumber = 1) {
    const BYTE* pending = GetEditPendingArea(t);
    if (!pending) return "<no buffer>";
    const WORD offset = GetCurrentDocumentData()->tables[t - 1].fields[fieldNumber - 1].valueOffset;
    return reinterpret_cast<const char*>(pending + offset + 1);
  }

  // Gives 0 both for a table with no flags set and when there are no flags at all, so a test
  // expecting 0 after a commit holds in either case.
  static BYTE TableFlag(WORD t) { return GetEditTableFlags() ? GetEditTableFlags()[t - 1] : 0; }

  int Store(std::vector<BYTE>& record, WORD t, WORD field, LPCSTR text, BOOL* changed = nullptr) {
    BOOL ignored = FALSE;
    return StoreFieldText(record.data(), MakeFieldId(t, field), text, changed ? changed : &ignored);
  }

  TestParts parts_;
  TestServices services_;
  // Held between SetUp and TearDown; parts_ and services_ are installed by address and live as
  // long as the fixture.
  DocumentParts* oldParts_ = nullptr;
  RecordServices* oldServices_ = nullptr;
  SHORT slot_ = 0;
};

TEST_F(Committing, JoinedTablesAreCheckedThenWrittenInJoinTreeOrder) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  // The child is typed before the main table, so the order in the log below must come from the
  // join tree and not from the typing.
  ASSERT_EQ(Store(record, 2, 1, "Bob"), 1);
  ASSERT_EQ(Store(record, 1, 1, "Alice"), 1);
  // Starts with all bits set to show that the commit clears the word instead of adding to it.
  WORD flags = 0xFFFF;
  EXPECT_EQ(WriteEditedRecord(&flags), 1);
  EXPECT_EQ(flags, 0);
  // Every check comes before the first write, so a refused table is found while nothing has been
  // written. Table 3 goes through both steps although nothing was typed into it.
  EXPECT_EQ(services_.log,
            (std::vector<std::string>{"check 1", "check 2", "check 3", "write 1", "write 2", "write 3"}));
  EXPECT_EQ(TableFlag(1), 0);
  EXPECT_EQ(TableFlag(2), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(Committing, AFailedChildWriteKeepsEveryTablesValuesAndIsReportedOnce) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 1, 1, "Alice"), 1);
  ASSERT_EQ(Store(record, 2, 1, "Bob"), 1);
  services_.writeFailures[2] = {-5, IDS_RECORD_MODIFY_FAILED};
  WORD flags = 0;
  EXPECT_EQ(WriteEditedRecord(&flags), 0);
  // The walk stops at the failing table: "write 3" is missing, and table 1, already written, keeps
  // its pending values and its changed flag, so the next attempt covers it again.
  EXPECT_EQ(services_.log, (std::vector<std::string>{"check 1", "check 2", "check 3", "write 1", "write 2"}));
  EXPECT_EQ(PendingText(1), "Alice");
  EXPECT_EQ(PendingText(2), "Bob");
  EXPECT_EQ(TableFlag(1), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(TableFlag(2), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_MODIFY_FAILED});

  // Corrected, the same record commits.
  services_.writeFailures.clear();
  EXPECT_EQ(WriteEditedRecord(&flags), 1);
  EXPECT_EQ(TableFlag(1), 0);
}

TEST_F(Committing, AFailedCheckWritesNothing) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 3, 1, "Item"), 1);
  services_.checkFailures[3] = {static_cast<SHORT>(IDS_ERR_VALUE_REQUIRED), IDS_ERR_VALUE_REQUIRED};
  // The flags word is optional; null is passed when the caller does not need the outcome bits.
  EXPECT_EQ(WriteEditedRecord(nullptr), 0);
  EXPECT_EQ(services_.log, (std::vector<std::string>{"check 1", "check 2", "check 3"}));
  EXPECT_EQ(PendingText(3), "Item");
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_VALUE_REQUIRED});
}

TEST_F(Committing, ATableUsedTwiceShowsTheEditedValueInBoth) {
  // Tables 2 and 3 are the same file (alias group 2), both on the same record.
  doc_->tables[1].tableFlags = 0x0200;
  doc_->tables[2].tableFlags = 0x0200;
  std::vector<BYTE> record = Joined(10, 20, 20);
  ASSERT_EQ(Begin(record), 1);
  BOOL changed = FALSE;
  ASSERT_EQ(Store(record, 2, 1, "Carol", &changed), 1);
  EXPECT_TRUE(changed);
  // The text was stored through table 2 alone; its alias must receive the value, the changed flag
  // and the field marks as well.
  EXPECT_EQ(PendingText(3), "Carol");
  EXPECT_EQ(TableFlag(3) & kEditTableChanged, kEditTableChanged);
  EXPECT_EQ(doc_->tables[2].fields[0].marks & kMarksEntered, kMarksEntered);
  const BYTE* shown = LocateFieldValue(MakeFieldId(3, 1), record.data());
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(shown + 1), "Carol");
}

TEST_F(Committing, ARefusedConversionLeavesTheValueAndShowsItsMessageOnce) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 1, 2, "12.5"), 1);
  const FieldDescriptor& amount = doc_->tables[0].fields[1];
  const BYTE* slot = GetEditPendingArea(1) + amount.valueOffset;
  // Copies the whole slot, leading byte included, so a refusal that altered just that byte would
  // also be noticed.
  const std::vector<BYTE> before(slot, slot + amount.valueSize + 1);
  const BYTE flagBefore = TableFlag(1);
  ResetShownMessages();
  // The store of 12.5 marked the field. Clearing the marks makes any mark found at the end the
  // work of the refused store.
  doc_->tables[0].fields[1].marks = 0;
  // Preset to TRUE because the tests' converter leaves it alone on a refusal; the FALSE expected
  // below has to come from StoreFieldText itself.
  BOOL changed = TRUE;
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(Store(record, 1, 2, "twelve", &changed), 0);
  EXPECT_FALSE(changed);
  EXPECT_EQ(std::vector<BYTE>(slot, slot + amount.valueSize + 1), before);
  EXPECT_EQ(TableFlag(1), flagBefore);
  EXPECT_EQ(amount.marks & kMarksEntered, 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kNotNumber});
}

TEST_F(Committing, CancelInTheRefusalAbandonsTheEdit) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 1, 1, "Alice"), 1);
  ASSERT_EQ(Store(record, 2, 1, "Bob"), 1);
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(Store(record, 1, 2, "twelve"), 0);
  // Nothing is left to write; the frame's Esc abandons the record.
  EXPECT_EQ(TableFlag(1), kEditTablePending);
  EXPECT_EQ(TableFlag(2), kEditTablePending);
}

TEST_F(Committing, TheSameValueAgainIsStoredWithNoMarkAndNoUndo) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 1, 1, "Alice"), 1);
  EXPECT_EQ(services_.undos, 1);
  // Removes the mark of the first store, so the check below sees whether the second one sets it
  // again.
  doc_->tables[0].fields[0].marks = 0;
  BOOL changed = TRUE;
  EXPECT_EQ(Store(record, 1, 1, "Alice", &changed), 1);
  EXPECT_FALSE(changed);
  EXPECT_EQ(doc_->tables[0].fields[0].marks, 0);
  EXPECT_EQ(services_.undos, 1);
}

TEST_F(Committing, ADuplicateKeyNamesTheKeyValuesTheTableAndTheKeyFieldsAndKeepsTheRecord) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 1, 1, "Alice"), 1);
  // The failure carries the general message id, yet the key message is the one expected:
  // kKeyNotUnique decides the message, not the id beside it.
  services_.writeFailures[1] = {kKeyNotUnique, IDS_RECORD_ADD_FAILED};
  EXPECT_EQ(WriteEditedRecord(nullptr), 0);
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_KEY_NOT_UNIQUE});
  EXPECT_STREQ(
      GetShownMessageText(0),
      "Alice is the primary key value of another record in CUSTOMER. Change NAME to something else.");
  EXPECT_EQ(PendingText(1), "Alice");
  EXPECT_EQ(TableFlag(1), kEditTablePending | kEditTableChanged);
}

TEST_F(Committing, KeyValuesAreJoinedAsAListAndATableWithoutKeysGivesAnEmptyText) {
  std::vector<BYTE> image = Image(10);
  std::strcpy(reinterpret_cast<char*>(image.data() + kNameOffset + 1), "Alice");
  std::strcpy(reinterpret_cast<char*>(image.data() + kAmountOffset + 1), "Smith");
  // Both fields keys, both texts.
  doc_->tables[0].fields[1].driverFieldNumber = 1;
  doc_->tables[0].fields[1].type = 1;
  // Filled beforehand, so the last case proves that a table without keys empties the text and does
  // not merely leave it.
  char out[kKeyValuesRoom] = "left over";
  // The last argument chooses values joined by "and" (1) or field names joined by "or" (0). The
  // result is the length without terminator: 5 + 5 + 5 = 15 for the values, 4 + 4 + 6 = 14 for the
  // names.
  EXPECT_EQ(FormatKeyValues(&doc_->tables[0], image.data(), out, 1), 15);
  EXPECT_STREQ(out, "Alice and Smith");
  EXPECT_EQ(FormatKeyValues(&doc_->tables[0], image.data(), out, 0), 14);
  EXPECT_STREQ(out, "NAME or AMOUNT");
  // The built-in engine reports no key fields.
  doc_->tables[0].openTable = nullptr;
  EXPECT_EQ(FormatKeyValues(&doc_->tables[0], image.data(), out, 1), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(Committing, ARecordSomeoneElseDeletedIsDroppedButTheTypedValuesStay) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  ASSERT_EQ(Store(record, 1, 1, "Alice"), 1);
  services_.checkFailures[1] = {kRecordGone, IDS_RECORD_DELETED_BY_OTHER};
  // Record 11 is marked beside record 10 to show that one mark is removed and not the whole set.
  MarkedRowSet marked{};
  ASSERT_EQ(MarkRecordRow(&marked, Slice(10).data(), kSliceLength, kRowMarked), 1);
  ASSERT_EQ(MarkRecordRow(&marked, Slice(11).data(), kSliceLength, kRowMarked), 1);
  state_.markedRows = &marked;
  WORD flags = 0;
  EXPECT_EQ(WriteEditedRecord(&flags), 0);
  EXPECT_EQ(flags & kEditRecordDeletedByOther, kEditRecordDeletedByOther);
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_DELETED_BY_OTHER});
  EXPECT_STREQ(GetShownMessageText(0), "Someone deleted this record in the database CUSTOMER.");
  EXPECT_EQ(PendingText(1), "Alice");
  EXPECT_EQ(TableFlag(1), kEditTablePending | kEditTableChanged);
  std::vector<BYTE> image(kRecordLength);
  EXPECT_EQ(AccessRowCache(Slice(10).data(), 1, image.data(), kRowCacheRead), 0);
  // Its mark goes; the other row's stays.
  EXPECT_EQ(FindMarkedRow(&marked, Slice(10).data(), kSliceLength), nullptr);
  EXPECT_NE(FindMarkedRow(&marked, Slice(11).data(), kSliceLength), nullptr);
  EXPECT_EQ(marked.count, 1);
  // The set is a local of this test, so the view must let go of it before it is emptied and leaves
  // scope.
  state_.markedRows = nullptr;
  ClearMarkedRowSet(&marked);
}

TEST_F(Committing, BeginningARecordSomeoneElseDeletedReportsItAndLeavesNoPendingPart) {
  // Not cached, so there is no row whose values could stand in for the failed read.
  std::vector<BYTE> record = Joined(99, 0, 0, false);
  g_readStatus = kRecordGone;
  WORD flags = 0;
  EXPECT_EQ(Begin(record, &flags), 0);
  EXPECT_EQ(flags & kEditRecordDeletedByOther, kEditRecordDeletedByOther);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_DELETED_BY_OTHER});
  EXPECT_EQ(TableFlag(1), 0);
}

TEST_F(Committing, AReadFailureIsAcceptedForACachedRowUnlessTheRecordMustBeLocked) {
  std::vector<BYTE> record = Joined(10, 0, 0);
  g_readStatus = -5;
  ASSERT_EQ(Begin(record), 1);
  // The pending values and the values as read both start as the cached image; a later change can
  // then be told by comparing the two.
  EXPECT_EQ(std::memcmp(GetEditPendingArea(1), Image(10).data(), kRecordLength), 0);
  EXPECT_EQ(std::memcmp(GetEditReadValues(1), Image(10).data(), kRecordLength), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(Committing, ACascadeDeletesGrandchildrenThenChildrenThenTheRecord) {
  std::vector<BYTE> record = Joined(1, 10, 100, false);
  // Two children of record 1, the first with two records below it and the second with one. The
  // record passed in stands on the first of each level, as a record set would leave it.
  services_.related[{2, 1}] = {10, 11};
  services_.related[{3, 10}] = {100, 101};
  services_.related[{3, 11}] = {110};
  // A record of no position in the record set loses its mark (here a pending one) with the delete.
  std::memset(record.data() + 1, 0xFF, 4);
  MarkedRowSet marked{};
  ASSERT_EQ(MarkRecordRow(&marked, Slice(1).data(), kSliceLength, kRowPending), 1);
  state_.markedRows = &marked;
  EXPECT_EQ(DeleteRecordCascade(record.data(), 1), 1);
  EXPECT_EQ(FindMarkedRow(&marked, Slice(1).data(), kSliceLength), nullptr);
  EXPECT_EQ(marked.first, nullptr);
  EXPECT_EQ(marked.last, nullptr);
  state_.markedRows = nullptr;
  ClearMarkedRowSet(&marked);
  // From 100 the step goes to 101, then child 10 goes. The next child, 11, brings its own first
  // record, 110, which goes before it. Record 1 comes last, so no step deletes a parent that still
  // has children.
  EXPECT_EQ(g_driverLog, (std::vector<std::string>{"delete 3:100", "delete 3:101", "delete 2:10",
                                                   "delete 3:110", "delete 2:11", "delete 1:1"}));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(Committing, AReadOnlyTableDeletesNothing) {
  std::vector<BYTE> record = Joined(1, 10, 100, false);
  doc_->tables[0].openFlags |= 0x8000;
  EXPECT_EQ(DeleteRecordCascade(record.data(), 1), 0);
  // The refusal comes before the walk: the children in tables 2 and 3 are not deleted either,
  // although table 1 alone is read-only.
  EXPECT_TRUE(g_driverLog.empty());
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_TABLE_READ_ONLY});
}

TEST_F(Committing, AbandoningAPendingNewRecordReturnsToTheMainTablesCurrentRow) {
  CursorRow* current = AddRow(1, 5);
  // The row to which the abandoned record must return; Begin replaces the no-record slice by a
  // pending new one.
  Cursor(1)->currentRow = current;
  std::vector<BYTE> record = Joined(0, 0, 0);
  ASSERT_EQ(Begin(record), 1);
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 1)[0], kSlicePendingNew);
  ASSERT_EQ(Store(record, 1, 1, "New"), 1);
  WORD flags = 0;
  DiscardRecordChanges(record.data(), &flags);
  EXPECT_EQ(state_.editBuffer, nullptr);
  EXPECT_EQ(std::memcmp(GetRecordSlice(record.data(), doc_, 1), Slice(5).data(), kSliceLength), 0);
  // The child slice is set to not read, since it belonged to the abandoned record and the children
  // of record 5 have yet to be fetched.
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 2)[0], kSliceNotRead);
  EXPECT_TRUE(services_.log.empty());
}

TEST_F(Committing, ARecordReadWithOtherValuesThanCachedRefreshesTheCacheAndMarksTheTableChanged) {
  std::vector<BYTE> record = Joined(10, 0, 0);
  g_readStatus = 0;
  // The cached row of record 10 was made without this salt, so the read brings other values under
  // the same id.
  g_readSalt = 9;
  ASSERT_EQ(Begin(record), 1);
  const std::vector<BYTE> read = Image(10, 9);
  EXPECT_EQ(std::memcmp(GetEditPendingArea(1), read.data(), kRecordLength), 0);
  std::vector<BYTE> cached(kRecordLength);
  // A plain cache read now gives the newly read values, so other users of the row see them too and
  // not just the edit.
  ASSERT_EQ(AccessRowCache(Slice(10).data(), 1, cached.data(), kRowCacheRead), 1);
  EXPECT_EQ(cached, read);
  EXPECT_NE(doc_->tables[0].fields[0].marks & kMarkValueChanged, 0);
}

TEST_F(Committing, ANewRecordTakesItsDefaultsAndIsAppendedToTheRecordSetWhenCommitted) {
  // The tests' ApplyFieldDefault goes by the field's type and ignores the head. Both heads are
  // locals, which is why the descriptors are cleared again at the end.
  DefaultValueHead named{1, 0};
  DefaultValueHead refused{1, 0};
  doc_->tables[0].fields[0].defaultValue = &named;
  doc_->tables[0].fields[1].defaultValue = &refused;
  RecordSet set{3, 1, 0, nullptr, 5, nullptr};
  state_.recordSet = &set;
  std::vector<BYTE> record = Joined(0, 0, 0);
  ShowMessageAnswer(kAnswerOk);
  ASSERT_EQ(Begin(record), 1);
  // A refused default shows its message but does not stop the new record: Begin still succeeds and
  // the name keeps its own default.
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kNotNumber});
  EXPECT_EQ(PendingText(1), "Default");
  const BYTE* amount = GetEditPendingArea(1) + kAmountOffset;
  EXPECT_EQ(amount[0], 0x80);  // left blank
  // Defaults count as a change, so a new record is written even when the user types nothing into
  // it.
  EXPECT_EQ(TableFlag(1), kEditTablePending | kEditTableChanged);
  EXPECT_EQ(GetEditTableFlags()[doc_->tableCount + 1], 1);  // the record-level mark of a new record
  EXPECT_EQ(GetRecordSlice(record.data(), doc_, 1)[0], kSlicePendingNew);
  // The variables' values entered meanwhile reach their work record with the commit.
  GetEditPendingArea(kPseudoTableId)[1] = 0x5A;
  EXPECT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(services_.log.back(), "append");
  // The tests' append step just logs, so it is the commit that raises the count of the set from 5
  // to 6.
  EXPECT_EQ(set.rowCount, 6);
  EXPECT_EQ(doc_->pseudoTable->workRecord[1], 0x5A);
  doc_->tables[0].fields[0].defaultValue = nullptr;
  doc_->tables[0].fields[1].defaultValue = nullptr;
  state_.recordSet = nullptr;
}

TEST_F(Committing, DeletingARecordAlreadyGoneDropsItsRowAndSucceeds) {
  std::vector<BYTE> record = Joined(10, 0, 0);
  doc_->tables[0].recordCount = 7;
  services_.checkGone = true;
  EXPECT_EQ(DeleteTableRecord(record.data(), 1), 1);
  // A record found to be gone is not sent to the driver. Its cached row is dropped and the call
  // still succeeds, since the wanted state is reached.
  EXPECT_TRUE(g_driverLog.empty());
  std::vector<BYTE> image(kRecordLength);
  EXPECT_EQ(AccessRowCache(Slice(10).data(), 1, image.data(), kRowCacheRead), 0);
  services_.checkGone = false;
  record = Joined(11, 0, 0);
  EXPECT_EQ(DeleteTableRecord(record.data(), 1), 1);
  EXPECT_EQ(g_driverLog, std::vector<std::string>{"delete 1:11"});
  // Over both calls the count falls by one, from 7 to 6.
  EXPECT_EQ(doc_->tables[0].recordCount, 6);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// A cell editor holding a text for one field of a record.
class TestCellEditor : public WorksheetCellEditor {
 public:
  TestCellEditor(DWORD field, BYTE* row, std::string typed)
      : fieldId(field), record(row), text(std::move(typed)) {}
  void CurrentCell(DWORD* field, BYTE** row) override {
    *field = fieldId;
    *row = record;
  }
  // Hands the block over and forgets it, so the caller must free it and a second call gets null.
  HGLOBAL TakeHeldValue() override {
    HGLOBAL value = held;
    held = nullptr;
    return value;
  }
  DWORD TextLength() override { return static_cast<DWORD>(text.size()); }
  void GetText(LPSTR out, DWORD size) override {
    std::strncpy(out, text.c_str(), size - 1);
    // strncpy writes no terminator when the text fills the room, so the last byte is set by hand.
    // The size counts the terminator and must be at least 1.
    out[size - 1] = '\0';
  }
  LPSTR Buffer() override { return buffer; }
  int StoreOwnText(LPCSTR value) override {
    own = value;
    return 1;
  }

  DWORD fieldId;
  BYTE* record;
  std::string text;
  HGLOBAL held = nullptr;
  char buffer[kCellEditorBufferSize] = {};
  std::string own;
};

TEST_F(Committing, ACellEditorsTextGoesToItsFieldItsMemoOrItsOwnHandler) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  ASSERT_EQ(Begin(record), 1);
  TestCellEditor name(MakeFieldId(1, 1), record.data(), "Dora");
  name.held = GlobalAlloc(GMEM_MOVEABLE, 16);
  // The whole log is the one "free block": the editor's held value is released and no other logged
  // step runs.
  EXPECT_EQ(TakeCellEditorText(TRUE, &name), 1);
  EXPECT_EQ(services_.log, std::vector<std::string>{"free block"});
  EXPECT_EQ(TakeCellEditorText(FALSE, &name), 1);
  EXPECT_EQ(PendingText(1), "Dora");
  // A text longer than the editor's buffer is taken whole (and cut to the field by the conversion).
  TestCellEditor longText(MakeFieldId(2, 1), record.data(), std::string(300, 'y'));
  EXPECT_EQ(TakeCellEditorText(FALSE, &longText), 1);
  EXPECT_EQ(PendingText(2), std::string(20, 'y'));
  TestCellEditor calculated(MakeFieldId(kCalcTableId, 1), record.data(), "12");
  EXPECT_EQ(TakeCellEditorText(FALSE, &calculated), 1);
  EXPECT_EQ(calculated.own, "12");
  // With this type the field takes the memo path: the text goes to StoreMemoFieldValue as a block
  // with its length, here field 2 and 6 characters, and not through the converter.
  doc_->tables[0].fields[1].type = 4;
  TestCellEditor memo(MakeFieldId(1, 2), record.data(), "a note");
  EXPECT_EQ(TakeCellEditorText(FALSE, &memo), 1);
  EXPECT_EQ(services_.log.back(), "memo 2 6 a note");
  doc_->tables[0].fields[1].type = 0;
}

// AMOUNT is table 2's number field.
SHORT LookupAmount(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                   ExprContext) {
  // A name other than AMOUNT is answered with -1 and the outputs are left unset; the table name is
  // not looked at.
  if (std::strcmp(field, "AMOUNT") != 0) return -1;
  *fieldId = MakeFieldId(2, 2);
  *valueType = EXPR_NUMBER;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

// "AMOUNT * 2" compiled behind a formula record's head in the block; the head, or null.
FormulaRecordHead* AmountTimesTwo(std::vector<BYTE>& code) {
  ExprSettings* settings = nullptr;
  ExprHostProcs* procs = nullptr;
  EXPECT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
  // The head and the compiled code share this vector, and the returned head points into it. The
  // caller must keep the vector alive and must not resize it while a descriptor names the head.
  code.assign(kFormulaHeadSize + 200, 0);
  // Goes in as the room for code and comes back as the value stored in codeLength.
  WORD size = 200;
  WORD span = 0;
  const SHORT status =
      EXPRPARSE("AMOUNT * 2", &size, code.data() + kFormulaHeadSize, &LookupAmount, nullptr, &span, 0);
  EXPECT_EQ(status, 0);
  if (status != 0) return nullptr;
  auto* head = reinterpret_cast<FormulaRecordHead*>(code.data());
  head->codeLength = size;
  return head;
}

TEST_F(Committing, AChangedFieldMarksTheFormulasUsingItAndDropsTheirCachedValues) {
  std::vector<BYTE> code;
  FormulaRecordHead* head = AmountTimesTwo(code);
  ASSERT_NE(head, nullptr);
  head->table = 2;
  FieldDescriptor* calculated = doc_->calcTable->fields;
  calculated[0].formula = head;
  const std::vector<BYTE> record = Joined(10, 20, 30, false);
  // One leading byte and eight value bytes, the slot of a number.
  const std::vector<BYTE> value(9, 1);
  ASSERT_EQ(
      StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 2, 1, kCalcTableId, value.data()), 1);
  // Field 2 has no formula, so its cached value is the control: it must outlive the change that
  // drops the value of field 1.
  ASSERT_EQ(
      StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 2, 2, kCalcTableId, value.data()), 1);
  doc_->tables[1].fields[1].marks |= kMarkValueChanged;
  // A copy is passed because the call takes a writable record; the lookups below still need the
  // original to find the values under the same key.
  std::vector<BYTE> changed = record;
  PropagateRecordChange(changed.data());
  EXPECT_NE(calculated[0].marks & kMarkValueChanged, 0);
  EXPECT_EQ(calculated[1].marks & kMarkValueChanged, 0) << "it uses no changed field";
  std::vector<BYTE> out(9);
  EXPECT_EQ(LookupCalcValue(state_.calcTree, record.data(), 2, 1, kCalcTableId, out.data()), 0);
  EXPECT_EQ(LookupCalcValue(state_.calcTree, record.data(), 2, 2, kCalcTableId, out.data()), 1);
  // The formula lives in the local vector, so the descriptor must stop naming it before the test
  // ends.
  calculated[0].formula = nullptr;
}

TEST_F(Committing, AFormulaUsesChangedFieldsUnlessItIsCircularAndNotesTheirTables) {
  std::vector<BYTE> code;
  FormulaRecordHead* head = AmountTimesTwo(code);
  ASSERT_NE(head, nullptr);
  FieldDescriptor calculated{};
  calculated.formula = head;
  struct Case {
    WORD formulaFlags;
    WORD amountMarks;
    int uses;
  };
  // No mark, a marked field, and a marked field under a formula already being analysed. The last
  // gives 0 despite the mark, which is what ends a formula that leads back to itself.
  for (const Case& c :
       {Case{0, 0, 0}, Case{0, kMarkValueChanged, 1}, Case{kFormulaUnderAnalysis, kMarkValueChanged, 0}}) {
    SCOPED_TRACE(c.formulaFlags + c.amountMarks);
    head->flags = c.formulaFlags;
    doc_->tables[1].fields[1].marks = c.amountMarks;
    std::vector<BYTE> tables(doc_->tableCount + 1u, 0);
    EXPECT_EQ(FormulaUsesChangedFields(&calculated, tables.data()), c.uses);
    // One byte a table, counted from 0, with a spare at the end: AMOUNT belongs to table 2, so a
    // use shows in the second of four bytes.
    EXPECT_EQ(tables, (std::vector<BYTE>{0, static_cast<BYTE>(c.uses), 0, 0}));
  }
  doc_->tables[1].fields[1].marks = 0;
}

TEST_F(Committing, ARecordThatCannotBeReadAgainNamesItsTableAndWhy) {
  std::vector<BYTE> record = Joined(10, 20, 30);
  struct Case {
    SHORT status;
    WORD messageId;
  };
  for (const Case& c : {Case{kRecordGone, IDS_RECORD_DELETED_BY_OTHER}, Case{-5, IDS_RECORD_MODIFY_FAILED}}) {
    SCOPED_TRACE(c.status);
    g_readStatus = c.status;
    ErrorInfo error{};
    // The leading :: reaches the engine's own function; the tests' record services have a step of
    // the same name that does not read at all.
    EXPECT_EQ(::CheckRecordNotChangedByOthers(record.data(), 2, TRUE, &error), 0);
    EXPECT_EQ(error.tableId, 2);
    EXPECT_EQ(error.code, c.status);
    EXPECT_EQ(error.messageId, c.messageId);
  }
  g_readStatus = 0;
  // The cause is handed back in the ErrorInfo alone; showing it is left to the caller.
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(Committing, AbandoningAFindRequestGivesUpItsStoredFindAndEndsFindMode) {
  state_.modeWord = kViewModeFind;
  state_.findNumber = 3;
  // Neither a record nor a flags word is needed here: the request is given up through the view's
  // state.
  DiscardRecordChanges(nullptr, nullptr);
  // The reference is added before the stored find is released, and the number in the view is 0
  // afterwards, so it cannot be released a second time from there.
  EXPECT_EQ(services_.log, (std::vector<std::string>{"find ref 3", "find release 3"}));
  EXPECT_EQ(state_.findNumber, 0);
  EXPECT_FALSE(IsFindMode(&state_));
}

// Leaving find mode gives browse and keeps every bit but find's: a worksheet stays a grid view.
TEST_F(Committing, AbandoningAFindRequestKeepsTheOtherModeBits) {
  struct Case {
    WORD before;
    WORD after;
  };
  const Case cases[] = {
      {kViewModeFind, kViewModeBrowse},
      {kViewModeFind | kViewModeGrid, kViewModeBrowse | kViewModeGrid},
      {kViewModeFind | kViewModeGrid | kViewModePreview, kViewModeBrowse | kViewModeGrid | kViewModePreview},
      {kViewModeFind | kViewModeMacro, kViewModeBrowse | kViewModeMacro},
  };
  for (const Case& c : cases) {
    state_.modeWord = c.before;
    // Without a stored find the call has just the mode to settle, so the cases test the mode bits
    // alone.
    state_.findNumber = 0;
    DiscardRecordChanges(nullptr, nullptr);
    EXPECT_EQ(state_.modeWord, c.after) << std::hex << c.before;
  }
}

}  // namespace
