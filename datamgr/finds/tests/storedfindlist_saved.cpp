// Saving a document compacts its stored finds first: the file, read by python3-olefile and the block
// reader in datamgr/tests/tools (which shares no code with the program), holds only the finds that
// something refers to, numbered in order of first reference.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/finds/findinstall.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "storage.h"
#include "testing/outsidetools.h"
#include "utils/rstring.h"
#include "utils/submem.h"

namespace {

class SavedFinds : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-savedfinds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previousProcs_ = GetStoredFindListProcs();
    InstallFindServices();
    document_ = NewDocumentData((dir_ + "/finds.vlq").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    SetCurrentDocument(document_);
    state_.document = document_;
    previousState_ = SetCurrentViewState(&state_);
  }
  void TearDown() override {
    SetCurrentViewState(previousState_);
    SetCurrentDocument(nullptr);
    FreeDocumentData(document_, TRUE);
    SetStoredFindListProcs(previousProcs_);
    std::filesystem::remove_all(dir_);
  }

  // A Find Special entry whose two key bytes tell it apart, with one use.
  void SpecialFind(const char* keys) {
    const WORD n = NewStoredFind(document_, FALSE);
    ASSERT_NE(n, 0);
    StoredFind& f = document_->finds[n - 1];
    f.useCount = 1;
    f.specialKind = 1;
    f.specialKeys = GlobalAlloc(GMEM_MOVEABLE, 2);
    ASSERT_NE(f.specialKeys, nullptr);
    std::memcpy(GlobalLock(f.specialKeys), keys, 2);
    GlobalUnlock(f.specialKeys);
  }

  std::string dir_;
  DocumentData* document_ = nullptr;
  ViewState state_{};
  ViewState* previousState_ = nullptr;
  const StoredFindListProcs* previousProcs_ = nullptr;
};

TEST_F(SavedFinds, TheFileHoldsTheFindsInUseInOrderOfFirstReference) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  SpecialFind("aa");
  SpecialFind("bb");
  SpecialFind("cc");
  // The view's found set names the third, a macro's Find step the first; nothing names the second.
  RecordSet set{};
  set.storedFind = 3;
  state_.recordSet = &set;
  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  ASSERT_GE(document_->macros->Add(macro), 0);
  MMSTEP* step = GetMacroStep(macro, 0);
  InitMacroStepDefaults(kStepFind, step);
  step->words[3] = 1;
  step->texts[0] = new RString("Form");

  IStorage* root = nullptr;
  const std::string file = dir_ + "/saved.vlq";
  ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
            S_OK);
  EXPECT_EQ(WriteDocumentStorage(root), 0);
  EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  root->Release();

  EXPECT_EQ(vlqtest::CheckDocumentFile(file, R"({"header": {"find_count": 2},
      "finds": [{"use_count": 1, "conditions": null, "special_kind": 1, "special_keys": "6161"},
                {"use_count": 1, "conditions": null, "special_kind": 1, "special_keys": "6363"}]})"),
            "ok\n");
  EXPECT_EQ(step->words[3], 1);
  EXPECT_EQ(set.storedFind, 2);
  state_.recordSet = nullptr;
}

}  // namespace
