// The library's start: the settings block, its tables and names, reuse, missing resources, and the
// exports by name and by ordinal.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "expr/tests/testhost.h"

namespace {

// Checks how the library starts, what its settings block then holds and how its exports are found.
// The first test takes one process through a failed start, a real one and repeated ones, then
// reads names and tables through the settings pointer it received, so its steps depend on their
// order. The second converts dates and times without setting host procedures, and the third
// compares lookup by name with lookup by ordinal. This array is the expected name order; a
// position in it is also the index into argCounts and summarySizes.
const char* const kFunctionNames[EXPR_FUNCTION_COUNT] = {"Abs",
                                                         "Acos",
                                                         "Asc",
                                                         "Asin",
                                                         "Atan",
                                                         "Atan2",
                                                         "Avg",
                                                         "Blank",
                                                         "Chr",
                                                         "Combine",
                                                         "Cos",
                                                         "Date",
                                                         "Day",
                                                         "DayName",
                                                         "DayOfWeek",
                                                         "DayOfYear",
                                                         "Degree",
                                                         "DateToText",
                                                         "Exp",
                                                         "Factorial",
                                                         "Fill",
                                                         "Hour",
                                                         "Hundreth",
                                                         "If",
                                                         "Isblank",
                                                         "Left",
                                                         "Length",
                                                         "Like",
                                                         "Ln",
                                                         "Log",
                                                         "Lower",
                                                         "Middle",
                                                         "Minute",
                                                         "Mod",
                                                         "Month",
                                                         "MonthName",
                                                         "Pi",
                                                         "Position",
                                                         "Pow",
                                                         "Prefix",
                                                         "Proper",
                                                         "Radian",
                                                         "Random",
                                                         "Replace",
                                                         "Right",
                                                         "Round",
                                                         "Second",
                                                         "Sign",
                                                         "Sin",
                                                         "Span",
                                                         "SpanUntil",
                                                         "Sqrt",
                                                         "Tan",
                                                         "Time",
                                                         "Today",
                                                         "Translate",
                                                         "Trim",
                                                         "Trunc",
                                                         "Upper",
                                                         "WeekOfYear",
                                                         "Year",
                                                         "SAverage",
                                                         "SCount",
                                                         "SSum",
                                                         "SMin",
                                                         "SMax",
                                                         "SStd",
                                                         "SVar",
                                                         "SNPV",
                                                         "Exact",
                                                         "SoundsLike",
                                                         "Std",
                                                         "Var",
                                                         "Pmt",
                                                         "PV",
                                                         "FV",
                                                         "NPeriods",
                                                         "SLN",
                                                         "CurrTime",
                                                         "\001DateToText",
                                                         "\001TimeToText",
                                                         "TextToTime",
                                                         "TextToDate",
                                                         "TextToBool",
                                                         "NumToText",
                                                         "IsLastRecord"};

// Pairs one name list of the settings with the words expected in it, so that a single loop can
// check lists of different lengths.
struct NameListCase {
  // A pointer to member, so the table can name a list without holding an address inside the
  // settings block.
  LPSTR* ExprSettings::*list;
  std::vector<std::string> names;
  // True where a null must follow the last name. For the other lists the loop reads nothing past
  // the expected words.
  bool nullEnded;
};

// Runs in order: the first part needs the library not yet started.
TEST(Frame, StartsOnceAndHandsOutItsSettings) {
  // A host without the bit-count table: -2010 and the library stays unstarted.
  HINSTANCE bare = RegisterResourceTable("BAREHOST", nullptr, 0);
  // A marker that is never dereferenced. Finding it unchanged after the failed call shows that the
  // out value was not written.
  ExprSettings* settings = reinterpret_cast<ExprSettings*>(0x1);
  EXPECT_EQ(EXPRINIT(bare, &settings, nullptr, 0), EXPR_ERR_RESOURCE);
  EXPECT_EQ(settings, reinterpret_cast<ExprSettings*>(0x1));

  // The proper host (without strings 416 and 417) starts it; reuse 0 on the first call is fine.
  // The host's own string 1 and a host resource named like the library's stay the host's.
  static const BYTE kHostLetter[] = {'Q'};
  static const BYTE kHostNames[] = {'X', 0, 0xFF};
  static const ResourceItem kHostLookalikes[] = {{6, nullptr, 1, nullptr, kHostLetter, 1},
                                                 {10, nullptr, 0, "FUNCNAMES", kHostNames, 3}};
  // Registered before the start on purpose: if the library took FUNCNAMES from here, the
  // comparison with kFunctionNames further down would fail at its first entry.
  RegisterResourceTable("", kHostLookalikes, 2);
  HINSTANCE host = testhost::RegisterHostResources();
  ExprHostProcs* procs = nullptr;
  // Fatal on failure, because the rest of the test reads through settings and procs.
  ASSERT_EQ(EXPRINIT(host, &settings, &procs, 0), 0);
  ASSERT_NE(settings, nullptr);
  // The host procedures are a part of the settings block, not a block of their own, so both
  // pointers share one lifetime.
  EXPECT_EQ(procs, &settings->hostProcs);

  // Again with reuse: the same addresses. Without reuse: -1 and the out values untouched.
  ExprSettings* again = nullptr;
  ExprHostProcs* againProcs = nullptr;
  EXPECT_EQ(EXPRINIT(host, &again, &againProcs, 1), 0);
  EXPECT_EQ(again, settings);
  EXPECT_EQ(againProcs, procs);
  // Cleared because the successful call above filled them; otherwise the check for untouched
  // values could not tell old results from new ones.
  again = nullptr;
  againProcs = nullptr;
  EXPECT_EQ(EXPRINIT(host, &again, &againProcs, 0), EXPR_ERR_AGAIN);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(againProcs, nullptr);
  // Both out pointers are optional.
  EXPECT_EQ(EXPRINIT(host, nullptr, nullptr, 1), 0);

  // The default true and false words, the host procedures unset, the international fields zero.
  EXPECT_STREQ(settings->trueWord, "Yes");
  // The lengths leave out the terminator: 3 for "Yes".
  EXPECT_EQ(settings->trueWordLength, 3);
  EXPECT_STREQ(settings->falseWord, "No");
  EXPECT_EQ(settings->falseWordLength, 2);
  EXPECT_EQ(procs->isLastRecord, nullptr);
  EXPECT_EQ(procs->isTableRelated, nullptr);
  EXPECT_EQ(procs->fieldCode, nullptr);
  EXPECT_EQ(settings->decimalSep, 0);
  EXPECT_EQ(settings->dateSep, 0);
  EXPECT_EQ(settings->timeForm, 0);

  // The function names: 86 in index order, then null.
  for (int i = 0; i < EXPR_FUNCTION_COUNT; ++i) EXPECT_STREQ(settings->funcNames[i], kFunctionNames[i]) << i;
  // The array has one slot more than the function count, so index 86 is a valid read and holds the
  // terminator.
  EXPECT_EQ(settings->funcNames[EXPR_FUNCTION_COUNT], nullptr);

  const NameListCase lists[] = {
      {&ExprSettings::monthNames,
       {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
        "November", "December"},
       false},
      {&ExprSettings::monthShortNames,
       {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
       false},
      {&ExprSettings::dayNames,
       {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
       false},
      {&ExprSettings::dayShortNames, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, false},
      {&ExprSettings::ordNumbers, {"1st", "2nd", "3rd", "4th"}, false},
      {&ExprSettings::ordWords, {"First", "Second", "Third", "Fourth"}, false},
      {&ExprSettings::operatorWords, {"and", "not", "or"}, true},
  };
  for (const NameListCase& c : lists) {
    LPSTR* names = settings->*c.list;
    // Comparing with a std::string compares the characters; two plain char pointers would be
    // compared by address.
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(names[i], c.names[i]);
    if (c.nullEnded) {
      EXPECT_EQ(names[c.names.size()], nullptr);
    }
  }
  // The names live in the settings block itself, behind the record.
  const auto* begin = reinterpret_cast<const char*>(settings);
  // GlobalHandle finds the handle from the block's address, and the size of that handle gives the
  // upper bound for the names.
  const auto* end = begin + GlobalSize(GlobalHandle(settings));
  EXPECT_GT(settings->funcNames[0], begin);
  // The third operator word is "or", so adding 2 reaches its terminator, which must still lie
  // inside the block. Only the first function name and this last operator word are tested against
  // the bounds.
  EXPECT_LT(settings->operatorWords[2] + 2, end);

  // Tables: argument counts, summary sizes, bit counts and format letters.
  ASSERT_NE(settings->argCounts, nullptr);
  const struct {
    // Counts positions in kFunctionNames from 0: 6 is Avg, 43 is Replace and 68 is SNPV.
    int index;
    // -1 marks a varying number of arguments. Entry 80, the TimeToText with the leading byte,
    // gives a value with six arguments and also with seven in the date tests.
    SHORT args;
    // Nonzero just for the functions that need a summary area, indexes 61 to 68.
    WORD summary;
  } functions[] = {{0, 1, 0},   {6, -1, 0}, {36, 0, 0},  {43, 4, 0},  {53, 4, 0},  {61, 1, 12},
                   {62, 1, 8},  {63, 1, 8}, {64, 1, 10}, {65, 1, 10}, {66, 1, 20}, {67, 1, 20},
                   {68, 2, 12}, {69, 2, 0}, {79, 3, 0},  {80, -1, 0}, {84, 2, 0},  {85, 0, 0}};
  for (const auto& f : functions) {
    EXPECT_EQ(settings->argCounts[f.index], f.args) << f.index;
    EXPECT_EQ(settings->summarySizes[f.index], f.summary) << f.index;
  }
  // Counts the nonzero sizes over the whole table. The rows above already account for eight, 61 to
  // 68, so a total of 8 proves that no other function has a summary size.
  int summaryFunctions = 0;
  for (int i = 0; i < EXPR_FUNCTION_COUNT; ++i) summaryFunctions += settings->summarySizes[i] != 0;
  EXPECT_EQ(summaryFunctions, 8);
  // Entry n holds the number of one bits in n, for example 3 for 7 and 8 for 255.
  for (int n = 0; n < 256; ++n) EXPECT_EQ(settings->bitCounts[n], __builtin_popcount(n)) << n;
  // Built with an explicit length, so the comparison covers exactly seven letters; the loop after
  // it requires zeros in entries 7 to 12.
  EXPECT_EQ(std::string(settings->formatLetters, 7), "MDY432\"");
  for (int i = 7; i < 13; ++i) EXPECT_EQ(settings->formatLetters[i], 0);

  // Ending the host's use frees nothing.
  EXPECT_EQ(EXPREXIT(), 0);
  // Asking for reuse after EXPREXIT must still succeed and give the old address, which shows that
  // the settings outlive the host's use.
  EXPECT_EQ(EXPRINIT(host, &again, nullptr, 1), 0);
  EXPECT_EQ(again, settings);
  EXPECT_EQ(WEP(0), 1);
}

// Without host procedures and with no further set-up the conversions answer.
TEST(Frame, ConvertsWithoutHostProcedures) {
  ExprSettings* settings = testhost::Start();
  ASSERT_NE(settings, nullptr);
  testhost::Apply(settings, testhost::kUnitedStates);
  // Starts at a value other than 0, so the check below proves that ATODATE wrote the status.
  WORD status = 9;
  // The same day number that Date(4, 21, 1991) stands for in formulas: 3177 days before 730120,
  // which is 1 January 2000.
  EXPECT_EQ(ATODATE("4/21/1991", &status), 726943);
  EXPECT_EQ(status, 0);
  char text[16];
  DATETOA(726943, sizeof text, text, &status);
  // The default form drops leading zeros and cuts the year to two digits.
  EXPECT_STREQ(text, "4/21/91");
  // Times count hundredths of a second from midnight: 13.5 hours times 360000 is 4860000.
  EXPECT_EQ(ATOTIME("1:30 PM", &status), 4860000);
}

// Each export is found under its name, and the ordinal table gives the same entries.
TEST(Frame, ExportsByNameAndOrdinal) {
  const char* dir = std::getenv("VELQ_TEST_DATA");
  // Must stop the test here, since building a std::string from a null pointer is undefined.
  ASSERT_NE(dir, nullptr);
  std::ifstream table(std::string(dir) + "/exports.txt");
  ASSERT_TRUE(table);
  // RTLD_NOLOAD returns a handle only if the library is already in the process, so the addresses
  // compared below come from the copy in use and not from a newly loaded one.
  void* library = dlopen("libvelqexpr.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  std::string line;
  int count = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line holds the ordinal, one blank and the export name. A line that does not start with a
    // number makes std::stoi throw, which fails the test.
    const std::size_t blank = line.find(' ');
    const int ordinal = std::stoi(line.substr(0, blank));
    const std::string name = line.substr(blank + 1);
    void* byName = dlsym(library, name.c_str());
    // Needed besides the next check: a name missing from both sides would compare null with null
    // and pass there.
    EXPECT_NE(byName, nullptr) << name;
    EXPECT_EQ(ExprProcByOrdinal(static_cast<WORD>(ordinal)), byName) << ordinal << " " << name;
    ++count;
  }
  // Catches an empty or shortened list, with which the loop would succeed after checking little or
  // nothing.
  EXPECT_EQ(count, 52);
  // Ordinals start at 1, so 0 and 53 are the nearest values outside the 52 entries, and both must
  // give null.
  EXPECT_EQ(ExprProcByOrdinal(0), nullptr);
  EXPECT_EQ(ExprProcByOrdinal(53), nullptr);
  // Gives back the reference that dlopen added, which it does even with RTLD_NOLOAD.
  dlclose(library);
}

}  // namespace
