// The field definition run from design over the members' form: a find request in hand is given up
// and the marks of fields new since the last definition go before the dialog opens, and Cancel
// answers no field; OK with a name typed in browse commits it before the table file is rebuilt
// (python3-dbfread reads the typed name back).
#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/documentdata.h"
#include "resource/framework/tests/dialog_idle.h"
#include "winmgr/commands/fieldpropertyhost.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace formtest;

class FieldDefinitionFromDesign : public ShownForm {
 protected:
  void TearDown() override {
    dialogtest::g_onIdle = nullptr;
    if (owner_) DestroyWindow(owner_);
    ShownForm::TearDown();
  }
  // The dialog answered with the button once it is up; whether it came.
  bool Answer(int button) {
    // The owner the dialog's loop tells when it waits, made only now: it would take the clicks meant
    // for the form.
    if (!owner_) owner_ = dialogtest::CreateIdleOwner("FieldDefinitionOwner");
    EXPECT_NE(owner_, nullptr);
    bool came = false;
    dialogtest::g_onIdle = [button, &came](HWND dialog) {
      came = true;
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    };
    result_ = RunFieldDefinitionFromDesign(kNameField);
    SetCurrentView(child_);
    return came;
  }
  HWND owner_ = nullptr;
  DWORD result_ = 0;
};

TEST_F(FieldDefinitionFromDesign, FindModeAndTheNewFieldMarksGoBeforeTheDialogAndCancelAnswersNone) {
  GetCurrentViewState()->modeWord |= kViewModeFind;
  DocumentData* document = GetCurrentDocumentData();
  ASSERT_NE(document, nullptr);
  ASSERT_GE(document->tables[0].fieldCount, 2);
  document->tables[0].fields[1].options |= kOptionCollectMark;
  EXPECT_TRUE(Answer(IDCANCEL));
  EXPECT_EQ(result_, 0u);
  EXPECT_FALSE(IsFindMode(GetCurrentViewState()));
  EXPECT_EQ(document->tables[0].fields[1].options & kOptionCollectMark, 0);
}

TEST_F(FieldDefinitionFromDesign, OkCommitsTheNameTypedInBrowseBeforeTheTableIsRebuilt) {
  LongRect rect{kInch, kInch / 2, kInch, kInch / 2};
  FieldObjectCreation creation{kNameField, 0, &rect, 0, DrawAttributes{}, kNoNamedStyle, nullptr};
  const WORD name = Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(name, 0);
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  const RECT box = PixelsOf(Object(name));
  InjectClick(ScreenOf(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
  SetCurrentView(child_);
  HWND editor = GetCurrentViewState()->editWindow;
  ASSERT_NE(editor, nullptr) << "the click opened the field's editor";
  SendMessage(editor, EM_SETSEL, 0, -1);
  InjectChars("Zed");
  EXPECT_TRUE(Answer(IDOK));
  EXPECT_NE(result_, 0u);
  EXPECT_EQ(OnFile("NAME", 1), "Zed") << "the typed name reached the table";
}

}  // namespace
