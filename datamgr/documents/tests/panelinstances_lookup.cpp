// Finding a record's laid-out panel instance: a search without a panel takes the first instance with
// the key word and no panel whatever its record; with a panel, instances of that panel are told
// apart by their records through the panel's table; the key word and the panel pointer must agree.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/panelinstances.h"
#include "datamgr/records/tests/navigation_fixture.h"

namespace {

class PanelInstances : public navtest::NavigationTable {
 protected:
  void SetUp() override {
    NavigationTable::SetUp();
    Open(5);
    *GetLaidOutInstanceSearch() = LaidOutInstanceSearch{};
  }
  // A composite record standing on record n of the table.
  std::vector<BYTE> On(DWORD n) {
    std::vector<BYTE> r(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(r.data(), 0);
    BYTE* s = GetCurrentRecordSlice(r.data(), 1);
    s[0] = kSlicePresent;
    for (int i = 0; i < 4; ++i) s[1 + i] = static_cast<BYTE>(n >> (8 * i));
    return r;
  }
  // Walks the instances as the paint walk does: the index of the one that matched, -1 for none.
  static int Walk(const std::vector<LaidOutInstance>& instances) {
    for (size_t i = 0; i < instances.size(); ++i)
      if (MatchLaidOutInstance(0, &instances[i]) == 0) return static_cast<int>(i);
    return -1;
  }
  static LaidOutInstance Instance(BYTE* record, const WORD* panel, WORD key, BYTE mark) {
    LaidOutInstance i{};
    i.record = record;
    i.panel = panel;
    i.key = key;
    i.placement[0] = mark;
    return i;
  }
};

TEST_F(PanelInstances, WithoutAPanelTheFirstKeyedInstanceMatchesWhateverItsRecord) {
  std::vector<BYTE> two = On(2), three = On(3);
  const WORD panel = 1;
  LaidOutInstanceSearch* search = GetLaidOutInstanceSearch();
  search->key = 7;
  search->referenceRecord = two.data();
  const int found = Walk({Instance(two.data(), &panel, 7, 1), Instance(three.data(), nullptr, 6, 2),
                          Instance(three.data(), nullptr, 7, 3), Instance(two.data(), nullptr, 7, 4)});
  EXPECT_EQ(found, 2);
  EXPECT_EQ(search->found.placement[0], 3);
  EXPECT_EQ(search->found.record, three.data());
}

TEST_F(PanelInstances, InstancesOfOnePanelAreToldApartByTheirRecords) {
  std::vector<BYTE> two = On(2), three = On(3), four = On(4);
  const WORD panel = 1, other = 1;
  struct Case {
    const char* what;
    const BYTE* reference;
    int found;
  } cases[] = {
      {"the second instance's record", three.data(), 2},
      {"the first instance's record", two.data(), 1},
      {"a record no instance shows", four.data(), -1},
      {"no reference record", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LaidOutInstanceSearch* search = GetLaidOutInstanceSearch();
    *search = LaidOutInstanceSearch{};
    search->key = 9;
    search->panel = &panel;
    search->referenceRecord = c.reference;
    // The first instance is of another panel record over the same table: the pointer decides.
    const int found = Walk({Instance(three.data(), &other, 9, 1), Instance(two.data(), &panel, 9, 2),
                            Instance(three.data(), &panel, 9, 3), Instance(nullptr, &panel, 9, 4)});
    EXPECT_EQ(found, c.found);
    if (found >= 0) {
      EXPECT_EQ(search->found.placement[0], found + 1);
    }
  }
}

}  // namespace
