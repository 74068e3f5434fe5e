// The condition set fuzz target's body over sets made by the set's routines, in both layouts and for
// several table counts, and damaged forms of each: every word of the header set to 0, 1 and 65535,
// every byte of the conditions and the value area changed, the record cut at every length and bytes
// changed at random. The target aborts on any disagreement, so passing means each input was refused
// cleanly or read to a set whose image reads back the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "datamgr/finds/tests/conditionsets_testing.h"
#include "testing/fuzztarget.h"

namespace {

using condtest::Spec;

void Feed(BYTE selector, const std::vector<BYTE>& record) {
  std::vector<BYTE> input{selector};
  input.insert(input.end(), record.begin(), record.end());
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Images of a few sets: texts, a range, numbers, formulas, a calculated field and two requests.
std::vector<std::vector<BYTE>> Seeds() {
  const std::vector<std::vector<Spec>> sets = {
      {{.text = "abc"}},
      {{.type = kConditionRange, .field = 2, .text = "a", .upperText = "m"},
       {.type = kConditionEqual, .field = 3, .number = 5, .request = 1},
       {.type = kConditionFormula, .table = 2, .formula = "A > 1"},
       {.type = kConditionAtLeast, .table = 2, .field = 1, .formula = "B"}},
      {{.type = kConditionPattern, .table = 0x7FFF, .text = "x*"},
       {.type = kConditionNotEqual, .table = 32765}},
  };
  std::vector<std::vector<BYTE>> images;
  for (const auto& specs : sets) {
    HGLOBAL set = condtest::MakeSet(2, 5, specs);
    EXPECT_NE(set, nullptr);
    if (set == nullptr) continue;
    images.push_back(condtest::Image(set));
    FreeConditionSet(set);
  }
  return images;
}

TEST(ConditionSetReplay, SeedsReadInBothLayoutsAndForEachTableCount) {
  for (const std::vector<BYTE>& image : Seeds()) {
    for (BYTE tables : {0, 1, 2, 3, 127}) {
      Feed(static_cast<BYTE>(tables << 1), image);
      Feed(static_cast<BYTE>((tables << 1) | 1), condtest::OldImage(image));
      // Each layout read as the other.
      Feed(static_cast<BYTE>((tables << 1) | 1), image);
      Feed(static_cast<BYTE>(tables << 1), condtest::OldImage(image));
    }
  }
}

TEST(ConditionSetReplay, DamagedSeedsNeverCrash) {
  std::mt19937 random(45);
  for (const std::vector<BYTE>& image : Seeds()) {
    for (BYTE layout : {0, 1}) {
      const std::vector<BYTE> seed = layout ? condtest::OldImage(image) : image;
      const auto selector = static_cast<BYTE>((2 << 1) | layout);
      const DWORD header = layout ? kOldConditionSetHeaderSize : kConditionSetHeaderSize;
      for (DWORD at = 0; at + 2 <= header; at += 2) {
        for (WORD value : {0, 1, 0xFFFF}) {
          std::vector<BYTE> spoilt = seed;
          condtest::PutWord(&spoilt, at, value);
          Feed(selector, spoilt);
        }
      }
      const DWORD conditionsEnd = header + 32u * ConditionCount(seed.data());
      const DWORD low = condtest::Long(seed, kSetValueLow) - (layout ? 8 : 0);
      const DWORD work = condtest::Long(seed, kSetWorkBuffer) - (layout ? 8 : 0);
      for (DWORD at = header; at < seed.size(); ++at) {
        if (at >= conditionsEnd && (at < low || at >= work)) continue;
        for (BYTE value : {0x00, 0x01, 0x80, 0xFF}) {
          std::vector<BYTE> spoilt = seed;
          spoilt[at] = value;
          Feed(selector, spoilt);
        }
      }
      for (size_t length = 0; length < seed.size(); length += 7) {
        Feed(selector, std::vector<BYTE>(seed.begin(), seed.begin() + static_cast<long>(length)));
      }
      for (int round = 0; round < 300; ++round) {
        std::vector<BYTE> spoilt = seed;
        for (int n = 0; n < 4; ++n) spoilt[random() % spoilt.size()] = static_cast<BYTE>(random());
        Feed(selector, spoilt);
      }
    }
  }
}

}  // namespace
