// What the parts hand the body builder when placed: only the fields parts lay fields out, in rows or
// columns over the scaled rectangle with the part's named style (none stays none, never 0x0000FFFF);
// a part of a kind outside the assistants' places nothing; a specification deletes its parts, last
// first.
#include <gtest/gtest.h>

#include <vector>

#include "resource/assistants/assistantparts.h"
#include "resource/assistants/viewdefinitionitems.h"

namespace {

std::vector<BodyPlacement> g_placed;

WORD Record(const BodyPlacement& placement) {
  g_placed.push_back(placement);
  return placement.count;
}

class PartPlacing : public ::testing::Test {
 protected:
  void SetUp() override {
    g_placed.clear();
    SetBodyBuilder(&Record);
  }
  void TearDown() override { SetBodyBuilder(nullptr); }
};

AssistantEntry Entry(WORD kind) {
  AssistantEntry entry;
  entry.kind = kind;
  entry.rect[0] = 10;
  entry.rect[1] = 60;
  entry.rect[2] = 640;
  entry.rect[3] = 434;
  return entry;
}

TEST_F(PartPlacing, OnlyTheFieldsPartsLayOutTheirFieldsWithTheirStyle) {
  struct Case {
    WORD kind;
    SHORT style;
    bool placed;
    BOOL columnar;
  } cases[] = {
      {kPartFields, kNoPartStyle, true, FALSE},
      {kPartFields, 3, true, FALSE},
      {kPartColumnarFields, 1, true, TRUE},
      {kPartBlankBody, 0, false, FALSE},
      {3, 17, false, FALSE},  // the repeating panel places through its own view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    g_placed.clear();
    RBodyPartAssistant part(c.kind, Entry(c.kind));
    part.m_style = c.style;
    part.m_fields.Add(0x00010002);
    part.m_fields.Add(0x00010004);
    WORD result = 7;
    EXPECT_EQ(part.PlaceOnView(&result, 16, 32), &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(g_placed.size(), c.placed ? 1u : 0u);
    if (!c.placed) continue;
    const BodyPlacement& p = g_placed[0];
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.fields[1], 0x00010004u);
    EXPECT_EQ(p.columnar, c.columnar);
    EXPECT_EQ(p.fieldStyle, static_cast<LONG>(c.style));
    EXPECT_EQ(p.area[0], 160);
    EXPECT_EQ(p.area[1], 1920);
    EXPECT_EQ(p.area[2], 10240);
    EXPECT_EQ(p.area[3], 13888);
  }
}

TEST_F(PartPlacing, APartOfAnUnknownKindPlacesNothing) {
  RAssistantPart part(30, Entry(30));
  WORD result = 9;
  part.PlaceOnView(&result, 16, 16);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(g_placed.empty());
  // A copy of itself changes nothing.
  EXPECT_EQ(part.Assign(part), &part);
  EXPECT_EQ(part.m_kind, 30);
  EXPECT_EQ(part.m_rect[2], 640);
}

std::vector<int> g_deleted;

class CountedPart : public RAssistantPart {
 public:
  CountedPart(int number) : RAssistantPart(2, AssistantEntry{}), m_number(number) {}
  ~CountedPart() override { g_deleted.push_back(m_number); }
  int m_number;
};

TEST(ViewSpecParts, ASpecificationDeletesItsFivePartsLastFirst) {
  g_deleted.clear();
  {
    DocumentData document{};
    FormDefinitionItem spec(&document);
    for (int i = 1; i <= 5; ++i) spec.parts.Add(new CountedPart(i));
  }
  EXPECT_EQ(g_deleted, (std::vector<int>{5, 4, 3, 2, 1}));
}

}  // namespace
