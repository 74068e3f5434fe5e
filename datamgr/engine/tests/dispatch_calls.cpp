// The table-operation dispatch through real modules: slots, missing entries, the busy question with
// Retry and Cancel, restored in/out arguments, the type-level calls, field names and the end of work.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/builtin/tablelock.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/tests/driver_fixture.h"

namespace {

// Drives the dispatch calls against copies of real driver modules and checks what comes back:
// status codes, in/out arguments, shown messages and open counts. A test sets up a module's shared
// state (busyAnswers, status), queues the user's answers with ShowMessageAnswer, makes the call
// and then reads what the module recorded. Answers must be queued before the call that asks,
// because the question comes up inside it. Opens made through Open leave their record in table_,
// which TearDown closes while the modules are still loaded.
class Dispatch : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    AddModule("dbtest");
    AddModule("dbmulti");
    AddModule("dbbare");
    // StateOf opens the copied file itself and the fixture holds that handle until its TearDown,
    // so these pointers stay readable even after FreeDatabaseTypes has let the program's own load
    // go.
    test_ = StateOf("dbtest.so");
    multi_ = StateOf("dbmulti.so");
    ASSERT_NE(test_, nullptr);
    ASSERT_NE(multi_, nullptr);
    ASSERT_EQ(Build(), 0);
    // Type indexes depend on how the table was built, so they are looked up by code. IndexOfCode
    // gives -1 for an unknown code, which the comparisons with kBuiltinTypeCount below also catch.
    testType_ = IndexOfCode(50);
    bareType_ = IndexOfCode(70);
    ASSERT_GE(testType_, kBuiltinTypeCount);
    ASSERT_GE(bareType_, kBuiltinTypeCount);
  }

  void TearDown() override {
    // Closing runs code in the driver module, so it has to come before the base TearDown frees the
    // types and unloads the modules.
    if (table_ != nullptr) CallCloseTable(table_);
    DriverFolder::TearDown();
  }

  // Only the first option byte can be chosen, the other eleven are zero. The record goes to
  // table_, so a second successful open in one test would replace the pointer that TearDown
  // closes.
  SHORT Open(int type, LPCSTR name = "C:\\DATA\\people.tst", BYTE firstOption = 0x01) {
    BYTE options[12] = {firstOption, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return OpenTableThroughDriver(type, 0, name, &table_, options);
  }

  TestDriverState* test_ = nullptr;
  TestDriverState* multi_ = nullptr;
  int testType_ = -1;
  int bareType_ = -1;
  OpenTableHead* table_ = nullptr;
};

TEST_F(Dispatch, OpenThroughADriverGivesTheRecordItsSlot) {
  ASSERT_EQ(Open(testType_), 0);
  ASSERT_NE(table_, nullptr);
  const DatabaseType& type = *GetDatabaseType(testType_);
  EXPECT_EQ(table_->driverSlot, type.driverSlot);
  EXPECT_EQ(table_->instanceHandle, GetModuleHandle(nullptr));
  EXPECT_EQ(type.openCount, 1);
  EXPECT_EQ(GetLockWait(), 100u);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(Dispatch, BusyTwiceThenSuccessAsksTwiceAndRestoresTheOptions) {
  // Two busy answers and then a success make three driver calls: two questions are shown and three
  // sets of options are recorded.
  test_->busyAnswers = 2;
  ShowMessageAnswer(kAnswerRetry);
  ShowMessageAnswer(kAnswerRetry);
  ASSERT_EQ(Open(testType_, "C:\\DATA\\people.tst", 0x05), 0);
  ASSERT_NE(table_, nullptr);
  ASSERT_EQ(GetShownMessageCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetShownMessageId(i), static_cast<UINT>(IDS_RECORD_BUSY));
    // The path passed was C:\DATA\people.tst, but the question names only its last part.
    EXPECT_STREQ(GetShownMessageText(i), "Someone locked this record in the database people.tst. Try again?");
  }
  ASSERT_EQ(test_->optionsSeenCount, 3);
  // Each attempt must see 0x05 again, so nothing a busy attempt did to the options may reach the
  // next one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(test_->optionsSeen[i], 0x05) << i;
  EXPECT_EQ(GetLockWait(), 100u);
  // Three attempts still make one open table, so the count rises by one and not by three.
  EXPECT_EQ(GetDatabaseType(testType_)->openCount, 1);
}

TEST_F(Dispatch, CancelOrNoAnswerGivesCancelled) {
  test_->busyAnswers = 1;
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(Open(testType_), -999);
  EXPECT_EQ(table_, nullptr);
  // Nobody answering is never taken as Retry.
  test_->busyAnswers = 1;
  // No answer is queued this time. The question is still shown, which is why the message count
  // below reaches 2.
  EXPECT_EQ(Open(testType_), -999);
  EXPECT_EQ(GetShownMessageCount(), 2);
  EXPECT_EQ(GetDatabaseType(testType_)->openCount, 0);
}

TEST_F(Dispatch, RetryRestoresTheInOutCount) {
  ASSERT_EQ(Open(testType_), 0);
  test_->busyAnswers = 2;
  ShowMessageAnswer(kAnswerRetry);
  ShowMessageAnswer(kAnswerRetry);
  // The count goes in as the room for records and comes out as the number read. The module must
  // get 5 on all three attempts, while the caller finally sees 1.
  WORD count = 5;
  BYTE buffer[64];
  const DWORD position = 1;
  EXPECT_EQ(CallReadNext(table_, 0, nullptr, &position, &count, buffer), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(test_->countsSeenCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(test_->countsSeen[i], 5) << i;

  // The memo count is a 32-bit one.
  test_->busyAnswers = 1;
  ShowMessageAnswer(kAnswerRetry);
  DWORD memoCount = 4096;
  DWORD total = 0;
  BYTE state[16];
  BYTE slot[5] = {};
  EXPECT_EQ(CallReadMemo(table_, &position, 0, slot, &memoCount, buffer, &total, state), 0);
  ASSERT_EQ(test_->memoCountsSeenCount, 2);
  EXPECT_EQ(test_->memoCountsSeen[0], 4096u);
  EXPECT_EQ(test_->memoCountsSeen[1], 4096u);

  // Cancel on a table operation.
  test_->busyAnswers = 1;
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(CallDeleteRecord(table_, 1, &position), -999);
}

TEST_F(Dispatch, OtherFailuresPassUnchanged) {
  // Only the busy status leads to the retry question. This one has to come back as it is, with no
  // message shown.
  test_->status = -1001;
  EXPECT_EQ(Open(testType_), -1001);
  EXPECT_EQ(GetShownMessageCount(), 0);
  test_->status = 0;
  ASSERT_EQ(Open(testType_), 0);
  test_->status = -1013;
  WORD count = 1;
  const DWORD position = 1;
  EXPECT_EQ(CallReadNext(table_, 0, nullptr, &position, &count, nullptr), -1013);
  test_->status = 0;
}

TEST_F(Dispatch, MissingEntriesAnswerMissingEntry) {
  // This module has no entry for opening, so the call fails before any table exists and the type's
  // open count stays 0.
  EXPECT_EQ(Open(bareType_), -3001);
  EXPECT_EQ(GetDatabaseType(bareType_)->openCount, 0);
  ASSERT_EQ(Open(testType_), 0);
  WORD count = 1;
  BYTE record[64] = {};
  EXPECT_EQ(CallReadFirst(table_, 0, &count, record), -3001);
  EXPECT_EQ(CallInsertRecord(table_, record), -3001);
  EXPECT_EQ(CallIsLocal(table_), -3001);
  EXPECT_EQ(CallMakeSelect(testType_, 0, "t", nullptr, nullptr), -3001);
  EXPECT_EQ(CallGetServers(bareType_, nullptr, 0), -3001);
  EXPECT_EQ(CallDBLogin(bareType_, 0, 0, 0, 0, 0), -3001);
  // Starts as null so that the check further down shows that neither failed call left a record
  // behind.
  OpenTableHead* other = nullptr;
  BYTE options[12] = {};
  EXPECT_EQ(CallOpenSelect(testType_, 0, "SELECT * FROM t", &other, options), -3001);
  EXPECT_EQ(CallCreateKeyTable(testType_, "t", "t2", &other, 1, 0, 0), -3001);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(GetShownMessageCount(), 0);
  // DriverHasEntry has to agree with the calls above: the entry that answered -3001 is reported as
  // absent, and the built-in type 0 has it.
  EXPECT_FALSE(DriverHasEntry(testType_, kEntryReadFirst));
  EXPECT_TRUE(DriverHasEntry(testType_, kEntryReadNext));
  EXPECT_TRUE(DriverHasEntry(0, kEntryReadFirst));
  EXPECT_FALSE(DriverHasEntry(bareType_, kEntryOpenTable));
}

TEST_F(Dispatch, ReadsOfListedFieldsFallBackToWholeRecords) {
  ASSERT_EQ(Open(testType_), 0);
  EXPECT_FALSE(DriverHasEntry(testType_, kEntryReadFields));
  EXPECT_TRUE(DriverHasEntry(0, kEntryReadFields));
  // A driver without the entry answers through its plain read, with its retry on busy.
  test_->busyAnswers = 1;
  ShowMessageAnswer(kAnswerRetry);
  const WORD wanted[] = {1};
  const ReadFieldList fields{1, wanted};
  WORD count = 5;
  BYTE buffer[64];
  const DWORD position = 1;
  // The plain read is called twice, busy and then successful, and gets a count of 5 both times, so
  // the fallback restores the count just as CallReadNext does.
  EXPECT_EQ(CallReadFields(table_, 0, kReadFieldsNext, nullptr, &position, &count, buffer, &fields), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(test_->countsSeenCount, 2);
  EXPECT_EQ(test_->countsSeen[1], 5);
  // The module has no ReadFirst: the fallback answers as the plain call does.
  count = 5;
  EXPECT_EQ(CallReadFields(table_, 0, kReadFieldsFirst, nullptr, nullptr, &count, buffer, &fields), -3001);
}

TEST_F(Dispatch, FallbacksOfTheRecordShapedEntries) {
  ASSERT_EQ(Open(testType_), 0);
  WORD value = 0;
  EXPECT_EQ(CallRecIdSz(table_, &value), 0);  // not exported: the record's value
  EXPECT_EQ(value, 4);
  EXPECT_EQ(CallRecordSize(table_, &value), 0);  // exported: the module's answer
  EXPECT_EQ(value, 123);
  WORD fields = 0;
  // A pointer value that no call would return: finding null afterwards proves that the call wrote
  // the argument and did not just leave it alone.
  BYTE* entries = reinterpret_cast<BYTE*>(1);
  EXPECT_EQ(CallFieldList(table_, &fields, &entries), 0);
  EXPECT_EQ(fields, 2);
  EXPECT_EQ(entries, nullptr);
  EXPECT_EQ(CallIsKeyField(table_, 1), 0);
  EXPECT_EQ(CallIsSameTable(table_, table_), 1);
  OpenTableHead other{};
  // The rest of this record is zero. The differing slot alone must settle the comparison.
  other.driverSlot = kSlotBuiltin;
  EXPECT_EQ(CallIsSameTable(table_, &other), 0);  // different slots are different tables
  EXPECT_EQ(CallExtJoinTrue(table_, table_), 0);
}

TEST_F(Dispatch, TypeCodesToSlots) {
  struct Case {
    WORD code;
    WORD subtype;
    bool builtin;
  };
  const Case cases[] = {{1, 0, true},   {7, 0, true},   {9, 0, true},   {10, 0, true}, {50, 0, false},
                        {60, 0, false}, {61, 0, false}, {62, 1, false}, {70, 0, false}};
  // The value -9 stands for no slot seen yet. The first of the codes 60 to 62 replaces it and the
  // others are compared with that slot.
  SHORT multiSlot = -9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    WORD index = 0;
    ASSERT_TRUE(FindDatabaseType(&index, c.code, c.subtype));
    // A type whose module has not been loaded has no real slot yet, so it is loaded first and the
    // slot is read only afterwards.
    if (GetDatabaseType(index)->driverSlot == kSlotNotLoaded) {
      ASSERT_EQ(LoadDriver(index), 0);
    }
    const SHORT slot = GetDatabaseType(index)->driverSlot;
    if (c.builtin) {
      EXPECT_EQ(slot, kSlotBuiltin);
    } else {
      EXPECT_GE(slot, 0);
      EXPECT_LT(slot, GetDriverSlotCount());
    }
    // These three codes come from one module, so they must share one slot; a slot for each type
    // would load or end the module more than once.
    if (c.code >= 60 && c.code <= 62) {
      if (multiSlot == -9) multiSlot = slot;
      EXPECT_EQ(slot, multiSlot);
    }
  }
}

TEST_F(Dispatch, BuiltinEngineRefusesUnknownCodes) {
  // No such file: whatever the built-in engine serves so far, this is no success.
  EXPECT_NE(Open(0, "C:\\no\\such\\people.dbf"), 0);
  EXPECT_EQ(table_, nullptr);
  BYTE options[12] = {};
  EXPECT_NE(CreateTableThroughDriver(1, 0, "C:\\no\\such\\new.dbf", 0, nullptr, &table_, options), 0);
  EXPECT_EQ(ReadLE16(options + 4), 1);               // the dBASE IV variant was asked for
  EXPECT_EQ(Open(3, "C:\\q.qry"), kEngineNotFound);  // no such query file
  // A type of another code whose slot is, wrongly, the built-in engine's.
  GetDatabaseType(testType_)->driverSlot = kSlotBuiltin;
  // The record still has code 50, which the built-in engine does not serve, so being sent there by
  // the slot must end in -2008 and not in an open table.
  EXPECT_EQ(Open(testType_), -2008);
  EXPECT_EQ(CreateTableThroughDriver(testType_, 0, "C:\\x.tst", 0, nullptr, &table_, options), -2008);
  EXPECT_EQ(Open(kBuiltinTypeCount + 40), -2008);
  OpenTableHead unknown{};
  // A slot with no driver behind it, and in the last call no record at all, are both answered like
  // a missing entry.
  unknown.driverSlot = 41;
  WORD count = 1;
  EXPECT_EQ(CallReadFirst(&unknown, 0, &count, nullptr), -3001);
  EXPECT_EQ(CallReadFirst(nullptr, 0, &count, nullptr), -3001);
}

TEST_F(Dispatch, ServerTableThatCannotBeBrowsedOffersADownload) {
  test_->status = kNoSuchIndex;
  ShowMessageAnswer(kAnswerNo);
  // Declining the download gives the same -999 as cancelling a busy question, and the driver's own
  // status is not passed on.
  EXPECT_EQ(Open(testType_), -999);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_SERVER_NO_UNIQUE_INDEX));
  test_->status = kEngineMultiTableView;
  ShowMessageAnswer(kAnswerYes);
  // Answering Yes goes on to build a query for the download. The missing-entry status therefore
  // shows that this path was taken, since the driver's open had failed with another one.
  EXPECT_EQ(Open(testType_), -3001);  // the module has no MakeSelect
  EXPECT_EQ(GetShownMessageId(1), static_cast<UINT>(IDS_SERVER_MULTI_TABLE_VIEW));
  // Bit 0x20 of the options asks not to offer it.
  EXPECT_EQ(Open(testType_, "C:\\t.tst", 0x20), kEngineMultiTableView);
  EXPECT_EQ(GetShownMessageCount(), 2);
  test_->status = 0;
}

TEST_F(Dispatch, LoginHandsTheTypeIdValuesAndRecord) {
  char method[] = "DBASE4";
  EXPECT_EQ(CallDBLogin(testType_, reinterpret_cast<LPARAM>(method), 1, 0, 0, 0), 0);
  // The module gets the type code 50, not the index testType_ that the caller passed, and the
  // pointer in the second argument arrives unchanged.
  EXPECT_EQ(test_->loginTypeId, 50u);
  EXPECT_EQ(test_->loginValue, reinterpret_cast<LPARAM>(method));
  EXPECT_STREQ(reinterpret_cast<char*>(test_->loginRecord + dbrec::kDisplayName), "Test 1");
}

TEST_F(Dispatch, ExecEndAllCallsEveryLoadedDriverAndReportsTheFailure) {
  EXPECT_EQ(CallExecEndAll(), 0);
  EXPECT_EQ(test_->execEndCalls, 1);
  EXPECT_EQ(multi_->execEndCalls, 1);  // once per module, not per type
  // Drivers are called in the order of the type table, which the test does not fix, so it works
  // out which of the two comes first.
  const bool testFirst = IndexOfCode(50) < IndexOfCode(60);
  TestDriverState* first = testFirst ? test_ : multi_;
  TestDriverState* second = testFirst ? multi_ : test_;
  first->execEndStatus = -1007;
  second->execEndStatus = -1010;
  // Both modules fail here. The first failure is reported, yet both counters reach 2, so a failure
  // does not stop the round. Clearing the first status then brings out the second one, -1010.
  EXPECT_EQ(CallExecEndAll(), -1007);
  EXPECT_EQ(test_->execEndCalls, 2);
  EXPECT_EQ(multi_->execEndCalls, 2);
  first->execEndStatus = 0;
  EXPECT_EQ(CallExecEndAll(), -1010);
  second->execEndStatus = 0;
  FreeDatabaseTypes();
  // With the types freed there is no driver left to call: the counter stays at the 3 reached by
  // the previous round.
  EXPECT_EQ(CallExecEndAll(), 0);
  EXPECT_EQ(test_->execEndCalls, 3);
}

struct NameCase {
  int type;  // 0 dBASE III+, 3 Query
  LPCSTR in;
  int status;
  // A null here means that the buffer's content after the call is not checked; most of the refused
  // names use it.
  LPCSTR out;
};

TEST_F(Dispatch, BuiltinFieldNameRule) {
  // Outer spaces go first, then the quotes, and what is left must not be blank: two quotes around
  // two spaces give 60525. A missing closing quote is accepted, a quote inside the name gives
  // 60523. The longest name accepted has 26 + 6 = 32 characters, and one more gives 60524. Type 3
  // keeps its spaces.
  const NameCase cases[] = {
      {0, "NAME", 0, "NAME"},
      {0, "", 60525, ""},
      {0, "  padded  ", 0, "padded"},
      {0, "   ", 60525, ""},
      {3, "  padded  ", 0, "  padded  "},
      {0, "\"First Name\"", 0, "First Name"},
      {0, "  \"quoted\"  ", 0, "quoted"},
      {0, "\"\"", 60525, nullptr},
      {0, "\"", 60525, nullptr},
      {0, "\"open only", 0, "open only"},
      {0, "mid\"dle", 60523, nullptr},
      {0, "\"a\" b", 60523, nullptr},
      {0, "\"  \"", 60525, nullptr},
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 60524, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.in);
    char name[64];
    std::strcpy(name, c.in);
    EXPECT_EQ(CallChkFldName(c.type, 0, 0, name, 0, 0, 0), c.status);
    if (c.out != nullptr) {
      EXPECT_STREQ(name, c.out);
    }
  }
  // The value 0xFFFF in the fifth argument selects the check for file names. It trims spaces too,
  // and it refuses the second name, which has eleven characters before the dot.
  char file[32] = "  people.dbf ";
  EXPECT_EQ(CallChkFldName(0, 0, 0, file, 0xFFFF, 0, 0), 0);
  EXPECT_STREQ(file, "people.dbf");
  char longFile[32] = "toolongname.dbf";
  EXPECT_EQ(CallChkFldName(0, 0, 0, longFile, 0xFFFF, 0, 0), 60036);
}

TEST_F(Dispatch, DriverWithoutNameCheckUsesTheProgramsRule) {
  char good[40] = "\"Amount\"";
  EXPECT_EQ(CallChkFldName(testType_, 0, 1, good, 0, 0, 0), 0);
  EXPECT_STREQ(good, "Amount");
  char blank[40] = "two words";
  // Only a refusal is required for this name and the next, not a particular code.
  EXPECT_NE(CallChkFldName(testType_, 0, 0, blank, 0, 0, 0), 0);
  char digits[40] = "1234";
  EXPECT_NE(CallChkFldName(testType_, 0, 0, digits, 0, 0, 0), 0);
  char empty[40] = "";
  EXPECT_EQ(CallChkFldName(testType_, 0, 0, empty, 0, 0, 0), 60525);
  EXPECT_EQ(CallCmpFldNm(bareType_, 0, "Name", "NAME"), 1);
  EXPECT_EQ(CallCmpFldNm(bareType_, 0, "Name", "Names"), 0);
}

TEST_F(Dispatch, QuotingNames) {
  struct Case {
    LPCSTR in;
    LPCSTR out;
  };
  // A space, a dot, a plus sign or a tab brings quotes, an underscore does not, and a name already
  // in quotes gets no second pair.
  const Case cases[] = {{"Name", "Name"},
                        {"First Name", "\"First Name\""},
                        {"a.b", "\"a.b\""},
                        {"x+y", "\"x+y\""},
                        {"\"a b\"", "\"a b\""},
                        {"tab\there", "\"tab\there\""},
                        {"plain_name", "plain_name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char name[40];
    std::strcpy(name, c.in);
    EXPECT_EQ(QuoteFieldName(testType_, 0, name, sizeof name), 0);
    EXPECT_STREQ(name, c.out);
  }
  // The quoted form needs 5 characters, 2 quotes and the end mark, 8 bytes in all, but the buffer
  // has 6. The call must fail and leave the name as it was.
  char tight[6] = "a b c";
  EXPECT_EQ(QuoteFieldName(0, 0, tight, sizeof tight), 60524);
  EXPECT_STREQ(tight, "a b c");
}

}  // namespace
