// A host for the library's tests: registers the program-side resources the library reads at
// EXPRINIT (the bit-count table and the true and false words) and fills the international fields.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "expr/velqexpr.h"
#include "kernel.h"

namespace testhost {

inline const BYTE* BitCounts() {
  static BYTE table[256];
  for (int n = 0; n < 256; ++n) table[n] = static_cast<BYTE>(__builtin_popcount(static_cast<unsigned>(n)));
  return table;
}

// Registers the host resources under the program's own module; idempotent per process.
inline HINSTANCE RegisterHostResources(const char* trueWord = nullptr, const char* falseWord = nullptr) {
  static ResourceItem items[3];
  static bool done = false;
  static HINSTANCE instance = nullptr;
  if (done) return instance;
  done = true;
  std::size_t n = 0;
  items[n++] = ResourceItem{10, nullptr, 26996, nullptr, BitCounts(), 256};
  if (trueWord) {
    items[n++] = ResourceItem{6,
                              nullptr,
                              416,
                              nullptr,
                              reinterpret_cast<const BYTE*>(trueWord),
                              static_cast<DWORD>(std::strlen(trueWord))};
  }
  if (falseWord) {
    items[n++] = ResourceItem{6,
                              nullptr,
                              417,
                              nullptr,
                              reinterpret_cast<const BYTE*>(falseWord),
                              static_cast<DWORD>(std::strlen(falseWord))};
  }
  instance = RegisterResourceTable("", items, n);
  return instance;
}

// One set of international settings.
struct Intl {
  const char* name;
  char thousandSep;
  char decimalSep;
  char listSep;
  WORD timeForm;
  char timeSep;
  const char* morning;
  const char* afternoon;
  WORD hourLeadingZero;
  WORD monthLeadingZero;
  WORD dayLeadingZero;
  WORD fourDigitYear;
  WORD dateOrder;
  char dateSep;
};

inline const Intl kUnitedStates{"US", ',', '.', ',', 0, ':', "AM", "PM", 0, 0, 0, 0, EXPR_DATE_MDY, '/'};
inline const Intl kGermany{"DE", '.', ',', ';', 1, ':', "", "", 1, 1, 1, 1, EXPR_DATE_DMY, '.'};
inline const Intl kBritain{"GB", ',', '.', ',', 0, ':', "am", "pm", 1, 1, 1, 1, EXPR_DATE_DMY, '/'};
inline const Intl kSweden{"SE", ' ', ',', ';', 1, '.', "", "", 1, 1, 1, 1, EXPR_DATE_YMD, '-'};
inline const Intl kJapan{"JP", ',', '.', ',', 0, ':', "AM", "PM", 1, 1, 1, 1, EXPR_DATE_YMD, '/'};

inline void Apply(ExprSettings* s, const Intl& i) {
  s->thousandSep = i.thousandSep;
  s->decimalSep = i.decimalSep;
  s->listSep = i.listSep;
  s->timeForm = i.timeForm;
  s->timeSep = i.timeSep;
  std::snprintf(s->morningSuffix, sizeof s->morningSuffix, "%s", i.morning);
  std::snprintf(s->afternoonSuffix, sizeof s->afternoonSuffix, "%s", i.afternoon);
  s->hourLeadingZero = i.hourLeadingZero;
  s->monthLeadingZero = i.monthLeadingZero;
  s->dayLeadingZero = i.dayLeadingZero;
  s->fourDigitYear = i.fourDigitYear;
  s->dateOrder = i.dateOrder;
  s->dateSep = i.dateSep;
}

// Starts the library once per process (the host procedures stay null) and answers its settings.
inline ExprSettings* Start() {
  ExprSettings* settings = nullptr;
  ExprHostProcs* procs = nullptr;
  const SHORT status = EXPRINIT(RegisterHostResources(), &settings, &procs, 1);
  EXPECT_EQ(status, 0);
  return settings;
}

// Fixture: the library started, the settings set to one international set for the test.
class Conversions : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = Start();
    ASSERT_NE(settings_, nullptr);
    Use(kUnitedStates);
  }
  void Use(const Intl& intl) { Apply(settings_, intl); }
  ExprSettings* settings_ = nullptr;
};

}  // namespace testhost
