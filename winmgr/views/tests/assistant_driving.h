// What the tests of the view assistants share: the assistant driven by control id from a timer while
// its modal loop runs (Cancel when the driving left it open), over the members' document that
// python3-dbf writes; on a real display (tests named ...OnARealDisplay) the screen saved.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classlib/wnd.h"
#include "resource/assistants/assistantpages_ids.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/framework/tabbed_ids.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/viewswitching.h"

namespace assistanttest {

inline std::function<void(RViewAssistant&)> g_drive;
inline bool g_driven = false;

// Drives the assistant once it is the active window; Cancel when the driving left it open.
inline void CALLBACK DriveAssistant(HWND, UINT, UINT_PTR, DWORD) {
  if (g_driven) return;
  auto* assistant = dynamic_cast<RViewAssistant*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (assistant == nullptr) return;
  g_driven = true;
  g_drive(*assistant);
  if (::IsWindow(assistant->m_hWnd))
    ::PostMessage(assistant->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

inline HWND PageItem(RViewAssistant& a, int index, int id) {
  RStepPage* page = a.m_pages.GetAt(index);
  return page != nullptr && page->m_hWnd != nullptr ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
}

inline void Click(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Picks the layout as a click in list 121 does.
inline void ChooseLayout(RViewAssistant& a, int index) {
  HWND list = PageItem(a, 0, IDC_LAYOUT_LIST);
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessage(a.m_pages.GetAt(0)->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LAYOUT_LIST, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
}

inline int TabCount(RViewAssistant& a) {
  return static_cast<int>(::SendDlgItemMessage(a.m_hWnd, IDC_ASSISTANT_TABS, LB_GETCOUNT, 0, 0));
}

inline bool Enabled(RViewAssistant& a, int id) {
  return ::IsWindowEnabled(::GetDlgItem(a.m_hWnd, id)) != FALSE;
}

// The assistant runs over the document the derived fixture opens (OpenDocument, the members' by
// default).
class AssistantRun : public formtest::FormObjects {
 protected:
  void SetUp() override {
    FormObjects::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UseRealDisplayIfAsked("VELQ_ASSISTANT_XVFB", &screen_);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(OpenDocument());
    ResetShownMessages();
  }
  virtual bool OpenDocument() { return OpenMembers(); }
  void TearDown() override {
    g_drive = nullptr;
    FormObjects::TearDown();
  }
  // Create Form with the driver; the view the window shows afterwards.
  HANDLE CreateForm(const std::function<void(RViewAssistant&)>& drive) {
    return Create(IDM_CREATE_FORM, drive);
  }
  HANDLE Create(UINT command, const std::function<void(RViewAssistant&)>& drive) {
    g_drive = drive;
    g_driven = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, DriveAssistant);
    // The tests' clock stands still: the timer is due once the assistant's loop runs.
    UserAdvanceClock(20);
    ::SendMessage(child_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_driven);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return CurrentViewHandle;
  }
  // The X screen saved as the picture's name with the suffix before its extension.
  void TakeScreen(const char* suffix) {
    SettleOnScreen(3);
    std::string name = screen_;
    name.insert(name.size() - 4, suffix);
    EXPECT_EQ(std::system(("import -window root " + name).c_str()), 0);
  }
  const char* screen_ = nullptr;
  // The view's text objects (its title), oldest first.
  static std::vector<ViewObjectEntry*> TextObjects(ViewRecord* v) {
    std::vector<ViewObjectEntry*> texts;
    ViewObjectTable& page = v->pages[0];
    for (WORD i = 1; i <= page.count; ++i)
      if (page.entries[i - 1].handler && page.entries[i - 1].kind == kObjectKindText)
        texts.push_back(&page.entries[i - 1]);
    return texts;
  }
  std::string ViewName(HANDLE view) {
    const ViewRecord* v = LockViewRecord(view);
    std::string name = v != nullptr ? v->name : "";
    UnlockViewRecord(view);
    return name;
  }
};

}  // namespace assistanttest
