// Renumbering the macro references of every view when a macro goes or is replaced: a document of
// three views over PEOPLE, each with its switch macros and an object holding three macros.
#include "winmgr/views/macronumbers.h"

#include <array>

#include "winmgr/objects/objecthandlers.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using Macros = std::array<WORD, 3>;

class MacroNumbers : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeople(3));
    SetCurrentView(child_);
    for (int i = 0; i < 3; ++i) {
      HANDLE view = AddView(kViewForm, 11 * reporttest::kInch, reporttest::kInch);
      ASSERT_NE(view, nullptr);
      reporttest::TestObject* o =
          AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, reporttest::kInch, reporttest::kInch / 4});
      o->answer = &BaseObjectHandler;
      views_.push_back(view);
    }
  }
  // The view's switch macros and its object's three macros.
  void Give(int n, WORD to, WORD away, const Macros& macros) {
    ViewRecord* v = LockViewRecord(views_[n]);
    v->switchToMacro = to;
    v->switchAwayMacro = away;
    for (int e = 0; e < 3; ++e) v->pages[0].entries[0].macros[e] = macros[e];
    UnlockViewRecord(views_[n]);
  }
  std::array<WORD, 5> Held(int n) {
    ViewRecord* v = LockViewRecord(views_[n]);
    const ViewObjectEntry& o = v->pages[0].entries[0];
    std::array<WORD, 5> held{v->switchToMacro, v->switchAwayMacro, o.macros[0], o.macros[1], o.macros[2]};
    UnlockViewRecord(views_[n]);
    return held;
  }
  std::vector<HANDLE> views_;
};

TEST_F(MacroNumbers, RemovingTheSecondOfFiveRenumbersEveryView) {
  // Macro n as given, and after the second (index 1) is removed.
  struct Case {
    std::array<WORD, 5> given, after;
  } cases[] = {
      {{2, 3, 1, 4, 5}, {0, 2, 1, 3, 4}},
      {{5, 1, 2, 2, 0}, {4, 1, 0, 0, 0}},
      {{0, 4, 3, 1, 2}, {0, 3, 2, 1, 0}},
  };
  for (int n = 0; n < 3; ++n) {
    const auto& g = cases[n].given;
    Give(n, g[0], g[1], Macros{g[2], g[3], g[4]});
  }
  RemoveMacroNumber(Document(), 1);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(Held(n), cases[n].after) << "view " << n;
}

TEST_F(MacroNumbers, ReplacingAMacroNumberChangesOnlyTheDataChangeMacro) {
  Give(0, 3, 3, Macros{3, 3, 3});
  Give(1, 3, 0, Macros{0, 3, 2});
  Give(2, 0, 0, Macros{1, 1, 3});
  ReplaceMacroNumber(kObjectAttachedMacros, 3, 7);
  EXPECT_EQ(Held(0), (std::array<WORD, 5>{3, 3, 3, 3, 7}));
  EXPECT_EQ(Held(1), (std::array<WORD, 5>{3, 0, 0, 3, 2}));
  EXPECT_EQ(Held(2), (std::array<WORD, 5>{0, 0, 1, 1, 7}));
}

}  // namespace
