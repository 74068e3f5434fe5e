// A form of every object kind built so far on a real X screen (Xvfb with openbox, through
// views/tests/browse_xvfb.sh): a formatted text with the record's name in it, a turned text, a check
// box and radio buttons over MEMBERS, a pressed macro button and the four shapes. The check box is
// clicked with xdotool and Enter commits the record; python3-dbfread reads the new value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display.h"
#include "platform/components/textctl/velqsttx.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"

namespace {

using namespace formtest;

// The form is 11 by 6 inches, so 110 by 60 of these; the objects below stay within 60 across and
// 33 down.
constexpr LONG kTenth = kInch / 10;

// Makers of the picture's objects on top of FormObjects. Each returns an entry of the page's
// table, or null when the object was refused, and the pointer holds only until the table next
// grows.
class FormOnScreen : public FormObjects {
 protected:
  void Settle(int rounds) { SettleOnScreen(rounds); }
  ViewObjectEntry* Text(LPCSTR text, const LongRect& rect) {
    const TextObjectCreation creation{rect, text};
    return Object(Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation)));
  }
  // Edited in place: the whole text given a size and style, and a turn.
  void Format(ViewObjectEntry* o, WPARAM points, WORD style, WPARAM rotation) {
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&o->placement);
    // Despite the message's name, kTextEditStart opens the editing here and kTextEditEnd closes it
    // below; the edit window is asked for only in between.
    ASSERT_EQ(SendObjectMessage(o, kObjectEndEditing, kTextEditStart, 0), 1);
    HWND window = TextObjectEditWindow(o);
    ASSERT_NE(window, nullptr);
    // 0 to -1 selects the whole text, so the size and style reach all of it.
    SendMessage(window, kTcmSelect, 0, -1);
    SendMessage(window, kTcmSetFont, points, 0);
    SendMessage(window, kTcmSetStyle, style, 0);
    // Only the first six characters take the colour: "Member" in the one text, "Turned" in the
    // other.
    SendMessage(window, kTcmSelect, 0, 6);
    SendMessage(window, kTcmSetColour, 0, RGB(0xB0, 0x20, 0x20));
    if (rotation) SendMessage(window, kTcmSetRotation, rotation, 0);
    SendObjectMessage(o, kObjectEndEditing, kTextEditEnd, 0);
  }
  ViewObjectEntry* Box(DWORD field, bool checkBox, LONG x, LONG y, LPCSTR caption) {
    // Both corners are the same point: the caller gives a position and no size.
    LongRect rect{x, y, x, y};
    FieldObjectCreation creation{field,
                                 0,
                                 &rect,
                                 static_cast<WORD>((checkBox ? 1 : 0) | kDataLabelShown | kDataLabelRight),
                                 DrawAttributes{},
                                 kNoNamedStyle,
                                 caption};
    // Radio buttons are made as this kind too; bit 1 of the creation flags tells a check box from
    // them.
    return Object(Make(kObjectKindCheckBox, 1, reinterpret_cast<LPARAM>(&creation)));
  }
  ViewObjectEntry* Shape(WORD kind, const LongRect& rect, COLORREF fill) {
    ViewObjectEntry* o = nullptr;
    if (kind == kObjectKindLine) {
      // The rectangle alone does not say which diagonal is meant; the start point puts one end at
      // the left bottom corner.
      const LineCreation creation{rect, POINT{rect.left, rect.bottom}};
      o = Object(Make(kind, kLineCreationWithStart, reinterpret_cast<LPARAM>(&creation)));
    } else {
      o = Object(MakeAt(kind, 0, rect));
    }
    // Set straight into the entry after its creation, which asks for no repaint; the test
    // invalidates the pane once all shapes are made.
    if (o) {
      o->attributes.fillColour = fill;
      o->attributes.lineColour = RGB(0x20, 0x20, 0x60);
      o->attributes.lineWidth = 16 * 30;
      o->attributes.shadowColour = kind == kObjectKindRectangle ? RGB(0x90, 0x90, 0x90) : kNoColour;
    }
    return o;
  }
};

TEST_F(FormOnScreen, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_FORMOBJECTS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FORMOBJECTS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenMembers());
  ShowForm();
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  Settle(10);

  ViewObjectEntry* letter = Text("Member <<MEMBERS.NAME>>, size <<MEMBERS.SIZE>>",
                                 LongRect{5 * kTenth, 3 * kTenth, 50 * kTenth, 9 * kTenth});
  ASSERT_NE(letter, nullptr);
  Format(letter, 16, kTcStyleBold, 0);
  ViewObjectEntry* turned = Text("Turned text", LongRect{55 * kTenth, 3 * kTenth, 60 * kTenth, 25 * kTenth});
  ASSERT_NE(turned, nullptr);
  Format(turned, 14, kTcStyleItalic, 900);
  EXPECT_TRUE(TextObjectFlags(letter) & 0x10) << "formatted";
  EXPECT_TRUE(TextObjectFlags(turned) & 0x40) << "turned";

  // Indexes, not entries: the page's table moves as it grows.
  ViewObjectEntry* made = Box(kPaidField, true, 5 * kTenth, 11 * kTenth, "Paid");
  ASSERT_NE(made, nullptr);
  // Indexes count from 1, so an entry two places after the first has index 3. Object(1) is fetched
  // here, with nothing made since the box, so both pointers lie in the same table.
  const WORD paidIndex = static_cast<WORD>(made - Object(1) + 1);
  // Caption and stored value; the values are the letters OpenMembers writes to SIZE.
  const char* sizes[][2] = {{"Small", "S"}, {"Medium", "M"}, {"Large", "L"}};
  for (int i = 0; i < 3; ++i) {
    ViewObjectEntry* radio = Box(kSizeField, false, 5 * kTenth, (15 + 3 * i) * kTenth, sizes[i][0]);
    ASSERT_NE(radio, nullptr);
    SetCheckBoxValues(radio, nullptr, sizes[i][1], "");
  }
  const WORD buttonIndex =
      MakeAt(kObjectKindMacroButton, 0, LongRect{25 * kTenth, 12 * kTenth, 38 * kTenth, 17 * kTenth});
  ASSERT_NE(buttonIndex, 0);
  Shape(kObjectKindRectangle, LongRect{5 * kTenth, 26 * kTenth, 15 * kTenth, 33 * kTenth},
        RGB(0xC0, 0xE0, 0xFF));
  Shape(kObjectKindRoundRect, LongRect{18 * kTenth, 26 * kTenth, 28 * kTenth, 33 * kTenth},
        RGB(0xFF, 0xE0, 0xA0));
  Shape(kObjectKindEllipse, LongRect{31 * kTenth, 26 * kTenth, 41 * kTenth, 33 * kTenth}, kNoColour);
  Shape(kObjectKindLine, LongRect{44 * kTenth, 26 * kTenth, 54 * kTenth, 33 * kTenth}, kNoColour);
  InvalidateRect(Pane(), nullptr, TRUE);
  Settle(10);

  // Looked up by index again, since the shapes were made after the button.
  ViewObjectEntry* button = Object(buttonIndex);
  SelectObjectPanelOrigin(&button->placement);
  // The button is drawn pressed only for the picture; the same call with 0 lets it up again
  // afterwards.
  CallObjectInViewDC(button, kObjectPressFeedback, 1, 0);
  DisplayPresent(nullptr);
  DisplayWaitEvents(200);
  DisplayPresent(nullptr);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  SelectObjectPanelOrigin(&Object(buttonIndex)->placement);
  CallObjectInViewDC(Object(buttonIndex), kObjectPressFeedback, 0, 0);
  // The check box clicked as a user clicks it, then Enter.
  SetCurrentView(child_);
  ViewObjectEntry* paid = Object(paidIndex);
  SelectObjectPanelOrigin(&paid->placement);
  LongRect mark{};
  // Asks for the mark alone, in the view DC's units, which is why the panel origin is selected
  // first. The centre then goes from logical to pane to screen coordinates, the ones xdotool
  // takes.
  SendObjectMessage(paid, kObjectBounds, kCheckBoundsMark | kObjectBoundsInDc,
                    reinterpret_cast<LPARAM>(&mark));
  POINT centre{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
  LPtoDP(CurrentViewDC, &centre, 1);
  ClientToScreen(Pane(), &centre);
  const std::string click = "xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                            "; sleep 0.3; xdotool click 1; sleep 0.5; xdotool key Return";
  // Run in the background so that the loop below can take the click and the key as they arrive; a
  // waiting call would leave them unhandled until xdotool had ended. The status therefore tells
  // only that the shell started it.
  ASSERT_EQ(std::system((click + " &").c_str()), 0);
  // At most 40 passes of 3 rounds, 12000 ms on the program's clock, ending as soon as the file has
  // the new value.
  for (int i = 0; i < 40 && OnFile("PAID", 1) != "False"; ++i) Settle(3);
  EXPECT_EQ(OnFile("PAID", 1), "False") << "the toggled check box reached the file";
  // Corvin began as paid too, so this shows that the click changed Alder's record alone.
  EXPECT_EQ(OnFile("PAID", 3), "True");
  DisplaySetBackend(nullptr);
}

}  // namespace
