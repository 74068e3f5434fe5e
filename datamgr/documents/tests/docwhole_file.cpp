// A whole document file: tables, views of objects, macros of steps and, saved as a transfer file,
// the tables' files in "DATA". Read back it is the same; saved again it writes the same blocks; cut
// at every block boundary and at every byte of its views and macros it is refused with one message
// or opens without what was cut off, never crashes and keeps nothing of a refused read. Bytes changed
// anywhere in its stream or its compound file give the same: an open or a refusal, never a crash.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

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

  // Saves the document, as a transfer file unless asked otherwise; answers its name.
  std::string SaveWhole(bool transfer = true) {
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
    if (transfer) d->flags |= kDocTransferFile;
    EXPECT_EQ(Save(), 0);
    std::string written = Path("whole.vlq");
    if (transfer) written.back() = 'T';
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

// Each round changes a few bytes, a run of them or a few 16-bit values, at places a fixed generator
// picks: in the document stream (written into a sound compound file) or in the compound file itself.
// A read that is refused keeps no document; the sanitizers watch every read and free.
TEST_F(WholeFile, ChangedAnywhereItOpensOrIsRefusedKeepingNothing) {
  const std::string file = SaveWhole(false);
  const std::string stream = DocumentStream(file);
  std::ifstream in(file, std::ios::binary);
  const std::string compound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(stream.empty());
  ASSERT_FALSE(compound.empty());
  if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  ShowMessageAnswer(kAnswerYes);
  std::mt19937 random(20261229);
  auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string changed = Path("changed.vlq");
  int opened = 0;
  int refused = 0;
  for (int round = 0; round < 1200; ++round) {
    SCOPED_TRACE(round);
    const bool inStream = round % 2 == 0;
    std::string bytes = inStream ? stream : compound;
    switch (below(3)) {
      case 0:
        for (size_t k = 1 + below(8); k > 0; --k) {
          char& at = bytes[below(bytes.size())];
          at = static_cast<char>(static_cast<unsigned char>(at) ^ (1 + below(255)));
        }
        break;
      case 1: {
        const size_t at = below(bytes.size());
        const size_t n = std::min(bytes.size() - at, 1 + below(64));
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, below(2) ? '\xFF' : '\0');
        break;
      }
      default:
        for (size_t k = 1 + below(3); k > 0; --k) {
          const size_t at = below(bytes.size() - 1);
          const auto value = static_cast<std::uint16_t>(random());
          bytes[at] = static_cast<char>(value & 0xFF);
          bytes[at + 1] = static_cast<char>(value >> 8);
        }
        break;
    }
    if (inStream) {
      WriteStreamFile(changed, bytes);
    } else {
      std::ofstream(changed, std::ios::binary | std::ios::trunc) << bytes;
    }
    OpenRequest request{};
    lstrcpyn(request.fileName, changed.c_str(), sizeof request.fileName);
    request.typeIndex = -1;
    // A compound file too damaged to open is refused before any document is made.
    if (FAILED(StgOpenStorage(changed.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              &request.storage))) {
      ++refused;
      continue;
    }
    HANDLE view = nullptr;
    if (ReadDocumentStorage(&request, 0, &view, nullptr)) {
      ++opened;
      ASSERT_NE(GetCurrentDocumentData(), nullptr);
      FreeDocumentData(GetCurrentDocumentData(), TRUE);
      SetCurrentDocument(nullptr);
    } else {
      ++refused;
      ASSERT_EQ(GetCurrentDocumentData(), nullptr);
      EXPECT_EQ(view, nullptr);
    }
    EXPECT_EQ(request.storage, nullptr);
  }
  // Both answers come: the changes reach what is checked and what is not.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
