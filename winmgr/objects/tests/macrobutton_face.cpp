// Macro buttons on a form in the real frame, headless: made by a click with the caption "Button",
// hidden in print (pdftotext), their face pressed and released back to the same pixels, and a
// browse click queueing the clicked macro.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "resource/macros/macrorun.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/printview.h"

namespace {

using namespace formtest;

// Drives macro buttons in a shown form and checks them from outside: by their answers to messages,
// by captured pixels, by the text of a printed PDF and by the document's macro queue. The tests
// build their buttons through Button, which also makes the button's placement the current drawing
// origin. Before a button is drawn by a direct call, that origin is selected again. Picture saves
// the pane to a PNG so that two states of the face can be compared.
class MacroButtons : public ShownForm {
 protected:
  ViewObjectEntry* Button(const LongRect& rect) {
    ViewObjectEntry* o = Object(MakeAt(kObjectKindMacroButton, 0, rect));
    if (o) SelectObjectPanelOrigin(&o->placement);
    return o;
  }
  fs::path Picture(const char* name) {
    fs::path path =
        picturetest::PictureOutputDir("velq-formobjects") / (std::string("button-") + name + ".png");
    // A failed save is reported here without ending the helper, since gtest's ASSERT macros cannot
    // be used in a function that returns a value; the caller stops later, when the picture is not
    // Ok.
    EXPECT_TRUE(UserSaveWindowPNG(Pane(), path.string().c_str()));
    return path;
  }
};

TEST_F(MacroButtons, AClickMakesButtonAtLeastTwiceItsCaptionHighAndNonPrinting) {
  // All four edges are one inch, so the rectangle is empty and the button's size has to come from
  // its caption.
  ViewObjectEntry* o = Button(LongRect{kInch, kInch, kInch, kInch});
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(static_cast<const char*>(o->data), "Button");
  // The button's font is selected before the caption is measured, since the extent depends on the
  // font.
  SelectDrawAttributes(o->attributes, 0, kSelectFont);
  SIZE caption{};
  GetTextExtentPoint32(TextReferenceDC, "Button", 6, &caption);
  const LongRect b = GetObjectBounds(o);
  // The extent is converted to view units first, because the object's bounds are in those.
  EXPECT_GE(b.bottom - b.top, 2 * ScaleDcToView(static_cast<SHORT>(caption.cy)));
  EXPECT_GT(b.right - b.left, ScaleDcToView(static_cast<SHORT>(caption.cx)));
  EXPECT_NE(SendObjectMessage(o, kObjectNonPrinting, kObjectQueryFlag, 0), 0);
  EXPECT_EQ(SendObjectMessage(o, kObjectGetKind, 0, 0), kObjectKindMacroButton);
  // The text's messages that read a text header have nothing to read here.
  EXPECT_EQ(SendObjectMessage(o, kObjectDisplayFormat, kObjectQueryFlag, 0), 0);
  EXPECT_EQ(SendObjectMessage(o, kObjectSpellText, 0, 0), 0);
  EXPECT_EQ(SendObjectMessage(o, kObjectSizeForWidth, 0, 0), 0);
}

TEST_F(MacroButtons, PressAndReleaseLeaveTheFaceAsItWas) {
  ViewObjectEntry* o = Button(LongRect{kInch, kInch, 2 * kInch, kInch + kInch / 2});
  ASSERT_NE(o, nullptr);
  // The repaint is forced and pumped through, so that the first picture shows a finished face.
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const fs::path before = Picture("before");
  SelectObjectPanelOrigin(&o->placement);
  CallObjectInViewDC(o, kObjectPressFeedback, 1, 0);
  const fs::path pressed = Picture("pressed");
  SelectObjectPanelOrigin(&o->placement);
  CallObjectInViewDC(o, kObjectPressFeedback, 0, 0);
  const fs::path released = Picture("released");
  const picturetest::Picture a(before);
  const picturetest::Picture p(pressed);
  const picturetest::Picture r(released);
  ASSERT_TRUE(a.Ok() && p.Ok() && r.Ok());
  int movedByPress = 0;
  int leftByRelease = 0;
  // The first picture's size bounds the loops for all three, which relies on the pane keeping its
  // size between captures.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      // A comparison yields 0 or 1, so the sums count differing pixels.
      movedByPress += p.At(x, y) != a.At(x, y);
      leftByRelease += r.At(x, y) != a.At(x, y);
    }
  EXPECT_GT(movedByPress, 50) << "the pressed face looks pressed";
  EXPECT_EQ(leftByRelease, 0);
}

TEST_F(MacroButtons, AButtonDoesNotPrintButATextBesideItDoes) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "poppler-utils' pdftotext");
  ViewObjectEntry* button = Button(LongRect{kInch, kInch, 2 * kInch, kInch + kInch / 2});
  const TextObjectCreation creation{LongRect{kInch, 2 * kInch, 4 * kInch, 3 * kInch}, "Printed words"};
  ViewObjectEntry* text =
      Object(Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation)));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(text, nullptr);
  const auto print = [&](const fs::path& pdf) {
    SetPrintViewOutput(pdf.c_str());
    // The runner answers in place of the print dialog, so nothing waits for a user; it and the
    // output path are reset after printing so that they do not outlive this call.
    SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
    EXPECT_TRUE(PrintView(child_, 0, nullptr));
    SetPrintDialogRunner(nullptr);
    SetPrintViewOutput(nullptr);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  };
  print(folder_ / "hidden.pdf");
  std::string shown = dbftest::RunCommand("/usr/bin/pdftotext '" + (folder_ / "hidden.pdf").string() + "' -");
  // Finding the text object's words shows that the page did print, so the missing caption is not
  // just the result of an empty PDF.
  EXPECT_NE(shown.find("Printed words"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Button"), std::string::npos) << shown;
  // Setting with parameter 0 turns the non-printing flag off.
  SendObjectMessage(button, kObjectNonPrinting, kObjectSetFlag, 0);
  print(folder_ / "shown.pdf");
  shown = dbftest::RunCommand("/usr/bin/pdftotext '" + (folder_ / "shown.pdf").string() + "' -");
  EXPECT_NE(shown.find("Button"), std::string::npos) << "asked to print, it prints: " << shown;
}

TEST_F(MacroButtons, ABrowseClickQueuesTheClickedMacro) {
  ViewObjectEntry* o = Button(LongRect{kInch, kInch, 2 * kInch, kInch + kInch / 2});
  ASSERT_NE(o, nullptr);
  o->macros[kMacroOnDataChange] = 4;
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  SetAttachedMacrosEnabled(TRUE);
  const RECT r = PixelsOf(o);
  InjectClick(ScreenOf(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  WORD number = 0;
  ASSERT_TRUE(TakeQueuedMacro(Document(), &number));
  EXPECT_EQ(number, 3) << "macro n - 1 of the clicked event";
  // The first take removed the entry, so a second one fails unless the click queued more than one
  // macro.
  EXPECT_FALSE(TakeQueuedMacro(Document(), &number));
}

}  // namespace
