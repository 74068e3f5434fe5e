// The Add Repeating Panel dialogs' field lists: an item of list 401 or 402 is drawn as a field-list
// item with the message result 1; an item of any other control draws nothing and answers 0.
#include <gtest/gtest.h>

#include "resource/framework/tests/controls_support.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/panelfieldlists.h"

namespace {

constexpr WORD kListClass = 0x83;
constexpr int kOtherList = 403;

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class PanelFieldLists : public ctltest::WindowTest {};

// Pixels of the canvas that are not white.
int Painted(HDC dc) {
  int n = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
  return n;
}

TEST_F(PanelFieldLists, OnlyTheTwoFieldListsAreDrawn) {
  velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 240, 120, "");
  for (int id : {kPanelDatabaseFields, kPanelChosenFields, kOtherList})
    t.Add(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER, static_cast<short>(4 + (id - 401) * 76), 4, 70, 60,
          static_cast<WORD>(id), kListClass, "");
  HWND dialog = ctltest::CreateTestDialog(t, parent_, QuietProc);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int id;
    bool drawn;
  } cases[] = {{kPanelDatabaseFields, true}, {kPanelChosenFields, true}, {kOtherList, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    HWND list = GetDlgItem(dialog, c.id);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("AMOUNT"));
    liststest::ItemCanvas canvas;
    RECT all{0, 0, 120, 40};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DRAWITEMSTRUCT item = liststest::Record(ODT_LISTBOX, list, canvas.dc, ODA_DRAWENTIRE, 0,
                                            RECT{0, 0, 120, 20}, MAKELONG(1, 1));
    item.CtlID = static_cast<UINT>(c.id);
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 7);
    DrawPanelFieldLists(dialog, &item);
    EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_MSGRESULT), c.drawn ? 1 : 0);
    if (c.drawn)
      EXPECT_GT(Painted(canvas.dc), 0);
    else
      EXPECT_EQ(Painted(canvas.dc), 0);
  }
  DestroyWindow(dialog);
}

}  // namespace
