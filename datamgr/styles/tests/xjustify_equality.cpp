// Comparing justifications: the given bit decides before the code does.
#include <gtest/gtest.h>

#include "datamgr/styles/styleclasses.h"

namespace {

RXJustify Justify(WORD flags, WORD code) {
  RXJustify j;
  j.flags = flags;
  j.code = code;
  return j;
}

TEST(XJustify, EqualityFollowsTheGivenBitThenTheCode) {
  const struct {
    WORD aFlags, aCode, bFlags, bCode;
    bool equal;
  } cases[] = {
      {1, 2, 1, 2, true},                       // both given, one code
      {1, 0, 1, 2, false},                      // both given, codes differ
      {0, 0, 0, 2, true},                       // neither given: the codes do not count
      {0, 1, 1, 1, false},                      // only one given, even with the same code
      {1, 1, 0, 1, false}, {3, 1, 1, 1, true},  // only bit 0 is the given bit
      {2, 0, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const RXJustify a = Justify(c.aFlags, c.aCode);
    const RXJustify b = Justify(c.bFlags, c.bCode);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(b == a, c.equal);
  }
}

TEST(XJustify, ThePropertiesPanelFindsTheRadioButtonOfAGivenCentre) {
  const RXJustify current = Justify(kStyleValueGiven, 1);
  int chosen = -1;
  for (WORD code = 0; code < 3 && chosen < 0; ++code) {
    if (current == Justify(kStyleValueGiven, code)) chosen = code;
  }
  EXPECT_EQ(chosen, 1);
}

}  // namespace
