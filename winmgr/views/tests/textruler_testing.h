// A ruler window with its text ruler object over a text control on one parent window, for the
// tests of the text ruler: the control's stops and indents set directly, drags injected as a user's.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/textrulersync.h"
#include "winmgr/views/viewrulers.h"

namespace rulertest {

// One twip-exact inch at full size is 96 pixels; the stops below are in twips.
inline constexpr int kInch = 1440;

class TextRulerSync : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = ProgramInstance;
    if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
    TextControlEntryByOrdinal(1)();
    ASSERT_TRUE(RegisterRulerClass(ProgramInstance));
    parent_ = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 700, 300, nullptr, nullptr,
                           ProgramInstance, nullptr);
    ruler_ = CreateWindow(kRulerClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 700, 37, parent_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHorizontalRulerId)), ProgramInstance,
                          nullptr);
    control_ = CreateWindow(kTextControlClass, "", WS_CHILD | WS_VISIBLE, 50, 60, 600, 100, parent_, nullptr,
                            ProgramInstance, nullptr);
    ASSERT_NE(control_, nullptr);
    object_ = CreateTextRulerObject(ruler_);
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    ProgramInstance = kept_;
  }
  void SetStops(const std::vector<int>& pixels) {
    std::array<BYTE, 42> table{};
    for (size_t i = 0; i < pixels.size() && i < 14; ++i) {
      table[i * 3] = kTcLeftStop;
      table[i * 3 + 1] = static_cast<BYTE>(pixels[i] & 0xFF);
      table[i * 3 + 2] = static_cast<BYTE>(pixels[i] >> 8);
    }
    SendMessage(control_, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(table.data()));
  }
  void SetIndents(int left, int right, int first) {
    const WORD words[3] = {static_cast<WORD>(left), static_cast<WORD>(right), static_cast<WORD>(first)};
    SendMessage(control_, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(words));
  }
  HINSTANCE kept_ = nullptr;
  HWND parent_ = nullptr;
  HWND ruler_ = nullptr;
  HWND control_ = nullptr;
  ViewTextRuler* object_ = nullptr;
};

// A press on the marker's picture, moves in steps, the release: in the ruler's coordinates.
inline void DragOnRuler(HWND ruler, POINT from, POINT to) {
  ClientToScreen(ruler, &from);
  ClientToScreen(ruler, &to);
  UserInjectDrag(from, to, 4);
  UserPumpUntilIdle();
  UserAdvanceClock(1000);
}

inline std::array<WORD, 3> IndentsOf(HWND control) {
  std::array<WORD, 3> words{};
  SendMessage(control, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(words.data()));
  return words;
}

}  // namespace rulertest
