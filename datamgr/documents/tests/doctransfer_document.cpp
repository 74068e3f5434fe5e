// A transfer file through the document writer and reader: saved with its tables inside, moved to
// another folder and opened there, its tables come out beside it and open; an expansion that fails
// gives its message and no document.
#include <filesystem>

#include "datamgr/documents/doctransfer.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "kernel/filefault.h"
#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

class TransferDocument : public DocFileTest {
 protected:
  // Saves a document of two tables as a transfer file and answers the file written.
  std::string SaveTransfer() {
    const std::string vlq = Path("doc.vlq");
    DocumentData* d = MakeDocument(vlq, 2);
    d->flags |= kDocTransferFile;
    EXPECT_EQ(Save(), 0);
    std::string written = vlq;
    written.back() = 'T';
    EXPECT_TRUE(fs::exists(written));
    return written;
  }
};

TEST_F(TransferDocument, AMovedTransferFileOpensWithItsTablesBesideIt) {
  const std::string written = SaveTransfer();
  const fs::path moved = fs::path(Path("moved"));
  fs::create_directory(moved);
  const std::string file = (moved / "doc.vlt").string();
  fs::copy_file(written, file);
  ResetShownMessages();
  ASSERT_TRUE(Open(file, 0));
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_EQ(d->tableCount, 2);
  EXPECT_NE(d->flags & kDocTransferFile, 0);
  for (WORD i = 0; i < 2; ++i) {
    const fs::path table = GetTableFileName(&d->tables[i]);
    EXPECT_EQ(fs::canonical(table.parent_path()), fs::canonical(moved)) << table;
    EXPECT_TRUE(fs::exists(table));
    EXPECT_NE(d->tables[i].openTable, nullptr);
    EXPECT_EQ(d->tables[i].recordCount, 3 + i);
  }
}

TEST_F(TransferDocument, AFailedExpansionGivesItsMessageAndLeavesOnlyTheFile) {
  const std::string written = SaveTransfer();
  const fs::path moved = fs::path(Path("full"));
  fs::create_directory(moved);
  const std::string file = (moved / "doc.vlt").string();
  fs::copy_file(written, file);
  ResetShownMessages();
  // A full disk: every write fails from the first.
  SetFileFault(1, true);
  const BOOL opened = Open(file, 0);
  SetFileFault(0, false);
  EXPECT_FALSE(opened);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_EXPAND_TRANSFER});
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(moved)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"doc.vlt"});
}

}  // namespace
