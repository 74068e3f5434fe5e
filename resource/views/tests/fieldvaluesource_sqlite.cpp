// The value-list drop-down over a field's stored values, checked against SQLite's
// SELECT DISTINCT v ... WHERE v IS NOT NULL ORDER BY v on the same 100,000 rows: paging through the
// whole list forward and back, the thumb dragged to the middle, typed prefixes; opening the list
// reads only its first chunks of the index, which is built on the first read; with a filter, the
// values under the current record's filter value (SQLite's WHERE f = ?); a memo field gives no list.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datamgr/engine/driver.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/fieldvaluelists.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/framework/valuelist.h"
#include "resource/framework/valuelistpaging.h"
#include "resource/views/fieldvaluesource.h"
#include "user.h"

namespace {

constexpr WORD kV = 1;
constexpr WORD kF = 2;
constexpr int kRows = 100000;
constexpr int kComboId = 4242;

// Record i (from 1): V a code of (i * 7919) mod 30011, blank for every 13th; F = i mod 5.
std::string ValueOf(int i) {
  if (i % 13 == 0) return {};
  int n = static_cast<int>((static_cast<long long>(i) * 7919) % 30011);
  std::string v = "K";
  for (int d = 0; d < 3; ++d, n /= 31) v += "0123456789ABCDEFGHIJKLMNOPQRSTU"[n % 31];
  return v;
}

// Calls of the built-in engine's List and ListNext entries, passed on.
int g_listCalls = 0;
int g_listNextCalls = 0;
DriverProc g_list = nullptr;
DriverProc g_listNext = nullptr;
SHORT CountedList(OpenTableHead* t, WORD index, const BYTE* key, WORD* count, BYTE* buffer) {
  ++g_listCalls;
  return reinterpret_cast<SHORT (*)(OpenTableHead*, WORD, const BYTE*, WORD*, BYTE*)>(g_list)(t, index, key,
                                                                                              count, buffer);
}
SHORT CountedListNext(OpenTableHead* t, WORD index, const BYTE* after, const BYTE* key, WORD* count,
                      BYTE* buffer) {
  ++g_listNextCalls;
  return reinterpret_cast<SHORT (*)(OpenTableHead*, WORD, const BYTE*, const BYTE*, WORD*, BYTE*)>(
      g_listNext)(t, index, after, key, count, buffer);
}

class FieldValueLists : public navtest::NavigationTable {
 protected:
  void SetUp() override {
    NavigationTable::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    liststest::PinFonts();
    UserSetFakeClock(true);
    ASSERT_TRUE(parent_.CreateEx(0, AfxDefaultWndClass(), "Parent", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 500,
                                 360, nullptr, nullptr));
    std::vector<std::string> rows;
    rows.reserve(kRows);
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    Exec("CREATE TABLE t (v TEXT, f INTEGER)");
    Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    for (int i = 1; i <= kRows; ++i) {
      const std::string v = ValueOf(i);
      char row[32];
      std::snprintf(row, sizeof row, " %-8s%4d", v.c_str(), i % 5);
      rows.emplace_back(row);
      if (v.empty())
        sqlite3_bind_null(insert, 1);
      else
        sqlite3_bind_text(insert, 1, v.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, i % 5);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
    const std::string path = (root_ / "VALUES.DBF").string();
    dbftest::MakeTable(path, {{kValueText, 8, 0, "V"}, {kValueNumber, 4, 0, "F"}}, kTableDbase3, rows);
    OpenOn(path, 0);
    state_.currentRecord = record_.data();
    entries_ = GetDriverEntryTable(-2);
    ASSERT_NE(entries_, nullptr);
    g_list = entries_->entries[kEntryList];
    g_listNext = entries_->entries[kEntryListNext];
    entries_->entries[kEntryList] = reinterpret_cast<DriverProc>(&CountedList);
    entries_->entries[kEntryListNext] = reinterpret_cast<DriverProc>(&CountedListNext);
    g_listCalls = g_listNextCalls = 0;
    previousSource_ = SetValueSource(GetFieldValueSource());
  }
  void TearDown() override {
    if (combo_) ::DestroyWindow(combo_);
    CloseValueListContext();
    SetValueSource(previousSource_);
    if (entries_) {
      entries_->entries[kEntryList] = g_list;
      entries_->entries[kEntryListNext] = g_listNext;
    }
    FreeViewValueListCache();
    parent_.DestroyWindow();
    if (db_) sqlite3_close(db_);
    NavigationTable::TearDown();
  }
  void Exec(const char* sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // SQLite's distinct values, with the filter f = filter when it is not negative.
  std::vector<std::string> Distinct(int filter = -1) {
    std::string sql = "SELECT DISTINCT v FROM t WHERE v IS NOT NULL";
    if (filter >= 0) sql += " AND f = " + std::to_string(filter);
    sql += " ORDER BY v";
    std::vector<std::string> out;
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &q, nullptr), SQLITE_OK);
    while (sqlite3_step(q) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    return out;
  }
  FieldDescriptor& Field(WORD n) { return doc_->tables[0].fields[n - 1]; }
  void Make(DWORD filterField = kNoField) {
    ValueListBlock block{};
    block.source[kValueListListField] = MakeFieldId(1, kV);
    block.source[kValueListValueField] = kNoField;
    block.source[kValueListFilterField] = filterField;
    block.source[kValueListFilterValue] = filterField;
    const RECT rc{20, 20, 220, 200};
    combo_ = CreateValueListCombo(CBS_DROPDOWN, rc, parent_.m_hWnd, kComboId, nullptr, &block, nullptr);
    ASSERT_NE(combo_, nullptr);
    list_ = GetValueListWindow(combo_);
    state_list_ = GetValueListState(list_);
    ASSERT_NE(state_list_, nullptr);
  }
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessage(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[64] = "";
      ::SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.emplace_back(buf);
    }
    return out;
  }
  void Scroll(int code, int pos = 0) { ::SendMessage(list_, WM_VSCROLL, MAKEWPARAM(code, pos), 0); }
  // The loaded items are the expected values from the first loaded position on.
  void ExpectPage(const std::vector<std::string>& expected) {
    const std::vector<std::string> items = Items();
    const DWORD first = state_list_->firstPosition;
    ASSERT_LE(first + items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i], expected[first + i]) << "at " << first + i;
  }
  // Pages forward to the end and back to the start, each page checked: the positions visited.
  void PageThrough(const std::vector<std::string>& expected) {
    const DWORD page = state_list_->pageSize;
    DWORD last = 0;
    for (;;) {
      ExpectPage(expected);
      if (HasFatalFailure()) return;
      if (state_list_->firstPosition + page >= expected.size()) break;
      last = state_list_->firstPosition;
      Scroll(SB_PAGEDOWN);
      ASSERT_GT(state_list_->firstPosition, last);
    }
    EXPECT_EQ(state_list_->firstPosition + Items().size(), expected.size());
    EXPECT_EQ(Items().back(), expected.back());
    while (state_list_->firstPosition > 0) {
      last = state_list_->firstPosition;
      Scroll(SB_PAGEUP);
      ASSERT_LT(state_list_->firstPosition, last);
      ExpectPage(expected);
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Items().front(), expected.front());
  }

  liststest::LogParent parent_;
  sqlite3* db_ = nullptr;
  DriverEntryTable* entries_ = nullptr;
  ValueSource* previousSource_ = nullptr;
  HWND combo_ = nullptr;
  HWND list_ = nullptr;
  ValueListBlock* state_list_ = nullptr;
};

TEST_F(FieldValueLists, TheWholeListPagesLikeSqliteAndOpeningReadsLittle) {
  const std::vector<std::string> expected = Distinct();
  ASSERT_GT(expected.size(), 20000u);
  ASSERT_EQ(Field(kV).indexRequest.indexNumber, 0);
  Make();
  // The index was built on the first read; the list shows the first values and read two chunks at most.
  EXPECT_NE(Field(kV).indexRequest.indexNumber, 0);
  EXPECT_EQ(g_listCalls, 1);
  EXPECT_LE(g_listNextCalls, 2);
  ASSERT_GT(state_list_->pageSize, 2);
  EXPECT_EQ(state_list_->ownScrollBar, list_);
  PageThrough(expected);
  if (HasFatalFailure()) return;

  // Now that the count is known, the thumb at the middle puts the middle value at the top.
  const DWORD page = state_list_->pageSize;
  Scroll(SB_THUMBPOSITION, 50);
  EXPECT_EQ(state_list_->firstPosition,
            static_cast<DWORD>(std::lround(static_cast<double>(expected.size() - page) * 50 * 0.01)));
  ExpectPage(expected);
  // A line up brings in the two values before.
  const DWORD before = state_list_->firstPosition;
  Scroll(SB_LINEUP);
  EXPECT_EQ(state_list_->firstPosition, before - 2);
  EXPECT_EQ(Items().size(), page);
  ExpectPage(expected);
}

TEST_F(FieldValueLists, TypedPrefixesFindTheirFirstValue) {
  const std::vector<std::string> expected = Distinct();
  Make();
  for (const char* prefix : {"KA", "K5", "KQ7", "KG", "K10"}) {
    SCOPED_TRACE(prefix);
    ::SendMessage(list_, kVlFindPrefix, 0, reinterpret_cast<LPARAM>(prefix));
    const auto at = std::lower_bound(expected.begin(), expected.end(), std::string(prefix));
    ASSERT_NE(at, expected.end());
    const std::vector<std::string> items = Items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), *at);
    EXPECT_EQ(state_list_->firstPosition, static_cast<DWORD>(at - expected.begin()));
    ExpectPage(expected);
  }
}

TEST_F(FieldValueLists, AFilterShowsTheValuesUnderTheCurrentRecordsValue) {
  for (int record : {7, 10}) {
    SCOPED_TRACE(record);
    // The current record decides the filter value: F = record mod 5.
    BYTE* s = Slice();
    s[0] = kSlicePresent;
    s[1] = static_cast<BYTE>(record);
    const std::vector<std::string> expected = Distinct(record % 5);
    ASSERT_GT(expected.size(), 1000u);
    Make(MakeFieldId(1, kF));
    PageThrough(expected);
    if (HasFatalFailure()) return;
    ::DestroyWindow(combo_);
    combo_ = nullptr;
    CloseValueListContext();
  }
}

TEST_F(FieldValueLists, AMemoFieldGivesNoList) {
  // The descriptor as a memo field's.
  Field(kV).type = EXPR_MEMO;
  const DWORD source[kValueListSourceWords] = {0, MakeFieldId(1, kV), kNoField, kNoField, kNoField, 0};
  std::vector<std::string> out;
  DWORD next = 0;
  EXPECT_FALSE(ReadFieldValueTexts(source, record_.data(), 0, 1, 10, &out, &next));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(g_listCalls + g_listNextCalls, 0);
  Field(kV).type = EXPR_TEXT;
}

}  // namespace
