// Check boxes and radio buttons on a form over MEMBERS (python3-dbf) in the real frame, headless: the
// mark the record's value gives, clicks and the space bar in the "FSChk" window, what reaches the
// file after the record is committed (python3-dbfread), cancelling, the geometry of a caption on the
// left, and stored blocks whose texts lie outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "utils/docstream.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/checkboxwindow.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/recordinstances.h"

namespace {

using namespace formtest;

// Boxes and radio buttons are put on a live form, operated by injected mouse and key input or by
// direct object messages, and judged by the editor window's state, the pane's pixels and the
// values read back from the table file. An interactive test makes its objects with Box, edits
// through ClickMark or StartEdit, and sends Return to commit the record before it looks at the
// file. The current view and the panel origin are shared state that the helpers select again
// before they measure or begin an edit. The stored-form test needs none of this input: it builds
// byte blocks by hand and reads them into a bare record.
constexpr WORD kCheckBoxForm = 0x0001;

class CheckBoxes : public ShownForm {
 protected:
  // A check box or radio button on the field at the rectangle's top left, its caption where asked.
  ViewObjectEntry* Box(DWORD field, bool checkBox, LONG top, WORD captionPlace = kDataLabelRight,
                       LPCSTR caption = nullptr) {
    // Left equals right and top equals bottom, so the rectangle gives a position and no size.
    LongRect rect{kInch, top, kInch, top};
    // The creation record holds the address of rect and is itself passed by address, so both have
    // to live until Make returns.
    FieldObjectCreation creation{
        field,
        0,
        &rect,
        static_cast<WORD>((checkBox ? kCheckBoxForm : 0) | kDataLabelShown | captionPlace),
        DrawAttributes{},
        kNoNamedStyle,
        caption};
    ViewObjectEntry* o = Object(Make(kObjectKindCheckBox, 1, reinterpret_cast<LPARAM>(&creation)));
    // The origin is selected here so that a caller can measure the new object at once. A null
    // object is passed on for the caller's ASSERT to report.
    if (o) SelectObjectPanelOrigin(&o->placement);
    return o;
  }
  // Gives the mark in device pixels of the pane, the units of the snapshots and of injected
  // clicks. The object answers in the logical units of the view's DC, and LPtoDP does the last
  // conversion.
  RECT MarkPixels(ViewObjectEntry* o) {
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&o->placement);
    LongRect mark{};
    SendObjectMessage(o, kObjectBounds, kCheckBoundsMark | kObjectBoundsInDc,
                      reinterpret_cast<LPARAM>(&mark));
    // LPtoDP maps points, so the rectangle travels as its top left and bottom right corners.
    POINT corners[2] = {{mark.left, mark.top}, {mark.right, mark.bottom}};
    LPtoDP(CurrentViewDC, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  // Clicks the centre of the mark, so that rounding at its edges cannot make the press miss.
  // Injected mouse input takes screen coordinates, hence the conversion from pane pixels.
  void ClickMark(ViewObjectEntry* o) {
    const RECT r = MarkPixels(o);
    const POINT at = ScreenOf(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // The release comes once the press made the window, as a user's does.
    UserInjectMouse(at.x, at.y, kMouseMove);
    UserInjectMouse(at.x, at.y, kMouseLeftDown);
    UserPumpUntilIdle();
    UserInjectMouse(at.x, at.y, kMouseLeftUp);
    UserPumpUntilIdle();
    // Messages were dispatched in between, so the view is made current again for whatever the test
    // calls next.
    SetCurrentView(child_);
  }
  // The edit begun from the keyboard (as Tab into the object begins it): no click reaches the window.
  HWND StartEdit(ViewObjectEntry* o) {
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&o->placement);
    LongRect mark{};
    SendObjectMessage(o, kObjectBounds, kCheckBoundsMark | kObjectBoundsInDc,
                      reinterpret_cast<LPARAM>(&mark));
    RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
    const POINT middle{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    // The search finds the record instance under the mark. Without one there is no record to edit,
    // and null tells the test so.
    if (!HitTestRecordInstances(middle, &hit, &FindInstanceAt)) return nullptr;
    // Object indexes count from 1, while the pointer difference counts from 0: the third entry
    // lies 2 after Object(1) and gives 3. This holds only for an object in the same entry array.
    hit.objectIndex = static_cast<SHORT>(o - Object(1) + 1);
    // The object itself names its field, so the edit goes to the field it is attached to.
    hit.fieldId = static_cast<DWORD>(SendObjectMessage(o, kObjectAttachedField, kObjectQueryFlag, 0));
    const int begun = BeginFieldEdit(&hit, 0, GetCurrentViewState());
    // The hit is released before the outcome is looked at, so a refused edit and a begun one both
    // free it.
    FreeRecordHit(&hit);
    if (!begun) return nullptr;
    HWND editor = Editor();
    // Injected characters go to the window with the focus, so without this the space bar would not
    // reach the editor.
    if (editor) SetFocus(editor);
    return editor;
  }
  // Null means that no edit is open. The state belongs to whichever view is current, so this
  // form's view is selected first.
  HWND Editor() {
    SetCurrentView(child_);
    return GetCurrentViewState()->editWindow;
  }
  // Tab ends the edit, Enter commits the record.
  void EndAndCommit() {
    InjectKey(VK_TAB);
    InjectKey(VK_RETURN);
  }
};

TEST_F(CheckBoxes, MadeWithTheFieldsNameAndTheTrueAndFalseWords) {
  // No caption is passed, which is why the field's own name is expected as the caption below.
  ViewObjectEntry* o = Box(kPaidField, true, kInch);
  ASSERT_NE(o, nullptr);
  char caption[kCheckBoxTextRoom] = "";
  char checked[kCheckBoxTextRoom] = "";
  char unchecked[kCheckBoxTextRoom] = "";
  ASSERT_TRUE(GetCheckBoxValues(o, caption, checked, unchecked));
  EXPECT_STREQ(caption, "PAID");
  EXPECT_STREQ(checked, "Yes");
  EXPECT_STREQ(unchecked, "No");
  EXPECT_EQ(SendObjectMessage(o, kObjectAttachedField, kObjectQueryFlag, 0),
            static_cast<LRESULT>(kPaidField));
  EXPECT_EQ(SendObjectMessage(o, kObjectGetKind, 0, 0), kObjectKindCheckBox);
}

TEST_F(CheckBoxes, AClickTogglesALogicalTrueAndASpaceThenTheEndStoresTheOtherValue) {
  ViewObjectEntry* o = Box(kPaidField, true, kInch);
  ASSERT_NE(o, nullptr);
  // Measured once and used for both snapshots, so the two ink counts cover the same pixels.
  const RECT mark = MarkPixels(o);
  const int onInk = InkIn(Snapshot("on"), mark);
  // A click toggles the mark and ends the edit with the value in the pending edit.
  ClickMark(o);
  EXPECT_EQ(Editor(), nullptr);
  // Ending the edit leaves the value pending; Return commits the record, and only then can the
  // file show it.
  InjectKey(VK_RETURN);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  EXPECT_EQ(OnFile("PAID", 1), "False");
  EXPECT_EQ(OnFile("PAID", 3), "True") << "another record untouched";
  // Only a drop in ink is asked for, since the outline of the box may still be drawn when the mark
  // is off.
  EXPECT_LT(InkIn(Snapshot("off"), mark), onInk) << "the mark is off now";
  // Edited from the keyboard: the space bar turns it on again, the end of the edit stores "Yes".
  HWND editor = StartEdit(o);
  ASSERT_NE(editor, nullptr);
  char name[16] = "";
  GetClassName(editor, name, sizeof name);
  EXPECT_STREQ(name, "FSChk");
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetProp(editor, "IsFSObject")), 1u);
  EXPECT_EQ(CheckBoxWord(editor, kCheckChecked), 0) << "the value gave the mark";
  InjectChars(" ");
  EXPECT_EQ(CheckBoxWord(editor, kCheckChecked), 1);
  // FALSE ends the edit by taking the value; the cancelling test passes TRUE instead.
  EXPECT_NE(EndFieldEdit(GetCurrentViewState(), FALSE), 0) << "the value was taken";
  EXPECT_FALSE(IsWindow(editor));
  InjectKey(VK_RETURN);
  EXPECT_EQ(OnFile("PAID", 1), "True");
}

TEST_F(CheckBoxes, ARadioButtonClickedOnStoresNothingAndAnotherStoresItsValue) {
  ViewObjectEntry* small = Box(kSizeField, false, kInch, kDataLabelRight, "Small");
  ViewObjectEntry* medium = Box(kSizeField, false, kInch + kInch / 2, kDataLabelRight, "Medium");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(medium, nullptr);
  // Both buttons are attached to SIZE, and the checked value alone decides which of them is on: S
  // for the first, M for the second.
  SetCheckBoxValues(small, nullptr, "S", "");
  SetCheckBoxValues(medium, nullptr, "M", "");
  // The one on, clicked: a radio button only sets, nothing changes.
  ClickMark(small);
  InjectKey(VK_RETURN);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  EXPECT_EQ(OnFile("SIZE", 1), "S");
  // Record 1 goes from S to M here. Record 3 must still read L, which shows that the commit did
  // not spill into other records.
  ClickMark(medium);
  InjectKey(VK_RETURN);
  EXPECT_EQ(OnFile("SIZE", 1), "M");
  EXPECT_EQ(OnFile("SIZE", 2), "M");
  EXPECT_EQ(OnFile("SIZE", 3), "L");
  // A radio button turned off from the keyboard stores nothing either.
  HWND editor = StartEdit(medium);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(CheckBoxWord(editor, kCheckChecked), 1);
  EndFieldEdit(GetCurrentViewState(), FALSE);
  InjectKey(VK_RETURN);
  EXPECT_EQ(OnFile("SIZE", 1), "M");
}

TEST_F(CheckBoxes, ACancelledEditStoresNothingAndStillDestroysTheWindow) {
  ViewObjectEntry* o = Box(kPaidField, true, kInch);
  ASSERT_NE(o, nullptr);
  HWND editor = StartEdit(o);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(CheckBoxWord(editor, kCheckChecked), 1) << "Alder has paid";
  InjectChars(" ");
  EXPECT_EQ(CheckBoxWord(editor, kCheckChecked), 0);
  SetCurrentView(child_);
  EndFieldEdit(GetCurrentViewState(), TRUE);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(Editor(), nullptr);
  // The record is committed after the cancel as well. Without this, an unchanged file could merely
  // mean that the new value was still pending.
  InjectKey(VK_RETURN);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  EXPECT_EQ(OnFile("PAID", 1), "True");
}

TEST_F(CheckBoxes, ACaptionOnTheLeftPutsTheMarkAtTheRightEnd) {
  // The two flags say which outer edges of the object the mark has to touch.
  struct Case {
    WORD place;
    bool markRight;
    bool markBottom;
  };
  for (const Case& c : {Case{kDataLabelLeft, true, false}, Case{kDataLabelRight, false, false},
                        Case{kDataLabelAbove, false, true}}) {
    SCOPED_TRACE(c.place);
    ViewObjectEntry* o = Box(kPaidField, true, kInch, c.place, "A caption");
    ASSERT_NE(o, nullptr);
    const LongRect b = GetObjectBounds(o);
    LongRect mark{};
    // Asked for without kObjectBoundsInDc, so the rectangles can be compared exactly with the
    // object's bounds, with no rounding to pixels.
    SendObjectMessage(o, kObjectBounds, kCheckBoundsMark, reinterpret_cast<LPARAM>(&mark));
    LongRect caption{};
    SendObjectMessage(o, kObjectBounds, kCheckBoundsCaption, reinterpret_cast<LPARAM>(&caption));
    EXPECT_EQ(mark.right == b.right, c.markRight);
    // Only a caption on the right puts the mark at the left edge. With the caption above, both
    // sides are expected to differ, so the mark touches the bottom and neither side.
    EXPECT_EQ(mark.left == b.left, !c.markRight && !c.markBottom);
    EXPECT_EQ(mark.bottom == b.bottom, c.markBottom);
    if (c.place == kDataLabelLeft) {
      EXPECT_LE(caption.right, mark.left);
    }
    if (c.place == kDataLabelRight) {
      EXPECT_GE(caption.left, mark.right);
    }
    if (c.place == kDataLabelAbove) {
      EXPECT_LE(caption.bottom, mark.top);
    }
  }
}

// The stored form: the block from offset 2 (field, format, reserved, three positions, the texts),
// then the common part.
std::vector<BYTE> Stored(WORD checkedAt, WORD uncheckedAt, WORD captionAt, const std::string& texts) {
  // The head is 16 bytes, and the three positions count from its start, so the first text is at
  // position 16.
  std::vector<BYTE> block(16, 0);
  WriteLE32(block.data(), kPaidField);
  WriteLE16(block.data() + 10, checkedAt);
  WriteLE16(block.data() + 12, uncheckedAt);
  WriteLE16(block.data() + 14, captionAt);
  block.insert(block.end(), texts.begin(), texts.end());
  // Two length bytes, the block and 56 zero bytes for the common part: with 12 bytes of text that
  // is 2 + 28 + 56 = 86. The length written counts the block alone, 28.
  std::vector<BYTE> bytes(2 + block.size() + 56, 0);
  WriteLE16(bytes.data(), static_cast<WORD>(block.size()));
  std::copy(block.begin(), block.end(), bytes.begin() + 2);
  return bytes;
}

TEST_F(CheckBoxes, PositionsOrTextsOutsideTheBlockFailTheRead) {
  // The length is given because the literal contains NULs, and a string built without it would end
  // after "Paid".
  const std::string texts("Paid\0Yes\0No\0", 12);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int status;
  };
  // In the sound block "Paid" starts at 16, "Yes" at 21 and "No" at 25, and the block ends at 28.
  // So 28 is the first position outside it, and 4 falls in the head. With 11 bytes of text the
  // block ends at 27, straight after "No", and the terminator is missing.
  const Case cases[] = {
      {"sound", Stored(21, 25, 16, texts), 0},
      {"the checked value past the end", Stored(200, 25, 16, texts), kStreamDamaged},
      {"the unchecked value past the end", Stored(21, 28, 16, texts), kStreamDamaged},
      {"a position inside the head", Stored(4, 25, 16, texts), kStreamDamaged},
      {"a last text without its NUL", Stored(21, 25, 16, std::string("Paid\0Yes\0No", 11)), kStreamDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewObjectEntry record{};
    EXPECT_EQ(ReadStoredObject(c.bytes, kObjectKindCheckBox, &record, nullptr), c.status);
    if (c.status == 0) {
      char checked[kCheckBoxTextRoom] = "";
      char unchecked[kCheckBoxTextRoom] = "";
      ASSERT_TRUE(GetCheckBoxValues(&record, nullptr, checked, unchecked));
      EXPECT_STREQ(checked, "Yes");
      EXPECT_STREQ(unchecked, "No");
      // A record read successfully holds data that has to be destroyed; after a failed read the
      // data pointer must be null, so there is nothing to release.
      SendObjectMessage(&record, kObjectDestroy, 0, 0);
    } else {
      EXPECT_EQ(record.data, nullptr);
    }
  }
}

TEST_F(CheckBoxes, TheFocusRingGoesRoundTheCaptionAndDrawnAgainLeavesThePaneAsItWas) {
  ViewObjectEntry* o = Box(kPaidField, true, kInch, kDataLabelRight, "Paid up");
  ASSERT_NE(o, nullptr);
  const fs::path before = Snapshot("before");
  // Saves the pane as it stands, without pumping messages itself between the drawing and the
  // picture.
  const auto save = [&](const char* name) {
    fs::path path =
        picturetest::PictureOutputDir("velq-formobjects") / (std::string("ring-") + name + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(Pane(), path.string().c_str()));
    return path;
  };
  SetCurrentView(child_);
  SelectObjectPanelOrigin(&o->placement);
  CallObjectInViewDC(o, kObjectEndEditing, 0x80, 0);
  const fs::path ringed = save("on");
  SetCurrentView(child_);
  SelectObjectPanelOrigin(&o->placement);
  // The same call with the same arguments as before: the second drawing has to undo the first.
  CallObjectInViewDC(o, kObjectEndEditing, 0x80, 0);
  const fs::path again = save("off");
  SetCurrentView(child_);
  SelectObjectPanelOrigin(&o->placement);
  LongRect caption{};
  SendObjectMessage(o, kObjectBounds, kCheckBoundsCaption | kObjectBoundsInDc,
                    reinterpret_cast<LPARAM>(&caption));
  POINT corners[2] = {{caption.left, caption.top}, {caption.right, caption.bottom}};
  LPtoDP(CurrentViewDC, corners, 2);
  const picturetest::Picture a(before);
  const picturetest::Picture b(ringed);
  const picturetest::Picture c(again);
  ASSERT_TRUE(a.Ok() && b.Ok() && c.Ok());
  int changed = 0;
  int outside = 0;
  // Counts the pixels that still differ after the second drawing, so zero is the good result.
  int restored = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        ++changed;
        // The ring may lie from two pixels outside the caption to three inside it. With corners at
        // x 100 and 200, the left strip is 98 to 102 and the right strip 197 to 201; the rows work
        // the same way.
        const bool onEdge =
            x >= corners[0].x - 2 && x <= corners[1].x + 1 && y >= corners[0].y - 2 &&
            y <= corners[1].y + 1 &&
            (x < corners[0].x + 3 || x > corners[1].x - 4 || y < corners[0].y + 3 || y > corners[1].y - 4);
        if (!onEdge) ++outside;
      }
      if (a.At(x, y) != c.At(x, y)) ++restored;
    }
  // More than twice the caption's width is asked for, so a single one-pixel line along one edge
  // would not pass.
  EXPECT_GT(changed, 2 * (corners[1].x - corners[0].x)) << "a ring all round the caption";
  EXPECT_EQ(outside, 0) << "only just outside the caption's edges";
  EXPECT_EQ(restored, 0) << "drawn twice, it is gone";
}

}  // namespace
