// The drag source of a document drag: the interfaces it answers, its count deleting it at 0, and
// Esc, the held and the released button as the drag loop asks about them.
#include <gtest/gtest.h>

#include "ole.h"
#include "user.h"
#include "winmgr/ole/dropsource.h"

namespace {

TEST(DropSource, AnswersItsInterfacesAndDeletesItselfAtTheLastRelease) {
  // The count of deleted sources is a static shared by the whole process, so the test compares
  // against its value on entry instead of 0.
  const int deleted = OleDropSource::s_deleted;
  int document = 0;
  auto* source = new OleDropSource(&document);
  EXPECT_EQ(source->Value(), &document);
  // A new source starts at 0, not 1. This AddRef makes it 1, the two answered queries make it 3,
  // and the refused one adds nothing, so the releases below answer 2, 1 and 0.
  EXPECT_EQ(source->AddRef(), 1U);
  void* asked = nullptr;
  EXPECT_EQ(source->QueryInterface(IID_IDropSource, &asked), S_OK);
  EXPECT_EQ(asked, static_cast<IDropSource*>(source));
  EXPECT_EQ(source->QueryInterface(IID_IUnknown, &asked), S_OK);
  // Set to something else first, so the null below shows that a refused query clears the pointer.
  asked = &document;
  EXPECT_EQ(source->QueryInterface(IID_IClassFactory, &asked), E_NOINTERFACE);
  EXPECT_EQ(asked, nullptr);
  EXPECT_EQ(source->Release(), 2U);
  EXPECT_EQ(source->Release(), 1U);
  EXPECT_EQ(OleDropSource::s_deleted, deleted);
  EXPECT_EQ(source->Release(), 0U);
  EXPECT_EQ(OleDropSource::s_deleted, deleted + 1);
}

TEST(DropSource, EscGivesUpFirstAndAReleasedButtonDrops) {
  auto* source = new OleDropSource(nullptr);
  // Takes the single reference that the Release at the end gives back.
  source->AddRef();
  struct Case {
    BOOL escape;
    DWORD keys;
    HRESULT answer;
  };
  // Esc is judged before the button: {TRUE, 0} would also fit a drop, yet it cancels. MK_CONTROL
  // alone still drops, because only the left button keeps the drag going.
  const Case cases[] = {{TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
                        {TRUE, 0, DRAGDROP_S_CANCEL},
                        {FALSE, 0, DRAGDROP_S_DROP},
                        {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
                        {FALSE, MK_LBUTTON, S_OK},
                        {FALSE, MK_LBUTTON | MK_CONTROL, S_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.escape << " " << c.keys);
    EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer);
  }
  for (DWORD effect : {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_LINK})
    EXPECT_EQ(source->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
  source->Release();
}

}  // namespace
