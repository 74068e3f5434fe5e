// The pieces of the commit tests over real tables: the navigation fixture's one-table view with an
// edit begun on its record and values typed into it, tables with a memo field made by python3-dbf,
// and what python3-dbfread reads of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "kernel/memory.h"

namespace writetest {

// The lines python3-dbfread prints of the table's live records, each by the format (% of the record).
inline std::vector<std::string> DbfreadLines(const std::string& path, const char* format) {
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='latin-1'): print(" +
      std::string(format) + ")\" " + path);
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

// The rows of a NAME and QTY table: "NAME QTY" each, in file order.
inline std::vector<std::string> DbfreadRows(const std::string& path) {
  return DbfreadLines(path, "'%s %d' % (r['NAME'].strip(), r['QTY'])");
}

// A table of python3-dbf, NAME C(8) and NOTES M, one record "r<i>" per text.
inline std::string MakeMemoTable(const std::filesystem::path& root, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) std::ofstream(root / ("in" + std::to_string(i))) << texts[i];
  std::string path = (root / "MEMOS.DBF").string();
  const std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\n"
      "t=dbf.Table(sys.argv[1], 'NAME C(8); NOTES M', dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
      "for i in range(int(sys.argv[3])):\n"
      "  t.append(('r%d' % i, open(sys.argv[2] + '/in%d' % i, encoding='latin-1').read()))\n"
      "t.close()\" " +
      path + " " + root.string() + " " + std::to_string(texts.size());
  EXPECT_EQ(std::system(script.c_str()), 0);
  return path;
}

// The rows of such a table: "NAME|NOTES".
inline std::vector<std::string> DbfreadMemoRows(const std::string& path) {
  return DbfreadLines(path, "'%s|%s' % (r['NAME'].strip(), r['NOTES'] or '')");
}

class EditedTable : public navtest::NavigationTable {
 protected:
  void TearDown() override {
    if (doc_) ClearMarkedRows();
    NavigationTable::TearDown();
  }

  // Steps from the first record to record n of the table (no deleted records before it).
  int StepTo(long n) {
    if (Step(kStepFirst) != 1) return 0;
    while (Current() < n)
      if (Step(kStepNext) != 1) return 0;
    return Current() == n ? 1 : 0;
  }

  // Begins the edit of the record, its row in use as a view showing it keeps it.
  void BeginEdit() {
    if (Slice()[0] == kSlicePresent) AdjustRowUseCount(record_.data(), 1, 1);
    WORD flags = 0;
    TableEditContext context{record_.data(), &flags, 0};
    ASSERT_EQ(WalkJoinTree(1, 0, &BeginTableEdit, &context), 1);
  }

  // What typing leaves: the pending value, the field's marks and the table's values to be written.
  BYTE* TypeInto(WORD field) {
    BYTE* slice = nullptr;
    BYTE* pending = nullptr;
    BYTE* flag = nullptr;
    EXPECT_EQ(GetEditBufferSlice(1, &slice, &pending, &flag), 1);
    FieldDescriptor& f = doc_->tables[0].fields[field - 1];
    f.marks |= kMarksEntered;
    *flag |= kEditTableChanged;
    BYTE* slot = pending + f.valueOffset;
    std::memset(slot, 0, f.valueSize + 1u);
    return slot;
  }
  void TypeText(WORD field, const char* text) {
    BYTE* slot = TypeInto(field);
    std::strncpy(reinterpret_cast<char*>(slot + 1), text, doc_->tables[0].fields[field - 1].length);
  }
  void TypeNumber(WORD field, double value) { std::memcpy(TypeInto(field) + 1, &value, sizeof value); }
  void TypeMemo(WORD field, const std::string& text) {
    TypeInto(field);
    TableDescriptor* t = &doc_->tables[0];
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size());
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), text.data(), text.size());
    GlobalUnlock(block);
    MemoValue value{block, static_cast<DWORD>(text.size()), 1, {}};
    ASSERT_EQ(StoreMemoRecord(GetEditMemoRecord(GetEditPendingArea(1), t, field - 1), value), 1);
    GetEditPendingArea(1)[t->fields[field - 1].valueOffset] = 0;
  }

  std::string TextAt(const BYTE* image) {
    const FieldDescriptor& f = doc_->tables[0].fields[0];
    return std::string(reinterpret_cast<const char*>(image + f.valueOffset + 1),
                       strnlen(reinterpret_cast<const char*>(image + f.valueOffset + 1), f.length));
  }
  // The NAME the cursor holds for the current record, and the one pending in the edit.
  std::string CachedName() {
    std::vector<BYTE> values(doc_->tables[0].recordLength, 0);
    if (!AdjustRowUseCount(record_.data(), 1, 1)) return "(not cached)";
    const int read = AccessRowCache(Slice(), 1, values.data(), kRowCacheRead);
    AdjustRowUseCount(record_.data(), 1, -1);
    return read ? TextAt(values.data()) : "(no values)";
  }
  std::string PendingName() {
    const BYTE* pending = GetEditPendingArea(1);
    return pending ? TextAt(pending) : "(no edit)";
  }
};

}  // namespace writetest
