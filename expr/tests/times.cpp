// Times in hundredths of a second: built, split, read and written under several settings.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "expr/tests/testhost.h"

namespace {

using testhost::Conversions;

// Checks the four time conversions against fixed values and against each other. At builds expected
// times by plain arithmetic without a range check, so At(12, 30, 15, 50) gives 4501550
// independently of TOTIME. The text tests run rows of settings, input and expected result. They
// share the library's settings object, which the fixture resets to the United States before each
// test and Use then overwrites. The last test writes times and reads them back under five
// settings.
LONG At(int h, int m, int s = 0, int hs = 0) {
  return ((h * 60 + m) * 60 + s) * 100 + hs;
}

TEST(TimeValues, BuildAndSplit) {
  EXPECT_EQ(TOTIME(23, 59, 59, 99), 8639999);
  EXPECT_EQ(TOTIME(0, 0, 0, 0), 0);
  EXPECT_EQ(TOTIME(13, 30, 0, 0), 4860000);
  // Each row puts one part just past its limit and leaves the others at zero, so each of the four
  // range checks must refuse on its own.
  for (const auto& bad : {std::array<WORD, 4>{24, 0, 0, 0}, {10, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 100}}) {
    EXPECT_EQ(TOTIME(bad[0], bad[1], bad[2], bad[3]), -1);
  }
  // 7919 is not divisible by 2, 3 or 5, so the samples vary in all four parts instead of landing
  // on whole seconds or minutes; the second one is 0:01:19.19.
  for (LONG t = 0; t < 8640000; t += 7919) {
    WORD h, m, s, hs;
    EXPECT_EQ(CONVTIME(t, &h, &m, &s, &hs), h);
    EXPECT_EQ(TOTIME(h, m, s, hs), t);
  }
  WORD h;
  EXPECT_EQ(CONVTIME(9999999, &h, nullptr, nullptr, nullptr), 23);  // capped
}

// An expected -1 cannot be mistaken for a time, since valid ones start at 0. Text without digits
// answers 0 with status 1, which a row cannot express, so it has its own test.
struct ReadCase {
  const testhost::Intl* intl;
  const char* text;
  LONG expected;  // -1: refused with status 1
};

class ReadTime : public Conversions, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTime, Reads) {
  const ReadCase& c = GetParam();
  Use(*c.intl);
  // Starting from 9, which is neither success nor refusal, makes a call that leaves the status
  // unwritten fail.
  WORD status = 9;
  EXPECT_EQ(ATOTIME(c.text, &status), c.expected) << c.text;
  EXPECT_EQ(status, c.expected < 0 ? 1 : 0) << c.text;
}

// Hour 12 is the special case: 12:15 AM becomes hour 0, so 15 * 6000 = 90000, while 12:15 pm stays
// at 12. Fractions count by place: .5 is 50 hundredths, and .567 is cut to 56, not rounded to 57.
INSTANTIATE_TEST_SUITE_P(
    Intl, ReadTime,
    ::testing::Values(ReadCase{&testhost::kUnitedStates, "1:30 PM", 4860000},
                      ReadCase{&testhost::kUnitedStates, "12:15 AM", 90000},
                      ReadCase{&testhost::kUnitedStates, "12:15\tpm", At(12, 15)},
                      ReadCase{&testhost::kUnitedStates, "11:59:59.99 pm", 8639999},
                      ReadCase{&testhost::kUnitedStates, "9", At(9, 0)},
                      ReadCase{&testhost::kUnitedStates, "13:05", At(13, 5)},
                      ReadCase{&testhost::kUnitedStates, "12:30:15.5", At(12, 30, 15, 50)},
                      ReadCase{&testhost::kUnitedStates, "12:30:15.567", At(12, 30, 15, 56)},
                      // Out-of-range parts are refused rather than wrapped.
                      ReadCase{&testhost::kUnitedStates, "25:00", -1},
                      ReadCase{&testhost::kUnitedStates, "10:60", -1},
                      ReadCase{&testhost::kUnitedStates, "10:00:75", -1},
                      ReadCase{&testhost::kUnitedStates, "99999:00", -1},
                      ReadCase{&testhost::kGermany, "13:45", At(13, 45)},
                      ReadCase{&testhost::kGermany, "1:30 PM", At(1, 30)},  // no suffixes with 24 hours
                      ReadCase{&testhost::kGermany, "24:00", -1},
                      ReadCase{&testhost::kBritain, "09:05 pm", At(21, 5)},
                      ReadCase{&testhost::kSweden, "09.05.30", At(9, 5, 30)}));

// The 0 returned here is also the value of midnight, so only the status tells the two apart.
TEST_F(Conversions, ReadTimeWithoutDigits) {
  for (const char* text : {"", "abc", "PM", ":"}) {
    WORD status = 9;
    EXPECT_EQ(ATOTIME(text, &status), 0);
    EXPECT_EQ(status, 1);
  }
}

// The size includes the terminating zero: a text of 7 characters needs a size of 8.
struct WriteCase {
  const testhost::Intl* intl;
  LONG time;
  WORD form;
  WORD size;
  const char* text;  // null: status 1
};

class WriteTime : public Conversions, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTime, Writes) {
  const WriteCase& c = GetParam();
  Use(*c.intl);
  char text[40];
  // The filler exposes a missing terminating zero, because the comparison would run on into the #
  // characters.
  std::memset(text, '#', sizeof text);
  WORD status = 9;
  TIMETOA(c.time, c.size, c.form, text, &status);
  if (!c.text) {
    EXPECT_EQ(status, 1);
    return;
  }
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(text, c.text);
  EXPECT_LT(std::strlen(text), c.size);
}

// Tracing 13:30:15.50 in form 3: size 8 leaves room for 7 characters, the hour and " PM" take 4,
// and the 3 left hold ":30". With size 7 only 2 are left, so the minutes go too and "1 PM"
// remains. Size 4 has room for 3, less than the hour and suffix need, and is refused.
INSTANTIATE_TEST_SUITE_P(
    Intl, WriteTime,
    ::testing::Values(WriteCase{&testhost::kUnitedStates, At(13, 30), 1, 20, "1:30 PM"},
                      WriteCase{&testhost::kUnitedStates, At(0, 5), 1, 20, "12:05 AM"},
                      WriteCase{&testhost::kUnitedStates, At(12, 0), 1, 20, "12:00 PM"},
                      WriteCase{&testhost::kUnitedStates, At(11, 59), 1, 20, "11:59 AM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30), 0, 20, "1 PM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30), 2, 20, "1:30 PM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30, 15), 2, 20, "1:30:15 PM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30, 15, 50), 3, 20, "1:30:15.50 PM"},
                      // Room: the hour and the suffix must fit; the smaller parts go first.
                      WriteCase{&testhost::kUnitedStates, At(13, 30, 15, 50), 3, 8, "1:30 PM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30, 15, 50), 3, 7, "1 PM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30, 15, 50), 3, 11, "1:30:15 PM"},
                      WriteCase{&testhost::kUnitedStates, At(13, 30), 1, 4, nullptr},
                      WriteCase{&testhost::kUnitedStates, At(13, 30), 4, 20, nullptr},
                      WriteCase{&testhost::kUnitedStates, At(13, 30), 1, 2, nullptr},
                      WriteCase{&testhost::kUnitedStates, -1, 1, 20, nullptr},
                      WriteCase{&testhost::kUnitedStates, 8640000, 1, 20, nullptr},
                      WriteCase{&testhost::kGermany, At(9, 5), 1, 20, "09:05"},
                      WriteCase{&testhost::kGermany, At(9, 5), 0, 3, "09"},
                      WriteCase{&testhost::kGermany, At(23, 5, 7), 2, 20, "23:05:07"},
                      // Hundredths never stand where seconds belong.
                      WriteCase{&testhost::kGermany, At(9, 5, 0, 25), 3, 20, "09:05:00,25"},
                      WriteCase{&testhost::kGermany, At(9, 5, 0, 25), 2, 20, "09:05"},
                      WriteCase{&testhost::kBritain, At(0, 0), 1, 20, "12:00 am"},
                      WriteCase{&testhost::kBritain, At(21, 5), 1, 20, "09:05 pm"},
                      WriteCase{&testhost::kSweden, At(9, 5, 30), 2, 20, "09.05.30"}));

// Every minute of the day, and a spread of seconds and hundredths, read back under every setting.
TEST_F(Conversions, WrittenTimesReadBack) {
  for (const testhost::Intl* intl : {&testhost::kUnitedStates, &testhost::kGermany, &testhost::kBritain,
                                     &testhost::kSweden, &testhost::kJapan}) {
    Use(*intl);
    // Form 1 at every minute; form 3 with a spread of seconds and hundredths.
    for (const auto& [first, step, form] : {std::array<LONG, 3>{0, 6000, 1}, {1, 8191, 3}}) {
      // Form 1 drops seconds, so its samples must be whole minutes to survive the round trip. Form
      // 3 loses nothing, and its first sample, one hundredth past midnight, needs the zero seconds
      // written out to read back correctly.
      for (LONG t = first; t < 8640000; t += step) {
        char text[40];
        WORD status = 9;
        TIMETOA(t, sizeof text, static_cast<WORD>(form), text, &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(ATOTIME(text, &status), t) << intl->name << " " << text;
      }
    }
  }
}

}  // namespace
