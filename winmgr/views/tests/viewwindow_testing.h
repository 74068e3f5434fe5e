// What the view window tests share: the real frame with the sample document open in its window, a
// view record of the tests' own bound to it, and an object kind of the tests' own that answers the
// object messages the view windows send.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

#ifndef VELQ_SAMPLES_DIR
#define VELQ_SAMPLES_DIR ""
#endif
#ifndef VELQ_DBF_FIXTURES
#define VELQ_DBF_FIXTURES ""
#endif

namespace viewtest {

namespace fs = std::filesystem;

// The tests' object kind: a box that records the messages it gets and answers 100 + its number.
inline constexpr WORD kTestBoxKind = 240;

struct TestBox {
  WORD number;
  std::vector<WORD> messages;
};

inline LRESULT TestBoxHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM) {
  auto* box = static_cast<TestBox*>(object->data);
  if (!box) return 0;
  box->messages.push_back(message);
  if (message == kObjectGetKind) return kTestBoxKind;
  return 100 + box->number;
}

// A form of the tests' own with one design page of count boxes, added to the document's views.
inline HANDLE AddTestView(DocumentData* d, const char* name, std::vector<TestBox>* boxes) {
  ViewRecord* view = nullptr;
  HANDLE handle = NewViewRecord(&view);
  if (!handle) return nullptr;
  lstrcpyn(view->name, name, sizeof view->name);
  view->kindFlags = kViewForm;
  view->document = d;
  view->pageCount = 1;
  view->currentPage = 1;
  view->pages = static_cast<ViewObjectTable*>(NewViewPiece(view, sizeof(ViewObjectTable)));
  view->inViewBlock |= kViewPagesInBlock;
  for (TestBox& box : *boxes) {
    const WORD index = LinkNewViewObject(&view->pages[0]);
    ViewObjectEntry& entry = view->pages[0].entries[index - 1];
    entry.kind = kTestBoxKind;
    entry.handler = &TestBoxHandler;
    // The boxes are the test's: freeing the view leaves them alone.
    entry.data = &box;
  }
  UnlockViewRecord(handle);
  AddToHandleList(d->views, ToListHandle(handle));
  ++d->viewCount;
  return handle;
}

inline std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

// What a test asks of the view window it works in.
class WindowAccess {
 protected:
  DocumentData* Document() const { return GetViewWindowDocument(child_); }
  ViewState* State() const {
    HANDLE handle = GetViewStateHandle(child_);
    ViewState* state = LockViewState(handle);
    UnlockViewState(handle);
    return state;
  }
  // The view record the window shows (made current for the question).
  ViewRecord* CurrentViewRecordOf() {
    SetCurrentView(child_);
    return CurrentViewRecord();
  }

  HWND child_ = nullptr;
};

// The sample document (two joined tables) opened through the frame into its window.
class SampleWindow : public ::testing::Test, protected WindowAccess {
 protected:
  void SetUp() override {
    folder_ =
        fs::path(WinmgrTestHome::Dir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
    for (const char* name : {"SAMPLE.VLQ", "CONTACTS.dbf", "CONTACTS.dbt", "CALLS.dbf", "CALLS.dbt"})
      fs::copy_file(fs::path(VELQ_SAMPLES_DIR) / name, folder_ / name, fs::copy_options::overwrite_existing);
    // Handlers the document's objects need are the tests' own box and nothing else.
    previousKind_ = RegisterObjectKind(kTestBoxKind, &TestBoxHandler);
    SetUpShownMainFrame();
    ResetShownMessages();
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str()), 1);
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    ASSERT_NE(child_, nullptr);
    // Every table is the copy's: one found where the document was saved instead (the checkout's own
    // samples) would be changed by the test and by closing it.
    const DocumentData* d = GetCurrentDocumentData();
    ASSERT_NE(d, nullptr);
    for (WORD i = 0; i < d->tableCount; ++i) {
      std::string resolved;
      ASSERT_EQ(ResolveDosPath(GetTableFileName(&d->tables[i]), &resolved), 0u);
      std::error_code ignored;
      ASSERT_TRUE(fs::equivalent(fs::path(resolved).parent_path(), folder_, ignored))
          << "a table opened outside the test's copy: " << GetTableFileName(&d->tables[i]);
    }
    ResetShownMessages();
  }
  void TearDown() override {
    TearDownShownMainFrame();
    RegisterObjectKind(kTestBoxKind, previousKind_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Closes the document's window and opens the sample's file again, its window current: false when
  // either failed.
  bool ReopenSample() {
    if (CloseViewWindow(child_) == 0) return false;
    UserPumpUntilIdle();
    if (OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    if (!child_) return false;
    SetCurrentView(child_);
    return true;
  }
  // A second document (a table alone) opened into a window of its own; its window, 0 when it failed.
  HWND OpenSecondDocument() {
    const fs::path fixtures = VELQ_DBF_FIXTURES;
    fs::copy_file(fixtures / "PYDB3.DBF", folder_ / "ORDERS.DBF");
    fs::copy_file(fixtures / "PYDB3.DBT", folder_ / "ORDERS.DBT");
    if (OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.DBF").string().c_str()) != 1) return nullptr;
    UserPumpUntilIdle();
    return ActiveViewWindow != child_ ? ActiveViewWindow : nullptr;
  }
  // Shows a view of the tests' own in the window, its page holding count boxes numbered from 1.
  HANDLE ShowTestView(WORD count) {
    boxes_.clear();
    boxes_.reserve(count);
    for (WORD i = 1; i <= count; ++i) boxes_.push_back(TestBox{i, {}});
    HANDLE view = AddTestView(Document(), "Boxes", &boxes_);
    SetViewWindowView(child_, view);
    return view;
  }

  fs::path folder_;
  // Outlive the document, whose views send their objects the free message as it goes.
  std::vector<TestBox> boxes_;
  ObjectHandler previousKind_ = nullptr;
};

}  // namespace viewtest
