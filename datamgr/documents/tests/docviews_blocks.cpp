// Views in the document file: the view block with its object pages and band layouts, the tab
// chains rebuilt after reading, the font table that carries the faces across machines, views
// that cannot be read, and files cut anywhere in their views.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/viewblocks.h"
#include "gdi.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

std::uint16_t Le16(const std::string& s, size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1])
                                                                           << 8);
}

class ViewBlocks : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &TestHandler);
    RegisterObjectKind(kOtherKind, &TestHandler);
    SetProgramFontTable(kFaces, 4);
  }
  void TearDown() override {
    DocFileTest::TearDown();
    SetProgramFontTable(nullptr, 0);
    RegisterObjectKind(kTestKind, nullptr);
    RegisterObjectKind(kOtherKind, nullptr);
  }

  // Two views: a form of two pages and a report of one, and the file saved.
  DocumentData* SaveTwoViews() {
    vlq_ = Path("views.vlq");
    DocumentData* d = MakeDocument(vlq_, 1);
    MakeView(d, "Form 1", kViewForm,
             {{{3, 0, "abc", 1}, {0, 2, "", 0, 1}, {1, 0, std::string(300, 'x'), 3}, {3, 2, "z", 4, 17}}, {}},
             0, 2);
    MakeView(d, "Report 1", kViewReport, {{{1, 0, "r"}}});
    EXPECT_EQ(Save(), 0);
    return d;
  }

  static constexpr FontFace kFaces[4] = {
      {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
      {"Courier New", 0, FF_MODERN | FIXED_PITCH},
      {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
      {"Liberation Sans", 0, FF_SWISS | VARIABLE_PITCH},
  };
  std::string vlq_;
};

TEST_F(ViewBlocks, ViewsRoundTripWithTheirPagesObjectsAndLayouts) {
  SaveTwoViews();
  const std::string first = DocumentStream(vlq_);
  ASSERT_TRUE(Open(vlq_));
  EXPECT_TRUE(Shown().empty());
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_EQ(d->viewCount, 2);
  std::vector<HANDLE> views = Views(d);
  ViewRecord* v = LockViewRecord(views[0]);
  EXPECT_STREQ(v->name, "Form 1");
  EXPECT_EQ(v->headerLong, 0x12345678u);
  EXPECT_EQ(v->options[9], 10);
  EXPECT_EQ(v->labelGaps[1], 50);
  EXPECT_EQ(v->columnStarts[9], -7);
  EXPECT_EQ(v->kindFlags, kViewForm | kViewObjectsPrepared);
  EXPECT_EQ(v->secondFlags, 0xCDEF);
  EXPECT_EQ(v->reservedFlags, 0x00AB);
  EXPECT_EQ(v->defaults.font.size, 120u);
  EXPECT_EQ(v->labelFont.face, 2);
  EXPECT_EQ(v->bandHeaders[3].borderSides, 9);
  EXPECT_EQ(v->printerSetupSize, 10u);
  EXPECT_STREQ(v->menuBarName, "Default Menu");
  ASSERT_EQ(v->pageCount, 2);
  ViewObjectTable& page = v->pages[0];
  ASSERT_EQ(page.count, 4);
  EXPECT_EQ(Data(&page.entries[2])->bytes, std::string(300, 'x'));
  EXPECT_EQ(page.entries[3].placement.kind, 17);
  // Positions 3, 0, 1, 3 chain as 1, the first 3, the second 3; 0 stays out.
  EXPECT_EQ(page.tabHead, 3);
  EXPECT_EQ(page.entries[2].nextTab, 1);
  EXPECT_EQ(page.entries[0].nextTab, 4);
  EXPECT_EQ(page.entries[3].nextTab, 0);
  EXPECT_EQ(page.tabTail, 4);
  EXPECT_EQ(page.entries[1].previousTab, -1);
  // Objects are prepared and attached once read; each placement names its layout again.
  EXPECT_EQ(Data(&page.entries[0])->prepared, 1);
  EXPECT_EQ(Data(&page.entries[0])->attached, 1);
  ASSERT_NE(v->mainLayout, nullptr);
  EXPECT_EQ(page.entries[0].placement.layout, v->mainLayout);
  EXPECT_EQ(page.entries[2].placement.layout, v->mainLayout->children[0]->children[0]);
  EXPECT_EQ(page.entries[3].placement.layout, v->mainLayout->children[1]);
  EXPECT_EQ(page.entries[1].placement.layout, nullptr);
  ASSERT_EQ(v->mainLayout->childCount, 2);
  EXPECT_EQ(v->mainLayout->children[1]->bandCount, 8);
  EXPECT_EQ(v->mainLayout->children[1]->bands[7].size, 0x10007u);
  EXPECT_EQ(v->pages[1].count, 0);
  UnlockViewRecord(views[0]);
  // Saved again, the stream is what it was (the prepared flag is not stored).
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(vlq_), first);
}

TEST_F(ViewBlocks, BlocksFollowEachViewInOrderWithTheirSizes) {
  SaveTwoViews();
  std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq_));
  std::vector<std::uint16_t> tags;
  size_t firstView = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].tag >= 3 && blocks[i].tag <= 5) tags.push_back(blocks[i].tag);
    if (blocks[i].tag == 3 && !firstView) firstView = i;
  }
  // Each view: its block, a page block per page, its layouts parent first, each child's own
  // children before the next child.
  EXPECT_EQ(tags, (std::vector<std::uint16_t>{3, 4, 4, 5, 5, 5, 5, 3, 4, 5, 5, 5, 5}));
  const RawBlock& view = blocks[firstView];
  // Name + 2 + 258 + menu-bar name + the printer setup's stored size + 90.
  EXPECT_EQ(view.bytes.size() - 6, 6 + 2 + 258 + 12 + (4 + 10) + 90u);
  // A page without objects: 4, 0, 56.
  const RawBlock& empty = blocks[firstView + 2];
  EXPECT_EQ(empty.bytes.substr(6), std::string("\x04\x00\x00\x00\x38\x00", 6));
  // The first layout: 48 + 34 per band + its global block.
  EXPECT_EQ(blocks[firstView + 3].bytes.size() - 6, 48 + 34 * 2 + 4u);
  EXPECT_EQ(Le16(blocks[firstView + 3].bytes, 6 + 40), 2) << "child count";
  // The page of four objects: each object's own size + 8, and 6.
  EXPECT_EQ(blocks[firstView + 1].bytes.size() - 6, 6 + (8 + 7) + (8 + 4) + (8 + 304) + (8 + 5u));
}

TEST_F(ViewBlocks, TheFontTableListsTheFacesInUseAndMapsThemOnAnotherMachine) {
  SaveTwoViews();
  std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq_));
  const RawBlock* fonts = nullptr;
  for (const RawBlock& b : blocks)
    if (b.tag == kBlockFontTable) fonts = &b;
  ASSERT_NE(fonts, nullptr);
  // Faces 0 and 2 are used: 2 + 36 x 2 bytes.
  ASSERT_EQ(fonts->bytes.size() - 6, 74u);
  EXPECT_EQ(Le16(fonts->bytes, 6), 2);
  EXPECT_EQ(Le16(fonts->bytes, 8), 0);
  EXPECT_EQ(Le16(fonts->bytes, 10), 2);
  EXPECT_EQ(fonts->bytes.substr(12, 15), std::string("Arial") + std::string(10, '\0'));
  // Another machine: its table has the two faces elsewhere.
  static constexpr FontFace other[3] = {
      {"Courier New", 0, FF_MODERN}, {"TIMES NEW ROMAN", 0, FF_ROMAN}, {"Arial", 0, FF_SWISS}};
  SetProgramFontTable(other, 3);
  ASSERT_TRUE(Open(vlq_));
  DocumentData* d = GetCurrentDocumentData();
  std::vector<HANDLE> views = Views(d);
  ViewRecord* v = LockViewRecord(views[0]);
  EXPECT_EQ(v->defaults.font.face, 2);
  EXPECT_EQ(v->labelFont.face, 1);
  EXPECT_EQ(Data(&v->pages[0].entries[0])->face, 2);
  EXPECT_EQ(Data(&v->pages[0].entries[1])->face, 1);
  UnlockViewRecord(views[0]);
}

TEST_F(ViewBlocks, TheGlobalFormListsEveryFaceAndRemapsTheCurrentDocument) {
  vlq_ = Path("global.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  HANDLE view = MakeView(d, "Form 1", kViewForm, {{{1, 3, "a"}}}, 2, 0);
  HGLOBAL block = nullptr;
  ASSERT_EQ(WriteFontTable(FALSE, &block), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 2 + 36 * 4u);
  static constexpr FontFace other[2] = {{"Liberation Sans", 0, FF_SWISS}, {"Times New Roman", 0, FF_ROMAN}};
  SetProgramFontTable(other, 2);
  ASSERT_EQ(ReadFontTable(FALSE, block), 0);
  GlobalFree(block);
  ViewRecord* v = LockViewRecord(view);
  EXPECT_EQ(v->defaults.font.face, 1);
  EXPECT_EQ(v->labelFont.face, 0) << "Arial is gone: its first swiss substitute here is the first swiss face";
  EXPECT_EQ(Data(&v->pages[0].entries[0])->face, 0);
  UnlockViewRecord(view);
}

TEST(FontFaces, AMissingFaceIsSubstitutedByItsFamily) {
  static constexpr FontFace table[5] = {{"Symbol", 0, FF_DECORATIVE},
                                        {"Courier New", 0, FF_MODERN | FIXED_PITCH},
                                        {"Times New Roman", 0, FF_ROMAN},
                                        {"Arial", 0, FF_SWISS},
                                        {"Lucida Console", 0, FF_MODERN | FIXED_PITCH}};
  SetProgramFontTable(table, 5);
  struct Case {
    const char* name;
    BYTE family;
    WORD expected;
  } cases[] = {
      {"arial", FF_SWISS, 3},           // case aside
      {"Helvetica Neue", FF_SWISS, 3},  // a swiss substitute
      {"Palatino", FF_ROMAN, 2},        // a roman substitute
      {"Monaco", FF_MODERN, 1},         // the first of its family
      {"Zapf Chancery", FF_SCRIPT, 0},  // nothing fits: the first face
      {"Wingdings", FF_DONTCARE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFontFaceIndex(c.name, c.family), c.expected) << c.name;
  SetProgramFontTable(nullptr, 0);
}

// Each view's blocks: its view block and the page and layout blocks after it, joined.
std::vector<std::string> ViewGroups(const std::string& stream) {
  std::vector<std::string> groups;
  bool inView = false;
  for (const RawBlock& b : SplitBlocks(stream)) {
    if (b.tag == kBlockView) {
      groups.emplace_back();
      inView = true;
    } else if (b.tag != kBlockObjectPage && b.tag != kBlockBandLayout) {
      inView = false;
    }
    if (inView) groups.back() += b.bytes;
  }
  return groups;
}

// The "DOCUMENT" stream as python3-olefile reads it, in lower-case hex.
std::string OlefileDocumentHex(const std::string& path) {
  return dbftest::RunCommand(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "print(olefile.OleFileIO(sys.argv[1]).openstream('DOCUMENT').read().hex())\" " +
      vlqtest::Quote(path));
}

TEST_F(ViewBlocks, AViewThatCannotBeReadIsKeptAsItsBlocksAndSavedBackRatherThanDropped) {
  vlq_ = Path("lost.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  MakeView(d, "Kept", kViewForm, {{{1, 0, "a"}}});
  HANDLE lost = MakeView(d, "Lost", kViewReport, {{{1, 0, "b"}, {2, 0, "c"}}, {}});
  ViewRecord* v = LockViewRecord(lost);
  v->pages[0].entries[1].kind = kOtherKind;
  UnlockViewRecord(lost);
  MakeView(d, "Also kept", kViewForm, {{}});
  ASSERT_EQ(Save(), 0);
  const std::vector<std::string> written = ViewGroups(DocumentStream(vlq_));
  ASSERT_EQ(written.size(), 3u);
  // Nobody reads the other kind on this machine.
  RegisterObjectKind(kOtherKind, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ResetShownMessages();
    ASSERT_TRUE(Open(vlq_));
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_VIEWS_NOT_READ});
    d = GetCurrentDocumentData();
    ASSERT_EQ(d->viewCount, 2);
    std::vector<HANDLE> views = Views(d);
    EXPECT_STREQ(LockViewRecord(views[1])->name, "Also kept");
    UnlockViewRecord(views[1]);
    // Its name stays taken.
    EXPECT_TRUE(DocumentViewNameTaken(d, "lost"));
    EXPECT_FALSE(DocumentViewNameTaken(d, "Lost 2"));
    // Saved, the file holds it again where it was, byte for byte.
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(ViewGroups(DocumentStream(vlq_)), written);
  }
  // Where the kind is read again, the view is there whole, in its place.
  RegisterObjectKind(kOtherKind, &TestHandler);
  ResetShownMessages();
  ASSERT_TRUE(Open(vlq_));
  EXPECT_TRUE(Shown().empty());
  d = GetCurrentDocumentData();
  ASSERT_EQ(d->viewCount, 3);
  ViewRecord* back = LockViewRecord(Views(d)[1]);
  EXPECT_STREQ(back->name, "Lost");
  EXPECT_EQ(back->pages[0].count, 2);
  UnlockViewRecord(Views(d)[1]);
  // python3-olefile finds the kept view's bytes in the stream the save wrote.
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile reads the saved stream");
  EXPECT_NE(OlefileDocumentHex(vlq_).find(vlqtest::Hex(written[1].data(), written[1].size())),
            std::string::npos);
}

// A view whose page and layout blocks are gone takes the blocks after it for them: it is kept as its
// own block alone, the others stay out of it, and reading and saving again writes the same blocks.
TEST_F(ViewBlocks, AViewKeptWithoutItsPagesKeepsNoBlockOfAnotherKind) {
  SaveTwoViews();
  std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq_));
  size_t second = 0;
  for (size_t i = 0, views = 0; i < blocks.size(); ++i)
    if (blocks[i].tag == kBlockView && ++views == 2) second = i;
  ASSERT_GT(second, 0u);
  while (second + 1 < blocks.size() &&
         (blocks[second + 1].tag == kBlockObjectPage || blocks[second + 1].tag == kBlockBandLayout))
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(second + 1));
  const std::string lone = blocks[second].bytes;
  WriteStreamFile(Path("lone.vlq"), JoinBlocks(blocks));
  ResetShownMessages();
  ASSERT_TRUE(Open(Path("lone.vlq")));
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_VIEWS_NOT_READ});
  ASSERT_EQ(Save(), 0);
  const std::string once = DocumentStream(Path("lone.vlq"));
  EXPECT_EQ(ViewGroups(once), (std::vector<std::string>{ViewGroups(JoinBlocks(blocks))[0], lone}));
  std::vector<std::uint16_t> tags;
  for (const RawBlock& b : SplitBlocks(once)) tags.push_back(b.tag);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), kBlockFontTable), 1);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), kBlockInfo), 1);
  EXPECT_EQ(tags.back(), kBlockInfo);
  ASSERT_TRUE(Open(Path("lone.vlq")));
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(Path("lone.vlq")), once);
}

TEST_F(ViewBlocks, AViewFileHoldsOneViewBlock) {
  DocumentData* d = SaveTwoViews();
  d->flags |= kDocViewFile;
  ASSERT_EQ(Save(), 0);
  int views = 0;
  for (const RawBlock& b : SplitBlocks(DocumentStream(vlq_))) views += b.tag == kBlockView;
  EXPECT_EQ(views, 1);
  // Its view-name counters count that one view: a form.
  ASSERT_TRUE(Open(vlq_));
  const WORD formOnly[7] = {1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(GetCurrentDocumentData()->viewNameCounters, formOnly, sizeof formOnly), 0);
  // A view of no kind cannot be a view file's.
  d = GetCurrentDocumentData();
  d->flags |= kDocViewFile;
  ViewRecord* v = LockViewRecord(Views(d)[0]);
  v->kindFlags = 0x0001;
  UnlockViewRecord(Views(d)[0]);
  EXPECT_EQ(Save(), IDS_INTERNAL_ERROR);
}

TEST_F(ViewBlocks, AFileCutAnywhereInItsViewsNeverCrashes) {
  SaveTwoViews();
  const std::string whole = DocumentStream(vlq_);
  std::vector<RawBlock> blocks = SplitBlocks(whole);
  size_t from = 0;
  size_t at = 0;
  for (const RawBlock& b : blocks) {
    if (b.tag == kBlockView && !from) from = at;
    at += b.bytes.size();
  }
  ASSERT_GT(from, 0u);
  // A cut block is damage; a cut between blocks loses what came after it, and a view left
  // without its pages is named once.
  std::vector<size_t> lengths;
  for (size_t length = from; length < whole.size(); ++length) lengths.push_back(length);
  OpenEachCut(whole, lengths, Path("cut.vlq"));
}

// A view block of revision 30 built field by field: no label gaps, no kind long, no band headers,
// no menu-bar name; its layout without trailing words or attached data. Its page holds one object
// unless another page block is given.
std::string OldViewBlocks(WORD kind, const vlqtest::Bytes* pageBlock = nullptr) {
  vlqtest::Bytes b;
  b.Long(0x11).Text("Old").Raw(std::string(10, '\0'));
  b.Word(0).Word(0);
  for (int r = 0; r < 3; ++r) {
    // The label area is 0, 0, 8000, 10000.
    if (r == 1)
      b.Long(0).Long(0).Long(8000).Long(10000);
    else
      b.Long(0).Long(0).Long(0).Long(0);
  }
  b.Long(0).Long(0).Long(2000).Long(3000);  // one label: 2000 x 3000
  for (int r = 0; r < 16; ++r) b.Long(0);
  b.Word(3);  // three across
  for (int l = 0; l < 10; ++l) b.Long(0);
  b.Word(kind);
  b.Word(1);  // one page
  b.Long(1).Long(2).Long(3).Long(4).Word(1).Word(0).Long(100).Word(0).Word(0);
  b.Long(100).Word(0).Word(0);
  for (int w = 0; w < 7; ++w) b.Word(0);
  b.Long(0);  // no printer setup
  vlqtest::Bytes page;
  page.Word(4).Word(1).Word(56).Word(kTestKind).Word(1).Word(1).Word(5).Word(0).Word(2).Raw("hi");
  vlqtest::Bytes layout;
  layout.Word(1).Word(0).Long(0).Long(0).Long(0).Long(0).Long(1).Long(2).Long(3).Long(4).Word(5).Word(6);
  layout.Word(0).Word(1).Word(0);
  layout.Word(1).Long(2).Word(3).Long(4).Long(0).Long(0).Long(0).Long(0).Word(0).Word(0);
  return vlqtest::Bytes().Block(3, b).Block(4, pageBlock ? *pageBlock : page).Block(5, layout).str();
}

// A new document, made current, with the view of OldViewBlocks read into it (view null when its
// read failed); the input stays set until Done.
struct OldViewRead {
  DocumentData* d = nullptr;
  MemoryStream* input = nullptr;
  HANDLE view = nullptr;
  void Done() const {
    ClearDocumentInput();
    FreeMemoryStream(input);
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
  }
};
OldViewRead ReadOldView(const std::string& path, WORD kind, const vlqtest::Bytes* pageBlock = nullptr) {
  OldViewRead r;
  r.d = NewDocumentData(path.c_str(), 0);
  if (!r.d) return r;
  SetCurrentDocument(r.d);
  const std::string bytes = OldViewBlocks(kind, pageBlock);
  r.input = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  SetDocumentInput(r.input);
  SetStreamVersion(DocumentVersion(30));
  DWORD payload = 0;
  WORD tag = 0;
  char name[kViewNameSize];
  if (ReadBlockHeader(&payload, &tag) != 0 || ReadViewBlock(r.d, &r.view, name) != 0) r.view = nullptr;
  return r;
}

TEST_F(ViewBlocks, AnOlderViewGetsTheSettingsItDidNotStore) {
  struct Case {
    WORD kind;
    const char* setting;  // "iDefaultPanelLabels", null: not set (2)
    bool labels;
  } cases[] = {{kViewReport, nullptr, true},
               {kViewForm, nullptr, false},
               {kViewForm, "1", true},
               {kViewReport, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    WriteIniString(IDS_KEY_DEFAULT_PANEL_LABELS, c.setting);
    const OldViewRead read = ReadOldView(Path("old.vlq"), c.kind);
    ASSERT_NE(read.view, nullptr);
    FinishViewsAfterReading(read.d);
    ViewRecord* v = LockViewRecord(read.view);
    EXPECT_EQ(v->headerLong, 0x11u);
    EXPECT_EQ((v->kindFlags & kViewPanelLabels) != 0, c.labels);
    // Three labels of 3000 fill 9000 of 10000: 1000 over two gaps; across, 8000 - 4 x 2000 = 0.
    EXPECT_EQ(v->labelGaps[1], 500);
    EXPECT_EQ(v->labelGaps[0], 0);
    EXPECT_STREQ(v->menuBarName, "Default Menu");
    // The band headers come from the main layout.
    EXPECT_EQ(v->bandHeaders[0].attributes.lineColour, 1u);
    EXPECT_EQ(v->bandHeaders[3].attributes.lineStyle, 6);
    ASSERT_EQ(v->pages[0].count, 1);
    EXPECT_EQ(Data(&v->pages[0].entries[0])->bytes, "hi");
    EXPECT_EQ(v->pages[0].entries[0].placement.layout, v->mainLayout);
    UnlockViewRecord(read.view);
    read.Done();
  }
}

// What reading one view's blocks gave: the status, the messages shown, where the input stood after
// it and what its block had left, and the view written out again when it was read with the bands of
// its main layout and what the reader repaired.
struct ViewreadOutcome {
  int status = 0;
  std::vector<std::string> messages;
  LONG position = 0;
  DWORD blockLeft = 0;
  std::string rewritten;
  WORD mainBands = 0;
  WORD columns = 0;
  WORD pages = 0;
  WORD repairs = 0;
  bool operator==(const ViewreadOutcome&) const = default;
};

ViewreadOutcome ViewreadRead(DocumentData* d, const std::string& bytes, const std::string& file,
                             DWORD version = kCurrentDocumentVersion) {
  ViewreadOutcome out;
  MemoryStream* memory = nullptr;
  HFILE handle = HFILE_ERROR;
  if (file.empty()) {
    memory = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
    SetDocumentInput(memory);
  } else {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    handle = _lopen(file.c_str(), OF_READ);
    EXPECT_NE(handle, HFILE_ERROR);
    SetDocumentInputFile(handle);
  }
  SetStreamVersion(version);
  ResetShownMessages();
  DWORD payload = 0;
  WORD tag = 0;
  EXPECT_EQ(ReadBlockHeader(&payload, &tag), 0);
  HANDLE view = nullptr;
  char name[kViewNameSize];
  out.status = ReadViewBlock(d, &view, name);
  out.position = memory ? static_cast<LONG>(GetMemoryStreamPosition(memory)) : _llseek(handle, 0, 1);
  out.blockLeft = GetStreamBlockLeft();
  for (int i = 0; i < GetShownMessageCount(); ++i) out.messages.emplace_back(GetShownMessageText(i));
  ClearDocumentInput();
  if (memory) FreeMemoryStream(memory);
  if (handle != HFILE_ERROR) _lclose(handle);
  if (view) {
    if (const ViewRecord* v = LockViewRecord(view)) {
      out.mainBands = v->mainLayout ? v->mainLayout->bandCount : WORD{0};
      out.columns = v->columnCount;
      out.pages = v->pageCount;
      out.repairs = v->repairs;
      UnlockViewRecord(view);
    }
    MemoryStream* again = CreateMemoryStream();
    SetDocumentOutput(again);
    EXPECT_EQ(WriteViewBlock(d, view), 0);
    ClearDocumentOutput();
    out.rewritten.assign(reinterpret_cast<const char*>(GetMemoryStreamData(again)),
                         GetMemoryStreamSize(again));
    FreeMemoryStream(again);
  }
  return out;
}

// The first view's blocks of a stream, then the next view's block as what follows; empty when the
// stream holds fewer than two views.
std::vector<RawBlock> FirstViewGroup(const std::string& stream) {
  const std::vector<RawBlock> blocks = SplitBlocks(stream);
  size_t first = 0;
  while (first < blocks.size() && blocks[first].tag != kBlockView) ++first;
  size_t end = first + 1;
  while (end < blocks.size() && blocks[end].tag != kBlockView) ++end;
  if (end >= blocks.size()) return {};
  return {blocks.begin() + static_cast<long>(first), blocks.begin() + static_cast<long>(end) + 1};
}

// The group's bytes with block b told shorter: payload bytes of its own.
std::string CutBlock(std::vector<RawBlock> group, size_t b, size_t payload) {
  group[b].bytes.resize(6 + payload);
  const auto length = static_cast<std::uint32_t>(6 + payload);
  for (int i = 0; i < 4; ++i) group[b].bytes[i] = static_cast<char>(length >> (8 * i) & 0xFF);
  return JoinBlocks(group);
}

TEST_F(ViewBlocks, ViewreadAShortViewBlockReadsAsTheFileReaderReadsIt) {
  SaveTwoViews();
  const std::vector<RawBlock> group = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(group.empty());
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewread-cut.bin");
  // Whole, the view reads back to the bytes it came from (the last block only follows it).
  const std::string whole = JoinBlocks(group);
  const ViewreadOutcome full = ViewreadRead(d, whole, {});
  EXPECT_EQ(full.status, 0);
  EXPECT_TRUE(full.messages.empty());
  EXPECT_EQ(full.position, static_cast<LONG>(whole.size() - group.back().bytes.size()));
  EXPECT_EQ(full.rewritten, whole.substr(0, whole.size() - group.back().bytes.size()));
  // Each block of the view (view, pages, layouts) told shorter by every length it can be: from
  // memory, where values are taken in place, the outcome is the file reader's, message for message.
  int failures = 0;
  for (size_t b = 0; b + 1 < group.size(); ++b) {
    for (size_t payload = 0; payload + 6 < group[b].bytes.size(); ++payload) {
      SCOPED_TRACE(testing::Message() << "block " << b << " payload " << payload);
      const std::string bytes = CutBlock(group, b, payload);
      const ViewreadOutcome fromMemory = ViewreadRead(d, bytes, {});
      const ViewreadOutcome fromFile = ViewreadRead(d, bytes, file);
      EXPECT_EQ(fromMemory, fromFile);
      failures += fromMemory.status != 0;
    }
  }
  EXPECT_GT(failures, 0);
}

// A band layout block's payload as the revision stores it: its head with the counts given, its
// bands, then attached data of extra bytes (none: a zero length) and after zero bytes its block has
// left over.
std::string ViewreadLayoutPayload(WORD revision, WORD bands, WORD children, size_t extra, size_t after) {
  vlqtest::Bytes b;
  b.Word(0x0107).Word(0x0203);
  b.Long(11).Long(22).Long(333).Long(444);
  b.Raw("record of twenty....");
  b.Word(children).Word(bands).Word(0x0506);
  if (revision >= 66) b.Word(0x0708);
  for (WORD i = 0; i < bands; ++i) {
    b.Word(i).Long(0x10000u + i).Word(3).Long(4).Raw("band rectangle 20 by");
    if (revision >= 67) b.Word(9);
  }
  b.Long(static_cast<std::uint32_t>(extra)).Raw(std::string(extra, 'e'));
  return b.Raw(std::string(after, '\0')).str();
}

TEST_F(ViewBlocks, ViewreadAMainLayoutOfEveryShapeReadsFromMemoryAsFromAFile) {
  SaveTwoViews();
  std::vector<RawBlock> view = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(view.empty());
  const RawBlock nextView = view.back();
  view.pop_back();
  while (!view.empty() && view.back().tag == kBlockBandLayout) view.pop_back();
  ASSERT_GE(view.size(), 2u);
  const struct Case {
    const char* name;
    WORD bands;
    WORD children;
    size_t extra;
    size_t after;
  } cases[] = {
      {"nothing but its head", 0, 0, 0, 0},
      {"bytes left in its block", 0, 0, 0, 3},
      {"one band", 1, 0, 0, 0},
      {"every band", kMaxBands, 0, 0, 0},
      {"a band too many", kMaxBands + 1, 0, 0, 0},
      {"attached data", 0, 0, 5, 0},
      {"a child", 0, 1, 0, 0},
      {"two children, a band", 1, 2, 0, 0},
  };
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewread-layouts.bin");
  // What follows the view: the next view, or zeros that would read as an empty attached data.
  const std::string follows[] = {nextView.bytes, std::string(8, '\0')};
  // The head's trailing word is stored from revision 66.
  for (const int stored : {65, 66, static_cast<int>(kCurrentDocumentVersion & 0xFFFF)}) {
    const auto revision = static_cast<WORD>(stored);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", revision " << revision);
      const DWORD version = DocumentVersion(revision);
      std::vector<RawBlock> group = view;
      const std::string payload = ViewreadLayoutPayload(revision, c.bands, c.children, c.extra, c.after);
      group.push_back(
          {kBlockBandLayout, vlqtest::Bytes().Block(kBlockBandLayout, vlqtest::Bytes().Raw(payload)).str()});
      for (WORD i = 0; i < c.children; ++i) {
        const std::string child = ViewreadLayoutPayload(revision, 0, 0, 0, 0);
        group.push_back(
            {kBlockBandLayout, vlqtest::Bytes().Block(kBlockBandLayout, vlqtest::Bytes().Raw(child)).str()});
      }
      const size_t main = view.size();
      for (const std::string& after : follows) {
        const std::string whole = JoinBlocks(group) + after;
        const ViewreadOutcome read = ViewreadRead(d, whole, {}, version);
        EXPECT_EQ(read, ViewreadRead(d, whole, file, version));
        // A band past the layout's room is read past: the layout keeps the bands it holds, and the
        // view is told it was repaired.
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.mainBands, std::min(c.bands, kMaxBands));
        EXPECT_EQ(read.repairs, c.bands > kMaxBands ? kViewRepairedBands : 0);
        // Written again in this revision, a layout read whole is the block it came from.
        if (read.status == 0 && c.after == 0 && c.bands <= kMaxBands && version == kCurrentDocumentVersion) {
          EXPECT_NE(read.rewritten.find(group[main].bytes), std::string::npos);
        }
        // The main layout's block told shorter by every length it can be.
        for (size_t cut = 0; cut < payload.size(); ++cut) {
          SCOPED_TRACE(cut);
          const std::string bytes = CutBlock(group, main, cut) + after;
          EXPECT_EQ(ViewreadRead(d, bytes, {}, version), ViewreadRead(d, bytes, file, version));
        }
      }
    }
  }
}

// A main layout that counts more bands than it has room for, but holds fewer than it counts, is no
// miscount the reader repairs: the view is refused as damaged, from memory as from a file.
TEST_F(ViewBlocks, ViewreadALayoutCountingMoreBandsThanItHoldsIsDamaged) {
  SaveTwoViews();
  std::vector<RawBlock> view = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(view.empty());
  view.pop_back();
  while (!view.empty() && view.back().tag == kBlockBandLayout) view.pop_back();
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewread-miscounted.bin");
  const auto revision = static_cast<WORD>(kCurrentDocumentVersion & 0xFFFF);
  for (const WORD held : {WORD{1}, kMaxBands}) {
    SCOPED_TRACE(held);
    std::string payload = ViewreadLayoutPayload(revision, held, 0, 0, 0);
    payload[42] = static_cast<char>(kMaxBands + 1);
    std::vector<RawBlock> group = view;
    group.push_back(
        {kBlockBandLayout, vlqtest::Bytes().Block(kBlockBandLayout, vlqtest::Bytes().Raw(payload)).str()});
    const std::string whole = JoinBlocks(group) + std::string(8, '\0');
    const ViewreadOutcome read = ViewreadRead(d, whole, {}, kCurrentDocumentVersion);
    EXPECT_EQ(read, ViewreadRead(d, whole, file, kCurrentDocumentVersion));
    EXPECT_EQ(read.status, kStreamDamaged);
  }
}

// A page's object count that is not its objects' (one byte changed) cannot pass: a lower count leaves
// the last objects' bytes over, a higher one runs out of heads. The view is refused as damaged, from
// memory as from a file, and the document opens with its other view and the one message naming it.
TEST_F(ViewBlocks, ObjectpageACountOtherThanItsObjectsIsDamagedRatherThanShort) {
  SaveTwoViews();
  const std::string whole = DocumentStream(vlq_);
  std::vector<RawBlock> group = FirstViewGroup(whole);
  ASSERT_GE(group.size(), 3u);
  ASSERT_EQ(group[1].tag, kBlockObjectPage);
  ASSERT_EQ(Le16(group[1].bytes, 8), 4) << "the page holds four objects";
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("objectpage-count.bin");
  // After the page's three header words, the block holds this many heads of eight bytes.
  const size_t held = (group[1].bytes.size() - 6 - 6) / 8;
  const struct Case {
    size_t count;
    bool damaged;
  } cases[] = {{4, false}, {3, true}, {0, true}, {5, true}, {held, true}, {held + 1, true}, {0xFFFF, true}};
  // Where the first view's page block lies in the whole stream.
  size_t pageAt = 0;
  for (const RawBlock& b : SplitBlocks(whole)) {
    if (b.tag == kBlockView) break;
    pageAt += b.bytes.size();
  }
  pageAt += group[0].bytes.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<RawBlock> told = group;
    told[1].bytes[8] = static_cast<char>(c.count & 0xFF);
    told[1].bytes[9] = static_cast<char>(c.count >> 8);
    const std::string bytes = JoinBlocks(told);
    const ViewreadOutcome fromMemory = ViewreadRead(d, bytes, {});
    EXPECT_EQ(fromMemory, ViewreadRead(d, bytes, file));
    EXPECT_EQ(fromMemory.status == kStreamDamaged, c.damaged);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string spoilt = whole;
    spoilt[pageAt + 8] = static_cast<char>(c.count & 0xFF);
    spoilt[pageAt + 9] = static_cast<char>(c.count >> 8);
    WriteStreamFile(Path("count.vlq"), spoilt);
    ResetShownMessages();
    ASSERT_TRUE(Open(Path("count.vlq")));
    EXPECT_EQ(Shown(), c.damaged ? std::vector<UINT>{IDS_ERR_VIEWS_NOT_READ} : std::vector<UINT>{});
    EXPECT_EQ(GetCurrentDocumentData()->viewCount, c.damaged ? 1 : 2);
  }
}

TEST_F(ViewBlocks, ViewreadEveryViewOfAReadTakesTheScreensPixelsPerInch) {
  SaveTwoViews();
  ASSERT_TRUE(Open(vlq_));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int x = GetDeviceCaps(screen, LOGPIXELSX);
  const int y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  int views = 0;
  for (HANDLE view : Views(GetCurrentDocumentData())) {
    ViewRecord* v = LockViewRecord(view);
    EXPECT_EQ(v->pixelsX, x);
    EXPECT_EQ(v->pixelsY, y);
    UnlockViewRecord(view);
    ++views;
  }
  EXPECT_EQ(views, 2);
}

// The tab chain from its head, each link checked both ways; unchained objects have no links, but
// for those outside the drawing chain when drawn is given (their links are checked by the caller).
std::vector<WORD> ViewreadTabChain(const ViewObjectTable& page, const std::vector<WORD>* drawn = nullptr) {
  std::vector<WORD> chain;
  SHORT previous = 0;
  for (WORD i = page.tabHead; i && chain.size() <= page.count; i = page.entries[i - 1].nextTab) {
    EXPECT_EQ(page.entries[i - 1].previousTab, previous) << i;
    previous = static_cast<SHORT>(i);
    chain.push_back(i);
  }
  EXPECT_EQ(page.tabTail, chain.empty() ? 0 : chain.back());
  for (WORD i = 1; i <= page.count; ++i) {
    if (std::find(chain.begin(), chain.end(), i) != chain.end()) continue;
    if (drawn && std::find(drawn->begin(), drawn->end(), i) == drawn->end()) continue;
    EXPECT_EQ(page.entries[i - 1].previousTab, -1) << i;
    EXPECT_EQ(page.entries[i - 1].nextTab, 0) << i;
  }
  return chain;
}

// A page of objects of these positions (by index), drawn in index order or the reverse, rebuilds
// its tab chain smallest position first, ties in drawing order.
void ExpectTabChainOfPositions(const std::vector<WORD>& positions, bool reversedDrawing) {
  ViewObjectTable page{};
  for (WORD position : positions) {
    const WORD index = LinkNewViewObject(&page);
    ASSERT_NE(index, 0);
    page.entries[index - 1].tabPosition = position;
    page.entries[index - 1].nextTab = 77;  // stale links from before
    page.entries[index - 1].previousTab = 55;
  }
  std::vector<WORD> drawing;
  for (WORD i = 1; i <= page.count; ++i) drawing.push_back(i);
  if (reversedDrawing) {
    std::reverse(drawing.begin(), drawing.end());
    for (size_t k = 0; k < drawing.size(); ++k)
      page.entries[drawing[k] - 1].previous = k + 1 < drawing.size() ? drawing[k + 1] : 0;
    page.drawTail = drawing.empty() ? 0 : drawing.front();
    page.drawHead = drawing.empty() ? 0 : drawing.back();
  }
  std::vector<WORD> expected;
  for (WORD i : drawing)
    if (page.entries[i - 1].tabPosition) expected.push_back(i);
  std::stable_sort(expected.begin(), expected.end(), [&page](WORD a, WORD b) {
    return page.entries[a - 1].tabPosition < page.entries[b - 1].tabPosition;
  });
  RebuildTabChain(&page);
  EXPECT_EQ(ViewreadTabChain(page), expected);
  delete[] page.entries;
}

TEST(ViewreadTabChains, ObjectsChainBySmallestPositionTiesInDrawingOrder) {
  struct Case {
    const char* what;
    std::vector<WORD> positions;  // by index
    bool reversedDrawing;         // the drawing chain runs from the last index to the first
  } cases[] = {
      {"none", {}, false},
      {"all unchained", {0, 0, 0}, false},
      {"descending", {5, 4, 3, 2, 1}, false},
      {"ties and gaps", {3, 0, 1, 3, 9, 1}, false},
      {"no ties, gaps and unchained ones between", {0, 5, 0, 2, 7, 1, 0}, false},
      {"ties in a reversed drawing order", {2, 1, 2, 1, 0, 2}, true},
      {"the highest small position", {kTabChainBuffer, 1, kTabChainBuffer}, false},
      {"one past the highest small position", {kTabChainBuffer + 1, 1, 0, kTabChainBuffer}, true},
      {"positions 1 to n, each once", {4, 2, 5, 1, 3}, false},
      {"positions 1 to n, each once, reversed", {4, 2, 5, 1, 3}, true},
      {"positions 1 to n and unchained ones", {0, 3, 1, 0, 2}, true},
      {"as many positions as the highest, one shared", {1, 3, 3}, false},
      {"as many positions as the highest, the first missing", {2, 2}, true},
      {"as many positions as the highest, a gap after links", {1, 2, 4, 4, 0}, false},
      {"as many positions as the highest, the gap last", {2, 1, 1, 4}, true},
      {"positions past the count, none shared", {9, 4}, true},
      {"positions past the count, one shared", {5, 5, 3}, false},
      {"positions beyond the small ones", {300, 2, 0xFFFF, 300, 1, 257}, false},
      {"positions beyond, reversed", {300, 2, 0xFFFF, 300, 1, 257}, true},
      // Pages drawn in index order whose positions nearly run 1 to n, each once.
      {"positions 1 to n and unchained ones, in order", {0, 3, 1, 0, 2}, false},
      {"a position whose low bits are a free one", {514, 1, 3}, false},
      {"a later position whose low bits are a free one", {1, 514, 3}, false},
      {"a position whose low bits are none", {2, 1, 512, 3}, false},
      {"a position past the count within its bits", {1, 3}, false},
      {"positions 1 to n but one past the count", {2, 1, 5, 3}, false},
      {"one shared, the gap among the first four", {1, 1, 3, 4, 5, 6, 7}, false},
      {"one shared, the gap after the fours", {1, 2, 3, 4, 5, 6, 6}, false},
      {"one shared, the gap the last of four", {4, 1, 2, 2, 5, 6, 7, 8, 9}, false},
      {"eight each once and unchained ones", {0, 8, 7, 6, 0, 5, 4, 3, 2, 1}, false},
      {"one object", {1}, false},
      {"one object past the count", {2}, false},
  };
  std::mt19937 random(36);
  std::vector<WORD> many(700);
  for (WORD& p : many) p = static_cast<WORD>(random() % 40);
  std::vector<WORD> manyLarge(700);
  for (WORD& p : manyLarge) p = static_cast<WORD>(random() % 5 == 0 ? 1000 + random() % 9 : random() % 40);
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"700 objects, small positions", many, true});
  all.push_back({"700 objects, some large positions", manyLarge, false});
  // Pages of as many objects as the small-page path takes, and one more.
  for (WORD objects : {kTabChainBuffer, static_cast<WORD>(kTabChainBuffer + 1)}) {
    std::vector<WORD> positions(objects);
    for (WORD& p : positions) p = static_cast<WORD>(random() % (kTabChainBuffer + 1));
    all.push_back({"a full small page, reversed", positions, true});
    all.push_back({"a full small page", positions, false});
    for (WORD k = 0; k < objects; ++k) positions[k] = static_cast<WORD>(k + 1 < objects ? k + 1 : 0);
    std::shuffle(positions.begin(), positions.end(), random);
    all.push_back({"a full small page without ties", positions, true});
    for (WORD k = 0; k < objects; ++k) positions[k] = static_cast<WORD>(k + 1);
    std::shuffle(positions.begin(), positions.end(), random);
    all.push_back({"a full page of positions 1 to n", positions, false});
    positions[0] = positions[1];
    all.push_back({"a full page of positions 1 to n, one repeated", positions, true});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    ExpectTabChainOfPositions(c.positions, c.reversedDrawing);
  }
}

// A page drawn in index order whose positions run 1 to n but for one, taken by a second object,
// chains as any page does wherever the missing one lies (first, last, in the middle), with
// unchained objects and without, on pages of one object to as many as the small-page way takes.
TEST(ViewreadTabChains, APositionMissingAmongOnceEachIsFoundWhereverItLies) {
  std::mt19937 random(8);
  for (WORD n : std::initializer_list<WORD>{1, 2, 7, 8, 9, 15, 16, 17, 20, 24, 25, 31, 33, 64, 65, 200,
                                            kTabChainBuffer}) {
    // Every one on the smaller pages; on the larger, those about the first and the last eight.
    std::vector<WORD> missings;
    for (WORD p = 1; p <= n; ++p)
      if (n <= 33 || p <= 9 || p + 9 > n || p == n / 2) missings.push_back(p);
    for (WORD missing : missings) {
      for (WORD unchained : {0, 3}) {
        SCOPED_TRACE(testing::Message()
                     << n << " positions, " << missing << " missing, " << unchained << " unchained");
        std::vector<WORD> positions;
        for (WORD p = 1; p <= n; ++p) positions.push_back(p == missing ? (p == n ? WORD{1} : n) : p);
        if (n == 1) positions[0] = 0;
        positions.insert(positions.end(), unchained, 0);
        std::shuffle(positions.begin(), positions.end(), random);
        if (positions.size() > kTabChainBuffer) positions.resize(kTabChainBuffer);
        ExpectTabChainOfPositions(positions, false);
      }
    }
  }
}

TEST(ViewreadTabChains, EntriesOutsideTheDrawingChainAreLeftAlone) {
  // Five entries with positions 3, 1, 2, 1, 4 (every one would be chained); the drawing chain
  // leaves some out, as a group's members lie outside it. Only the chain's objects are chained,
  // and the others keep their tab links.
  const std::vector<WORD> positions = {3, 1, 2, 1, 4};
  struct Case {
    const char* what;
    std::vector<WORD> drawing;
  } cases[] = {
      {"the middle one out", {1, 2, 4, 5}}, {"the last one out", {1, 2, 3, 4}},
      {"the first one out", {2, 3, 4, 5}},  {"in order but for one pair", {1, 3, 2, 4, 5}},
      {"all in order", {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewObjectTable page{};
    for (WORD position : positions) {
      const WORD index = LinkNewViewObject(&page);
      ASSERT_NE(index, 0);
      page.entries[index - 1].tabPosition = position;
      page.entries[index - 1].nextTab = 77;
      page.entries[index - 1].previousTab = 55;
    }
    for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].previous = 0;
    for (size_t k = 0; k + 1 < c.drawing.size(); ++k)
      page.entries[c.drawing[k] - 1].previous = c.drawing[k + 1];
    page.drawTail = c.drawing.front();
    page.drawHead = c.drawing.back();
    std::vector<WORD> expected = c.drawing;
    std::stable_sort(expected.begin(), expected.end(), [&page](WORD a, WORD b) {
      return page.entries[a - 1].tabPosition < page.entries[b - 1].tabPosition;
    });
    RebuildTabChain(&page);
    EXPECT_EQ(ViewreadTabChain(page, &c.drawing), expected);
    for (WORD i = 1; i <= page.count; ++i) {
      if (std::find(c.drawing.begin(), c.drawing.end(), i) != c.drawing.end()) continue;
      EXPECT_EQ(page.entries[i - 1].nextTab, 77) << i;
      EXPECT_EQ(page.entries[i - 1].previousTab, 55) << i;
    }
    delete[] page.entries;
  }
}

// What an object's entry and its page held when its handler was asked to read it.
struct ObjectpageAtRead {
  WORD index;
  WORD count;
  WORD drawTail;
  WORD drawHead;
  WORD linkToIt;  // the previous entry's next
  ViewObjectEntry entry;
};
std::vector<ObjectpageAtRead> g_objectpageAtRead;

LRESULT ObjectpageRecordingHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (message == kObjectRead) {
    ViewRecord* v = CurrentViewRecord();
    const ViewObjectTable& page = v->pages[v->currentPage - 1];
    const auto index = static_cast<WORD>(object - page.entries + 1);
    g_objectpageAtRead.push_back({index, page.count, page.drawTail, page.drawHead,
                                  index > 1 ? page.entries[index - 2].previous : WORD{0}, *object});
  }
  return TestHandler(object, message, flags, parameter);
}

TEST_F(ViewBlocks, ObjectpageEachObjectReadsWrittenWholeAtTheEndOfItsPage) {
  RegisterObjectKind(kOtherKind, &ObjectpageRecordingHandler);
  vlq_ = Path("objectpage-entries.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  // Pages of three objects, none and one; placements and layouts of every kind.
  const std::vector<std::vector<ObjectSpec>> pages = {
      {{2, 0, "a", 1, kPlacementBody}, {0, 0, "bb", 0, 3}, {1, 0, "ccc", 4, kPlacementRepeatingPanel}},
      {},
      {{7, 0, "d", 3, kPlacementRepeatedBody}}};
  HANDLE view = MakeView(d, "Entries", kViewForm, pages);
  ViewRecord* v = LockViewRecord(view);
  for (size_t p = 0; p < pages.size(); ++p) {
    for (WORD i = 0; i < v->pages[p].count; ++i) {
      v->pages[p].entries[i].kind = kOtherKind;
      v->pages[p].entries[i].handler = &ObjectpageRecordingHandler;
      v->pages[p].entries[i].selected = 1;
    }
  }
  UnlockViewRecord(view);
  ASSERT_EQ(Save(), 0);
  g_objectpageAtRead.clear();
  ASSERT_TRUE(Open(vlq_));
  ASSERT_EQ(g_objectpageAtRead.size(), 4u);
  size_t n = 0;
  for (const auto& page : pages) {
    for (size_t i = 0; i < page.size(); ++i, ++n) {
      SCOPED_TRACE(testing::Message() << "object " << n);
      const ObjectpageAtRead& at = g_objectpageAtRead[n];
      const ObjectSpec& spec = page[i];
      const auto index = static_cast<WORD>(i + 1);
      // Its page counts it and ends its drawing chain with it, linked from the one before.
      EXPECT_EQ(at.index, index);
      EXPECT_EQ(at.count, index);
      EXPECT_EQ(at.drawTail, 1);
      EXPECT_EQ(at.drawHead, index);
      EXPECT_EQ(at.linkToIt, i ? index : 0);
      // Every value of the entry is set, none left from the room or from the saved view.
      EXPECT_EQ(at.entry.handler, &ObjectpageRecordingHandler);
      EXPECT_EQ(at.entry.previous, 0);
      EXPECT_EQ(at.entry.selected, 0);
      EXPECT_EQ(at.entry.unused, 0);
      EXPECT_EQ(at.entry.placement.kind, spec.placement);
      EXPECT_EQ(at.entry.placement.layoutIndex, spec.layout);
      EXPECT_EQ(at.entry.placement.layout, nullptr);
      EXPECT_EQ(at.entry.kind, kOtherKind);
      EXPECT_EQ(at.entry.tabPosition, spec.tab);
      EXPECT_EQ(at.entry.previousTab, -1);
      EXPECT_EQ(at.entry.nextTab, 0);
      EXPECT_EQ(at.entry.data, nullptr);
    }
  }
  std::vector<HANDLE> views = Views(GetCurrentDocumentData());
  ASSERT_EQ(views.size(), 1u);
  v = LockViewRecord(views[0]);
  ASSERT_EQ(v->pageCount, 3);
  EXPECT_EQ(v->pages[0].drawHead, 3);
  EXPECT_EQ(v->pages[0].entries[2].previous, 0);
  EXPECT_EQ(v->pages[1].count, 0);
  EXPECT_EQ(v->pages[1].drawTail, 0);
  EXPECT_EQ(v->pages[2].drawTail, 1);
  EXPECT_EQ(v->pages[2].drawHead, 1);
  EXPECT_EQ(Data(&v->pages[0].entries[2])->bytes, "ccc");
  UnlockViewRecord(views[0]);
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  SetCurrentDocument(nullptr);
}

TEST_F(ViewBlocks, ObjectpageHeadsOfTwoWordsUpToRevisionSixAndFourAfter) {
  struct Case {
    DWORD version;
    bool twoWords;
  } cases[] = {{DocumentVersion(6), true}, {DocumentVersion(7), false}, {kCurrentDocumentVersion, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Two objects, each followed by its data (face, length, bytes).
    vlqtest::Bytes page;
    page.Word(4).Word(2).Word(56);
    page.Word(kTestKind).Word(2);
    if (!c.twoWords) page.Word(3).Word(kPlacementRepeatedBody);
    page.Word(1).Word(2).Raw("ab");
    page.Word(kOtherKind).Word(1);
    if (!c.twoWords) page.Word(0).Word(4);
    page.Word(0).Word(1).Raw("c");
    const std::string bytes = vlqtest::Bytes().Block(4, page).str();
    MemoryStream* input = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
    SetDocumentInput(input);
    SetStreamVersion(c.version);
    HANDLE view = NewViewRecord();
    ViewRecord* v = LockViewRecord(view);
    v->pageCount = 1;
    v->pages = new ViewObjectTable[1]();
    ASSERT_EQ(ReadObjectPage(v, 1), 0);
    const ViewObjectTable& table = v->pages[0];
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.entries[0].kind, kTestKind);
    EXPECT_EQ(table.entries[0].tabPosition, 2);
    EXPECT_EQ(table.entries[0].placement.layoutIndex, c.twoWords ? 0 : 3);
    EXPECT_EQ(table.entries[0].placement.kind, c.twoWords ? 0 : kPlacementRepeatedBody);
    EXPECT_EQ(Data(&table.entries[0])->bytes, "ab");
    EXPECT_EQ(table.entries[1].kind, kOtherKind);
    EXPECT_EQ(table.entries[1].tabPosition, 1);
    EXPECT_EQ(table.entries[1].placement.kind, c.twoWords ? 0 : 4);
    EXPECT_EQ(Data(&table.entries[1])->bytes, "c");
    EXPECT_EQ(GetStreamBlockLeft(), 0u);
    UnlockViewRecord(view);
    FreeViewRecordData(view);
    ClearDocumentInput();
    FreeMemoryStream(input);
  }
}

// A group's read as its kind does it: a count, then for each member the next entry of the page being
// read (the array growing by nine when full) with its kind, outside the page's drawing chain.
constexpr WORD kObjectpageGroupKind = 902;
LRESULT ObjectpageGroupHandler(ViewObjectEntry*, WORD message, DWORD, LPARAM) {
  if (message != kObjectRead) return 0;
  WORD members = 0;
  if (int status = ReadStreamShort(&members)) return status;
  ViewRecord* v = CurrentViewRecord();
  ViewObjectTable& page = v->pages[v->currentPage - 1];
  for (WORD m = 0; m < members; ++m) {
    if (page.count == page.capacity && !GrowViewObjects(&page)) return kStreamNoMemory;
    ViewObjectEntry& member = page.entries[page.count++];
    member = ViewObjectEntry{};
    member.previousTab = -1;
    if (int status = ReadStreamShort(&member.kind)) return status;
  }
  return 0;
}

TEST_F(ViewBlocks, ObjectpageObjectsAfterAGroupGoAfterItsMembersWhereverTheArrayMoved) {
  RegisterObjectKind(kObjectpageGroupKind, &ObjectpageGroupHandler);
  // Groups of 0, 1 and 25 members between plain objects: the last moves the array past its room.
  for (WORD members : {0, 1, 25}) {
    SCOPED_TRACE(members);
    vlqtest::Bytes page;
    page.Word(4).Word(3).Word(56);
    page.Word(kTestKind).Word(2).Word(0).Word(kPlacementBody).Word(1).Word(2).Raw("ab");
    page.Word(kObjectpageGroupKind).Word(1).Word(0).Word(kPlacementBody).Word(members);
    for (WORD m = 0; m < members; ++m) page.Word(static_cast<WORD>(kTestKind + 100 + m));
    page.Word(kOtherKind).Word(3).Word(0).Word(kPlacementBody).Word(0).Word(1).Raw("c");
    const std::string bytes = vlqtest::Bytes().Block(4, page).str();
    MemoryStream* input = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
    SetDocumentInput(input);
    SetStreamVersion(kCurrentDocumentVersion);
    HANDLE view = NewViewRecord();
    ViewRecord* v = LockViewRecord(view);
    v->pageCount = 1;
    v->pages = new ViewObjectTable[1]();
    {
      CurrentViewScope current(v);
      ASSERT_EQ(ReadObjectPage(v, 1), 0);
    }
    const ViewObjectTable& table = v->pages[0];
    const WORD last = static_cast<WORD>(3 + members);
    ASSERT_EQ(table.count, last);
    // The drawing chain runs plain object, group, plain object; the members lie between.
    EXPECT_EQ(table.drawTail, 1);
    EXPECT_EQ(table.entries[0].previous, 2);
    EXPECT_EQ(table.entries[1].previous, last);
    EXPECT_EQ(table.drawHead, last);
    EXPECT_EQ(table.entries[last - 1].previous, 0);
    for (WORD m = 0; m < members; ++m) EXPECT_EQ(table.entries[2 + m].kind, kTestKind + 100 + m);
    EXPECT_EQ(Data(&table.entries[0])->bytes, "ab");
    EXPECT_EQ(table.entries[last - 1].kind, kOtherKind);
    EXPECT_EQ(table.entries[last - 1].tabPosition, 3);
    EXPECT_EQ(Data(&table.entries[last - 1])->bytes, "c");
    EXPECT_EQ(GetStreamBlockLeft(), 0u);
    UnlockViewRecord(view);
    FreeViewRecordData(view);
    ClearDocumentInput();
    FreeMemoryStream(input);
  }
  RegisterObjectKind(kObjectpageGroupKind, nullptr);
}

// The tab chain of a page as a view's read builds it, first to last, and the objects left out.
std::vector<WORD> TabChainKinds(const ViewObjectTable& table, std::vector<WORD>* unchained) {
  std::vector<WORD> chain;
  SHORT previous = 0;
  for (WORD i = table.tabHead; i && chain.size() <= table.count; i = table.entries[i - 1].nextTab) {
    EXPECT_EQ(table.entries[i - 1].previousTab, previous);
    previous = static_cast<SHORT>(i);
    chain.push_back(table.entries[i - 1].kind);
  }
  EXPECT_EQ(table.tabTail, static_cast<WORD>(previous));
  for (WORD i = 0; i < table.count; ++i)
    if (table.entries[i].previousTab == -1) unchained->push_back(table.entries[i].kind);
  return chain;
}

TEST_F(ViewBlocks, AViewsReadBuildsEachPagesTabChainWithTheGroupsMembersOutOfIt) {
  RegisterObjectKind(kObjectpageGroupKind, &ObjectpageGroupHandler);
  struct Case {
    std::vector<WORD> tabs;  // of the page's objects in turn; kind 1000 + i each
    WORD groupAt;            // the object (1-based) that is a group of two members, 0 none
    std::vector<WORD> chain;
  } cases[] = {
      {{3, 1, 2}, 0, {1001, 1002, 1000}},
      {{0, 2, 1}, 0, {1002, 1001}},
      {{2, 2, 1}, 0, {1002, 1000, 1001}},  // two share a position
      {{1, 3}, 0, {1000, 1001}},           // a position left out
      {{700, 1}, 0, {1001, 1000}},         // a position past the holders
      {{2, 1, 3}, 2, {1001, 1000, 1002}},  // the members are entries, out of the chain
      {{0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tabs) + " group " + std::to_string(c.groupAt));
    vlqtest::Bytes page;
    page.Word(4).Word(static_cast<WORD>(c.tabs.size())).Word(56);
    std::vector<WORD> kinds;
    for (size_t i = 0; i < c.tabs.size(); ++i) {
      const auto kind = static_cast<WORD>(1000 + i);
      kinds.push_back(kind);
      if (i + 1 == c.groupAt) {
        page.Word(kObjectpageGroupKind).Word(c.tabs[i]).Word(0).Word(kPlacementBody).Word(2);
        page.Word(kind).Word(kind);
      } else {
        page.Word(kTestKind).Word(c.tabs[i]).Word(0).Word(kPlacementBody).Word(0).Word(0);
      }
    }
    const OldViewRead read = ReadOldView(Path("tabs.vlq"), kViewForm, &page);
    ASSERT_NE(read.view, nullptr);
    ViewRecord* v = LockViewRecord(read.view);
    ViewObjectTable& table = v->pages[0];
    // The objects' kinds as the chain names them: the group's own entry has the group kind.
    for (size_t i = 0; i < kinds.size(); ++i) {
      const WORD at = c.groupAt && i + 1 > c.groupAt ? static_cast<WORD>(i + 2) : static_cast<WORD>(i);
      table.entries[at].kind = kinds[i];
    }
    std::vector<WORD> unchained;
    EXPECT_EQ(TabChainKinds(table, &unchained), c.chain);
    std::vector<WORD> expectedOut;
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (c.tabs[i] == 0) expectedOut.push_back(kinds[i]);
      if (i + 1 == c.groupAt) expectedOut.insert(expectedOut.end(), {kinds[i], kinds[i]});
    }
    std::sort(unchained.begin(), unchained.end());
    std::sort(expectedOut.begin(), expectedOut.end());
    EXPECT_EQ(unchained, expectedOut);
    UnlockViewRecord(read.view);
    read.Done();
  }
  RegisterObjectKind(kObjectpageGroupKind, nullptr);
}

TEST(ViewreadObjectEntries, RoomAskedForAtOnceThenGrowthByNine) {
  struct Case {
    WORD before;   // objects added first
    WORD reserve;  // then room asked for this many more
    WORD after;    // then objects added
    WORD capacity;
  } cases[] = {
      {0, 20, 20, 20},  // exactly the room asked for
      {0, 20, 21, 29},  // one past it grows by nine
      {3, 20, 20, 23},  // room for more than those held
      {5, 2, 0, 9},     // room already there: nothing changes
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.reserve << " " << c.after);
    ViewObjectTable page{};
    for (WORD i = 0; i < c.before; ++i) ASSERT_NE(LinkNewViewObject(&page), 0);
    for (WORD i = 0; i < page.count; ++i) page.entries[i].tabPosition = static_cast<WORD>(100 + i);
    ASSERT_TRUE(ReserveViewObjects(&page, c.reserve));
    for (WORD i = 0; i < c.after; ++i) ASSERT_NE(LinkNewViewObject(&page), 0);
    EXPECT_EQ(page.capacity, c.capacity);
    EXPECT_EQ(page.count, c.before + c.after);
    // Objects held before keep their place; the drawing chain runs through all in order.
    for (WORD i = 0; i < c.before; ++i) EXPECT_EQ(page.entries[i].tabPosition, 100 + i);
    WORD n = 0;
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous) EXPECT_EQ(i, ++n);
    EXPECT_EQ(n, page.count);
    // New objects go in front: from the head the chain runs back through them all.
    for (WORD i = page.drawHead; i; i = page.entries[i - 1].next) EXPECT_EQ(i, n--);
    EXPECT_EQ(n, 0);
    delete[] page.entries;
  }
}

TEST(ViewreadObjectData, RoomIsAlignedZeroedAndApartUntilTheViewGoes) {
  HANDLE view = NewViewRecord();
  ViewRecord* v = LockViewRecord(view);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(NewViewObjectData(nullptr, 8), nullptr);
  // Small ones by the hundred across blocks, one larger than any block, and an empty one.
  std::vector<size_t> sizes(300);
  for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = 1 + i * 7 % 90;
  sizes.insert(sizes.begin() + 150, 40000);
  sizes.insert(sizes.begin() + 10, 0);
  sizes.push_back(1000);
  std::vector<BYTE*> rooms;
  for (size_t k = 0; k < sizes.size(); ++k) {
    auto* room = static_cast<BYTE*>(NewViewObjectData(v, sizes[k]));
    ASSERT_NE(room, nullptr) << k;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignof(std::max_align_t), 0u) << k;
    EXPECT_TRUE(std::all_of(room, room + sizes[k], [](BYTE b) { return b == 0; })) << k;
    std::memset(room, static_cast<int>(k % 251 + 1), sizes[k]);
    rooms.push_back(room);
  }
  // No room overlaps another: each still holds its own bytes.
  for (size_t k = 0; k < sizes.size(); ++k) {
    const BYTE mark = static_cast<BYTE>(k % 251 + 1);
    EXPECT_TRUE(std::all_of(rooms[k], rooms[k] + sizes[k], [mark](BYTE b) { return b == mark; })) << k;
  }
  UnlockViewRecord(view);
  // Freed with the view (the leak checker holds the rest).
  FreeViewRecordData(view);
}

struct ViewreadStored {
  WORD value;
  BYTE pattern[30];
};
int g_viewreadDestroyed = 0;

// An object kind whose data is its view's: one word stored; at its destroy its data must still hold
// what was read.
LRESULT ViewreadStoreHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  auto* data = static_cast<ViewreadStored*>(object->data);
  switch (message) {
    case kObjectGetKind:
      return kOtherKind;
    case kObjectDataSize:
      return 2;
    case kObjectWrite: {
      auto* a = reinterpret_cast<ArchiveStream*>(parameter);
      StreamWriteWord(a, data->value);
      return a->status;
    }
    case kObjectRead:
      data = static_cast<ViewreadStored*>(NewViewObjectData(CurrentViewRecord(), sizeof(ViewreadStored)));
      if (!data) return kStreamNoMemory;
      object->data = data;
      std::memset(data->pattern, 0x6B, sizeof data->pattern);
      return ReadStreamShort(&data->value);
    case kObjectDestroy:
      EXPECT_TRUE(
          std::all_of(data->pattern, data->pattern + sizeof data->pattern, [](BYTE b) { return b == 0x6B; }));
      ++g_viewreadDestroyed;
      object->data = nullptr;
      return 0;
    default:
      return 0;
  }
}

TEST(ViewreadObjectData, RoomThatFillsTheNewestBlockExactlyComesFromItAndTheNextFromANewOne) {
  // Zeroed and unzeroed room, each from a fresh view's first block and from a block made later.
  for (bool zeroed : {false, true}) {
    SCOPED_TRACE(zeroed);
    HANDLE view = NewViewRecord();
    ViewRecord* v = LockViewRecord(view);
    ASSERT_NE(v, nullptr);
    auto take = [v, zeroed](size_t size) {
      return static_cast<BYTE*>(zeroed ? NewViewObjectData(v, size) : TakeViewRoom(v, size));
    };
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      // What the block has left, less one piece, is taken in pieces; the last piece then fills it.
      while (v->roomEnd - v->roomFree > 64)
        ASSERT_NE(take(std::min<size_t>(v->roomEnd - v->roomFree - 48, 4096)), nullptr);
      const ViewDataBlock* block = v->objectData;
      BYTE* const free = v->roomFree;
      const auto left = static_cast<size_t>(v->roomEnd - free);
      ASSERT_GT(left, 0u);
      // A size that rounds up to exactly what is left.
      EXPECT_EQ(take(left - kViewDataAlignment + 1), free);
      EXPECT_EQ(v->roomFree, v->roomEnd);
      EXPECT_EQ(v->objectData, block);
      BYTE* const next = take(1);
      ASSERT_NE(next, nullptr);
      EXPECT_NE(v->objectData, block);
      EXPECT_TRUE(reinterpret_cast<BYTE*>(v->objectData) < next && next < v->objectData->end);
    }
    UnlockViewRecord(view);
    FreeViewRecordData(view);
  }
}

TEST_F(ViewBlocks, ViewreadObjectsKeepingTheirDataInTheViewReadBackAndGoWithIt) {
  vlq_ = Path("viewread-store.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  RegisterObjectKind(kOtherKind, &ViewreadStoreHandler);
  HANDLE view = MakeView(d, "Stored", kViewForm, {{}, {}});
  ViewRecord* v = LockViewRecord(view);
  // 60 objects on the first page, 3 on the second.
  for (WORD p = 0; p < 2; ++p) {
    const WORD objects = p == 0 ? 60 : 3;
    for (WORD i = 0; i < objects; ++i) {
      const WORD index = LinkNewViewObject(&v->pages[p]);
      ViewObjectEntry& e = v->pages[p].entries[index - 1];
      e.kind = kOtherKind;
      e.handler = &ViewreadStoreHandler;
      e.tabPosition = static_cast<WORD>(i + 1);
      auto* data = static_cast<ViewreadStored*>(NewViewObjectData(v, sizeof(ViewreadStored)));
      ASSERT_NE(data, nullptr);
      data->value = static_cast<WORD>(1000 * p + i);
      std::memset(data->pattern, 0x6B, sizeof data->pattern);
      e.data = data;
    }
  }
  UnlockViewRecord(view);
  ASSERT_EQ(Save(), 0);
  g_viewreadDestroyed = 0;
  ASSERT_TRUE(Open(vlq_));
  EXPECT_EQ(g_viewreadDestroyed, 63) << "the saved document's objects";
  std::vector<HANDLE> views = Views(GetCurrentDocumentData());
  ASSERT_EQ(views.size(), 1u);
  v = LockViewRecord(views[0]);
  ASSERT_EQ(v->pageCount, 2);
  for (WORD p = 0; p < 2; ++p) {
    ASSERT_EQ(v->pages[p].count, p == 0 ? 60 : 3);
    for (WORD i = 0; i < v->pages[p].count; ++i)
      EXPECT_EQ(static_cast<ViewreadStored*>(v->pages[p].entries[i].data)->value, 1000 * p + i);
  }
  UnlockViewRecord(views[0]);
  g_viewreadDestroyed = 0;
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  SetCurrentDocument(nullptr);
  EXPECT_EQ(g_viewreadDestroyed, 63);
}

TEST(LabelGaps, ComputedFromTheAreaTheLabelsAndTheColumns) {
  struct Case {
    LONG right, bottom, width, height;
    WORD columns;
    LONG across, down;
  } cases[] = {
      {8000, 10000, 2000, 3000, 3, 0, 500},  // three rows: 1000 left over two gaps
      {8000, 10000, 2000, 6000, 3, 0, 0},    // one row: no gap
      {8000, 10000, 2000, 0, 3, 0, 0},       // no label height
      {9000, 9000, 2000, 3000, 3, 333, 0},   // (9000 - 4 x 2000) / 3
      {9000, 9000, 2000, 3000, 1, 0, 0},     // one column
  };
  for (const Case& c : cases) {
    ViewRecord v{};
    v.bodyRect = LongRect{0, 0, c.right, c.bottom};
    v.labelCell = LongSize{c.width, c.height};
    v.columnCount = c.columns;
    ComputeLabelGaps(&v);
    EXPECT_EQ(v.labelGaps[0], c.across);
    EXPECT_EQ(v.labelGaps[1], c.down);
  }
}

// A damaged file's area and label sizes may lie anywhere in their range: the gaps come out as the
// arithmetic gives them, the horizontal one held to the range of its long.
TEST(LabelGaps, EdgesFarApartAndLabelsOfAnyWidth) {
  struct Case {
    LONG left, top, right, bottom, width, height;
    WORD columns;
    LONG across, down;
  } cases[] = {
      // 4,000,000,000 high: two rows of 1,500,000,000, 1,000,000,000 left over one gap.
      {0, -2000000000, 9000, 2000000000, 2000, 1500000000, 3, 333, 1000000000},
      // (4,000,000,000 - 17,666 x 16,843,264) / 17,665, toward zero.
      {-2000000000, 0, 2000000000, 1000, 16843264, 0, 17665, -16617781, 0},
      // (4,000,000,000 + 3 x 2^31) / 2 is past the largest long.
      {-2000000000, 0, 2000000000, 1000, INT32_MIN, 0, 2, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    ViewRecord v{};
    v.bodyRect = LongRect{c.left, c.top, c.right, c.bottom};
    v.labelCell = LongSize{c.width, c.height};
    v.columnCount = c.columns;
    ComputeLabelGaps(&v);
    EXPECT_EQ(v.labelGaps[0], c.across) << c.width;
    EXPECT_EQ(v.labelGaps[1], c.down) << c.height;
  }
}

// Every byte from first to last of a stored block (offsets from its header) set to a value of its
// own, but for the words at the offsets kept (counts the read depends on).
void ViewfieldsPattern(std::string& block, size_t first, size_t last, std::vector<size_t> kept) {
  for (size_t at = first; at <= last && at < block.size(); ++at) {
    const bool keep =
        std::any_of(kept.begin(), kept.end(), [at](size_t k) { return at == k || at == k + 1; });
    if (!keep) block[at] = static_cast<char>((at * 37 + 11) & 0xFF);
  }
}

TEST_F(ViewBlocks, ViewfieldsEveryStoredValueReadsFromMemoryAsFromAFile) {
  SaveTwoViews();
  // The first view's blocks with their values patterned, and the next view's block after them.
  std::vector<RawBlock> current = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(current.empty());
  std::string& view = current[0].bytes;
  const size_t settings = 6 + 4 + 2 + Le16(view, 10);
  // The name's length, the column count, the kind flags and the page count stay; so do the printer
  // setup's length and what follows.
  ViewfieldsPattern(view, 6, settings + 341, {10, settings + 142, settings + 192, settings + 198});
  for (size_t b = 1; b + 1 < current.size(); ++b) {
    std::string& bytes = current[b].bytes;
    if (current[b].tag != kBlockBandLayout) continue;
    // A layout's child and band counts stay, and so does its attached data's length.
    ViewfieldsPattern(bytes, 6, 6 + 48 + 34 * size_t{Le16(bytes, 6 + 42)} - 1, {6 + 40, 6 + 42});
  }
  const std::string old = OldViewBlocks(kViewForm);
  const struct Case {
    const char* name;
    std::vector<RawBlock> group;
    DWORD version;
  } cases[] = {{"current", current, kCurrentDocumentVersion},
               {"revision 30", SplitBlocks(old), DocumentVersion(30)}};
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewfields-values.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = JoinBlocks(c.group);
    const ViewreadOutcome fromMemory = ViewreadRead(d, whole, {}, c.version);
    EXPECT_EQ(fromMemory.status, 0);
    EXPECT_EQ(fromMemory, ViewreadRead(d, whole, file, c.version));
    // Written again, a view of the current revision is its own bytes.
    if (c.version == kCurrentDocumentVersion) {
      EXPECT_EQ(fromMemory.rewritten, whole.substr(0, whole.size() - c.group.back().bytes.size()));
    }
    // Cut anywhere, each block reads from memory as from a file, message for message.
    for (size_t b = 0; b < c.group.size(); ++b) {
      for (size_t payload = 0; payload + 6 < c.group[b].bytes.size(); ++payload) {
        SCOPED_TRACE(testing::Message() << "block " << b << " payload " << payload);
        const std::string bytes = CutBlock(c.group, b, payload);
        EXPECT_EQ(ViewreadRead(d, bytes, {}, c.version), ViewreadRead(d, bytes, file, c.version));
      }
    }
  }
}

// A column count past the column starts the view has room for is taken down to the most it holds, and
// the view is told it was repaired; one within its room stays as stored.
TEST_F(ViewBlocks, ViewfieldsAColumnCountPastTheViewsRoomIsClampedAndTheViewRepaired) {
  SaveTwoViews();
  const std::vector<RawBlock> stored = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(stored.empty());
  const size_t settings = 6 + 4 + 2 + Le16(stored[0].bytes, 10);
  const size_t columnsAt = settings + 142;
  const struct Case {
    WORD stored;
    WORD read;
    WORD repairs;
  } cases[] = {{0, 0, 0},
               {kMaxViewColumns, kMaxViewColumns, 0},
               {kMaxViewColumns + 1, kMaxViewColumns, kViewRepairedColumns},
               {0xFFFF, kMaxViewColumns, kViewRepairedColumns}};
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewfields-columns.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<RawBlock> group = stored;
    group[0].bytes[columnsAt] = static_cast<char>(c.stored & 0xFF);
    group[0].bytes[columnsAt + 1] = static_cast<char>(c.stored >> 8);
    const std::string whole = JoinBlocks(group);
    const ViewreadOutcome read = ViewreadRead(d, whole, {}, kCurrentDocumentVersion);
    EXPECT_EQ(read, ViewreadRead(d, whole, file, kCurrentDocumentVersion));
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.columns, c.read);
    EXPECT_EQ(read.repairs, c.repairs);
    EXPECT_EQ(Le16(read.rewritten, columnsAt), c.read) << "the view is written as it was repaired";
  }
}

// Pages past the five a view has are read past (their objects freed) and the view is told it was
// repaired; five stay as stored.
TEST_F(ViewBlocks, ViewfieldsPagesPastTheFifthAreLetGoAndTheViewRepaired) {
  SaveTwoViews();
  const std::vector<RawBlock> stored = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_GE(stored.size(), 3u);
  ASSERT_NE(stored[1].tag, kBlockBandLayout) << "the view's page follows its block";
  const size_t pagesAt = 6 + 4 + 2 + Le16(stored[0].bytes, 10) + 142 + 56;
  const WORD saved = Le16(stored[0].bytes, pagesAt);
  ASSERT_LT(saved, kViewPageSlots);
  const struct Case {
    WORD stored;
    WORD read;
    WORD repairs;
  } cases[] = {{kViewPageSlots, kViewPageSlots, 0}, {kViewPageSlots + 2, kViewPageSlots, kViewRepairedPages}};
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewfields-pages.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<RawBlock> group = stored;
    group[0].bytes[pagesAt] = static_cast<char>(c.stored & 0xFF);
    group[0].bytes[pagesAt + 1] = static_cast<char>(c.stored >> 8);
    // More pages like the first after the view's own.
    group.insert(group.begin() + 1 + saved, c.stored - saved, stored[1]);
    const std::string whole = JoinBlocks(group);
    const ViewreadOutcome read = ViewreadRead(d, whole, {}, kCurrentDocumentVersion);
    EXPECT_EQ(read, ViewreadRead(d, whole, file, kCurrentDocumentVersion));
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.position, static_cast<LONG>(whole.size() - group.back().bytes.size()))
        << "every stored page is read";
    EXPECT_EQ(read.pages, c.read);
    EXPECT_EQ(read.repairs, c.repairs);
    std::vector<RawBlock> kept = group;
    kept.erase(kept.begin() + 1 + c.read, kept.begin() + 1 + c.stored);
    kept[0].bytes[pagesAt] = static_cast<char>(c.read);
    kept[0].bytes[pagesAt + 1] = 0;
    kept.pop_back();
    EXPECT_EQ(read.rewritten, JoinBlocks(kept)) << "the view is written as it was repaired";
  }
}

// The view block with its name, printer setup and menu bar name stored anew (the settings between
// kept as they were).
std::string ViewfieldsRestored(const std::string& block, const std::string& name, const std::string& printer,
                               const std::string& menu) {
  constexpr size_t kSettings = 342;
  const size_t nameAt = 6 + 4;
  const size_t settingsAt = nameAt + 2 + Le16(block, nameAt);
  const size_t printerAt = settingsAt + kSettings;
  const size_t menuAt = printerAt + 4 + Le32(block, printerAt);
  const size_t after = menuAt + 2 + Le16(block, menuAt);
  vlqtest::Bytes payload;
  payload.Raw(block.substr(6, 4)).Text(name).Raw(block.substr(settingsAt, kSettings));
  payload.Long(static_cast<std::uint32_t>(printer.size())).Raw(printer).Text(menu).Raw(block.substr(after));
  return vlqtest::Bytes().Block(Le16(block, 4), payload).str();
}

TEST_F(ViewBlocks, ViewfieldsTextsOfEveryLengthAndAPrinterSetupReadFromMemoryAsFromAFile) {
  SaveTwoViews();
  const std::vector<RawBlock> saved = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(saved.empty());
  const struct Case {
    size_t name;
    size_t printer;
    size_t menu;
  } cases[] = {{0, 0, 0},   {1, 0, 12},    {15, 0, 1}, {16, 0, 16}, {79, 0, 39},
               {80, 0, 40}, {200, 0, 100}, {6, 3, 12}, {80, 40, 40}};
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewfields-texts.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.printer << " " << c.menu);
    // A printer setup that begins as a short text would.
    const std::string printer = c.printer ? std::string("\x01\x00", 2) + std::string(c.printer, 'p') : "";
    std::vector<RawBlock> group = saved;
    group[0].bytes =
        ViewfieldsRestored(saved[0].bytes, std::string(c.name, 'n'), printer, std::string(c.menu, 'm'));
    const std::string whole = JoinBlocks(group);
    const ViewreadOutcome fromMemory = ViewreadRead(d, whole, {});
    EXPECT_EQ(fromMemory.status, 0);
    EXPECT_EQ(fromMemory, ViewreadRead(d, whole, file));
    // Written again, the texts come back cut to their buffers.
    EXPECT_NE(fromMemory.rewritten.find(
                  vlqtest::Bytes().Text(std::string(std::min<size_t>(c.name, 79), 'n')).str()),
              std::string::npos);
    EXPECT_NE(fromMemory.rewritten.find(
                  vlqtest::Bytes().Text(std::string(std::min<size_t>(c.menu, 39), 'm')).str()),
              std::string::npos);
    // Cut anywhere, the view block reads from memory as from a file.
    for (size_t payload = 0; payload + 6 < group[0].bytes.size(); ++payload) {
      SCOPED_TRACE(payload);
      const std::string bytes = CutBlock(group, 0, payload);
      EXPECT_EQ(ViewreadRead(d, bytes, {}), ViewreadRead(d, bytes, file));
    }
  }
}

TEST_F(ViewBlocks, ViewfieldsAViewReadInTheRevisionsAroundItsMenuBarsNameReadsFromMemoryAsFromAFile) {
  SaveTwoViews();
  std::vector<RawBlock> group = FirstViewGroup(DocumentStream(vlq_));
  ASSERT_FALSE(group.empty());
  // No printer setup; up to revision 51 the bar's name is not stored, so its bytes are the block's
  // leftovers there.
  group[0].bytes = ViewfieldsRestored(group[0].bytes, "Form", "", "Bar");
  const std::string whole = JoinBlocks(group);
  DocumentData* d = GetCurrentDocumentData();
  const std::string file = Path("viewfields-revisions.bin");
  for (const int revision : {49, 51, 52, static_cast<int>(kCurrentDocumentVersion & 0xFFFF)}) {
    SCOPED_TRACE(revision);
    const DWORD version = DocumentVersion(static_cast<WORD>(revision));
    const ViewreadOutcome fromMemory = ViewreadRead(d, whole, {}, version);
    EXPECT_EQ(fromMemory.status, 0);
    EXPECT_EQ(fromMemory, ViewreadRead(d, whole, file, version));
    for (size_t payload = 0; payload + 6 < group[0].bytes.size(); ++payload) {
      SCOPED_TRACE(payload);
      const std::string bytes = CutBlock(group, 0, payload);
      EXPECT_EQ(ViewreadRead(d, bytes, {}, version), ViewreadRead(d, bytes, file, version));
    }
  }
}

LRESULT ViewfieldsOtherHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return TestHandler(object, message, flags, parameter);
}

TEST_F(ViewBlocks, ViewfieldsEachObjectGetsTheHandlerOfItsOwnKind) {
  vlq_ = Path("viewfields-kinds.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  RegisterObjectKind(kOtherKind, &ViewfieldsOtherHandler);
  // Runs of one kind and single ones, and a page that starts with the kind the last one ended on.
  const std::vector<std::vector<WORD>> kinds = {
      {kTestKind, kTestKind, kOtherKind, kTestKind, kOtherKind, kOtherKind, kTestKind},
      {kTestKind, kOtherKind},
      {kOtherKind}};
  std::vector<std::vector<ObjectSpec>> pages(kinds.size());
  for (size_t p = 0; p < kinds.size(); ++p)
    for (size_t i = 0; i < kinds[p].size(); ++i)
      pages[p].push_back({static_cast<WORD>(i + 1), 0, std::string(i + 1, 'k'), static_cast<WORD>(i % 5)});
  HANDLE view = MakeView(d, "Kinds", kViewForm, pages);
  ViewRecord* v = LockViewRecord(view);
  for (size_t p = 0; p < kinds.size(); ++p) {
    for (size_t i = 0; i < kinds[p].size(); ++i) {
      ViewObjectEntry& e = v->pages[p].entries[i];
      e.kind = kinds[p][i];
      e.handler = kinds[p][i] == kTestKind ? &TestHandler : &ViewfieldsOtherHandler;
    }
  }
  UnlockViewRecord(view);
  ASSERT_EQ(Save(), 0);
  ASSERT_TRUE(Open(vlq_));
  std::vector<HANDLE> views = Views(GetCurrentDocumentData());
  ASSERT_EQ(views.size(), 1u);
  v = LockViewRecord(views[0]);
  ASSERT_EQ(v->pageCount, kinds.size());
  const BandLayout* layouts[] = {nullptr, v->mainLayout, v->mainLayout->children[0],
                                 v->mainLayout->children[0]->children[0], v->mainLayout->children[1]};
  for (size_t p = 0; p < kinds.size(); ++p) {
    ASSERT_EQ(v->pages[p].count, kinds[p].size());
    for (size_t i = 0; i < kinds[p].size(); ++i) {
      SCOPED_TRACE(testing::Message() << "page " << p << " object " << i);
      const ViewObjectEntry& e = v->pages[p].entries[i];
      EXPECT_EQ(e.kind, kinds[p][i]);
      EXPECT_EQ(e.handler, kinds[p][i] == kTestKind ? &TestHandler : &ViewfieldsOtherHandler);
      EXPECT_EQ(e.placement.layout, layouts[i % 5]);
      EXPECT_EQ(Data(const_cast<ViewObjectEntry*>(&e))->bytes, std::string(i + 1, 'k'));
    }
  }
  UnlockViewRecord(views[0]);
}

}  // namespace
