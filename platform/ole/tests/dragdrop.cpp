// Drag and drop over the window layer's capture, driven by injected mouse and key input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ole.h"
#include "user.h"
#include "user/testing.h"

namespace {

class Data final : public BasicDataObject {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object is a member of the fixture, so the counts are fixed numbers and a release destroys
  // nothing.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
};

// Goes on while the left button is held, cancels on Esc.
class Source final : public IDropSource {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Escape is looked at first, so it cancels even if the button is up by then. Without it, a key
  // state containing MK_LBUTTON goes on and one lacking it drops.
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    // Kept in order, so the last entry is the effect shown just before the drag ended.
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<DWORD> feedback;
};

// Records what it is told; allows copying only.
class Target final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Really counted, unlike in the other two objects, because the tests check that a registration
  // takes one reference and gives it back.
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  // On entry the effect holds what is offered, and the mask narrows it: copy and move offered
  // become copy. DragOver and Drop do the same.
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    calls += "enter ";
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    // Told at each step of the mouse; noted once.
    if (calls.find("over") == std::string::npos) calls += "over ";
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls += "leave ";
    return S_OK;
  }
  HRESULT Drop(IDataObject*, DWORD, POINTL point, DWORD* effect) override {
    calls += "drop";
    dropped = point;
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  ULONG count = 1;
  std::string calls;
  POINTL dropped{};
};

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window covers 200 to 299 in both directions. Points such as (250, 260) therefore hit the
    // target, while (20, 20) and (50, 50) miss it.
    window_ = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 200, 200, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(RegisterDragDrop(window_, &target_), S_OK);
    UserPumpUntilIdle();
  }
  // The registration is revoked while the window still exists. The checks then show that the
  // target was let go and that no drag left the mouse captured.
  void TearDown() override {
    RevokeDragDrop(window_);
    DestroyWindow(window_);
    EXPECT_EQ(target_.count, 1u);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // The button goes down outside the target, where a drag starts.
  void PressOutside() {
    UserInjectMouse(20, 20, kMouseMove);
    UserInjectMouse(20, 20, kMouseLeftDown);
    // Delivers the press before the drag begins, so the button already counts as held when the
    // source is first asked. Input injected later stays queued for DoDragDrop.
    UserPumpUntilIdle();
  }

  HWND window_ = nullptr;
  Target target_;
  Source source_;
  Data data_;
};

TEST_F(DragDropTest, ARegistrationIsHeldUntilRevoked) {
  EXPECT_EQ(target_.count, 2u);
  // The refused second registration must take no reference either, or the count in TearDown would
  // not return to 1.
  EXPECT_EQ(RegisterDragDrop(window_, &target_), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisterDragDrop(nullptr, &target_), DRAGDROP_E_INVALIDHWND);
}

TEST_F(DragDropTest, ADragDroppedOnATargetGivesItsEffect) {
  PressOutside();
  // The whole path is queued beforehand because DoDragDrop does not return until the drag is over.
  // It goes from outside, into the window, one step within it, and then the release.
  UserInjectMouse(50, 50, kMouseMove);
  UserInjectMouse(240, 250, kMouseMove);
  UserInjectMouse(250, 260, kMouseMove);
  UserInjectMouse(250, 260, kMouseLeftUp);
  // An unlikely starting value, so the check shows that the call stored the result.
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(&data_, &source_, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(target_.calls, "enter over drop");
  EXPECT_EQ(target_.dropped.x, 250);
  EXPECT_EQ(target_.dropped.y, 260);
  ASSERT_FALSE(source_.feedback.empty());
  EXPECT_EQ(source_.feedback.back(), DROPEFFECT_COPY) << "only what the target allows";
}

TEST_F(DragDropTest, EscapeCancelsAndTheTargetIsLeft) {
  PressOutside();
  UserInjectMouse(250, 250, kMouseMove);
  UserInjectKey(VK_ESCAPE, true);
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(&data_, &source_, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // Just the two ends are compared, since an "over " may or may not be noted between them.
  EXPECT_EQ(target_.calls.substr(0, 6), "enter ");
  EXPECT_EQ(target_.calls.substr(target_.calls.size() - 6), "leave ") << "left, not dropped on";
  // Lets the key and the button up again so that the next test starts with neither held.
  UserInjectKey(VK_ESCAPE, false);
  UserInjectMouse(250, 250, kMouseLeftUp);
  UserPumpUntilIdle();
}

TEST_F(DragDropTest, ADropWhereNoTargetIsCancels) {
  PressOutside();
  UserInjectMouse(30, 30, kMouseMove);
  UserInjectMouse(30, 30, kMouseLeftUp);
  DWORD effect = 99;
  // The source answers with a drop as the button is released, but with no target under (30, 30)
  // the result becomes a cancel with no effect.
  EXPECT_EQ(DoDragDrop(&data_, &source_, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(target_.calls, "");
}

}  // namespace
