// Document files written and read back: the same "DOCUMENT" bytes on a second save, the stamps of
// the compound file, the version rule, blocks the reader does not know, and saving into a storage.
#include "datamgr/documents/tests/docfile_fixture.h"

#include <cstring>

#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

class RoundTrip : public DocFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, ASecondSaveWritesTheSameBlocks) {
  const std::string vlq = Path("doc.vlq");
  DocumentData* d = MakeDocument(vlq, GetParam());
  ASSERT_NE(d, nullptr);
  // Three tables are joined in a chain, by one field pair and by both.
  if (GetParam() == 3) {
    AddJoin(d, 1, 2, 1);
    AddJoin(d, 2, 3, 2);
  }
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(d->modified, 0);
  EXPECT_EQ(d->saved, 1);
  const std::string first = DocumentStream(vlq);
  ASSERT_FALSE(first.empty());
  std::vector<RawBlock> blocks = SplitBlocks(first);
  EXPECT_EQ(JoinBlocks(blocks), first) << "the stream is whole blocks";
  // The version first, then the header, the tables, the calculated fields and pseudo-table 32766.
  ASSERT_GE(blocks.size(), 4u + GetParam());
  EXPECT_EQ(blocks[0].bytes, VersionBlock(0x80000045));
  EXPECT_EQ(blocks[1].tag, 1);
  for (int i = 0; i < GetParam() + 2; ++i) EXPECT_EQ(blocks[2 + i].tag, 2);

  ASSERT_TRUE(Open(vlq));
  EXPECT_TRUE(Shown().empty());
  d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->tableCount, GetParam());
  EXPECT_EQ(d->modified, 0);
  EXPECT_EQ(d->saved, 1);
  EXPECT_EQ(d->displayWord, 0x1234);
  EXPECT_EQ(d->viewNameCounters[0], 3);
  EXPECT_EQ(d->connections, nullptr);
  EXPECT_EQ(d->joinCount, GetParam() == 3 ? 2 : 0);
  if (GetParam() == 3) {
    ASSERT_NE(d->joinMatrix, nullptr);
    // From table 1, table 3 is reached through table 2.
    EXPECT_EQ(d->joinMatrix[0 * 3 + 2], 2);
  }
  for (WORD i = 0; i < d->tableCount; ++i) {
    const TableDescriptor& t = d->tables[i];
    EXPECT_NE(t.openTable, nullptr);
    EXPECT_EQ(t.recordCount, 3 + i);
    EXPECT_EQ(t.fieldCount, 2);
  }
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(vlq), first);
}

INSTANTIATE_TEST_SUITE_P(Tables, RoundTrip, ::testing::Values(0, 1, 3));

// A document of every document-level block: read, saved, read and saved again.
TEST_F(DocFileTest, EveryDocumentLevelBlockComesBackTheSame) {
  const std::string vlq = Path("every.vlq");
  DocumentData* d = MakeDocument(vlq, 3);
  ASSERT_NE(d, nullptr);
  AddJoin(d, 1, 3, 2);
  const std::string code = vlqtest::NumberCodeBlock(3);
  d->codeBlocks =
      static_cast<CodeBlockEntry*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(CodeBlockEntry), d->pool));
  for (WORD i = 0; i < 2; ++i) {
    d->codeBlocks[i].block = static_cast<BYTE*>(AllocSubmem(0, static_cast<WORD>(code.size()), d->pool));
    std::memcpy(d->codeBlocks[i].block, code.data(), code.size());
  }
  d->codeCount = 2;
  d->finds = static_cast<StoredFind*>(AllocSubmem(GMEM_ZEROINIT, sizeof(StoredFind), d->pool));
  d->finds[0].useCount = 1;
  d->findCount = 1;
  d->variables = static_cast<VariableBlock*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableBlock), d->pool));
  d->variables->entries =
      static_cast<VariableEntry*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableEntry), d->pool));
  d->variables->entries[0].fieldId = d->variables->entries[0].linkedField = MakeFieldId(kVariableTableId, 1);
  d->variables->count = 1;
  d->passwordLength = kDocumentPasswordSize;
  for (int i = 0; i < kDocumentPasswordSize; ++i) d->password[i] = static_cast<BYTE>(0x41 + i);
  ASSERT_EQ(Save(), 0);
  const std::string first = DocumentStream(vlq);
  std::vector<std::uint16_t> tags;
  for (const RawBlock& b : SplitBlocks(first)) tags.push_back(b.tag);
  EXPECT_EQ(tags, (std::vector<std::uint16_t>{7, 1, 2, 2, 2, 2, 2, 16, 6, 9, 9, 10, 11, 18}));

  ASSERT_TRUE(Open(vlq));
  EXPECT_TRUE(Shown().empty());
  d = GetCurrentDocumentData();
  EXPECT_EQ(d->joinCount, 1);
  EXPECT_EQ(d->codeCount, 2);
  EXPECT_EQ(d->findCount, 1);
  EXPECT_EQ(d->passwordLength, kDocumentPasswordSize);
  ASSERT_NE(d->variables, nullptr);
  EXPECT_EQ(d->variables->count, 1);
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(vlq), first);
}

// A server table's connection stays with it when the blocks alone are read.
TEST_F(DocFileTest, ReadingTheBlocksAloneKeepsTheConnections) {
  const std::string vlq = Path("hand.vlq");
  WriteStreamFile(vlq, vlqtest::Stream(vlqtest::HandBlocks()));
  ASSERT_TRUE(Open(vlq, kReadBlocksOnly));
  EXPECT_TRUE(Shown().empty());
  DocumentData* d = GetCurrentDocumentData();
  // Stored under another name: its tables are looked for beside it, and opening is no change.
  EXPECT_EQ(d->modified, 0);
  EXPECT_EQ(d->connections, nullptr);
  ASSERT_GE(d->tableCount, 1);
  ASSERT_NE(d->tables[0].connection, nullptr);
  EXPECT_EQ(d->tables[0].openTable, nullptr);
  ASSERT_EQ(Save(), 0);
  const std::string first = DocumentStream(vlq);
  ASSERT_TRUE(Open(vlq, kReadBlocksOnly));
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(vlq), first);
  int connectionBlocks = 0;
  for (const RawBlock& b : SplitBlocks(first)) connectionBlocks += b.tag == 13;
  EXPECT_EQ(connectionBlocks, 1);
}

TEST_F(DocFileTest, TheFileCarriesTheVersionStreamAndTheStamps) {
  const std::string vlq = Path("stamps.vlq");
  ASSERT_NE(MakeDocument(vlq, 1), nullptr);
  ASSERT_EQ(Save(), 0);
  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(vlq.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
  EXPECT_EQ(StreamOf(root, "VERSION"), std::string("\x45\x00\x00\x80", 4));
  vlqtest::ExpectDocumentStamps(root);
  root->Release();
}

TEST_F(DocFileTest, SavingIntoAGivenStorageTouchesNoFile) {
  const std::string vlq = Path("embedded.vlq");
  ASSERT_NE(MakeDocument(vlq, 1), nullptr);
  ILockBytes* medium = nullptr;
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &medium), S_OK);
  IStorage* target = nullptr;
  ASSERT_EQ(
      StgCreateDocfileOnILockBytes(medium, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &target),
      S_OK);
  ASSERT_EQ(WriteDocumentStorage(target), 0);
  EXPECT_FALSE(fs::exists(vlq));
  const std::string blocks = StreamOf(target, "DOCUMENT");
  EXPECT_EQ(StreamOf(target, "VERSION"), std::string("\x45\x00\x00\x80", 4));
  target->Release();
  medium->Release();
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(vlq), blocks);
}

// A document of no table saved once: its blocks, for the cases below.
class StoredBlocks : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    vlq_ = Path("v.vlq");
    ASSERT_NE(MakeDocument(vlq_, 0), nullptr);
    ASSERT_EQ(Save(), 0);
    blocks_ = SplitBlocks(DocumentStream(vlq_));
    ASSERT_GE(blocks_.size(), 4u);
    ASSERT_EQ(blocks_[0].tag, 7);
    ASSERT_EQ(blocks_[1].tag, 1);
  }
  // Writes the stream as the file and reads it.
  BOOL OpenStream(const std::string& stream, WORD flags = 0, int answer = 0) {
    WriteStreamFile(vlq_, stream);
    ResetShownMessages();
    if (answer) ShowMessageAnswer(answer);
    return Open(vlq_, flags);
  }
  std::vector<RawBlock> WithVersion(std::uint32_t version) const {
    std::vector<RawBlock> b = blocks_;
    b[0].bytes = VersionBlock(version);
    return b;
  }
  std::string vlq_;
  std::vector<RawBlock> blocks_;
};

TEST_F(StoredBlocks, NewerVersionsAreRefusedWithTheirMessage) {
  for (std::uint32_t version : {0x80000046u, 0x80000100u, 0x80010045u, 0xFFFF0001u}) {
    SCOPED_TRACE(version);
    EXPECT_FALSE(OpenStream(JoinBlocks(WithVersion(version))));
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_NEWER_VERSION});
    EXPECT_NE(std::string(GetShownMessageText(0)).find(vlq_), std::string::npos);
    EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  }
}

TEST_F(StoredBlocks, AnOlderVersionIsConvertedWhenTheUserAgrees) {
  struct Case {
    WORD flags;
    int answer;  // 0: none asked for
    BOOL opens;
    std::vector<UINT> shown;
  };
  const Case cases[] = {
      {0, kAnswerYes, TRUE, {IDS_ERR_CONVERT_VERSION}},
      {0, kAnswerNo, FALSE, {IDS_ERR_CONVERT_VERSION}},
      {kReadConvertWithoutAsking, 0, TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags * 10 + c.answer);
    EXPECT_EQ(OpenStream(JoinBlocks(WithVersion(0x80000044)), c.flags, c.answer), c.opens);
    EXPECT_EQ(Shown(), c.shown);
    DocumentData* d = GetCurrentDocumentData();
    ASSERT_EQ(d != nullptr, c.opens == TRUE);
    if (d) {
      EXPECT_EQ(d->modified, 1);
      EXPECT_EQ(d->saved, 1);
    }
  }
  // The current version asks nothing and leaves the document unmodified.
  EXPECT_TRUE(OpenStream(JoinBlocks(blocks_)));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(GetCurrentDocumentData()->modified, 0);
}

TEST_F(StoredBlocks, OnlyTheVersionBeforeTheHeaderCounts) {
  // Version blocks alone: a high word of 0x7FFF is older than every revision, 36 is before the
  // current saved form, 37 is not.
  struct Case {
    std::uint32_t version;
    BYTE saved;
  };
  for (const Case& c : {Case{0x7FFF0045, 0x80}, Case{0x80000024, 0x80}, Case{0x80000025, 1}}) {
    SCOPED_TRACE(c.version);
    EXPECT_TRUE(OpenStream(VersionBlock(c.version), kReadConvertWithoutAsking));
    ASSERT_NE(GetCurrentDocumentData(), nullptr);
    EXPECT_EQ(GetCurrentDocumentData()->saved, c.saved);
    EXPECT_EQ(GetCurrentDocumentData()->modified, 1);
  }
  // A newer version after the header is ignored.
  std::vector<RawBlock> late = blocks_;
  late.insert(late.begin() + 2, RawBlock{7, VersionBlock(0x80000046)});
  EXPECT_TRUE(OpenStream(JoinBlocks(late)));
  EXPECT_TRUE(Shown().empty());
  // Without a version first the header is read as the first revision's, which this one is not.
  std::vector<RawBlock> first = blocks_;
  std::swap(first[0], first[1]);
  EXPECT_FALSE(OpenStream(JoinBlocks(first), kReadConvertWithoutAsking));
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
}

TEST_F(StoredBlocks, BlocksOfUnknownTagsArePassedOver) {
  std::vector<RawBlock> b = blocks_;
  const std::string unknown = vlqtest::Bytes().Block(99, vlqtest::Bytes().Raw("not ours")).str();
  const std::string empty = vlqtest::Bytes().Block(0x7FFE, vlqtest::Bytes()).str();
  b.insert(b.begin() + 2, RawBlock{99, unknown});
  b.insert(b.end(), RawBlock{0x7FFE, empty});
  // Parts the document does not hold are passed over too: a font table without faces, menu bars
  // nobody reads here, the mark of an information stream.
  for (std::uint16_t tag : {11, 17, 18})
    b.insert(b.end() - 1, RawBlock{tag, vlqtest::Bytes().Block(tag, vlqtest::Bytes().Long(0)).str()});
  EXPECT_TRUE(OpenStream(JoinBlocks(b)));
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(vlq_), JoinBlocks(blocks_));
}

TEST_F(StoredBlocks, AnEmptyStreamIsADocumentWithoutTables) {
  EXPECT_TRUE(OpenStream("", 0, kAnswerYes));
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_CONVERT_VERSION});
  ASSERT_NE(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(GetCurrentDocumentData()->tableCount, 0);
}

TEST_F(StoredBlocks, AReadOnlyRequestSaysSoAndOpens) {
  WriteStreamFile(vlq_, JoinBlocks(blocks_));
  ResetShownMessages();
  EXPECT_TRUE(Open(vlq_, 0, TRUE));
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_FILE_READ_ONLY});
  EXPECT_NE(GetCurrentDocumentData()->openOptions & 0x02, 0);
}

TEST_F(DocFileTest, AMissingTableIsReportedAndTheDocumentFreed) {
  const std::string vlq = Path("missing.vlq");
  ASSERT_NE(MakeDocument(vlq, 2), nullptr);
  ASSERT_EQ(Save(), 0);
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  SetCurrentDocument(nullptr);
  fs::remove(Path("T1.DBF"));
  // Declining to name another database (the message's default answer) ends the open without more.
  EXPECT_FALSE(Open(vlq));
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_REPLACE_DATABASE});
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  // Ignoring failures opens what there is; reading the blocks alone opens nothing.
  ResetShownMessages();
  ASSERT_TRUE(Open(vlq, kReadIgnoreTableFailures));
  EXPECT_TRUE(Shown().empty());
  EXPECT_NE(GetCurrentDocumentData()->tables[0].openTable, nullptr);
  EXPECT_EQ(GetCurrentDocumentData()->tables[1].openTable, nullptr);
  ASSERT_TRUE(Open(vlq, kReadBlocksOnly));
  EXPECT_EQ(GetCurrentDocumentData()->tables[0].openTable, nullptr);
  EXPECT_EQ(GetCurrentDocumentData()->tableCount, 2);
}

}  // namespace
