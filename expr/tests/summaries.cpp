// Running summaries: the summary functions over records added and taken away, against a plain
// recomputation over random sequences, and variance and deviation against the NIST StRD
// univariate data sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using formulahost::Compile;
using formulahost::Evaluate;
using formulahost::Fields;
using formulahost::Value;

// One summary formula over the field Price (or Shipped for dates) with its own area.
class Summary {
 public:
  explicit Summary(const std::string& text) {
    WORD size = 0;
    EXPECT_EQ(Compile(text, code_, &size), 0) << text;
    area_.assign(size + 8u, 0xA5);  // not zero: the init must clear what it owns
    EXPECT_EQ(EXPRSUMINIT(code_.data(), area_.data()), 0);
  }
  SHORT Add() { return EXPRSUMINC(code_.data(), formulahost::Values, area_.data(), 0); }
  SHORT Remove() { return EXPRSUMDEC(code_.data(), formulahost::Values, area_.data(), 0); }
  Value Read() { return Evaluate(code_, area_.data()); }
  double Number() {
    const Value v = Read();
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.blank, 0);
    return v.number;
  }

 private:
  std::vector<BYTE> code_;
  std::vector<BYTE> area_;
};

class Summaries : public formulahost::Formulas {
 protected:
  void SetPrice(double value, bool blank = false) {
    Fields()[0].number = value;
    Fields()[0].blank = blank ? 1 : 0;
  }
  void SetShipped(LONG day) { Fields()[5].day = day; }
  static void AddTwice(const std::vector<BYTE>& code, std::vector<BYTE>& area) {
    for (int i = 0; i < 2; ++i) ASSERT_EQ(EXPRSUMINC(code.data(), formulahost::Values, area.data(), 0), 0);
  }
  static double ReadState(const std::vector<BYTE>& area, std::size_t offset) {
    double v = 0;
    std::memcpy(&v, area.data() + offset, sizeof v);
    return v;
  }
  void AddAll(Summary& s, std::initializer_list<double> values) {
    for (double v : values) {
      SetPrice(v);
      ASSERT_EQ(s.Add(), 0);
    }
  }
};

TEST_F(Summaries, FreshStates) {
  Summary average("SAverage(Price)");
  Summary sum("SSum(Price)");
  Summary minimum("SMin(Price)");
  Summary count("SCount(Price)");
  Summary variance("SVar(Price)");
  EXPECT_EQ(average.Read().blank, 1);
  EXPECT_EQ(sum.Number(), 0);
  EXPECT_EQ(minimum.Read().blank, 1);
  EXPECT_EQ(count.Number(), 0);
  EXPECT_EQ(variance.Read().blank, 1);
}

TEST_F(Summaries, ValuesOfThePart) {
  Summary average("SAverage(Price)");
  Summary count("SCount(Price)");
  for (auto [v, blank] : {std::pair{10.0, false}, {0.0, true}, {20.0, false}}) {
    SetPrice(v, blank);
    ASSERT_EQ(average.Add(), 0);
    ASSERT_EQ(count.Add(), 0);
  }
  EXPECT_EQ(average.Number(), 15);
  EXPECT_EQ(count.Number(), 2);

  Summary variance("SVar(Price)");
  Summary deviation("SStd(Price)");
  for (double v : {2, 4, 4, 4, 5, 5, 7, 9}) {
    SetPrice(v);
    ASSERT_EQ(variance.Add(), 0);
    ASSERT_EQ(deviation.Add(), 0);
  }
  EXPECT_DOUBLE_EQ(variance.Number(), 4);
  EXPECT_DOUBLE_EQ(deviation.Number(), 2);

  Summary npv("SNPV(Price; 0.1)");
  AddAll(npv, {100, 100});
  EXPECT_DOUBLE_EQ(npv.Number(), 100 / 1.1 + 100 / 1.21);

  Summary dates("SAverage(Shipped)");
  SetShipped(TODATE(1996, 1, 1));
  ASSERT_EQ(dates.Add(), 0);
  SetShipped(TODATE(1996, 1, 2));
  ASSERT_EQ(dates.Add(), 0);
  const Value d = dates.Read();
  EXPECT_EQ(d.type, EXPR_DATE);
  EXPECT_EQ(d.day, TODATE(1996, 1, 1));
}

// An argument of any length is evaluated whole: a sum over Price added to itself sixty times (code
// far longer than a short argument's) sums sixty times the values.
TEST_F(Summaries, ALongArgumentIsEvaluatedWhole) {
  std::string argument = "Price";
  for (int i = 1; i < 60; ++i) argument += " + Price";
  Summary sum("SSum(" + argument + ")");
  AddAll(sum, {1.5, -2, 10});
  EXPECT_DOUBLE_EQ(sum.Number(), 60 * 9.5);
  Summary shortSum("SSum(Price + Price)");
  AddAll(shortSum, {1.5, -2, 10});
  EXPECT_DOUBLE_EQ(shortSum.Number(), 2 * 9.5);
}

// The date sum is kept in 64 bits: thousands of late dates average correctly.
TEST_F(Summaries, DateAverageDoesNotOverflow) {
  Summary dates("SAverage(Shipped)");
  const LONG late = TODATE(9000, 6, 15);
  for (int i = 0; i < 2000; ++i) {
    SetShipped(late + (i % 2 ? 1 : -1));
    ASSERT_EQ(dates.Add(), 0);
  }
  const Value d = dates.Read();
  EXPECT_EQ(d.type, EXPR_DATE);
  EXPECT_EQ(d.day, late);
}

// Taking the extreme record away gives the next one, not the old extreme.
TEST_F(Summaries, ExtremesAfterRemoval) {
  Summary minimum("SMin(Price)");
  Summary maximum("SMax(Price)");
  for (double v : {5, 3, 9}) {
    SetPrice(v);
    ASSERT_EQ(minimum.Add(), 0);
    ASSERT_EQ(maximum.Add(), 0);
  }
  SetPrice(3);
  ASSERT_EQ(minimum.Remove(), 0);
  EXPECT_EQ(minimum.Number(), 5);
  SetPrice(9);
  ASSERT_EQ(maximum.Remove(), 0);
  EXPECT_EQ(maximum.Number(), 5);
  SetPrice(5);
  ASSERT_EQ(maximum.Remove(), 0);
  ASSERT_EQ(maximum.Remove(), 0);  // a value that is not there changes nothing it can know
  ASSERT_EQ(minimum.Remove(), 0);
  EXPECT_EQ(minimum.Number(), 9);
}

// Random sequences of adds and removes against a plain recomputation over the records kept.
TEST_F(Summaries, AgreeWithRecomputation) {
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    Summary sum("SSum(Price)");
    Summary count("SCount(Price)");
    Summary average("SAverage(Price)");
    Summary minimum("SMin(Price)");
    Summary maximum("SMax(Price)");
    Summary variance("SVar(Price)");
    Summary deviation("SStd(Price)");
    Summary* all[] = {&sum, &count, &average, &minimum, &maximum, &variance, &deviation};
    std::vector<double> kept;
    for (int step = 0; step < 300; ++step) {
      const bool remove = !kept.empty() && random() % 3 == 0;
      double v;
      if (remove) {
        const std::size_t at = random() % kept.size();
        v = kept[at];
        kept.erase(kept.begin() + static_cast<long>(at));
      } else {
        v = static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 8;
        kept.push_back(v);
      }
      SetPrice(v);
      for (Summary* s : all) ASSERT_EQ(remove ? s->Remove() : s->Add(), 0);
      if (kept.empty()) {
        EXPECT_EQ(average.Read().blank, 1);
        EXPECT_EQ(minimum.Read().blank, 1);
        EXPECT_EQ(variance.Read().blank, 1);
        continue;
      }
      const double n = static_cast<double>(kept.size());
      double total = 0;
      for (double x : kept) total += x;
      const double mean = total / n;
      double squares = 0;
      for (double x : kept) squares += (x - mean) * (x - mean);
      EXPECT_NEAR(sum.Number(), total, 1e-9);
      EXPECT_EQ(count.Number(), n);
      EXPECT_NEAR(average.Number(), mean, 1e-9);
      EXPECT_EQ(minimum.Number(), *std::min_element(kept.begin(), kept.end()));
      EXPECT_EQ(maximum.Number(), *std::max_element(kept.begin(), kept.end()));
      EXPECT_NEAR(variance.Number(), squares / n, 1e-7 * (1 + squares / n));
      const double deviationNow = deviation.Number();
      EXPECT_NEAR(deviationNow * deviationNow, squares / n, 1e-7 * (1 + squares / n));
    }
  }
}

struct DataSet {
  std::string name;
  std::vector<double> values;
  double mean;
  double sampleDeviation;
};

std::vector<DataSet> LoadNist() {
  const char* dir = std::getenv("VELQ_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : ".") + "/nist_univariate.txt");
  std::vector<DataSet> sets;
  std::string line;
  std::size_t left = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (left == 0) {
      std::istringstream head(line);
      std::string word;
      DataSet d;
      head >> word >> d.name >> left >> d.mean >> d.sampleDeviation;
      sets.push_back(d);
      continue;
    }
    sets.back().values.push_back(std::strtod(line.c_str(), nullptr));
    --left;
  }
  return sets;
}

// Relative agreement in significant digits.
double Digits(double got, double want) {
  if (got == want) return 17;
  return -std::log10(std::fabs(got - want) / std::fabs(want));
}

TEST_F(Summaries, NistUnivariateDataSets) {
  const std::vector<DataSet> sets = LoadNist();
  ASSERT_EQ(sets.size(), 6u);
  for (const DataSet& d : sets) {
    ASSERT_FALSE(d.values.empty()) << d.name;
    Summary average("SAverage(Price)");
    Summary deviation("SStd(Price)");
    Summary variance("SVar(Price)");
    for (double v : d.values) {
      SetPrice(v);
      ASSERT_EQ(average.Add(), 0);
      ASSERT_EQ(deviation.Add(), 0);
      ASSERT_EQ(variance.Add(), 0);
    }
    const double n = static_cast<double>(d.values.size());
    // The certified deviation is the sample one; the summaries give the population's.
    const double certified = d.sampleDeviation * std::sqrt((n - 1) / n);
    // The certified values are for the decimal data. NumAcc3 and NumAcc4 differ from their binary
    // doubles by up to half a unit in the 16th digit of a value ten million times the deviation, so
    // that no computation on the doubles gets more than about 9 digits of the certified values
    // there; those two are held against the exact deviation of the doubles themselves (two passes
    // in extended precision). A state of a double mean, a double sum of squares and a count keeps
    // close to 12 digits on them.
    long double mean = 0;
    for (double v : d.values) mean += v;
    mean /= d.values.size();
    long double squares = 0;
    for (double v : d.values) squares += (v - mean) * (v - mean);
    const double exact = static_cast<double>(std::sqrt(squares / d.values.size()));
    const bool inputsLimit = d.name == "NumAcc3" || d.name == "NumAcc4";
    EXPECT_GE(Digits(average.Number(), d.mean), 12) << d.name;
    if (inputsLimit) {
      EXPECT_GE(Digits(deviation.Number(), exact), 11.5) << d.name;
      EXPECT_GE(Digits(deviation.Number(), certified), 8) << d.name;
      continue;
    }
    EXPECT_GE(Digits(deviation.Number(), certified), 12) << d.name;
    // The variance's relative error is twice the deviation's.
    EXPECT_GE(Digits(variance.Number(), certified * certified), 11.6) << d.name;
  }
}

// Each kind of field as the whole argument, over three records, as its value counts for the function.
TEST_F(Summaries, EachKindOfFieldIsSummarisedByItsValue) {
  struct Case {
    const char* formula;
    WORD type;
    double number;  // or the day for dates and times
  } const cases[] = {
      {"SSum(Price)", EXPR_NUMBER, 7.5},
      {"SSum((Price))", EXPR_NUMBER, 7.5},
      {"SCount(Nothing)", EXPR_NUMBER, 0},
      {"SCount(Name)", EXPR_NUMBER, 3},
      {"SCount(NoText)", EXPR_NUMBER, 0},
      {"SCount(Notes)", EXPR_NUMBER, 3},
      {"SSum(Paid)", EXPR_NUMBER, 3},
      {"SMax(Shipped)", EXPR_DATE, 730120},
      {"SCount(NoDate)", EXPR_NUMBER, 0},
      {"SAverage(Late)", EXPR_TIME, 8280000},
      {"SNPV(Price; Qty)", EXPR_NUMBER, 2.5 / 5 + 2.5 / 25 + 2.5 / 125},
  };
  for (const Case& c : cases) {
    Summary s(c.formula);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Add(), 0) << c.formula;
    const Value v = s.Read();
    ASSERT_EQ(v.status, 0) << c.formula;
    EXPECT_EQ(v.type, c.type) << c.formula;
    EXPECT_EQ(v.blank, 0) << c.formula;
    if (c.type == EXPR_NUMBER) {
      EXPECT_DOUBLE_EQ(v.number, c.number) << c.formula;
    } else {
      EXPECT_EQ(v.day, static_cast<LONG>(c.number)) << c.formula;
    }
  }
}

// Code compiled again in the block of earlier code is accumulated as the new code says, also when it
// is damaged.
TEST_F(Summaries, CodeCompiledAgainInItsPlaceIsAccumulatedAsItIsNow) {
  std::vector<BYTE> code;
  std::vector<BYTE> area(64, 0);
  WORD size = 0;
  ASSERT_EQ(formulahost::Compile("SSum(Price)", code, &size), 0);
  const BYTE* block = code.data();
  ASSERT_EQ(EXPRSUMINIT(code.data(), area.data()), 0);
  AddTwice(code, area);
  EXPECT_EQ(ReadState(area, 0), 5);
  // SCount keeps its state where SSum kept its own: one more record counts 1, not the price.
  ASSERT_EQ(formulahost::Compile("SCount(Price)", code, &size), 0);
  ASSERT_EQ(code.data(), block);
  ASSERT_EQ(EXPRSUMINC(code.data(), formulahost::Values, area.data(), 0), 0);
  EXPECT_EQ(ReadState(area, 0), 6);
  // A longer formula, its function taking two arguments.
  ASSERT_EQ(formulahost::Compile("SNPV(Price; Qty) * 2", code, &size), 0);
  ASSERT_EQ(code.data(), block);
  ASSERT_EQ(EXPRSUMINIT(code.data(), area.data()), 0);
  AddTwice(code, area);
  EXPECT_DOUBLE_EQ(ReadState(area, 0), 2.5 / 5 + 2.5 / 25);
  using namespace codebytes;
  const Code astray = Formula(Cat({Jump(5), Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}));
  std::copy(astray.begin(), astray.end(), code.begin());
  EXPECT_EQ(EXPRSUMINC(code.data(), formulahost::Values, area.data(), 0), EXPR_ERR_SUMCODE);
}

// Any one byte of summary code changed in its place, to any opcode or a neighbouring value, is
// accumulated as the same code at an address never accumulated before: the code worked out for the
// old bytes never serves the new ones, and the old code in the same place is served again.
TEST_F(Summaries, ExprfastEveryChangedByteInPlaceIsAccumulatedAsFreshCode) {
  formulahost::SetFields({
      {nullptr, "Price", 1, EXPR_NUMBER, 8, 0, 2.5, nullptr, 0, 0},
      {nullptr, "Qty", 2, EXPR_NUMBER, 8, 0, 4, nullptr, 0, 0},
  });
  // Room behind the code, so that damaged code walks into end bytes, and an area any state offset fits.
  constexpr std::size_t kPadding = 300;
  constexpr std::size_t kAreaSize = 65536 + 64;
  struct Outcome {
    SHORT status;
    std::vector<BYTE> area;
  };
  const auto accumulate = [&](const BYTE* code) {
    Outcome o{0, std::vector<BYTE>(kAreaSize, 0)};
    for (int i = 0; i < 2 && o.status == 0; ++i)
      o.status = EXPRSUMINC(code, formulahost::Values, o.area.data(), 0);
    return o;
  };
  int cases = 0;
  for (const char* text : {"SSum(Price)", "SNPV(Price * 2; Qty)", "SSum(Price + '2') + 1", "SMax(-Qty)"}) {
    std::vector<BYTE> code;
    WORD size = 0;
    ASSERT_EQ(formulahost::Compile(text, code, &size), 0) << text;
    std::vector<BYTE> place(code.size() + kPadding, 0);
    std::copy(code.begin(), code.end(), place.begin());
    const Outcome original = accumulate(place.data());
    ASSERT_EQ(original.status, 0) << text;
    std::vector<BYTE> values;
    values.reserve(29);
    for (int op = 0; op <= 27; ++op) values.push_back(static_cast<BYTE>(op));
    values.push_back(0xFF);
    for (std::size_t at = 0; at < code.size(); ++at) {
      std::vector<BYTE> tries = values;
      tries.push_back(static_cast<BYTE>(code[at] ^ 0x01));
      tries.push_back(static_cast<BYTE>(code[at] ^ 0x80));
      for (const BYTE value : tries) {
        // A field reference's type byte is the host's to check: a memo there is no test of the library.
        if (value == code[at] || (at > 0 && code[at - 1] == 21 && value == EXPR_MEMO)) continue;
        place[at] = value;
        const Outcome changed = accumulate(place.data());
        std::vector<BYTE> fresh(place);
        const Outcome expected = accumulate(fresh.data());
        EXPECT_EQ(changed.status, expected.status) << text << " byte " << at << " = " << int{value};
        EXPECT_TRUE(changed.area == expected.area) << text << " byte " << at << " = " << int{value};
        place[at] = code[at];
        const Outcome again = accumulate(place.data());
        EXPECT_EQ(again.status, 0) << text << " byte " << at << " back";
        EXPECT_TRUE(again.area == original.area) << text << " byte " << at << " back";
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 1000);
}

// A plan kept by the host adds records exactly as EXPRSUMINC does on the code it was made from, state
// byte for byte and status for status, for every kind of summary and argument; it depends on the
// code's bytes up to and with its end only; damaged code gets none.
TEST_F(Summaries, SumaccumAKeptPlanAccumulatesAsTheCodeItWasMadeFrom) {
  std::mt19937 random(52);
  const char* const texts[] = {
      "SSum(Price)",       "SCount(Price)", "SAverage(Price)",  "SMin(Price)",           "SMax(Price)",
      "SStd(Price)",       "SVar(Price)",   "SNPV(Price; Qty)", "SSum(Price * 2 + Qty)", "SAverage(Shipped)",
      "SMax(Shipped) + 1", "SCount(Name)",  "SMin(-Price) / 2", "SSum(Nothing)"};
  for (const char* text : texts) {
    std::vector<BYTE> code;
    WORD size = 0;
    ASSERT_EQ(formulahost::Compile(text, code, &size), 0) << text;
    ExprSummaryPlan* plan = nullptr;
    WORD planned = 0;
    ASSERT_EQ(ExprPlanSummaries(code.data(), &plan, &planned), 0) << text;
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(planned, code.size()) << text;
    std::vector<BYTE> direct(size + 8u, 0);
    std::vector<BYTE> kept(size + 8u, 0);
    ASSERT_EQ(EXPRSUMINIT(code.data(), direct.data()), 0);
    ASSERT_EQ(EXPRSUMINIT(code.data(), kept.data()), 0);
    for (int step = 0; step < 200; ++step) {
      SetPrice(static_cast<double>(static_cast<int>(random() % 4001) - 2000) / 16, random() % 7 == 0);
      Fields()[1].number = static_cast<double>(random() % 9) / 8;
      SetShipped(static_cast<LONG>(730000 + random() % 1000));
      Fields()[3].blank = random() % 5 == 0 ? 1 : 0;
      EXPECT_EQ(ExprAccumulatePlan(plan, formulahost::Values, kept.data(), 0),
                EXPRSUMINC(code.data(), formulahost::Values, direct.data(), 0))
          << text << " step " << step;
      ASSERT_TRUE(kept == direct) << text << " step " << step;
    }
    // The plan reads nothing of the code again: its block may go.
    std::fill(code.begin(), code.end(), BYTE{0xFF});
    EXPECT_EQ(ExprAccumulatePlan(plan, formulahost::Values, kept.data(), 0), 0) << text;
    ExprFreeSummaryPlan(plan);
  }
  using namespace codebytes;
  const Code astray = Formula(Cat({Jump(5), Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}));
  ExprSummaryPlan* plan = reinterpret_cast<ExprSummaryPlan*>(&random);
  WORD planned = 7;
  EXPECT_EQ(ExprPlanSummaries(astray.data(), &plan, &planned), EXPR_ERR_SUMCODE);
  EXPECT_EQ(plan, nullptr);
  EXPECT_EQ(planned, 0);
  std::vector<BYTE> area(64, 0);
  EXPECT_EQ(ExprAccumulatePlan(nullptr, formulahost::Values, area.data(), 0), EXPR_ERR_SUMCODE);
  ExprFreeSummaryPlan(nullptr);
}

// A field the host cannot give fails the accumulation with EXPR_ERR_FIELD and leaves the state as it
// was, whether it is the whole argument (its value taken straight from the host) or part of one, and
// the stack is as before: the next evaluation works.
TEST_F(Summaries, SumaccumAFieldTheHostCannotGiveLeavesTheStateAsItWas) {
  using namespace codebytes;
  struct Case {
    const char* what;
    Code code;
  } const cases[] = {
      {"the whole argument", Formula(Cat({Jump(8), Field(99, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}))},
      {"a date", Formula(Cat({Jump(8), Field(99, EXPR_DATE, 4), SummaryCall(65, 1, 0)}))},
      {"part of one",
       Formula(Cat({Jump(18), Field(99, EXPR_NUMBER, 8), Num(1), Op(10), SummaryCall(63, 1, 0)}))},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> area(64, 0x5A);
    const std::vector<BYTE> before = area;
    EXPECT_EQ(EXPRSUMINC(c.code.data(), formulahost::Values, area.data(), 0), EXPR_ERR_FIELD) << c.what;
    EXPECT_TRUE(area == before) << c.what;
    ExprSummaryPlan* plan = nullptr;
    WORD planned = 0;
    ASSERT_EQ(ExprPlanSummaries(c.code.data(), &plan, &planned), 0) << c.what;
    EXPECT_EQ(ExprAccumulatePlan(plan, formulahost::Values, area.data(), 0), EXPR_ERR_FIELD) << c.what;
    EXPECT_TRUE(area == before) << c.what;
    ExprFreeSummaryPlan(plan);
    Summary sum("SSum(Price)");
    ASSERT_EQ(sum.Add(), 0) << c.what;
    EXPECT_EQ(sum.Number(), 2.5) << c.what;
  }
}

// More formulas than the library keeps worked out at once, accumulated in turn, each into its own area.
TEST_F(Summaries, ManyFormulasInTurnEachKeepTheirOwnValue) {
  std::vector<std::unique_ptr<Summary>> sums;
  for (int k = 1; k <= 20; ++k)
    sums.push_back(std::make_unique<Summary>("SSum(Price * " + std::to_string(k) + ")"));
  sums.push_back(std::make_unique<Summary>("SSum(Price)"));
  for (int record = 0; record < 4; ++record)
    for (auto& s : sums) ASSERT_EQ(s->Add(), 0);
  for (std::size_t k = 0; k < 20; ++k)
    EXPECT_DOUBLE_EQ(sums[k]->Number(), 4 * 2.5 * static_cast<double>(k + 1));
  EXPECT_DOUBLE_EQ(sums.back()->Number(), 10);
}

TEST_F(Summaries, MalformedSummaryCode) {
  using namespace codebytes;
  std::vector<BYTE> area(32, 0);
  // A summary call without the jump over its arguments.
  const Code bare = Formula(Cat({Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}));
  EXPECT_EQ(EXPRSUMINC(bare.data(), formulahost::Values, area.data(), 0), EXPR_ERR_SUMCODE);
  // A jump that does not land on a summary call.
  const Code astray = Formula(Cat({Jump(5), Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}));
  EXPECT_EQ(EXPRSUMINC(astray.data(), formulahost::Values, area.data(), 0), EXPR_ERR_SUMCODE);
  // A field the host cannot fetch.
  const Code unknown = Formula(Cat({Jump(8), Field(99, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}));
  EXPECT_EQ(EXPRSUMINC(unknown.data(), formulahost::Values, area.data(), 0), EXPR_ERR_FIELD);
}

}  // namespace

namespace {

TEST_F(Summaries, CountingTextValuesCountsEveryValueThatIsNotBlank) {
  Summary count("SCount(Orders.Name)");
  ASSERT_EQ(count.Add(), 0);
  ASSERT_EQ(count.Add(), 0);
  EXPECT_EQ(count.Number(), 2.0);
}

}  // namespace
