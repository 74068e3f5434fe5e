// The properties panel on real objects of a form in design over MEMBERS (python3-dbf), asked as the
// component asks, through the link's callback, and driven through the component's own controls: the
// page set of a rectangle, the sizes several rectangles share, a width typed, a set that changes the
// page set, a colour picked in a well, and a text's size and weight set and undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/components/proptile/orxibx02.h"
#include "platform/include/testing/picturecompare.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "user/testing.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/tests/proppanel_testing.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace formtest;

// How often the link asked the view windows to follow the selection again.
int g_updates = 0;
// The host's own update function, kept here because the counting replacement is a plain function
// pointer and its lambda can capture nothing.
void (*g_realUpdate)(BOOL, BOOL) = nullptr;

// The tests reach a value by two routes and compare them: Ask, Tell and AskedLayout put the
// component's questions to HandlePropPanelQuery directly, while ControlOf and TextOf look at the
// controls the component shows. Objects are named by the index that Rectangle or Make returns,
// where 0 means none was made.
class PanelOnRealObjects : public proppaneltest::FormInDesign {
 protected:
  // Takes a size and turns it into edges: one inch wide at left one inch gives a right edge at two
  // inches.
  WORD Rectangle(LONG left, LONG top, LONG width, LONG height) {
    return MakeAt(kObjectKindRectangle, 0, LongRect{left, top, left + width, top + height});
  }
  void SelectOnly(const std::vector<WORD>& indexes) { proppaneltest::SelectOnly(child_, indexes); }
  void OpenPanel() { proppaneltest::OpenPanel(child_); }
  static WORD AskedLayout() {
    // Cleared first, so a key that was not filled in reads as 0.
    PanelLayoutRequest request{};
    EXPECT_EQ(HandlePropPanelQuery(0, 0, kPanelWhichLayout, &request), 1);
    return request.key;
  }
  // A get as the component makes it: without a buffer first, then with the length answered.
  static PropQuery Ask(WORD property, std::string* text = nullptr) {
    PropQuery q{property, 0, 0, nullptr, 0};
    HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
    // kQueryNoBuffer on the first call means the value is a text and q.length is the room it
    // needs. A caller that passes no text gets this first answer back, which is enough for values
    // carried in number.
    if (q.status == kQueryNoBuffer && text) {
      // One byte more than asked for, and all zero, so the text is terminated even if the answer
      // fills the whole length.
      std::vector<BYTE> buffer(q.length + 1u, 0);
      q = PropQuery{property, q.length, 0, buffer.data(), 0};
      HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
      *text = reinterpret_cast<const char*>(buffer.data());
    } else if (text) {
      // A value answered without a buffer has no text; clearing keeps the caller's earlier content
      // from passing as an answer.
      text->clear();
    }
    return q;
  }
  static void Tell(WORD property, LPCSTR text) {
    // The query takes a writable buffer, so the literal is copied. The length counts the closing
    // zero: "2 in" is sent as 5 bytes.
    std::string copy = text;
    PropQuery q{property, static_cast<WORD>(copy.size() + 1), 0, reinterpret_cast<BYTE*>(copy.data()), 0};
    HandlePropPanelQuery(0, 0, kPanelSetValue, &q);
    // Lets a reload that the set has posted finish before the caller checks.
    UserPumpUntilIdle();
  }
  static std::string TabCaption(int tab) {
    char caption[64] = "";
    PanelTabCaption(tab, caption, sizeof caption);
    return caption;
  }
  static HWND ControlOf(WORD property) { return proppaneltest::ControlOf(property); }
  static std::string TextOf(HWND control) { return proppaneltest::TextOf(control); }
  static LONG Length(const std::string& text) {
    LONG length = -1;
    // -1 stands for a text that is no length, so it cannot match the positive sizes the tests
    // expect.
    return ParseViewLength(text.c_str(), &length) ? length : -1;
  }
  LongRect Bounds(WORD index) {
    LongRect r{};
    // The message names just the object, so the view it lives in is made current first.
    SetCurrentView(child_);
    SendObjectMessage(Object(index), kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(PanelOnRealObjects, ASelectedRectangleAsksForTheShapesPageSetWithItsTabs) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  ASSERT_NE(a, 0);
  SelectOnly({a});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(AskedLayout(), kPageSetShape);
  EXPECT_EQ(PanelShownKey(), kPageSetShape);
  int tabs = 0;
  PanelShownTab(&tabs);
  std::vector<std::string> captions;
  captions.reserve(static_cast<size_t>(tabs));
  // The captions are gathered and searched, so the test holds wherever the two tabs stand in the
  // row.
  for (int tab = 0; tab < tabs; ++tab) captions.push_back(TabCaption(tab));
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Basics"), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Macros"), captions.end());
  // The header names the rectangle first and offers the form second.
  std::vector<BYTE> list(0x4000);
  PropQuery q{kPropSettingsFor, static_cast<WORD>(list.size()), kQueryAsksList, list.data(), 0};
  // kQueryAsksList asks for the choices on offer instead of the current value. The first item's
  // text starts kPanelListHeader bytes into the buffer.
  HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
  ASSERT_EQ(q.status, kQueryAnswered);
  EXPECT_STREQ(reinterpret_cast<const char*>(list.data() + kPanelListHeader), "Rectangle");
}

TEST_F(PanelOnRealObjects, TheHeaderNamesASelectedFieldAndThenTheForm) {
  // A point rather than an area: left and right are both three inches, top and bottom both one.
  LongRect rect{3 * kInch, kInch, 3 * kInch, kInch};
  FieldObjectCreation creation{kNameField, 0, &rect, 0, DrawAttributes{}, kNoNamedStyle, nullptr};
  const WORD field = Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(field, 0);
  SelectOnly({field});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  std::vector<BYTE> list(0x4000);
  PropQuery q{kPropSettingsFor, static_cast<WORD>(list.size()), kQueryAsksList, list.data(), 0};
  HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
  ASSERT_EQ(q.status, kQueryAnswered);
  // The number of items is a little-endian 32-bit value at byte 8 of the list.
  ASSERT_EQ(ReadLE32(list.data() + 8), 2u);
  const std::string first(reinterpret_cast<const char*>(list.data() + kPanelListHeader));
  // rfind from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(first.rfind("Field : ", 0), 0u) << first;
  EXPECT_NE(first.find("NAME"), std::string::npos) << first;
  // The items vary in length, so the second is found from the first: past the header, the first
  // text and its closing zero, then kPanelListPerItem - 2 more bytes.
  const BYTE* second = list.data() + kPanelListHeader + first.size() + 1 + kPanelListPerItem - 2;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second)), std::string("Form : ") + View()->name);
  // The component's header shows the field, not the form.
  HWND header = ControlOf(kPropSettingsFor);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(TextOf(header), first);
}

TEST_F(PanelOnRealObjects, TwoRectanglesOfDifferentWidthsShowNoWidthAndTheirCommonHeight) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  // Twice as wide as the first but equally high, so width is the value that differs and height the
  // one that is shared.
  const WORD b = Rectangle(3 * kInch, kInch, 2 * kInch, kInch / 2);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  SelectOnly({a, b});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(AskedLayout(), kPageSetShape);
  // The odd start value proves that Ask wrote the text: an empty result can then only come from
  // the answer.
  std::string width = "unasked";
  std::string height;
  EXPECT_EQ(Ask(kPropPageSetKey).number, kPageSetShape);
  // Differing values are no error: the query counts as answered, with an empty text.
  EXPECT_EQ(Ask(kPropWidth, &width).status, kQueryAnswered);
  EXPECT_EQ(width, "");
  EXPECT_EQ(Ask(kPropHeight, &height).status, kQueryAnswered);
  EXPECT_EQ(Length(height), kInch / 2) << height;
  // The component shows what it was answered.
  HWND widthBox = ControlOf(kPropWidth);
  HWND heightBox = ControlOf(kPropHeight);
  ASSERT_NE(widthBox, nullptr);
  ASSERT_NE(heightBox, nullptr);
  EXPECT_EQ(TextOf(widthBox), "");
  EXPECT_EQ(Length(TextOf(heightBox)), kInch / 2) << TextOf(heightBox);
}

TEST_F(PanelOnRealObjects, TwoInchesTypedAsTheWidthMakeFortySixThousandUnitsAndNonsenseNothing) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  SelectOnly({a});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  Ask(kPropPageSetKey);
  Tell(kPropWidth, "2 in");
  // Two inches of 23040 units each. The literal pins the unit itself, which a multiple of kInch
  // would not.
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, 46080);
  EXPECT_EQ(Bounds(a).bottom - Bounds(a).top, kInch / 2);
  // A text that is no length leaves the width as it was, with no fall to zero.
  Tell(kPropWidth, "abc");
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, 46080);
  // Typed into the panel's own box and handed over with Enter.
  HWND widthBox = ControlOf(kPropWidth);
  ASSERT_NE(widthBox, nullptr);
  // The box's text is parsed, not compared, so its way of writing a length does not matter.
  EXPECT_EQ(Length(TextOf(widthBox)), 46080) << TextOf(widthBox);
  SetWindowText(widthBox, "3 in");
  // Sent straight to the box, so the test needs no keyboard focus. Three inches differs from the
  // two set before, which shows that Enter did the work.
  SendMessage(widthBox, WM_KEYDOWN, VK_RETURN, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, 3 * kInch);
  SetWindowText(widthBox, "abc");
  SendMessage(widthBox, WM_KEYDOWN, VK_RETURN, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, 3 * kInch);
}

TEST_F(PanelOnRealObjects, ASetThatChangesThePageSetReloadsThePanelOnce) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  SelectOnly({a});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  ASSERT_EQ(PanelShownKey(), kPageSetShape);
  // A copy of the whole host: only updateSelection is exchanged below, and the other entries go on
  // working.
  PropPanelHost host = GetPropPanelHost();
  g_realUpdate = host.updateSelection;
  g_updates = 0;
  // Counts the call and then passes it on, so the panel really reloads and the checks on its key
  // and state stay meaningful.
  host.updateSelection = [](BOOL force, BOOL keepUndo) {
    ++g_updates;
    if (g_realUpdate) g_realUpdate(force, keepUndo);
  };
  SetPropPanelHost(&host);
  // The header switched to the form: the rectangle is let go and the form's pages come.
  PropQuery q{kPropSettingsFor, 0, 0, nullptr, kPropSelView};
  // The choice travels in the query's number, kPropSelView for the form, so no buffer is needed.
  HandlePropPanelQuery(0, 0, kPanelSetValue, &q);
  UserPumpUntilIdle();
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(GetPropPanelLink().state, kPanelOpenState);
  EXPECT_EQ(PanelShownKey(), 100) << "the form's own page set";
  EXPECT_EQ(Object(a)->selected, 0);
  // A set that changes nothing the pages show does not reload.
  SelectOnly({a});
  EXPECT_EQ(PanelShownKey(), kPageSetShape);
  // Reset after SelectOnly, so that updates caused by the new selection are not charged to the
  // fill colour.
  g_updates = 0;
  Ask(kPropPageSetKey);
  PropQuery fill{kPropFillColour, 0, 0, nullptr, 129};
  HandlePropPanelQuery(0, 0, kPanelSetValue, &fill);
  UserPumpUntilIdle();
  // The set hands over a colour-map index and the object stores the colour itself: 129 becomes red
  // with the 0x02 palette mark.
  EXPECT_EQ(Object(a)->attributes.fillColour, 0x020000FFu);
  EXPECT_EQ(g_updates, 0);
  // Installs the regular host again in place of the counting one.
  InstallPropPanelHost();
}

TEST_F(PanelOnRealObjects, AColourPickedInTheWellFillsTheRectangleRed) {
  const WORD a = Rectangle(kInch, kInch, 2 * kInch, kInch);
  ASSERT_NE(a, 0);
  // Starts from white, so the red found below can only come from the pick.
  Object(a)->attributes.fillColour = RGB(255, 255, 255);
  SelectOnly({a});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  HWND well = ControlOf(kPropFillColour);
  ASSERT_NE(well, nullptr);
  PanelPickColour(well, 129);
  UserPumpUntilIdle();
  EXPECT_EQ(Object(a)->attributes.fillColour, 0x020000FFu);
  // Index to colour and back: the object holds the colour, yet the query answers with the index
  // that was picked.
  EXPECT_EQ(Ask(kPropFillColour).number, 129);
  // Repainted: the middle of the rectangle is red on the pane.
  const fs::path after = Snapshot("red");
  const RECT r = PixelsOf(Object(a));
  const picturetest::Picture picture(after);
  ASSERT_TRUE(picture.Ok());
  EXPECT_EQ(picture.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(255, 0, 0));
}

TEST_F(PanelOnRealObjects, SizeAndBoldSetInThePanelChangeTheFontAndUndoBringsItBack) {
  const TextObjectCreation creation{LongRect{kInch, kInch, 4 * kInch, kInch + kInch / 3}, "Members"};
  const WORD text = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(text, 0);
  const FontSpec before = Object(text)->attributes.font;
  // Sizes are in twentieths of a point, so 18 points are 360. The text must start at another size,
  // or the change would prove nothing.
  ASSERT_NE(before.size, 18u * 20);
  SelectOnly({text});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(PanelShownKey(), kPageSetText);
  // The font list through the link: the reference device's faces.
  std::vector<BYTE> fonts(0xFFFF);
  // The length field is a WORD, so this offers 65534 bytes and keeps a zero byte in reserve behind
  // them.
  PropQuery faces{kPropFontName, static_cast<WORD>(fonts.size() - 1), kQueryAsksList, fonts.data(), 0};
  HandlePropPanelQuery(0, 0, kPanelGetValue, &faces);
  EXPECT_EQ(faces.status, kQueryAnswered);
  EXPECT_GT(ReadLE32(fonts.data() + 8), 0u);
  HWND size = ControlOf(kPropFontSize);
  ASSERT_NE(size, nullptr);
  // Starting after item -1 searches the list from its top. The match must be exact, so that a
  // longer entry beginning with 18 is not taken.
  const LRESULT at =
      SendMessage(size, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("18"));
  if (at >= 0) {
    SendMessage(size, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // CB_SETCURSEL does not notify the parent, unlike a choice made by the user, so the selection
    // change is reported by hand.
    SendMessage(GetParent(size), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(size), CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(size));
  } else {
    // Without 18 in the list, the size is typed into the box and handed over with Enter.
    SetWindowText(size, "18");
    SendMessage(size, WM_KEYDOWN, VK_RETURN, 0);
  }
  UserPumpUntilIdle();
  EXPECT_EQ(Object(text)->attributes.font.size, 18u * 20);
  HWND bold = ControlOf(kPropBold);
  ASSERT_NE(bold, nullptr);
  SendMessage(bold, BM_CLICK, 0, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(Object(text)->attributes.font.size, 18u * 20) << "the size kept";
  // The mask picks out bits 7 to 10, where the weight sits: 7 << 7 is 0x0380. Other flags in the
  // word are left out of the comparison.
  EXPECT_EQ(Object(text)->attributes.font.flags & 0x0780, 7 << 7) << "bold";
  // Must be taken before the undo, as it is the picture the undone one is measured against.
  const fs::path changed = Snapshot("bold");
  // A single undo takes back both the size and the weight, as the checks below require; the two
  // changes share one undo step.
  ASSERT_EQ(UndoDesignChange(), 1);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ViewObjectTable* page = &View()->pages[View()->currentPage - 1];
  bool found = false;
  // The text is looked up by its kind, so the test does not rely on the undo keeping its index.
  // Pages and entries count from one, hence the - 1, and 0 ends the chain.
  for (WORD i = page->drawHead; i != 0; i = page->entries[i - 1].next) {
    const ViewObjectEntry& e = page->entries[i - 1];
    if (SendObjectMessage(&page->entries[i - 1], kObjectGetKind, 0, 0) != kObjectKindText) continue;
    found = true;
    EXPECT_EQ(e.attributes.font.size, before.size);
    EXPECT_EQ(e.attributes.font.flags & 0x0780, before.flags & 0x0780);
  }
  // Without this, a page that lost its text would pass, since the loop would have checked nothing.
  EXPECT_TRUE(found);
  // The text drawn bold and large takes more ink than after the undo.
  const fs::path undone = Snapshot("undone");
  const RECT whole{0, 0, 600, 300};
  EXPECT_GT(InkIn(changed, whole), InkIn(undone, whole));
}

}  // namespace
