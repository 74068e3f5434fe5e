// In-place editors over the cells of a grid window: an edit laid over its cell follows scrolling and
// hides when the cell leaves the window; a combo whose text matches no value shows the text with
// nothing selected; a list box ended without a selection hands an empty text to the cell; the popup
// list opens at the cell's bottom-left; a handed-in window outlives its editor; the string-list
// source's texts and the editor kinds it makes; the font, alignment and formatting rectangle an
// editor gives its control, and an editor taken off its cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datamgr/grids/cellsources.h"
#include "user.h"
#include "user/controls.h"
#include "user/testing.h"
#include "winmgr/grids/celltext.h"
#include "winmgr/grids/inplaceeditors.h"
#include "winmgr/objects/drawattributes.h"

namespace {

// Puts in-place editors over one cell of a bare window and checks where they lie, what they show
// and what they hand back. TestCell plays the grid's part: it gives the editor a rectangle and a
// style, and records the text and the closing it is told of. A test stages a text with
// SetEditText, has Update load and place it, and ends with EndEdit, which reaches the cell through
// TakeText and EditorClosed. Cell rectangles and scroll distances are in twips, 15 to the pixel,
// while window places are compared in pixels.
constexpr int kTwips = 15;
constexpr int kWidth = 400;
constexpr int kHeight = 200;

// Screen rectangle of the last menu that went idle, noted by GridProc while the menu is still
// open.
RECT g_popupPlace{};

// While a menu waits for input its owner gets WM_ENTERIDLE, with the menu's window in lParam. That
// is the moment to measure it, since the menu may be gone once the call that opened it returns.
LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU)
    GetWindowRect(reinterpret_cast<HWND>(lParam), &g_popupPlace);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Twips(40, 20, 140, 44) gives 600, 300, 2100, 660.
RECT Twips(int left, int top, int right, int bottom) {
  return RECT{left * kTwips, top * kTwips, right * kTwips, bottom * kTwips};
}

// A cell whose layout and style the tests change directly, and which keeps what an editor reports
// to it.
class TestCell : public InPlaceCell {
 public:
  BOOL CellRect(RECT* logical) override {
    // A cell not laid out answers FALSE and leaves the caller's rectangle untouched.
    if (!laidOut) return FALSE;
    *logical = rect;
    return TRUE;
  }
  const RTextStyle* CurrentStyle() override { return &style; }
  // The text must not be null, since it is assigned to a std::string. The answer of 1 is what the
  // tests then expect back from EndEdit.
  LONG TakeText(LPCSTR text) override {
    taken = text;
    ++takes;
    return 1;
  }
  void EditorClosed(WORD id) override { closed = id; }
  RECT rect = Twips(40, 20, 140, 44);
  BOOL laidOut = TRUE;
  RTextStyle style;
  std::string taken;
  // Tells an empty text handed over from no text handed over, which the string alone cannot.
  int takes = 0;
  WORD closed = 0;
};

// Gives each test a fresh window, cell and list of choices. Editors are locals of the test bodies,
// so they are destroyed before TearDown destroys the window they lie in.
class Editors : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = GridProc;
    wc.lpszClassName = "EditorsGrid";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    // A popup without a border has no frame, so its client area is the whole 400 by 200 pixels and
    // starts at 10,10 on the screen.
    grid_ = CreateWindow("EditorsGrid", "Grid", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(grid_, nullptr);
    // The order matters: tests expect Oslo, Bergen and Tromso at list indexes 0, 1 and 2.
    choice_.values = {"Oslo", "Bergen", "Tromso"};
  }
  void TearDown() override {
    DestroyWindow(grid_);
    // Comes after the editors are gone, so none of them still uses a cached font.
    PurgeUnusedCachedFonts();
  }
  std::unique_ptr<InPlaceEditor> Make(WORD kind, const CellEditorChoice* choice) {
    std::unique_ptr<InPlaceEditor> editor(ConstructInPlaceEditor(kind, grid_, &cell_, choice, kTwips));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A caller gets the null pointer back after the failure is noted.
    EXPECT_NE(editor, nullptr);
    return editor;
  }
  // The window's rectangle in the grid's client pixels: with the client area at 10,10, a left edge
  // at 51 on the screen becomes 41.
  RECT PlaceOf(HWND window) const {
    RECT place{};
    GetWindowRect(window, &place);
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    ScreenToClient(grid_, &corners[0]);
    ScreenToClient(grid_, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  // Cuts at 255 characters, so longer texts need a buffer of their own.
  static std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
  }
  HWND grid_ = nullptr;
  TestCell cell_;
  CellEditorChoice choice_;
};

TEST_F(Editors, AnEditLiesOverItsCellFollowsScrollingAndHidesWhenTheCellLeaves) {
  auto editor = Make(kEditorEdit, nullptr);
  editor->SetEditText("Hamar");
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  ASSERT_TRUE(editor->active);
  // The cell less a pixel at the left and top and two at the right and bottom.
  RECT place = PlaceOf(editor->window);
  EXPECT_EQ(place.left, 41);
  EXPECT_EQ(place.top, 21);
  EXPECT_EQ(place.right, 138);
  EXPECT_EQ(place.bottom, 42);
  EXPECT_EQ(TextOf(editor->window), "Hamar");
  EXPECT_EQ(GetFocus(), editor->window);
  EXPECT_GE(editor->minimumLines, 3);

  // Distances are in twips and relative to the present place: 20 pixels left and 10 down take the
  // corner from 41,21 to 21,31.
  editor->ScrollEditor(-20 * kTwips, 10 * kTwips);
  place = PlaceOf(editor->window);
  EXPECT_EQ(place.left, 21);
  EXPECT_EQ(place.top, 31);
  EXPECT_TRUE(editor->active);

  // From a left edge at 21, another 300 pixels left puts the whole cell before the window's left
  // edge.
  editor->ScrollEditor(-300 * kTwips, 0);
  EXPECT_FALSE(editor->active) << "the cell left the window";
  place = PlaceOf(editor->window);
  EXPECT_LE(place.right, 0) << "moved off, not outside the window's edge";
  // The edit had the focus while active; hiding it must give the focus to the grid, or keystrokes
  // would go to an unseen control.
  EXPECT_EQ(GetFocus(), grid_);
}

// The edit control takes the style's font, and its alignment when the style sets one of its own.
TEST_F(Editors, AnEditTakesTheStylesFontAndAlignment) {
  // With the style's own-alignment bit set, no alignment flag at all means centred. Without that
  // bit the right flag is ignored and the control stays left.
  const struct {
    WORD flags;
    BOOL own;
    LONG expected;
  } cases[] = {{kCellAlignRight, TRUE, ES_RIGHT},
               {0, TRUE, ES_CENTER},
               {kCellAlignLeft, TRUE, 0},
               {kCellAlignRight, FALSE, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The cell is shared by all the cases, so the old alignment bits are cleared before the case's
    // are put in, and the own-alignment bit below is set or cleared each time.
    cell_.style.attributes.font.flags =
        static_cast<WORD>((cell_.style.attributes.font.flags & ~kCellAlignMask) | c.flags);
    cell_.style.first = c.own ? static_cast<WORD>(cell_.style.first | kStyleOwnAlignment)
                              : static_cast<WORD>(cell_.style.first & ~kStyleOwnAlignment);
    auto editor = Make(kEditorEdit, nullptr);
    editor->Update(kEditorUpdateText | kEditorUpdateStyle);
    // Left has no bit of its own in an edit control's style: it is the absence of both ES_CENTER
    // and ES_RIGHT, hence the expected 0.
    EXPECT_EQ(GetWindowLong(editor->window, GWL_STYLE) & (ES_CENTER | ES_RIGHT), c.expected);
    EXPECT_NE(SendMessage(editor->window, WM_GETFONT, 0, 0), 0) << "the style's font";
  }
}

// The editor's own alignment goes into the control's low style bits whatever they were, the font
// before is replaced by the style's, and the control takes the formatting rectangle.
TEST_F(Editors, ApplyingTheFontSetsTheEditorsAlignmentFontAndFormattingRectangle) {
  // Each case starts from an alignment other than the one expected, so a call that left the bits
  // alone would fail.
  const struct {
    DWORD alignment;
    LONG startBits;
    LONG expected;
  } cases[] = {{0, ES_RIGHT, ES_LEFT}, {1, ES_RIGHT, ES_CENTER}, {2, ES_CENTER, ES_RIGHT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    auto editor = Make(kEditorEdit, nullptr);
    editor->Update(kEditorUpdateText | kEditorUpdateStyle);
    const LONG bits = GetWindowLong(editor->window, GWL_STYLE);
    // Plants the wrong alignment and keeps every other bit, which lets the later check compare the
    // rest of the style with what it was before.
    SetWindowLong(editor->window, GWL_STYLE, (bits & ~static_cast<LONG>(ES_CENTER | ES_RIGHT)) | c.startBits);
    editor->alignment = c.alignment;
    editor->formatting = RECT{2, 1, 90, 20};
    EXPECT_EQ(editor->ApplyEditorFont(), 0) << "the edit control's answer";
    EXPECT_EQ(GetWindowLong(editor->window, GWL_STYLE) & (ES_CENTER | ES_RIGHT), c.expected);
    EXPECT_EQ(GetWindowLong(editor->window, GWL_STYLE) & ~static_cast<LONG>(ES_CENTER | ES_RIGHT),
              bits & ~static_cast<LONG>(ES_CENTER | ES_RIGHT))
        << "the other style bits stay";
    // Checked first, because a null font on both sides would satisfy the comparison that follows.
    ASSERT_NE(editor->font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(editor->window, WM_GETFONT, 0, 0)), editor->font);
    RECT shown{};
    SendMessage(editor->window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
    // Only the sides are compared here; the top is checked by the test of where the edited text
    // stands.
    EXPECT_EQ(shown.left, 2);
    EXPECT_EQ(shown.right, 90);
  }
}

// The edited text's top stands where the cell paints its text: a pixel above the cell's bottom less
// the font's height, in a row just tall enough for the text as in a taller one.
TEST_F(Editors, TheEditedTextStandsWhereTheCellPaintsItsText) {
  auto editor = Make(kEditorEdit, nullptr);
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  ASSERT_NE(editor->font, nullptr);
  // The height is measured with the editor's own font, so the expected places hold whatever font
  // the style yields. The earlier font goes back into the context before it is released.
  HDC dc = GetDC(editor->window);
  HGDIOBJ previous = SelectObject(dc, editor->font);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(dc, &metrics));
  SelectObject(dc, previous);
  ReleaseDC(editor->window, dc);
  const int text = metrics.tmHeight;
  ASSERT_GT(text, 0);
  // The smallest row leaves just the one pixel under the text. For a font 16 pixels high the rows
  // are 17, 18, 22 and 32.
  for (const int height : {text + 1, text + 2, text + 6, 2 * text}) {
    for (const DWORD alignment : {DWORD{0}, DWORD{2}}) {
      SCOPED_TRACE(testing::Message() << "row " << height << " alignment " << alignment);
      cell_.rect = Twips(40, 20, 140, 20 + height);
      editor->alignment = alignment;
      editor->Update(kEditorUpdateStyle);
      ASSERT_TRUE(editor->active);
      const RECT place = PlaceOf(editor->window);
      // The window's top and the rectangle's top inside it add up to the text's top. With a
      // 16-pixel font and a 22-pixel row that is 20 + 22 - 1 - 16 = 25.
      EXPECT_EQ(place.top + editor->formatting.top, 20 + height - 1 - text);
      RECT shown{};
      SendMessage(editor->window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
      EXPECT_EQ(shown.top, editor->formatting.top) << "the control takes the rectangle";
    }
  }
}

TEST_F(Editors, ClearingTheEditorsCellLeavesItOnNoCell) {
  auto editor = Make(kEditorEdit, nullptr);
  // One axis serves for both row and column; the different indexes, 1 and 2, tell the two places
  // apart.
  RTablePart columns;
  for (int i = 0; i < 3; ++i) columns.AddTail(new TableColumn(kNoFieldId, "C", 100));
  const PartPosition column(*columns.SeekIndex(2));
  const PartPosition row(*columns.SeekIndex(1));
  // The row is passed first, but the pair holds the column first: index 2 is expected in
  // cellPlace.first.
  SetCellItems(&row, &column, &editor->cellPlace);
  ASSERT_NE(editor->cellPlace.first, nullptr);
  ASSERT_NE(editor->cellPlace.second, nullptr);
  EXPECT_EQ(editor->cellPlace.first->Index(), 2u);
  ClearEditorCell(editor.get());
  EXPECT_EQ(editor->cellPlace.first, nullptr);
  EXPECT_EQ(editor->cellPlace.second, nullptr);
  // Clearing again must cope with two places that are already null.
  ClearEditorCell(editor.get());
  EXPECT_EQ(editor->cellPlace.first, nullptr) << "an editor on no cell stays so";
}

TEST_F(Editors, ATextLongerThanTheBufferIsKeptWholeAndLoaded) {
  auto editor = Make(kEditorEdit, nullptr);
  const std::string longText(600, 'x');
  editor->SetEditText(longText.c_str());
  // The block is the sign of a long text. It must be null again once a short text replaces it, or
  // the old text could still be the one read.
  EXPECT_NE(editor->block, nullptr) << "kept in a block of its own";
  EXPECT_EQ(std::string(editor->EditText()), longText);
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  char shown[1024] = {};
  GetWindowText(editor->window, shown, sizeof shown);
  EXPECT_EQ(std::string(shown), longText);
  editor->SetEditText("short");
  EXPECT_EQ(editor->block, nullptr);
  EXPECT_STREQ(editor->EditText(), "short");
}

TEST_F(Editors, ACellOutsideTheWindowOrNotLaidOutLeavesTheEditorHidden) {
  auto editor = Make(kEditorEdit, nullptr);
  // Starts at 500 pixels, past the right edge of a window 400 wide.
  cell_.rect = Twips(500, 20, 600, 44);
  editor->Update(kEditorUpdateStyle);
  EXPECT_FALSE(editor->active);
  cell_.laidOut = FALSE;
  editor->Update(kEditorUpdateStyle);
  EXPECT_FALSE(editor->active);
  // A hidden editor is parked left of the window, even though this cell lay off to the right.
  EXPECT_LE(PlaceOf(editor->window).right, 0);
}

TEST_F(Editors, AComboWhoseTextMatchesNoValueShowsItWithNothingSelected) {
  struct Case {
    const char* text;
    LRESULT selected;
  };
  // "Berg" begins "Bergen" and still must select nothing, so the match is on the whole text. It
  // follows a case that did select, so the selection left in the reused combo must also be
  // cleared.
  const Case cases[] = {{"Bergen", 1}, {"Berg", -1}, {"Hamar", -1}, {"Oslo", 0}};
  auto editor = Make(kEditorCombo, &choice_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    editor->SetEditText(c.text);
    editor->Update(kEditorUpdateText | kEditorUpdateStyle);
    ASSERT_TRUE(editor->active);
    EXPECT_TRUE(IsWindowVisible(editor->window));
    EXPECT_EQ(SendMessage(editor->window, CB_GETCURSEL, 0, 0), c.selected);
    EXPECT_EQ(TextOf(editor->window), c.text);
  }
  editor->HideEditor();
  EXPECT_FALSE(IsWindowVisible(editor->window));
}

TEST_F(Editors, AListBoxEndedWithoutASelectionHandsAnEmptyText) {
  auto editor = Make(kEditorListBox, &choice_);
  editor->SetEditText("Hamar");
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  // -1 is LB_ERR, the list box's answer when no item is selected: "Hamar" is not among the values.
  EXPECT_EQ(SendMessage(editor->window, LB_GETCURSEL, 0, 0), -1);
  // A marker, so the empty text seen later must have been handed over and is not just the string's
  // initial state.
  cell_.taken = "unchanged";
  EXPECT_EQ(editor->EndEdit(FALSE), 1);
  EXPECT_EQ(cell_.takes, 1);
  EXPECT_EQ(cell_.taken, "");
  EXPECT_EQ(cell_.closed, kEditorControlId);
  EXPECT_FALSE(IsWindowVisible(editor->window));

  // An ended editor can be loaded again; this time the text matches a value, so the selected item
  // is what the cell receives.
  editor->SetEditText("Tromso");
  editor->Update(kEditorUpdateText);
  editor->EndEdit(FALSE);
  EXPECT_EQ(cell_.taken, "Tromso");
  editor->EndEdit(TRUE);
  EXPECT_EQ(cell_.takes, 2) << "a cancelled end hands nothing";
}

TEST_F(Editors, AnEditEndedHandsWhatWasTypedToItsCellAndACancelledOneNothing) {
  auto editor = Make(kEditorEdit, nullptr);
  editor->SetEditText("Hamar");
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  // Stands for typing: the control's text now differs from the one staged with SetEditText, and
  // the control's text is what must reach the cell.
  SetWindowText(editor->window, "Lillehammer");
  EXPECT_EQ(editor->EndEdit(FALSE), 1);
  EXPECT_EQ(cell_.takes, 1);
  EXPECT_EQ(cell_.taken, "Lillehammer");
  SetWindowText(editor->window, "Gjovik");
  EXPECT_EQ(editor->EndEdit(TRUE), 0);
  EXPECT_EQ(cell_.takes, 1) << "a cancelled end hands nothing";
}

TEST_F(Editors, ThePopupListOpensAtTheCellsBottomLeft) {
  auto made = Make(kEditorPopupList, &choice_);
  // The cast is needed for shownAt, which is read through the popup list's own class.
  auto* editor = dynamic_cast<PopupListInPlaceEditor*>(made.get());
  ASSERT_NE(editor, nullptr);
  // Emptied first, so a rectangle noted for an earlier menu cannot pass for this one.
  g_popupPlace = RECT{};
  editor->Update(kEditorUpdateStyle);
  // The editor's position is in the grid's client pixels while the menu's place is in screen
  // pixels, so the corner is converted before comparing.
  POINT corner{editor->position.left, editor->position.bottom};
  ClientToScreen(grid_, &corner);
  EXPECT_EQ(editor->shownAt.x, corner.x);
  EXPECT_EQ(editor->shownAt.y, corner.y);
  EXPECT_EQ(g_popupPlace.left, corner.x) << "the menu opened there";
  EXPECT_EQ(g_popupPlace.top, corner.y);
  EXPECT_EQ(editor->EndEdit(FALSE), 1);
}

TEST_F(Editors, AHandedInWindowOutlivesItsEditorAMadeOneDoesNot) {
  HWND handed = CreateWindow("EDIT", "", WS_CHILD, 0, 0, 50, 20, grid_, nullptr, nullptr, nullptr);
  // Kept outside the block so that the handle can still be asked about after both editors are
  // gone.
  HWND made = nullptr;
  {
    std::unique_ptr<InPlaceEditor> kept(
        ConstructInPlaceEditor(kEditorEdit, grid_, &cell_, nullptr, kTwips, handed));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->window, handed);
    auto own = Make(kEditorEdit, nullptr);
    made = own->window;
  }
  EXPECT_TRUE(IsWindow(handed));
  EXPECT_FALSE(IsWindow(made));
  // The editor leaves a handed-in window to its giver, so the test destroys it.
  DestroyWindow(handed);
}

TEST_F(Editors, TheStringListSourceMakesTheEditorItsColumnAsksFor) {
  // The factory is shared by the whole program, which is why the test takes it out again at its
  // end.
  InstallCellEditorFactory();
  StringListCellSource source(new RTablePart, new RowPart);
  CellEditorChoice none;
  struct Case {
    const CellEditorChoice* choice;
    WORD kind;
    WORD made;
  };
  CellEditorChoice listed = choice_;
  // A list, combo or popup is made only when there are values to offer. A choice without values,
  // no choice at all, or kind 2 gives a plain edit.
  const Case cases[] = {{&listed, kEditorListBox, kEditorListBox},
                        {&listed, 2, kEditorEdit},
                        {&listed, kEditorCombo, kEditorCombo},
                        {&listed, kEditorPopupList, kEditorPopupList},
                        {&none, kEditorListBox, kEditorEdit},
                        {&none, kEditorCombo, kEditorEdit},
                        {nullptr, 0, kEditorEdit}};
  for (const Case& c : cases) {
    // Several cases share one choice object, so its kind is set just before the editor is made
    // from it.
    if (c.choice == &listed) listed.kind = c.kind;
    if (c.choice == &none) none.kind = c.kind;
    std::unique_ptr<CObject> made(source.CreateCellEditor(grid_, c.choice, &cell_));
    auto* editor = dynamic_cast<InPlaceEditor*>(made.get());
    ASSERT_NE(editor, nullptr) << c.kind;
    EXPECT_EQ(editor->kind, c.made) << c.kind;
  }
  GridCellSource plain;
  // The base source makes no editor, even with the factory installed and a choice that has values.
  EXPECT_EQ(plain.CreateCellEditor(grid_, &listed, &cell_), nullptr);
  SetCellEditorFactory(nullptr);
}

TEST(StringListSource, ARowWithoutAStringYieldsAnEmptyText) {
  // Reading and storing texts needs neither axis, so both are null.
  StringListCellSource source(nullptr, nullptr);
  // Storing row 2 before row 0 leaves a gap at row 1, which must read as empty.
  ASSERT_EQ(source.SetCellText(2, "Bergen"), 1);
  ASSERT_EQ(source.SetCellText(0, "Oslo"), 1);
  PartPosition row;
  // Starts non-empty, so an empty result has to be written by the call.
  char out[16] = "x";
  const struct {
    DWORD row;
    const char* text;
  } cases[] = {{0, "Oslo"}, {1, ""}, {2, "Bergen"}, {9, ""}};
  for (const auto& c : cases) {
    row.value = c.row;
    // A gap and row 9, past the last string, still answer 1; the empty text is the only sign that
    // nothing is there.
    EXPECT_EQ(source.GetCellText(&row, nullptr, out, sizeof out), 1);
    EXPECT_STREQ(out, c.text) << c.row;
    EXPECT_EQ(source.FetchCellText(&row, nullptr), 1);
    EXPECT_STREQ(SharedCellText(), c.text);
  }
  // The call answers 1, and the row that held "Bergen" reads as empty afterwards.
  EXPECT_EQ(source.SetCellText(2, nullptr), 1) << "a null text stores nothing";
  row.value = 2;
  source.GetCellText(&row, nullptr, out, 4);
  EXPECT_STREQ(out, "");
  ASSERT_EQ(source.SetCellText(0, "Kristiansand"), 1);
  row.value = 0;
  // A size of 4 counts the terminating zero, which leaves three characters of "Kristiansand".
  source.GetCellText(&row, nullptr, out, 4);
  EXPECT_STREQ(out, "Kri") << "cut to the caller's buffer";
}

}  // namespace
