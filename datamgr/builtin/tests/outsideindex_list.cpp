// The attach list of outside index files: the module chosen by extension, SetExtIdx detaching dropped
// names and storing only the names a module took, the 1024-byte limit, modules called only while
// they have files of the table, and the upkeep call of record writes. Modules are recording fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;

namespace {

// One call a fake module received. The log keeps the module number beside the ordinal, so a test
// can check which module was called as well as what was asked of it. The defaulted equality is
// what lets whole vectors of calls be compared in one expectation.
struct Call {
  WORD module;
  WORD ordinal;
  // The file name for attach and detach, "add N" or "change N" for a key update at position N, and
  // empty for the other ordinals.
  std::string name;
  bool operator==(const Call&) const = default;
};
// Shared by all the fakes, so the order of calls across modules shows too. It is global because
// the fakes' functions are static and have no object to log into.
std::vector<Call> g_calls;
std::string g_refuse;  // a name every fake refuses to attach

// The module number is a template argument so that each module gets its own type, and with it its
// own entry point, while the bodies stay common.
template <WORD M>
struct Fake {
  static SHORT Named(const IndexedTable*, LPCSTR name, WORD ordinal) {
    g_calls.push_back({M, ordinal, name});
    // The call is logged before the answer is chosen, so a refused attach still appears in
    // g_calls. Detach shares this path but is never refused.
    return ordinal == 2 && name == g_refuse ? -1001 : 0;
  }
  static SHORT Attach(const IndexedTable* t, LPCSTR name) { return Named(t, name, 2); }
  static SHORT Detach(const IndexedTable* t, LPCSTR name) { return Named(t, name, 4); }
  static SHORT Close(const IndexedTable*) { return Log(3); }
  static SHORT Rebuild(const IndexedTable*) { return Log(6); }
  static SHORT Flush(const IndexedTable*) { return Log(8); }
  static SHORT Update(const IndexedTable*, const BYTE* old, const BYTE*, DWORD position) {
    // A null old record marks an added one; the new record's bytes are not logged.
    g_calls.push_back({M, 5, (old == nullptr ? "add " : "change ") + std::to_string(position)});
    return 0;
  }
  static SHORT Initialise(void*, WORD*, DWORD*, WORD*) { return Log(7); }
  static SHORT Log(WORD ordinal) {
    g_calls.push_back({M, ordinal, ""});
    return 0;
  }
};

class ListTest : public EngineDir {
 protected:
  void SetUp() override {
    // The modules go in before EngineDir::SetUp so that the start of the engine already finds
    // them; registered later, they would miss the initialise calls that startup_ captures.
    SetOutsideIndexModule(kModuleKix3, &OutsideModuleEntry<Fake<kModuleKix3>>);
    SetOutsideIndexModule(kModuleKix4, &OutsideModuleEntry<Fake<kModuleKix4>>);
    SetOutsideIndexModule(kModuleKixFox, &OutsideModuleEntry<Fake<kModuleKixFox>>);
    g_calls.clear();
    g_refuse.clear();
    EngineDir::SetUp();
    MakeTable(Path("T.DBF"), {{kValueText, 8, 0, "NAME"}}, kTableDbase3, {" ALPHA   "});
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    startup_ = g_calls;
    g_calls.clear();
  }
  void TearDown() override {
    // Null when the test has closed the table itself. The fakes are removed last, so calls made
    // while closing still reach them.
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
    for (WORD m = 0; m < kOutsideModules; ++m) SetOutsideIndexModule(m, nullptr);
  }
  std::string Stored() {
    // Larger than the 1024-byte limit, so an overlong list would show up here. The string is built
    // from the returned length because the names are separated by zero bytes.
    char buffer[1100] = {};
    WORD size = sizeof buffer;
    WORD length = 0;
    EXPECT_EQ(BuiltinGetExtIdx(table_, &size, &length, buffer), 0);
    return std::string(buffer, length);
  }
  OpenTableRecord* table_ = nullptr;
  std::vector<Call> startup_;
};

// The two expected columns differ for .idx, which finds a module for attaching but none for
// detaching. A name without an extension goes to kModuleKix4, and one with two dots finds no
// module.
TEST(OutsideModules, ExtensionChoosesTheModule) {
  struct Case {
    const char* name;
    WORD attach;
    WORD detach;
  } cases[] = {
      {"CUST.NDX", kModuleKix3, kModuleKix3},
      {"c:\\data\\cust.ndx", kModuleKix3, kModuleKix3},
      {"ORDERS.MDX", kModuleKix4, kModuleKix4},
      {"ORDERS", kModuleKix4, kModuleKix4},
      {"ORD.CDX", kModuleKixFox, kModuleKixFox},
      {"ord.idx", kModuleKixFox, kNoOutsideModule},
      {"NOTES.TXT", kNoOutsideModule, kNoOutsideModule},
      {"A.B.NDX", kNoOutsideModule, kNoOutsideModule},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutsideModuleFor(c.name, FALSE), c.attach) << c.name;
    EXPECT_EQ(OutsideModuleFor(c.name, TRUE), c.detach) << c.name;
  }
}

TEST_F(ListTest, SetExtIdxDetachesDroppedNamesAndStoresTheNewOnes) {
  // With length 0 the list runs to an empty name: the written \0 ends OLD.MDX and the literal's
  // own terminator is the empty name. The stored form leaves that last byte out, hence 8 bytes.
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "OLD.MDX\0"), 0);
  EXPECT_EQ(Stored(), std::string("OLD.MDX\0", 8));
  g_calls.clear();
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "CUST.NDX\0ORD.CDX\0"), 0);
  // The dropped name is detached before the new ones are attached, each by the module of its own
  // extension.
  std::vector<Call> expected = {
      {kModuleKix4, 4, "OLD.MDX"}, {kModuleKix3, 2, "CUST.NDX"}, {kModuleKixFox, 2, "ORD.CDX"}};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(Stored(), std::string("CUST.NDX\0ORD.CDX\0", 17));
}

TEST_F(ListTest, NamesNoModuleTakesAreLeftOut) {
  // Two ways to be left out: NOTES.TXT has no module, GONE.NDX has one that refuses it. Neither
  // makes the call itself fail.
  g_refuse = "GONE.NDX";
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "A.NDX\0NOTES.TXT\0GONE.NDX\0B.IDX\0"), 0);
  EXPECT_EQ(Stored(), std::string("A.NDX\0B.IDX\0", 12));
}

TEST_F(ListTest, GivenLengthBoundsTheList) {
  // Two names within the length, and bytes past it that are not read.
  static const char kList[] = "A.NDX\0B.NDX\0C.NDX\0";
  // Each name takes 6 bytes with its zero, so 12 covers exactly two; 9 ends after "B.N", before
  // that name's zero.
  ASSERT_EQ(BuiltinSetExtIdx(table_, 12, kList), 0);
  EXPECT_EQ(Stored(), std::string("A.NDX\0B.NDX\0", 12));
  ASSERT_EQ(BuiltinSetExtIdx(table_, 9, kList), 0);  // the second name cut: left out
  EXPECT_EQ(Stored(), std::string("A.NDX\0", 6));
}

TEST_F(ListTest, ListBeyondTheTextAreaIsRefused) {
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "KEEP.NDX\0"), 0);
  g_calls.clear();
  std::string names;
  // Every entry is 13 bytes, so the loop stops at 85 names and 1105 bytes; c_str() supplies the
  // empty name that ends the list.
  for (int i = 0; names.size() < 1100; ++i) names += "NAME" + std::to_string(1000 + i) + ".NDX" + '\0';
  EXPECT_EQ(BuiltinSetExtIdx(table_, 0, names.c_str()), kIndexListTooLong);
  // The refusal comes before any detach or attach, so the earlier list is still in force.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Stored(), std::string("KEEP.NDX\0", 9));
}

TEST_F(ListTest, ModulesAreCalledOnlyWhileTheyHoldFiles) {
  // The engine's start hands every module the table of open files; an empty list calls nothing more.
  EXPECT_EQ(startup_,
            (std::vector<Call>{{kModuleKix3, 7, ""}, {kModuleKix4, 7, ""}, {kModuleKixFox, 7, ""}}));
  // UpdateOutsideKeys has no table parameter and works on the selected table.
  SelectTable(table_);
  const BYTE kBeta[] = " BETA    ";
  const BYTE kAlpha[] = " ALPHA   ";
  EXPECT_EQ(UpdateOutsideKeys(nullptr, kBeta, 2), 0);
  EXPECT_EQ(FlushOutsideIndexes(table_), 0);
  EXPECT_EQ(RebuildOutsideIndexes(table_), 0);
  EXPECT_TRUE(g_calls.empty());

  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "CUST.NDX\0"), 0);
  g_calls.clear();
  SelectTable(table_);
  EXPECT_EQ(UpdateOutsideKeys(nullptr, kBeta, 2), 0);
  EXPECT_EQ(UpdateOutsideKeys(kAlpha, kBeta, 1), 0);
  // The two updates lead to a single flush, which comes here and not after each update.
  BuiltinExecEnd();
  std::vector<Call> expected = {
      {kModuleKix3, 5, "add 2"}, {kModuleKix3, 5, "change 1"}, {kModuleKix3, 8, ""}};
  EXPECT_EQ(g_calls, expected);
  g_calls.clear();
  CloseTable(table_);
  // Keeps TearDown from closing the table a second time. Closing logs one close for the module
  // with files and no detach for its name.
  table_ = nullptr;
  EXPECT_EQ(g_calls, (std::vector<Call>{{kModuleKix3, 3, ""}}));
}

TEST_F(ListTest, OpeningAttachesTheStoredListAndKeepsFailures) {
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "A.NDX\0B.CDX\0"), 0);
  CloseTable(table_);
  table_ = nullptr;
  g_calls.clear();
  // Set only after the list is stored, so the refusal happens at the open. There the name stays in
  // the list, whereas SetExtIdx would have dropped it.
  g_refuse = "A.NDX";
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  std::vector<Call> expected = {{kModuleKix3, 2, "A.NDX"}, {kModuleKixFox, 2, "B.CDX"}};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(Stored(), std::string("A.NDX\0B.CDX\0", 12));  // tried again at the next open
  // With A.NDX refused and B.CDX taken, the value at offset 0 stays 0 and the one at offset 4 is
  // 1.
  EXPECT_EQ(ReadLE16(table_->outsideIndexState), 0);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 4), 1);
}

// The table that fills the table of open files gives its companion's entry to its own table file;
// its stored list is attached all the same, as is the one of a table opened among fewer.
TEST_F(ListTest, Engine50TheTableThatFillsTheTableOfOpenFilesAttachesItsList) {
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "A.NDX\0B.CDX\0"), 0);
  CloseTable(table_);
  table_ = nullptr;
  // T.DBF is opened once as the second table and once as the one that takes the last slot.
  for (int others : {1, kOpenFileSlots - 1}) {
    std::vector<OpenTableRecord*> open;
    for (int i = 0; i < others; ++i) {
      std::string path = Path("O" + std::to_string(i) + ".DBF");
      MakeTable(path, {{kValueText, 4, 0, "A"}}, kTableDbase3);
      OpenTableRecord* t = nullptr;
      ASSERT_EQ(Open(path, &t), 0);
      open.push_back(t);
    }
    // Cleared after the other tables are open, so that only the calls for T.DBF are compared.
    g_calls.clear();
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    std::vector<Call> expected = {{kModuleKix3, 2, "A.NDX"}, {kModuleKixFox, 2, "B.CDX"}};
    EXPECT_EQ(g_calls, expected) << others + 1 << " tables open";
    EXPECT_EQ(Stored(), std::string("A.NDX\0B.CDX\0", 12));
    CloseTable(table_);
    table_ = nullptr;
    for (OpenTableRecord* t : open) CloseTable(t);
  }
}

}  // namespace
