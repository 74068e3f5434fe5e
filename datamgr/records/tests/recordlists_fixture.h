// The engine started over a private temporary folder with the record lists installed, and what the
// record list tests look at: the "VLQ" files there, the entries of the table of open files, the items.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/records/recordlists.h"
#include "kernel/file.h"
#include "kernel/memory.h"

namespace recordlists_testing {

class ListFixture : public dbftest::EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    setenv("TMPDIR", dir_.c_str(), 1);
    InstallRecordLists();
  }
  void TearDown() override {
    SetRecordListSelector(nullptr);
    SetRecordListCloser(nullptr);
    SetCurrentRecordList(nullptr);
    unsetenv("TMPDIR");
    EngineDir::TearDown();
  }
  // The names in the temporary folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  int ListFiles() const {
    int n = 0;
    for (const std::string& f : Files()) n += f.rfind("~VLQ", 0) == 0 ? 1 : 0;
    return n;
  }
  static int ListSlots() {
    int n = 0;
    for (WORD i = 0; i < kWorkFileSlots; ++i) {
      const OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(GetWorkFileSlotBase() + i));
      n += s->lastUse != 0 && s->kind == kSlotRecordList ? 1 : 0;
    }
    return n;
  }
  // A copy of the list record.
  static RecordList Record(HGLOBAL list) {
    RecordList copy{};
    if (auto* r = static_cast<RecordList*>(GlobalLock(list))) {
      copy = *r;
      GlobalUnlock(list);
    }
    return copy;
  }
  // Takes every free work file entry of the table of open files but one with a handle that is never
  // given back, so that lists take turns in the last.
  void HoldAllFreeSlotsButOne() {
    const std::string table = Path("HOLD.TXT");
    dbftest::WriteAll(table, "x");
    held_.reserve(kWorkFileSlots);
    while (ListSlots() + static_cast<int>(held_.size()) < kWorkFileSlots) {
      const SHORT slot = AllocWorkFileSlot();
      ASSERT_GE(slot, 0);
      held_.push_back(_lopen(table.c_str(), OF_READ | OF_SHARE_DENY_NONE));
      OpenFileSlot* s = GetFileSlot(slot);
      s->kind = kSlotPlainHandle;
      s->inUse = 1;
      s->handleWord = &held_.back();
    }
  }
  std::vector<HFILE> held_;  // handles the table of open files holds for a test
  // Every item's record, read one by one through the engine.
  static std::vector<std::vector<BYTE>> ReadAll(HGLOBAL list) {
    const RecordList r = Record(list);
    std::vector<std::vector<BYTE>> items;
    for (DWORD n = 1; n <= r.engine.count; ++n) {
      std::vector<BYTE> buffer(r.engine.recordLength);
      EXPECT_EQ(ReadRecordListItem(list, n, buffer.data()), 0) << n;
      items.push_back(buffer);
    }
    return items;
  }
};

// A producer over prepared keys and records; fails with failStatus once failAfter pairs were given.
struct Pairs {
  std::vector<std::vector<BYTE>> keys;
  std::vector<std::vector<BYTE>> records;
  size_t next = 0;
  size_t failAfter = SIZE_MAX;
  SHORT failStatus = -42;

  static SHORT Produce(void* argument, const BYTE** key, const BYTE** record) {
    auto* p = static_cast<Pairs*>(argument);
    if (p->next == p->failAfter) return p->failStatus;
    if (p->next == p->records.size()) return 1;
    *key = p->keys.empty() ? nullptr : p->keys[p->next].data();
    *record = p->records[p->next].data();
    ++p->next;
    return 0;
  }
};

}  // namespace recordlists_testing
