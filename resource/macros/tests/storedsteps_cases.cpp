// A document's stored steps shown to the pages and written back: the cells of the Print, Close, Zoom
// and Dial steps, and a Print step's record with copies of its printer blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "commdlg/printdlg.h"
#include "datamgr/documents/macrorecords.h"
#include "kernel.h"
#include "resource/macros/storedsteps.h"

namespace {

// Loads a stored MMSTEP into a MacroStep, compares it, stores it into a second MMSTEP and compares
// that with the first. The fixture zeroes its stored step before each test and frees its
// parameters afterwards; the second one belongs to the test, which frees it itself.
class StoredSteps : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(&stored_, 0, sizeof stored_); }
  void TearDown() override { FreeMacroStepParams(&stored_); }
  MMSTEP stored_;
};

TEST_F(StoredSteps, TheCellsOfEachTypeTravelBothWays) {
  struct Case {
    SHORT kind;
    WORD words[4];
    WORD flags;
    WORD action;
    DWORD fieldId;
  };
  // Word 2 becomes the flags for Print and Close but the action for Zoom. For Dial, words 0 and 1
  // are the low and high halves of the field id: 3 and 2 give 0x00020003.
  const Case cases[] = {{kStepPrint, {0, 0, 1, 0}, 1, 0, 0},
                        {kStepClose, {0, 0, 1, 0}, 1, 0, 0},
                        {kStepZoom, {0, 0, 2, 0}, 0, 2, 0},
                        // A zoom code past 16 bits is no code the page knows.
                        {kStepZoom, {0, 0, 1, 1}, 0, 0xFFFF, 0},
                        {kStepDial, {3, 2, 0, 0}, 0, 0, 0x00020003}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    InitMacroStepDefaults(c.kind, &stored_);
    std::memcpy(stored_.words, c.words, sizeof stored_.words);
    MacroStep step;
    ASSERT_TRUE(LoadStoredMacroStep(stored_, &step));
    EXPECT_EQ(step.type, c.kind);
    EXPECT_EQ(step.flags, c.flags);
    EXPECT_EQ(step.action, c.action);
    EXPECT_EQ(step.fieldId, c.fieldId);
    EXPECT_EQ(step.params, nullptr);
    MMSTEP back{};
    ASSERT_TRUE(StoreMacroStep(step, &back));
    EXPECT_EQ(back.kind, c.kind);
    if (c.action != 0xFFFF) {
      EXPECT_EQ(std::memcmp(back.words, c.words, sizeof back.words), 0);
    } else {
      // An unknown zoom code does not survive the trip: words 1 and 1 load as 0xFFFF and are
      // stored as 0.
      EXPECT_EQ(back.words[2], 0);
      EXPECT_EQ(back.words[3], 0);
    }
    FreeMacroStepParams(&back);
  }
}

TEST_F(StoredSteps, APrintRecordAndItsBlocksAreCopiedEachWay) {
  InitMacroStepDefaults(kStepPrint, &stored_);
  stored_.words[2] = 1;
  stored_.record = CreatePrintDlgRecord();
  ASSERT_NE(stored_.record, nullptr);
  stored_.record[24] = 4;  // copies
  // Only the second block is filled, so the test also covers a missing one: blocks[0] has to stay
  // null as hDevMode and again when stored.
  stored_.blocks[1] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 30);
  MacroStep step;
  ASSERT_TRUE(LoadStoredMacroStep(stored_, &step));
  const auto* print = static_cast<const PRINTDLG*>(step.params.get());
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->nCopies, 4);
  EXPECT_EQ(print->nFromPage, 0xFFFF);
  EXPECT_EQ(print->nMaxPage, kPrintRecordLastPage);
  EXPECT_EQ(print->Flags & PD_ENABLEPRINTTEMPLATE, static_cast<DWORD>(PD_ENABLEPRINTTEMPLATE));
  EXPECT_EQ(print->hDevMode, nullptr);
  ASSERT_NE(print->hDevNames, nullptr);
  EXPECT_NE(print->hDevNames, stored_.blocks[1]);

  MMSTEP back{};
  back.kind = kStepPrint;
  ASSERT_TRUE(StoreMacroStep(step, &back));
  ASSERT_NE(back.record, nullptr);
  // Compares the whole record, so a field lost in either direction shows even if it is not checked
  // above.
  EXPECT_EQ(std::memcmp(back.record, stored_.record, kPrintRecordSize), 0);
  EXPECT_EQ(back.blocks[0], nullptr);
  ASSERT_NE(back.blocks[1], nullptr);
  EXPECT_EQ(GlobalSize(back.blocks[1]), GlobalSize(stored_.blocks[1]));
  FreeMacroStepParams(&back);
}

}  // namespace
