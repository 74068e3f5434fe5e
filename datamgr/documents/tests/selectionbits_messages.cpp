// The attribute bits of the selected objects over a page the test builds: which objects are asked,
// in which order the messages go, and the common bits the answers give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/tests/objectpage_testing.h"
#include "datamgr/documents/viewobjectcalls.h"

namespace {

viewtest::ObjectPage g_page;
// Beside each logged message: whether it came inside the view's painting context.
std::vector<bool> g_inViewDCLog;
bool g_inViewDC = false;
int g_originsSet = 0;

// Each test object: its kind, its attribute bits and the mask it answers as a group.
struct Object {
  WORD kind;
  DWORD bits;
  DWORD applying;
};
std::vector<Object> g_objects;

LRESULT Handler(ViewObjectEntry* entry, WORD message, DWORD flags, LPARAM parameter) {
  const WORD index = g_page.IndexOf(entry);
  g_page.Log(entry, message, flags, parameter);
  g_inViewDCLog.push_back(g_inViewDC);
  Object& o = g_objects[index - 1];
  switch (message) {
    case kObjectGetKind:
      return o.kind;
    case kObjectFlagLong:
      return static_cast<LRESULT>(parameter == 1 ? o.applying : o.bits);
    case kObjectLabelOutside: {
      const DWORD mask = flags >> 16;
      o.bits = (o.bits & ~mask) | (static_cast<DWORD>(parameter) & mask);
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT InViewDC(ViewObjectEntry* entry, WORD message, DWORD flags, LPARAM parameter) {
  g_inViewDC = true;
  const LRESULT answer = SendObjectMessage(entry, message, flags, parameter);
  g_inViewDC = false;
  return answer;
}

void SetOrigin(const ObjectPlacement*) {
  ++g_originsSet;
}

struct Spec {
  bool selected;
  WORD kind;
  DWORD bits;
  DWORD applying;
};

class SelectionBits : public ::testing::Test {
 protected:
  void SetUp() override {
    g_page.sent.clear();
    g_inViewDCLog.clear();
    g_objects.clear();
    g_originsSet = 0;
    ViewObjectCalls calls;
    calls.selectPanelOrigin = SetOrigin;
    calls.callInViewDC = InViewDC;
    SetViewObjectCalls(&calls);
  }
  void TearDown() override { SetViewObjectCalls(nullptr); }

  // A page whose drawing chain runs through the objects in the order given (by 1-based index).
  void Build(const std::vector<Spec>& specs, const std::vector<WORD>& chain) {
    std::vector<bool> selected;
    for (const Spec& spec : specs) {
      selected.push_back(spec.selected);
      g_objects.push_back({spec.kind, spec.bits, spec.applying});
    }
    g_page.Build(Handler, selected, chain);
    view_ = g_page.View();
  }

  ViewRecord* view_ = nullptr;
};

// The messages as "object:message" for those of the kinds asked.
std::string Sent() {
  std::string text;
  for (const viewtest::SentMessage& l : g_page.sent) {
    if (!text.empty()) text += ' ';
    text += std::to_string(l.object) + ":" + std::to_string(l.message);
  }
  return text;
}

TEST_F(SelectionBits, NothingSelectedGivesFalseAndSendsNothing) {
  Build({{false, 1, 3, 0}, {false, 1, 1, 0}}, {1, 2});
  CurrentViewScope current(view_);
  DWORD values = 7;
  DWORD mask = 7;
  EXPECT_FALSE(GetCommonSelectionAttributeBits(&values, &mask, 1));
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(mask, 0u);
  SetSelectionAttributeBits(2, 2, 1);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(g_originsSet, 0);
}

TEST_F(SelectionBits, CommonMaskByCase) {
  struct Case {
    const char* name;
    std::vector<Spec> objects;
    std::vector<WORD> chain;
    DWORD values;
    DWORD mask;
  };
  const Case cases[] = {
      // Both hold bit 1, only one holds bit 0.
      {"agree in bit 1", {{true, 1, 0x3, 0}, {true, 1, 0x2, 0}}, {1, 2}, 0x3, ~DWORD{1}},
      // A group whose bits that apply lack bit 1 clears it, whatever the bits agree in.
      {"group without bit 1",
       {{true, 1, 0x2, 0}, {true, kObjectKindGroup, 0x2, ~DWORD{2}}},
       {1, 2},
       0x2,
       ~DWORD{2}},
      // Unselected objects are passed over, their links followed: 3 is the only other selected one.
      {"unselected passed over",
       {{true, 1, 0x2, 0}, {false, 1, 0x0, 0}, {true, 1, 0x6, 0}},
       {1, 2, 3},
       0x2,
       ~DWORD{4}},
      // The chain's order, not the indexes': 3 comes first.
      {"chain order", {{true, 1, 0x1, 0}, {false, 1, 0, 0}, {true, 1, 0x8, 0}}, {3, 2, 1}, 0x8, ~DWORD{9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Build(c.objects, c.chain);
    CurrentViewScope current(view_);
    DWORD values = 0;
    DWORD mask = 0;
    EXPECT_TRUE(GetCommonSelectionAttributeBits(&values, &mask, c.chain.front()));
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(mask, c.mask);
    for (size_t i = 0; i < g_page.sent.size(); ++i) {
      const viewtest::SentMessage& l = g_page.sent[i];
      EXPECT_TRUE(g_objects[l.object - 1].kind == kObjectKindGroup || l.parameter == 0 ||
                  l.message != kObjectFlagLong)
          << "only a group is asked which bits apply";
      EXPECT_FALSE(g_inViewDCLog[i]) << "the query calls the handlers directly";
      EXPECT_TRUE(c.objects[l.object - 1].selected) << "an unselected object is not asked";
    }
  }
}

TEST_F(SelectionBits, SettingSendsTheMessagesInOrder) {
  struct Case {
    const char* name;
    WORD first;
    const char* sent;
  };
  const Case cases[] = {
      {"from the head", 1, "1:11 1:10 1:96 1:10 1:11 3:11 3:10 3:96 3:10 3:11"},
      {"from another object", 3, "3:10 3:96 3:10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Build({{true, 1, 0x1, 0}, {false, 1, 0x0, 0}, {true, 1, 0x3, 0}}, {1, 2, 3});
    CurrentViewScope current(view_);
    // Bit 0 is not passed on; bit 1 of the values is cleared.
    SetSelectionAttributeBits(0x1, 0x3, c.first);
    EXPECT_EQ(Sent(), c.sent);
    for (size_t i = 0; i < g_page.sent.size(); ++i) {
      const viewtest::SentMessage& l = g_page.sent[i];
      EXPECT_EQ(g_inViewDCLog[i], l.message != kObjectLabelOutside) << l.message;
      if (l.message == kObjectLabelOutside) {
        EXPECT_EQ(l.flags, kObjectSetFlag | (DWORD{2} << 16));
        EXPECT_EQ(l.parameter, 0);
      }
      if (l.message == kObjectInvalidate) {
        EXPECT_EQ(l.flags, kObjectInvalidateFlag);
      }
    }
    EXPECT_EQ(g_objects[0].bits, 0x1u);
    EXPECT_EQ(g_objects[2].bits, 0x1u);
    EXPECT_EQ(g_originsSet, c.first == 1 ? 2 : 1);
  }
}

TEST_F(SelectionBits, ABrokenChainEndsTheWalk) {
  // 2 links back to 1 and 3 points past the page: each object is met once at most.
  Build({{true, 1, 0x2, 0}, {true, 1, 0x2, 0}}, {1, 2});
  g_page.Entry(2).next = 1;
  CurrentViewScope current(view_);
  DWORD values = 0;
  DWORD mask = 0;
  EXPECT_TRUE(GetCommonSelectionAttributeBits(&values, &mask, 1));
  EXPECT_EQ(Sent(), "1:97 1:25 2:97 2:25");
  g_page.Entry(2).next = 9;
  g_page.sent.clear();
  g_inViewDCLog.clear();
  SetSelectionAttributeBits(2, 2, 2);
  EXPECT_EQ(Sent(), "2:10 2:96 2:10");
}

}  // namespace
