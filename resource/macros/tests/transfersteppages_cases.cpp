// The Import and Export step pages: how a step is shown, stored back, set up through the import's or
// export's dialog (stand-ins installed here), and that the page's copy and the step's specification
// stay separate records. Freeing each step kind's record runs under the leak checker.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "commdlg/printdlg.h"
#include "datamgr/documents/macrorecords.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/macros/transfersteppages.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

// What the stand-in setup dialogs answer, and what they saw.
struct SetupScript {
  // 0 stands for a cancelled dialog and leaves the specification alone; any other value accepts
  // and fills it in.
  SHORT answer = 0;
  DWORD options = 0;  // written into an accepted specification
  int runs = 0;
  // Starts at a value that neither dialog is expected to be given, so a run that never happened is
  // not taken for one called with 0 or 1.
  WORD define = 0xFFFF;
  // Kept only to compare addresses. The specification may be gone by the time a test looks, so it
  // is not read through.
  const void* given = nullptr;
};
SetupScript g_script;

void FillMap(MappingRecord* mapping) {
  // The map being replaced is freed first, since overwriting the pointer would leak it when a
  // setup runs on a specification that already has one.
  if (mapping->fieldMap != nullptr) FreeLockedGlobal(mapping->fieldMap);
  mapping->fieldMap = AllocFieldPairArray(2);
  // Has to match the size of the array allocated above.
  mapping->entryCount = 2;
  mapping->options = g_script.options;
}

SHORT ScriptedImport(ImportSpec* spec, WORD define) {
  ++g_script.runs;
  g_script.define = define;
  g_script.given = spec;
  if (g_script.answer != 0) {
    FillMap(&spec->mapping);
    std::strcpy(spec->source.fileName, "/data/CALLS.DBF");
  }
  return g_script.answer;
}

SHORT ScriptedExport(ExportSpec* spec, WORD noDialog) {
  ++g_script.runs;
  // The export's second argument shares the field that holds the import's, so its meaning depends
  // on which dialog ran last.
  g_script.define = noDialog;
  g_script.given = spec;
  if (g_script.answer != 0) {
    FillMap(&spec->mapping);
    std::strcpy(spec->target->fileName, "/data/OUT.TXT");
    spec->foundSetOnly = 1;
  }
  return g_script.answer;
}

// Overloaded for both specification types, so a typed test can read the options without naming the
// type.
DWORD OptionsOf(const ImportSpec* spec) {
  return spec->mapping.options;
}
DWORD OptionsOf(const ExportSpec* spec) {
  return spec->mapping.options;
}

// Gives the typed tests one set of names for the two pages' functions. The general template has no
// body, so a page type without a specialization fails to compile.
template <class Page>
struct PageKind;
template <>
struct PageKind<RImportStepPage> {
  using Spec = ImportSpec;
  static constexpr SHORT kType = kStepImport;
  static constexpr int kEditButton = kImportEditSetup;
  static Spec* New() { return NewImportSpec(); }
  static void Load(RImportStepPage* p, MacroStep* s) { LoadImportStep(p, s); }
  static int Store(RImportStepPage* p, MacroStep* s) { return StoreImportStep(p, s); }
  static void Edit(RImportStepPage* p) { EditImportStepSetup(p); }
};
template <>
struct PageKind<RExportStepPage> {
  using Spec = ExportSpec;
  static constexpr SHORT kType = kStepExport;
  static constexpr int kEditButton = kExportEdit;
  static Spec* New() { return NewExportSpec(); }
  static void Load(RExportStepPage* p, MacroStep* s) { LoadExportStep(p, s); }
  static int Store(RExportStepPage* p, MacroStep* s) { return StoreExportStep(p, s); }
  static void Edit(RExportStepPage* p) { EditExportStep(p); }
};

std::vector<MacroStep> g_described;
void RecordDescription(const MacroStep& step) {
  // Copies only the type and flags. The parameters belong to the step being described, so the
  // recorded copy goes without them.
  MacroStep copy;
  copy.type = step.type;
  copy.flags = step.flags;
  g_described.push_back(std::move(copy));
}

template <class Page>
class StepPageTest : public liststest::ListsTest {
 protected:
  using Kind = PageKind<Page>;
  using Spec = typename Kind::Spec;

  void SetUp() override {
    liststest::ListsTest::SetUp();
    g_script = SetupScript{};
    g_described.clear();
    TransferServices services;
    services.importFromDatabase = ScriptedImport;
    services.exportData = ScriptedExport;
    // The services are shared by all users, so the earlier ones are kept here for TearDown to put
    // back.
    previous = SetTransferServices(services);
    MacroPageHost host;
    host.describeStep = RecordDescription;
    // The host is in place before the page exists, so a description asked for at any time reaches
    // the recorder.
    SetMacroPageHost(host);
    page = std::make_unique<Page>();
    ASSERT_TRUE(page->CreatePage(&parent));
  }
  void TearDown() override {
    // The page goes first, while the host, the services and the parent window it was made with are
    // still there.
    page.reset();
    SetMacroPageHost(MacroPageHost{});
    SetTransferServices(previous);
    liststest::ListsTest::TearDown();
  }

  MacroStep Step(WORD flags, bool withSpec, DWORD options = 0) {
    MacroStep step;
    step.type = Kind::kType;
    step.flags = flags;
    if (withSpec) {
      Spec* spec = Kind::New();
      spec->mapping.options = options;
      // The step takes over the record. Its type is set before this call because the record is
      // passed without its own kind, and the step is what tells it.
      SetMacroStepParams(&step, spec);
    }
    return step;
  }
  Spec* StepSpec(const MacroStep& step) { return static_cast<Spec*>(step.params.get()); }
  bool Checked(int id) { return ::IsDlgButtonChecked(page->m_hWnd, id) == BST_CHECKED; }
  // Sets both buttons explicitly so that exactly one is checked. No click is sent to the page, so
  // the step is not described again.
  void Choose(int id) {
    ::CheckDlgButton(page->m_hWnd, kStepAskWhenRun, id == kStepAskWhenRun ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(page->m_hWnd, kStepSetNow, id == kStepSetNow ? BST_CHECKED : BST_UNCHECKED);
  }
  // An accepted setup run from the page.
  void AcceptSetup(DWORD options) {
    // The script keeps this answer and the options until they are changed, so a later setup in the
    // same test is accepted as well.
    g_script.answer = 1;
    g_script.options = options;
    Kind::Edit(page.get());
  }

  std::unique_ptr<Page> page;
  TransferServices previous;
};

using Pages = ::testing::Types<RImportStepPage, RExportStepPage>;
TYPED_TEST_SUITE(StepPageTest, Pages);

TYPED_TEST(StepPageTest, ANewStepAsksWhenRunAndRefusesSetNowWithoutASpecification) {
  MacroStep step = this->Step(0, false);
  TestFixture::Kind::Load(this->page.get(), &step);
  EXPECT_TRUE(this->Checked(kStepAskWhenRun));
  EXPECT_FALSE(this->Checked(kStepSetNow));
  this->Choose(kStepSetNow);
  // -1 refuses the save, and the checks below show that the step keeps both its flags and its
  // missing record.
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), -1);
  EXPECT_EQ(step.flags, 0);
  EXPECT_EQ(step.params, nullptr);
}

TYPED_TEST(StepPageTest, OptionsWithoutASpecificationShowSetNowAndStayRefused) {
  MacroStep step = this->Step(1, false);
  TestFixture::Kind::Load(this->page.get(), &step);
  EXPECT_TRUE(this->Checked(kStepSetNow));
  // The button follows bit 0 of the flags alone, so Set now can be shown while the page has no
  // specification to store.
  EXPECT_EQ(this->page->m_spec, nullptr);
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), -1);
  EXPECT_EQ(step.flags, 1);
}

TYPED_TEST(StepPageTest, LoadingTakesAPageCopyOfTheStepsSpecification) {
  // Bit 0 means options set now; bit 8 is there to show that a page leaves the bits it does not
  // own alone.
  MacroStep step = this->Step(0x0101, true, 4);
  TestFixture::Kind::Load(this->page.get(), &step);
  ASSERT_NE(this->page->m_spec, nullptr);
  // Separate records let the page be edited or dropped without touching the step until it is
  // stored.
  EXPECT_NE(static_cast<void*>(this->page->m_spec), step.params.get());
  EXPECT_EQ(OptionsOf(this->page->m_spec), 4u);
  // Unchanged and not edited: nothing to store.
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), 0);
  EXPECT_EQ(step.flags, 0x0101);
}

TYPED_TEST(StepPageTest, AskingWhenRunFreesTheStepsSpecification) {
  MacroStep step = this->Step(0x0101, true);
  TestFixture::Kind::Load(this->page.get(), &step);
  this->Choose(kStepAskWhenRun);
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), 1);
  EXPECT_EQ(step.params, nullptr);
  EXPECT_EQ(step.flags, 0x0100);  // the other bits kept
  // The record is already gone, so this checks that freeing a step without one does nothing.
  FreeMacroStepParams(&step);
  EXPECT_EQ(step.params, nullptr);
}

TYPED_TEST(StepPageTest, ACancelledSetupSelectsSetNowAndKeepsThePageCopy) {
  MacroStep step = this->Step(1, true, 2);
  TestFixture::Kind::Load(this->page.get(), &step);
  // Moves the choice to Ask first, so the Set now found below can only come from running the
  // setup.
  this->Choose(kStepAskWhenRun);
  auto* kept = this->page->m_spec;
  g_script.answer = 0;
  TestFixture::Kind::Edit(this->page.get());
  EXPECT_TRUE(this->Checked(kStepSetNow));
  EXPECT_EQ(this->page->m_spec, kept);
  EXPECT_EQ(OptionsOf(this->page->m_spec), 2u);
  EXPECT_EQ(this->page->m_edited, 0);
  // The setup ran on a working copy of the page's, not on the page's own.
  EXPECT_EQ(g_script.runs, 1);
  EXPECT_NE(g_script.given, static_cast<const void*>(kept));
}

TYPED_TEST(StepPageTest, AnAcceptedSetupIsCopiedIntoTheStepAtEveryStore) {
  MacroStep step = this->Step(0, false);
  TestFixture::Kind::Load(this->page.get(), &step);
  this->AcceptSetup(kImportUpdateRecords);
  // The import is run with define 1 and the export with noDialog 0, which are the second arguments
  // the pages pass.
  EXPECT_EQ(g_script.define, TestFixture::Kind::kType == kStepImport ? 1 : 0);
  ASSERT_NE(this->page->m_spec, nullptr);
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), 1);
  auto* first = this->StepSpec(step);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, this->page->m_spec);
  EXPECT_EQ(OptionsOf(first), kImportUpdateRecords);
  // The field map is a block of its own, so it must be copied too; two records sharing one map
  // would free it twice.
  EXPECT_NE(first->mapping.fieldMap, this->page->m_spec->mapping.fieldMap);
  EXPECT_EQ(step.flags, 1);
  // Still edited: stored again, and again a record of the step's own.
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), 1);
  // The record is fetched again instead of using first, which the second store may have freed.
  ASSERT_NE(this->StepSpec(step), nullptr);
  EXPECT_NE(this->StepSpec(step), this->page->m_spec);
  EXPECT_EQ(OptionsOf(this->StepSpec(step)), kImportUpdateRecords);
}

TYPED_TEST(StepPageTest, StoringIntoNoStepAnswersOnlyWhatTheResultStartsAt) {
  const bool import = TestFixture::Kind::kType == kStepImport;
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), nullptr), 0);
  this->AcceptSetup(1);
  // With an edited page and no step the import answers 1 and the export 0. An answer of 1 from the
  // import therefore does not prove that a step was changed.
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), nullptr), import ? 1 : 0);
  // Edited, 410 chosen, the option bit clear: neither page changes the step.
  MacroStep step = this->Step(0, false);
  this->Choose(kStepAskWhenRun);
  EXPECT_EQ(TestFixture::Kind::Store(this->page.get(), &step), import ? 1 : 0);
  EXPECT_EQ(step.params, nullptr);
  EXPECT_EQ(step.flags, 0);
}

TYPED_TEST(StepPageTest, LoadingAStepWithoutOptionsDropsTheEditedCopy) {
  this->AcceptSetup(1);
  ASSERT_NE(this->page->m_spec, nullptr);
  // Both are checked before the load, so that the null and 0 after it show a reset and not the
  // state of a new page.
  ASSERT_NE(this->page->m_edited, 0);
  MacroStep step = this->Step(0, false);
  TestFixture::Kind::Load(this->page.get(), &step);
  EXPECT_EQ(this->page->m_spec, nullptr);
  EXPECT_EQ(this->page->m_edited, 0);
  TestFixture::Kind::Load(this->page.get(), nullptr);
  EXPECT_TRUE(this->Checked(kStepAskWhenRun));
}

TYPED_TEST(StepPageTest, TheStepLineIsRebuiltFromAFreshStep) {
  MacroStep step = this->Step(1, true);
  TestFixture::Kind::Load(this->page.get(), &step);
  ::SendMessage(this->page->m_hWnd, WM_COMMAND, MAKEWPARAM(kStepAskWhenRun, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(this->page->m_hWnd, kStepAskWhenRun)));
  // Exactly one: the click causes a description, and the load before it caused none.
  ASSERT_EQ(g_described.size(), 1u);
  EXPECT_EQ(g_described[0].type, TestFixture::Kind::kType);
  // The real step is untouched by the description.
  EXPECT_NE(step.params, nullptr);
  // The page shows Ask by now, yet bit 0 stays set, because only a store writes to the step.
  EXPECT_EQ(step.flags, 1);
}

TEST(StepParams, EveryKindsRecordIsFreedWithItsStep) {
  std::vector<MacroStep> steps;
  // The three kinds free different things: a specification with its field map, or a print record
  // with its two device blocks.
  for (SHORT type : {kStepImport, kStepExport, kStepPrint}) {
    MacroStep step;
    step.type = type;
    void* record = nullptr;
    if (type == kStepImport) {
      auto* spec = NewImportSpec();
      spec->mapping.fieldMap = AllocFieldPairArray(3);
      spec->mapping.entryCount = 3;
      record = spec;
    } else if (type == kStepExport) {
      auto* spec = NewExportSpec();
      spec->mapping.fieldMap = AllocFieldPairArray(1);
      spec->mapping.entryCount = 1;
      record = spec;
    } else {
      // Zeroed memory, so a handle that is not filled in reads as null and not as a block to free.
      auto* print = static_cast<PRINTDLG*>(AllocZeroMemory(sizeof(PRINTDLG)));
      print->hDevMode = GlobalAlloc(GMEM_MOVEABLE, 64);
      print->hDevNames = GlobalAlloc(GMEM_MOVEABLE, 32);
      record = print;
    }
    SetMacroStepParams(&step, record);
    // The move passes the record on to the vector's step, so the local one frees nothing when the
    // round ends.
    steps.push_back(std::move(step));
  }
  // A Print record without device blocks frees only itself.
  MacroStep bare;
  bare.type = kStepPrint;
  SetMacroStepParams(&bare, AllocZeroMemory(sizeof(PRINTDLG)));
  FreeMacroStepParams(&bare);
  EXPECT_EQ(bare.params, nullptr);
  // Destroys the steps inside the test, which frees their records here.
  steps.clear();
}

}  // namespace
