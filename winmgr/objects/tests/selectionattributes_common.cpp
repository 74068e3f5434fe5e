// The attributes selected objects share, over a page of real rectangles and of objects of the tests'
// own whose answers each case gives: the mask less what differs or does not apply, the values for
// differing objects, fonts compared whole, and nothing touched without a selection.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/tests/objectpage_testing.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/selectionattributes.h"

namespace {

// Handler and the fixture share this page and g_answers. Both sit at file scope because Handler is
// a plain function and has only the entry pointer from which to find its case.
viewtest::ObjectPage g_page;

// An object of the tests' kind: what it answers.
struct Answers {
  // Objects left at these defaults agree in every answer, so a case spells out only the values in
  // which its objects differ.
  WORD kind = kObjectKindText;
  WORD flagWord = 0;
  FontSpec font{200, 3, 0};
  FontSpec labelFont{160, 2, 0};
  WORD optionWord = 0;
  LONG namedStyle = -1;
};
// Element n - 1 answers for the page's object n, since object indexes start at 1.
std::vector<Answers> g_answers;

// Objects turned into rectangles no longer come here, and their element of g_answers then goes
// unused.
LRESULT Handler(ViewObjectEntry* entry, WORD message, DWORD flags, LPARAM parameter) {
  const Answers& a = g_answers[g_page.IndexOf(entry) - 1];
  switch (message) {
    case kObjectGetKind:
      return a.kind;
    // The attributes come from the entry itself, not from Answers, so a test changes a colour or a
    // width through g_page.Entry(i) after Build.
    case kObjectAttributes:
      *reinterpret_cast<DrawAttributes*>(parameter) = entry->attributes;
      return 1;
    case kObjectGetFlagWord:
      return a.flagWord;
    case kObjectFonts:
      *reinterpret_cast<FontSpec*>(parameter) = (flags & kObjectLabelFlag) ? a.labelFont : a.font;
      return 1;
    case kObjectReadOnly:
      return a.optionWord;
    case kObjectNamedStyle:
      return a.namedStyle;
    default:
      return 0;
  }
}

class CommonAttributes : public ::testing::Test {
 protected:
  // Selected objects of the tests' kind, then rectangles when asked (line colours and fills given),
  // chained in index order.
  void Build(const std::vector<Answers>& answers, std::vector<bool> selected = {}) {
    // Set before the page is built, so that a message sent to an object from then on finds its
    // answers.
    g_answers = answers;
    // An empty list means that all are selected. A page without a selection needs an explicit
    // false for each object.
    if (selected.empty()) selected.assign(answers.size(), true);
    g_page.Build(Handler, selected);
    for (size_t n = 1; n <= answers.size(); ++n) {
      const auto i = static_cast<WORD>(n);
      g_page.Entry(i).attributes = DrawAttributes{0x000000FF, 0x00FFFFFF, 0, 0, 20, 0, FontSpec{}};
      // The entry carries the same flag word that Handler answers, so reading the field and
      // sending the message agree.
      g_page.Entry(i).flagWord = answers[n - 1].flagWord;
    }
  }
  // Call this after Build, which writes the handlers and attributes of every entry and would undo
  // the change.
  void MakeRectangle(WORD index, DWORD line, DWORD fill) {
    ViewObjectEntry& e = g_page.Entry(index);
    SetObjectHandler(kObjectKindRectangle, &e);
    e.kind = kObjectKindRectangle;
    e.attributes.lineColour = line;
    e.attributes.fillColour = fill;
  }
};

// The line colours are both 0x00FF0000, so that bit and value stay. The fills 0x0000FF00 and
// 0x00808080 differ, so their bit goes and the record gets 0xFFFFFFFF.
TEST_F(CommonAttributes, TwoRectanglesOfOneLineColourAndDifferentFillsShareTheLineColourOnly) {
  Build({Answers{}, Answers{}});
  MakeRectangle(1, 0x00FF0000, 0x0000FF00);
  MakeRectangle(2, 0x00FF0000, 0x00808080);
  CurrentViewScope current(g_page.View());
  SelectionAttributes record{};
  EXPECT_EQ(GetCommonSelectionAttributes(kCommonLineColour | kCommonFillColour, &record), kCommonLineColour);
  EXPECT_EQ(record.lineColour, 0x00FF0000u);
  EXPECT_EQ(record.fillColour, 0xFFFFFFFFu);
}

TEST_F(CommonAttributes, NoSelectionAnswersZeroAndLeavesTheRecordAlone) {
  Build({Answers{}, Answers{}}, {false, false});
  CurrentViewScope current(g_page.View());
  SelectionAttributes record{};
  // These values are neither the zeros of a fresh record nor the -1 and 0xFFFF given for differing
  // objects, so a write of either kind would show.
  record.lineColour = 0x11;
  record.fillColour = 0x22;
  record.font.face = 9;
  record.namedStyle = 4;
  EXPECT_EQ(GetCommonSelectionAttributes(0xFFFF, &record), 0u);
  EXPECT_EQ(record.lineColour, 0x11u);
  EXPECT_EQ(record.fillColour, 0x22u);
  EXPECT_EQ(record.font.face, 9);
  EXPECT_EQ(record.namedStyle, 4);
}

TEST_F(CommonAttributes, MaskByCase) {
  // Size and face equal the default font's, so the flags alone make the difference.
  FontSpec other{200, 3, 0x0200};  // bold: not the same font
  struct Case {
    const char* name;
    std::vector<Answers> objects;
    DWORD mask;
    DWORD answer;
  };
  // The mask asked for comes before the answer expected. Of the 0x0F00 bits a lone text keeps only
  // the option word. In the flag word case 0x23 and 0x43 both have 3 in bits 0-4, but bits 5-7
  // hold 1 and 2, so only the low group is shared.
  const Case cases[] = {
      {"one text: the kind-specific bits go",
       {Answers{}},
       0x0F00 | kCommonFont,
       kCommonOptionWord | kCommonFont},
      {"one check box keeps its state",
       {Answers{kObjectKindCheckBox, 1}},
       kCommonCheckState,
       kCommonCheckState},
      {"one picture field keeps its flags",
       {Answers{kObjectKindPictureField}},
       kCommonPictureFlags,
       kCommonPictureFlags},
      {"a check box and a text differ in the check state",
       {Answers{kObjectKindCheckBox, 1}, Answers{}},
       kCommonCheckState | kCommonLineColour,
       kCommonLineColour},
      {"fonts alike but for the bold flag differ",
       {Answers{}, Answers{kObjectKindText, 0, other}},
       kCommonFont | kCommonLineWidth,
       kCommonLineWidth},
      {"two labelled objects of one label font share it",
       {Answers{kObjectKindText, 0x20}, Answers{kObjectKindText, 0x20}},
       kCommonLabelFont,
       kCommonLabelFont},
      {"a label font against an object without a label differs",
       {Answers{kObjectKindText, 0x20}, Answers{}},
       kCommonLabelFont,
       0},
      {"flag bits 0-4 alike, 5-7 not",
       {Answers{kObjectKindText, 0x23}, Answers{kObjectKindText, 0x43}},
       kCommonLowFlags | kCommonHighFlags,
       kCommonLowFlags},
      {"named styles differ", {Answers{kObjectKindText, 0, {}, {}, 0, 1}, Answers{}}, kCommonNamedStyle, 0},
      {"bits outside the attributes pass through",
       {Answers{}, Answers{}},
       0x00010000 | kCommonFont,
       0x00010000 | kCommonFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.objects);
    // The query takes no view argument and works on the current one, so the scope opens after
    // Build and closes before the next case builds its page anew.
    CurrentViewScope current(g_page.View());
    SelectionAttributes record{};
    EXPECT_EQ(GetCommonSelectionAttributes(c.mask, &record), c.answer);
  }
}

TEST_F(CommonAttributes, DifferingValuesBecomeMinusOneOrZero) {
  Answers second;
  second.font.face = 7;
  second.optionWord = 0x800;
  second.namedStyle = 2;
  Answers first;
  // Not left at the default -1, because -1 is also the result expected for differing styles and
  // would then prove nothing.
  first.namedStyle = 1;
  Build({first, second});
  // Build gives both entries equal attributes, so these differences have to be made after it.
  g_page.Entry(2).attributes.lineWidth = 40;
  g_page.Entry(2).attributes.shadowColour = 5;
  CurrentViewScope current(g_page.View());
  SelectionAttributes record{};
  EXPECT_EQ(GetCommonSelectionAttributes(kCommonFont | kCommonLineWidth | kCommonOptionWord |
                                             kCommonNamedStyle | kCommonShadowColour | kCommonLineColour,
                                         &record),
            kCommonLineColour);
  // Zero can also be a real width or option word, so a caller tells "differs" from "is zero" by
  // the cleared mask bit, not by the value. Only the line colour, 0xFF from Build in both objects,
  // keeps its bit here.
  EXPECT_EQ(record.font.face, 0xFFFF);
  EXPECT_EQ(record.lineWidth, 0);
  EXPECT_EQ(record.optionWord, 0);
  EXPECT_EQ(record.namedStyle, -1);
  EXPECT_EQ(record.shadowColour, 0xFFFFFFFFu);
  EXPECT_EQ(record.lineColour, 0x000000FFu);
}

}  // namespace
