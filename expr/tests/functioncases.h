// A table of formulas and the values they give, for the built-in function tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "expr/tests/formulahost.h"

namespace functioncases {

struct Case {
  std::string formula;
  WORD type;
  WORD blank;
  double number;  // numbers, booleans (0 or 1), dates and times
  std::string text;
};

inline Case Number(std::string formula, double value) {
  return {std::move(formula), EXPR_NUMBER, 0, value, {}};
}
inline Case Blank(std::string formula, WORD type) {
  return {std::move(formula), type, 1, 0, {}};
}
inline Case Boolean(std::string formula, bool value) {
  return {std::move(formula), EXPR_BOOLEAN, 0, value ? 1.0 : 0.0, {}};
}
inline Case Date(std::string formula, LONG day) {
  return {std::move(formula), EXPR_DATE, 0, static_cast<double>(day), {}};
}
inline Case Time(std::string formula, LONG time) {
  return {std::move(formula), EXPR_TIME, 0, static_cast<double>(time), {}};
}
inline Case Text(std::string formula, std::string value) {
  return {std::move(formula), EXPR_TEXT, 0, 0, std::move(value)};
}

// The lines of a file in tests/data that are neither empty nor comments.
inline std::vector<std::string> DataLines(const std::string& name) {
  const char* dir = std::getenv("VELQ_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : ".") + "/" + name);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Test names show the formula.
inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.formula;
}

// Numbers agree to about 12 significant digits.
inline void ExpectNear(double actual, double expected, const std::string& what) {
  const double tolerance = 1e-12 * std::max(1.0, std::fabs(expected));
  EXPECT_NEAR(actual, expected, tolerance) << what;
}

inline void Expect(const formulahost::Value& v, const Case& c) {
  ASSERT_EQ(v.status, 0) << c.formula;
  EXPECT_EQ(v.type, c.type) << c.formula;
  EXPECT_EQ(v.blank, c.blank) << c.formula;
  if (c.blank || v.blank) return;
  switch (c.type) {
    case EXPR_NUMBER:
      ExpectNear(v.number, c.number, c.formula);
      break;
    case EXPR_BOOLEAN:
      EXPECT_EQ(v.flag != 0, c.number != 0) << c.formula;
      break;
    case EXPR_TEXT:
      EXPECT_EQ(v.text, c.text) << c.formula;
      break;
    default:
      EXPECT_EQ(v.day, static_cast<LONG>(c.number)) << c.formula;
      break;
  }
}

// The standard fields of the formula host and a blank time and boolean besides.
class Functions : public formulahost::Formulas {
 protected:
  void SetUp() override {
    formulahost::Formulas::SetUp();
    formulahost::Fields().push_back({nullptr, "NoTime", 40, EXPR_TIME, 4, 0, 0, nullptr, 0, 1});
    formulahost::Fields().push_back({nullptr, "NoFlag", 41, EXPR_BOOLEAN, 2, 0, 0, nullptr, 0, 1});
  }
};

class FunctionTable : public Functions, public ::testing::WithParamInterface<Case> {
 protected:
  void Check() {
    const Case& c = GetParam();
    Expect(Run(c.formula), c);
  }
};

}  // namespace functioncases
