// The step names of the Define Macro dialog's step list come from the string table by type.
#include <gtest/gtest.h>

#include "resource/macros/macrostepnames.h"

namespace {

TEST(MacroStepNames, EachTypeHasItsNameAndTypeTwentyFiveNone) {
  const struct {
    SHORT type;
    const char* name;
  } cases[] = {{0, "Browse"}, {8, "Export"}, {9, "Find"},        {12, "Import"}, {14, "Menu Switch"},
               {19, "Print"}, {24, "Sort"},  {25, ""},           {26, "Tab"},    {27, "Find Special"},
               {-1, ""},      {28, ""},      {16, "Spell Check"}};
  for (const auto& c : cases) EXPECT_EQ(MacroStepName(c.type), c.name) << c.type;
}

}  // namespace
