// An owner-drawn combo box draws its selection field with the control's font chosen in the device
// context, as its list does for the items.
#include <gtest/gtest.h>

#include "gdi.h"
#include "user.h"
#include "user/testing.h"

namespace {

HGDIOBJ g_fontWhenDrawn = nullptr;
int g_fieldDraws = 0;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DRAWITEM) {
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (dis->itemState & ODS_COMBOBOXEDIT) {
      g_fontWhenDrawn = GetCurrentObject(dis->hDC, OBJ_FONT);
      ++g_fieldDraws;
    }
    return TRUE;
  }
  if (msg == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 14;
    return TRUE;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(OwnerDrawnCombo, SelectionFieldIsDrawnWithTheControlsFont) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "VelqComboOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("VelqComboOwner", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  HWND combo = CreateWindow(
      "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10,
      200, 120, owner, reinterpret_cast<HMENU>(std::uintptr_t{5}), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  LOGFONT lf{};
  lf.lfHeight = -11;
  HFONT font = CreateFontIndirect(&lf);
  SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("an Existing File..."));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  g_fieldDraws = 0;
  InvalidateRect(combo, nullptr, TRUE);
  UserPumpUntilIdle();
  ASSERT_GT(g_fieldDraws, 0);
  EXPECT_EQ(g_fontWhenDrawn, font);
  DestroyWindow(owner);
  DeleteObject(font);
}

// Whatever height the template gives it, the dropped list shows whole items, never half of one.
TEST(DroppedList, EndsOnAWholeItem) {
  HWND owner = CreateWindow("STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                            nullptr, nullptr);
  for (int height : {60, 67, 73, 120}) {
    HWND combo =
        CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 10, 150,
                     height, owner, reinterpret_cast<HMENU>(std::uintptr_t{6}), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < 20; ++i) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Item"));
    RECT field;
    GetWindowRect(combo, &field);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = GetCapture();
    ASSERT_NE(list, nullptr);
    RECT client, frame, dropped;
    GetClientRect(list, &client);
    GetWindowRect(list, &frame);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const auto row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    EXPECT_EQ(client.bottom % row, 0) << height;
    EXPECT_GT(client.bottom, 0) << height;
    EXPECT_LE(frame.bottom - field.top, height) << height;
    EXPECT_EQ(dropped.bottom, frame.bottom) << height;
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(combo);
  }
  DestroyWindow(owner);
}

}  // namespace
