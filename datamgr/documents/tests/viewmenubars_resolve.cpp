// The menu bar each view names once a document is read: a built-in bar, or one of the document's own
// bars (wherever its block lies), else the default bar; a view read without a name takes the default
// one; and views the document held before the read are settled too.
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "storage.h"
#include "utils/docstream.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

// Parts that keep custom bars by name: each written as a block of its name, each read one known.
class BarParts : public BasicDocumentParts {
 public:
  std::vector<std::string> written;
  std::set<std::string> read;

  int WriteMenuBarBlocks(DocumentData*) override {
    for (const std::string& name : written) {
      if (int status = BeginStreamBlock(static_cast<DWORD>(name.size()), kBlockNamedObject)) return status;
      if (int status = WriteStreamBytes(name.data(), static_cast<DWORD>(name.size()))) return status;
    }
    return 0;
  }
  int ReadMenuBarBlock(DocumentData*) override {
    std::string name(GetStreamBlockLeft(), '\0');
    DWORD count = static_cast<DWORD>(name.size());
    if (int status = ReadStreamBytes(name.data(), &count)) return status;
    read.insert(name);
    return 0;
  }
  BOOL HasMenuBar(DocumentData*, LPCSTR name) override { return read.count(name) ? TRUE : FALSE; }
};

class ViewMenuBars : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &TestHandler);
    previous_ = SetDocumentParts(&parts_);
  }
  void TearDown() override {
    DocFileTest::TearDown();
    SetDocumentParts(previous_);
    RegisterObjectKind(kTestKind, nullptr);
  }

  // A document of one view a name, each view naming its bar, saved.
  std::string SaveViews(const std::vector<std::string>& bars) {
    if (DocumentData* open = GetCurrentDocumentData()) FreeDocumentData(open, TRUE);
    SetCurrentDocument(nullptr);
    std::string path = Path("bars.vlq");
    DocumentData* d = MakeDocument(path, 1);
    for (size_t i = 0; i < bars.size(); ++i)
      NameBar(MakeView(d, ("Form " + std::to_string(i + 1)).c_str(), kViewForm, {{{1, 0, "a"}}}), bars[i]);
    EXPECT_EQ(Save(), 0);
    return path;
  }

  static void NameBar(HANDLE view, const std::string& bar) {
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->menuBarName, bar.c_str(), sizeof v->menuBarName);
    UnlockViewRecord(view);
  }

  static std::vector<std::string> BarsOf(DocumentData* d) {
    std::vector<std::string> bars;
    for (HANDLE view : Views(d)) {
      ViewRecord* v = LockViewRecord(view);
      bars.emplace_back(v->menuBarName);
      UnlockViewRecord(view);
    }
    return bars;
  }

  BarParts parts_;
  DocumentParts* previous_ = nullptr;
};

TEST_F(ViewMenuBars, EachViewKeepsABuiltInBarOrOneOfTheDocumentsElseTakesTheDefault) {
  struct Case {
    const char* what;
    std::vector<std::string> views;
    std::vector<std::string> documentBars;
    std::vector<std::string> expected;
  } cases[] = {
      {"built-in bars", {"Default Menu", "Short Menu"}, {}, {"Default Menu", "Short Menu"}},
      {"a bar the document lacks among built-in ones",
       {"Short Menu", "Default Menu", "Lost Bar"},
       {},
       {"Short Menu", "Default Menu", "Default Menu"}},
      {"the document's own bar",
       {"Kept Bar", "Lost Bar", "Short Menu"},
       {"Kept Bar"},
       {"Kept Bar", "Default Menu", "Short Menu"}},
      {"no name", {"", "Short Menu"}, {}, {"Default Menu", "Short Menu"}},
      {"a lost bar that begins as the default",
       {"Default Menu 2", "Short Menu"},
       {},
       {"Default Menu", "Short Menu"}},
      {"names that begin as a built-in one",
       {"Default", "Default Menu", "Short Menus"},
       {"Short Menus"},
       {"Default Menu", "Default Menu", "Short Menus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parts_.written = c.documentBars;
    parts_.read.clear();
    const std::string path = SaveViews(c.views);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(BarsOf(GetCurrentDocumentData()), c.expected);
    EXPECT_EQ(parts_.read, std::set<std::string>(c.documentBars.begin(), c.documentBars.end()));
  }
}

TEST_F(ViewMenuBars, AViewTheDocumentHeldBeforeTheReadIsSettledToo) {
  const std::string path = SaveViews({"Default Menu", "Short Menu"});
  ASSERT_TRUE(Open(path));
  DocumentData* d = GetCurrentDocumentData();
  // A view of the document's own before the file is read into it once more.
  NameBar(MakeView(d, "Held", kViewForm, {{{1, 0, "h"}}}), "Lost Bar");
  OpenRequest request{};
  lstrcpyn(request.fileName, path.c_str(), sizeof request.fileName);
  request.typeIndex = -1;
  ASSERT_TRUE(SUCCEEDED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                       &request.storage)));
  HANDLE first = nullptr;
  ASSERT_TRUE(ReadDocumentStorage(&request, kReadBlocksOnly, &first, d));
  std::vector<std::string> bars = BarsOf(d);
  ASSERT_EQ(bars.size(), 5u);
  EXPECT_EQ(bars[2], "Default Menu") << "the held view";
  EXPECT_EQ(bars[3], "Default Menu");
  EXPECT_EQ(bars[4], "Short Menu");
}

}  // namespace
