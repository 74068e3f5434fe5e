// A whole document file: tables, views of objects, macros of steps and, saved as a transfer file,
// the tables' files in "DATA". Read back it is the same; saved again it writes the same blocks; cut
// at every block boundary and at every byte of its views and macros it is refused with one message
// or opens without what was cut off, never crashes and keeps nothing of a refused read.
#include <filesystem>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/viewblocks.h"
#include "utils/rstring.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

class WholeFile : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &TestHandler);
  }
  void TearDown() override {
    DocFileTest::TearDown();
    RegisterObjectKind(kTestKind, nullptr);
  }

  static MMSTEP* Step(Macro30* m, SHORT kind) {
    MMSTEP* s = GetMacroStep(m, static_cast<WORD>(AddMacroStep(nullptr, m)));
    InitMacroStepDefaults(kind, s);
    return s;
  }

  // Saves the document as a transfer file; answers its name.
  std::string SaveWhole() {
    DocumentData* d = MakeDocument(Path("whole.vlq"), 2);
    MakeView(d, "Form 1", kViewForm, {{{2, 0, "first"}, {1, 0, "second", 1}}});
    MakeView(d, "Report 1", kViewReport, {{{1, 0, "r"}}, {}});
    Macro30* open = NewMacro30();
    SetMacroName(open, "Open");
    EXPECT_GE(d->macros->Add(open), 0);
    Step(open, kStepView)->texts[0] = new RString("Report 1");
    MMSTEP* message = Step(open, kStepMessage);
    message->texts[0] = new RString("Title");
    message->texts[1] = new RString("Hello");
    Macro30* empty = NewMacro30();
    SetMacroName(empty, "Nothing");
    EXPECT_GE(d->macros->Add(empty), 0);
    d->flags |= kDocTransferFile;
    EXPECT_EQ(Save(), 0);
    std::string written = Path("whole.vlq");
    written.back() = 'T';
    return written;
  }
};

TEST_F(WholeFile, ReadBackItIsTheSameAndSavesTheSameBlocks) {
  const std::string file = SaveWhole();
  const std::string first = DocumentStream(file);
  ASSERT_TRUE(Open(file));
  EXPECT_TRUE(Shown().empty());
  DocumentData* d = GetCurrentDocumentData();
  EXPECT_EQ(d->viewCount, 2);
  ASSERT_NE(d->macros, nullptr);
  ASSERT_EQ(d->macros->Count(), 2);
  EXPECT_STREQ(MacroName(d->macros->At(0)), "Open");
  // A new macro has its one empty step; the two added follow it.
  ASSERT_EQ(d->macros->At(0)->stepCount, 3);
  EXPECT_EQ(d->macros->At(0)->steps[0].kind, kStepEmpty);
  EXPECT_STREQ(GetStringText(*d->macros->At(0)->steps[2].texts[1]), "Hello");
  EXPECT_EQ(d->macros->At(1)->stepCount, 1);
  EXPECT_NE(d->flags & kDocTransferFile, 0);
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(file), first);
}

TEST_F(WholeFile, CutAnywhereItIsRefusedOnceOrOpensWithoutWhatWasCut) {
  const std::string file = SaveWhole();
  const std::string whole = DocumentStream(file);
  std::vector<size_t> cuts;
  size_t at = 0;
  for (const RawBlock& b : SplitBlocks(whole)) {
    cuts.push_back(at);
    if (b.tag == kBlockView || b.tag == kBlockObjectPage || b.tag == kBlockBandLayout || b.tag == 15)
      for (size_t k = 1; k < b.bytes.size(); ++k) cuts.push_back(at + k);
    at += b.bytes.size();
  }
  ASSERT_EQ(at, whole.size());
  const fs::path folder = Path("cut");
  fs::create_directory(folder);
  OpenEachCut(whole, cuts, (folder / "cut.vlt").string());
}

}  // namespace
