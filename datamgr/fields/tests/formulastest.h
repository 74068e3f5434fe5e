// Starts the formula library for a formula test: its settings with a period for decimals and table
// names and a comma between arguments.
#pragma once

#include <gtest/gtest.h>

#include "expr/velqexpr.h"
#include "kernel/resource.h"

namespace formulatest {

inline ExprSettings* StartFormulaLibrary() {
  ExprSettings* settings = nullptr;
  ExprHostProcs* procs = nullptr;
  EXPECT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
  if (!settings) return nullptr;
  settings->decimalSep = '.';
  settings->listSep = ',';
  settings->thousandSep = ',';
  return settings;
}

}  // namespace formulatest
