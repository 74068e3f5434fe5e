// Whether an edited named style counts as changed: the name takes no part, a mixed label state hides
// the label's codes, faces compare with their case, and a width edited under line style 0 counts.
#include <gtest/gtest.h>

#include <functional>

#include "datamgr/styles/stylecompare.h"
#include "datamgr/styles/stylesheets.h"
#include "utils/tests/strings_testhome.h"

namespace {

// Each case takes two equal styles from this function, lets a change edit one or both, and
// compares the answer of StyleSheetsDiffer with the expected one. Since both come from the same
// call, a difference that is found comes from the change alone. The expected answers also lean on
// the default style: a case that edits only a value needs the matching set flag to be on already,
// or off where the value is to be ignored.
RStyleSheet Held() {
  RStyleSheet style;
  ConstructDefaultStyleSheet("Body", &style);
  AssignStringText(style.dataFont.face, "Arial");
  return style;
}

TEST(StyleCompare, OnlyRealChangesCount) {
  struct Case {
    const char* what;
    std::function<void(RStyleSheet* held, RStyleSheet* edited)> change;
    BOOL differs;
  } cases[] = {
      {"nothing", [](RStyleSheet*, RStyleSheet*) {}, FALSE},
      {"renamed only", [](RStyleSheet*, RStyleSheet* e) { AssignStringText(e->name, "Text"); }, FALSE},
      {"mixed label state against other codes",
       [](RStyleSheet* h, RStyleSheet* e) {
         h->label.state = ThreeState(-1);
         e->label.state = ThreeState(-1);
         e->label.first = 2;
         e->label.second = 1;
       },
       FALSE},
      {"label shown against mixed",
       [](RStyleSheet* h, RStyleSheet* e) {
         h->label.state = ThreeState(-1);
         e->label.state = ThreeState(1);
       },
       TRUE},
      {"the case of one letter of the face",
       [](RStyleSheet*, RStyleSheet* e) { AssignStringText(e->dataFont.face, "ARial"); }, TRUE},
      {"a width only, under line style 0",
       [](RStyleSheet*, RStyleSheet* e) {
         // The set flag stays as the default style has it, so TRUE needs that flag to be on;
         // clearing it in both styles, as the next case does, hides the same 640.
         e->styles[RStyleSheet::kPanelAttributes].borderWidth = RBorderWidth(640, 0);
       },
       TRUE},
      {"a width not given",
       [](RStyleSheet* h, RStyleSheet* e) {
         h->styles[RStyleSheet::kPanelAttributes].setFlags &=
             static_cast<WORD>(~RObjectStyle::kBorderWidthSet);
         e->styles[RStyleSheet::kPanelAttributes].setFlags &=
             static_cast<WORD>(~RObjectStyle::kBorderWidthSet);
         e->styles[RStyleSheet::kPanelAttributes].borderWidth = RBorderWidth(640, 0);
       },
       FALSE},
      {"a colour the held style does not give",
       [](RStyleSheet*, RStyleSheet* e) {
         // Only the colour changes, not its flag, so it is ignored as long as neither style gives
         // a fill for the object attributes.
         e->styles[RStyleSheet::kObjectAttributes].colours[RObjectStyle::kFill] = 0x00C0C0C0;
       },
       FALSE},
      {"the fill colour",
       [](RStyleSheet*, RStyleSheet* e) {
         e->styles[RStyleSheet::kPanelAttributes].colours[RObjectStyle::kFill] = 0x00C0C0C0;
       },
       TRUE},
      {"the parent", [](RStyleSheet*, RStyleSheet* e) { e->basedOn = MakeStyleId(3, kDocumentStyleArray); },
       TRUE},
      {"the label size", [](RStyleSheet*, RStyleSheet* e) { e->labelFont.size = 11; }, TRUE},
      {"stretch", [](RStyleSheet*, RStyleSheet* e) { e->flags[RStyleSheet::kStretch] = ThreeState(1); },
       TRUE},
  };
  for (const Case& c : cases) {
    RStyleSheet held = Held();
    RStyleSheet edited = Held();
    c.change(&held, &edited);
    EXPECT_EQ(StyleSheetsDiffer(held, edited), c.differs) << c.what;
  }
  // Passing one object as both arguments must work too, with no difference found.
  const RStyleSheet one = Held();
  EXPECT_EQ(StyleSheetsDiffer(one, one), FALSE);
}

}  // namespace
