// A Ctrl-click on a record of a browsed report drags the document: the drag loop runs with the
// program's drop source over the document's data object (the view state naming the document as its
// drag source meanwhile), Esc gives it up even with the button held, releasing the button drops on
// the window under the mouse. A plain click and a click in find mode start no drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ole.h"
#include "user/input.h"
#include "winmgr/ole/dropsource.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/views/tests/browsing_testing.h"

namespace {

// A drop target on the view window: what passes over it, one word each.
class Target final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    events.push_back(data != nullptr ? "enter" : "enter without data");
    const ViewState* state = GetCurrentViewState();
    sourceDuringDrag = state != nullptr ? state->dragSource : nullptr;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragLeave() override {
    events.emplace_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    events.emplace_back("drop");
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  ULONG count = 1;
  std::vector<std::string> events;
  // The view state's drag source as the drag entered the window.
  const void* sourceDuringDrag = nullptr;
};

class DocumentDrag : public browsingtest::BrowsingWindow {
 protected:
  void SetUp() override {
    BrowsingWindow::SetUp();
    ASSERT_TRUE(OpenPeople(20));
    ShowReport();
    ASSERT_EQ(StartOleServer(), S_OK);
    document_ = State()->document;
    if (FindOleDocument(document_, GetOleDocList(ApplicationObject)) == nullptr) {
      ASSERT_NE(CreateOleDocument(document_), nullptr);
    }
    ASSERT_EQ(RegisterDragDrop(child_, &target_), S_OK);
  }
  void TearDown() override {
    RevokeDragDrop(child_);
    RemoveOleDocument(document_);
    StopOleServer();
    BrowsingWindow::TearDown();
  }
  // Ctrl and the button pressed on the record; then the keys given while the button is held, and the
  // button and Ctrl let go.
  void CtrlPress(POINT at, const std::vector<UINT>& keys, WPARAM held = MK_CONTROL) {
    if (held & MK_CONTROL) UserInjectKey(VK_CONTROL, true);
    UserInjectMouse(at.x, at.y, kMouseMove);
    UserInjectMouse(at.x, at.y, kMouseLeftDown);
    for (UINT key : keys) {
      UserInjectKey(key, true);
      UserInjectKey(key, false);
    }
    UserPumpUntilIdle();
    UserInjectMouse(at.x, at.y, kMouseLeftUp);
    if (held & MK_CONTROL) UserInjectKey(VK_CONTROL, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }

  DocumentData* document_ = nullptr;
  Target target_;
};

TEST_F(DocumentDrag, EscEndsTheDragEvenWithTheButtonHeldAndNothingIsDropped) {
  const int drags = OleDropSource::s_deleted;
  CtrlPress(RowPixel(1, 2, 2000, 200), {VK_ESCAPE});
  EXPECT_EQ(OleDropSource::s_deleted, drags + 1) << "one drag ran and its drop source went";
  EXPECT_EQ(target_.events, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(document_->flags & (kDocEmbedded | kDocViewFile), 0) << "the flags are put back";
}

TEST_F(DocumentDrag, ReleasingTheButtonDropsTheDocumentsDataOnTheWindowUnderTheMouse) {
  const int drags = OleDropSource::s_deleted;
  const POINT at = RowPixel(1, 2, 2000, 200);
  Click(at, MK_CONTROL);
  EXPECT_EQ(OleDropSource::s_deleted, drags + 1);
  EXPECT_EQ(target_.events, (std::vector<std::string>{"enter", "drop"}));
  EXPECT_EQ(target_.sourceDuringDrag, document_) << "the view knew a drag ran from its document";
  EXPECT_EQ(State()->dragSource, nullptr) << "and knows it has ended";
}

TEST_F(DocumentDrag, APlainClickAndAClickInFindModeStartNoDrag) {
  const int drags = OleDropSource::s_deleted;
  const POINT at = RowPixel(1, 1, 2000, 200);
  Click(RowPixel(1, 2, 2000, 200));
  EXPECT_EQ(OleDropSource::s_deleted, drags);
  State()->modeWord = static_cast<WORD>(State()->modeWord | kViewModeFind);
  Click(at, MK_CONTROL);
  State()->modeWord = static_cast<WORD>(State()->modeWord & ~kViewModeFind);
  EXPECT_EQ(OleDropSource::s_deleted, drags);
  EXPECT_TRUE(target_.events.empty());
}

}  // namespace
