// Pasting an object stream: into the document it came from the objects keep their field bindings,
// macros and formats, into another they lose them; a target point moves the pasted group so that its
// common top-left corner lands there; a restore whose former entries are taken overwrites nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "utils/message.h"
#include "winmgr/views/objectclipboard_ids.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/tests/objectclipboard_testing.h"

namespace {

using cliptest::DesignClipboard;
using cliptest::kInch;
using cliptest::Own;

// Where the source document's id lies: after the empty extension area's length, the total and the
// count.
constexpr size_t kSourceIdAt = 2 + 4 + 2;

class PasteDocuments : public DesignClipboard {
 protected:
  void SetUp() override {
    DesignClipboard::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const LongRect a{kInch, kInch / 2, 2 * kInch, kInch};
    const LongRect b{3 * kInch, kInch / 4, 4 * kInch, kInch / 2};
    a_ = Add(cliptest::RectOwnBytes(a), a, true);
    b_ = Add(cliptest::RectOwnBytes(b), b);
    for (WORD i : {a_, b_}) Page()->entries[i - 1].selected = 1;
    stream_ = BytesOf(WriteObjectStream(kStreamSelectedObjects, kNoColumnSpan));
    ASSERT_FALSE(stream_.empty());
  }

  // The entries the paste added (those past the two made here).
  std::vector<WORD> Pasted(const std::vector<BYTE>& bytes, WORD mode, const ViewPoint* target = nullptr) {
    const WORD before = Page()->count;
    HGLOBAL block = BlockOf(bytes);
    ResetShownMessages();
    EXPECT_EQ(PasteViewObjects(block, 0, mode, target), 1);
    GlobalFree(block);
    std::vector<WORD> added;
    for (WORD i = before + 1; i <= Page()->count; ++i)
      if (Page()->entries[i - 1].handler) added.push_back(i);
    return added;
  }

  std::vector<BYTE> FromAnotherDocument() const {
    std::vector<BYTE> other = stream_;
    WriteLE32(&other[kSourceIdAt], ReadLE32(&other[kSourceIdAt]) + 1);
    return other;
  }

  WORD a_ = 0, b_ = 0;
  std::vector<BYTE> stream_;
};

TEST_F(PasteDocuments, TheSameDocumentKeepsBindingsAndAnotherClearsThem) {
  for (WORD i : Pasted(stream_, kPasteAsNew)) EXPECT_TRUE(Own(&Page()->entries[i - 1])->sets.empty()) << i;
  const std::vector<WORD> foreign = Pasted(FromAnotherDocument(), kPasteAsNew);
  ASSERT_EQ(foreign.size(), 2u);
  const std::vector<std::pair<WORD, LPARAM>> cleared = {
      {kObjectAttachedField, static_cast<LPARAM>(kNoBoundField)},
      {kObjectAttachedMacros, 0},
      {kObjectAttachedMacros, 0x10000},
      {kObjectAttachedMacros, 0x20000},
      {kObjectDisplayFormat, 0}};
  for (WORD i : foreign) EXPECT_EQ(Own(&Page()->entries[i - 1])->sets, cleared) << i;
  EXPECT_TRUE(GetShownMessageIds().empty());
}

TEST_F(PasteDocuments, ATargetPointMovesTheGroupsTopLeftThereKeepingTheirSpacing) {
  struct Case {
    ViewPoint target;
    LONG left;
    LONG top;
  };
  const Case cases[] = {{{5 * kInch, 2 * kInch}, 5 * kInch, 2 * kInch},
                        {{kInch / 8, kInch / 8}, kInch / 8, kInch / 8},
                        {{0, 0}, kInch, kInch / 4}};  // (0, 0) keeps the copied places
  for (const Case& c : cases) {
    const std::vector<WORD> added = Pasted(stream_, kPasteAsNew, &c.target);
    ASSERT_EQ(added.size(), 2u);
    LONG left = Page()->entries[added[0] - 1].rect.left;
    LONG top = Page()->entries[added[0] - 1].rect.top;
    for (WORD i : added) {
      left = std::min(left, Page()->entries[i - 1].rect.left);
      top = std::min(top, Page()->entries[i - 1].rect.top);
    }
    EXPECT_EQ(left, c.left) << c.target.x;
    EXPECT_EQ(top, c.top) << c.target.y;
    // a was 2 inches left of b and a quarter inch lower.
    const auto& first = Page()->entries[added[0] - 1].rect;
    const auto& second = Page()->entries[added[1] - 1].rect;
    EXPECT_EQ(std::abs(first.left - second.left), 2 * kInch);
    EXPECT_EQ(std::abs(first.top - second.top), kInch / 4);
  }
}

TEST_F(PasteDocuments, ARestoreWhoseFormerEntriesAreTakenAddsNewOnesAndOverwritesNothing) {
  ViewObjectEntry keptA = Page()->entries[a_ - 1];
  const ViewObjectEntry keptB = Page()->entries[b_ - 1];
  const std::vector<WORD> added = Pasted(stream_, kPasteRestore);
  EXPECT_EQ(added.size(), 2u);
  EXPECT_EQ(Page()->entries[a_ - 1].data, keptA.data);
  EXPECT_EQ(Page()->entries[b_ - 1].data, keptB.data);
  EXPECT_EQ(Own(&Page()->entries[a_ - 1])->own, Own(&keptA)->own);
  EXPECT_EQ(Page()->entries[a_ - 1].rect.left, kInch);
  EXPECT_EQ(Page()->entries[b_ - 1].rect.left, 3 * kInch);
}

TEST_F(PasteDocuments, AnObjectNoPanelTakesIsDroppedWithOneMessageAndTheOthersStay) {
  const LongRect away{-6 * kInch, kInch, -5 * kInch, 2 * kInch};
  const LongRect awayToo{-4 * kInch, kInch, -3 * kInch, 2 * kInch};
  const WORD c = Add(cliptest::RectOwnBytes(away), away);
  const WORD d = Add(cliptest::RectOwnBytes(awayToo), awayToo);
  for (WORD i : {a_, b_, c, d}) Page()->entries[i - 1].selected = 1;
  const std::vector<BYTE> four = BytesOf(WriteObjectStream(kStreamSelectedObjects, kNoColumnSpan));
  const std::vector<WORD> added = Pasted(four, kPasteAsNew);
  ASSERT_EQ(added.size(), 2u);
  for (WORD i : added) EXPECT_GE(Page()->entries[i - 1].rect.left, kInch) << i;
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PASTE_OBJECT_FAILED});
  // Nothing of the dropped ones is left in the chains.
  EXPECT_EQ(Drawn().size(), 6u);
}

}  // namespace
