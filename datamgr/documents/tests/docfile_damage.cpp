// Damaged document files: a "DOCUMENT" stream cut anywhere, block lengths that cannot be, counts
// the stream cannot hold, a compound file cut at a sector. Each gives one message and no document,
// never a crash or a hang; only a cut before the header leaves a (table-less) document to open.
#include <algorithm>
#include <fstream>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

class Damage : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    vlq_ = Path("d.vlq");
    ASSERT_NE(MakeDocument(vlq_, 3), nullptr);
    ASSERT_EQ(Save(), 0);
    stream_ = DocumentStream(vlq_);
    blocks_ = SplitBlocks(stream_);
    ASSERT_GE(blocks_.size(), 7u);
    ASSERT_EQ(blocks_.back().tag, kBlockInfo);
    ASSERT_EQ(blocks_[blocks_.size() - 2].tag, kBlockFontTable);
  }
  // Reads the stream written into a compound file, answering an offer to convert with Yes.
  BOOL OpenStream(const std::string& stream) {
    WriteStreamFile(Path("cut.vlq"), stream);
    ResetShownMessages();
    ShowMessageAnswer(kAnswerYes);
    return Open(Path("cut.vlq"));
  }
  // A failed read: one message (the damaged-file or block-size message), no document.
  void ExpectRefused(const std::string& stream) {
    EXPECT_FALSE(OpenStream(stream));
    ASSERT_EQ(GetShownMessageCount(), 1);
    const UINT id = GetShownMessageId(0);
    EXPECT_TRUE(id == IDS_ERR_DOCUMENT_READ || id == IDS_ERR_RECORD_TOO_SMALL) << id;
    EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  }
  static std::string WithLength(std::string stream, size_t at, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) stream[at + i] = static_cast<char>(length >> (8 * i));
    return stream;
  }

  std::string vlq_;
  std::string stream_;
  std::vector<RawBlock> blocks_;
};

TEST_F(Damage, CutAtABlockBoundary) {
  size_t at = 0;
  for (size_t i = 0; i <= blocks_.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string cut = stream_.substr(0, at);
    if (i <= 1) {
      // Nothing announced yet: an empty document (after the offer to convert a stream without its
      // version).
      EXPECT_TRUE(OpenStream(cut));
      EXPECT_EQ(GetCurrentDocumentData()->tableCount, 0);
    } else if (i >= blocks_.size() - 2) {
      // The last blocks, the font table and the information marker, are announced by nothing.
      EXPECT_TRUE(OpenStream(cut));
      EXPECT_EQ(GetShownMessageCount(), 0);
    } else {
      ExpectRefused(cut);
    }
    if (i < blocks_.size()) at += blocks_[i].bytes.size();
  }
}

TEST_F(Damage, CutAtEveryByteOfTheFirstBlocks) {
  const size_t end = blocks_[0].bytes.size() + blocks_[1].bytes.size() + blocks_[2].bytes.size();
  const size_t afterVersion = blocks_[0].bytes.size();
  for (size_t n = 1; n < end; ++n) {
    SCOPED_TRACE(n);
    if (n == afterVersion) continue;
    ExpectRefused(stream_.substr(0, n));
  }
}

TEST_F(Damage, BlockLengthsThatCannotBe) {
  size_t at = 0;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    SCOPED_TRACE(i);
    for (std::uint32_t length : {0u, 1u, 5u}) ExpectRefused(WithLength(stream_, at, length));
    ExpectRefused(WithLength(stream_, at, static_cast<std::uint32_t>(stream_.size() - at + 1)));
    ExpectRefused(WithLength(stream_, at, 0xFFFFFFFFu));
    at += blocks_[i].bytes.size();
  }
}

TEST_F(Damage, HeaderCountsTheStreamCannotHold) {
  // The header's counts follow its file name: raise each to 65535 in turn.
  const std::string& header = blocks_[1].bytes;
  const size_t nameLength = static_cast<std::uint8_t>(header[6]) | static_cast<std::uint8_t>(header[7]) << 8;
  const size_t counts = blocks_[0].bytes.size() + 6 + 2 + nameLength;
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    std::string spoilt = stream_;
    spoilt[counts + 2 * k] = static_cast<char>(0xFF);
    spoilt[counts + 2 * k + 1] = static_cast<char>(0xFF);
    if (k == 3) {
      // The old-macro count sizes nothing here; views announced must all come.
      EXPECT_TRUE(OpenStream(spoilt));
      continue;
    }
    ExpectRefused(spoilt);
  }
}

TEST_F(Damage, BlocksBeyondWhatTheHeaderAnnounced) {
  // A fourth table descriptor after the pseudo-table's, a block of a counted kind before the header.
  std::vector<RawBlock> extra = blocks_;
  extra.insert(extra.begin() + 6, extra[5]);
  EXPECT_FALSE(OpenStream(JoinBlocks(extra)));
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_INTERNAL_ERROR});
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  std::vector<RawBlock> early = blocks_;
  early.insert(early.begin() + 1, early[2]);
  ExpectRefused(JoinBlocks(early));
  std::vector<RawBlock> twice = blocks_;
  twice.insert(twice.begin() + 2, twice[1]);
  ExpectRefused(JoinBlocks(twice));
}

TEST_F(Damage, ACompoundFileCutOrBlankedAtASector) {
  std::ifstream in(vlq_, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size() % 512, 0u);
  int read = 0;
  for (size_t sector = 0; sector < image.size(); sector += 512) {
    // The file ends at the sector, or keeps its length with the sector's bytes lost.
    std::string blanked = image;
    std::fill(blanked.begin() + static_cast<std::ptrdiff_t>(sector),
              blanked.begin() + static_cast<std::ptrdiff_t>(sector + 512), '\0');
    for (const std::string& spoilt : {image.substr(0, sector), blanked}) {
      SCOPED_TRACE(sector);
      const std::string path = Path("sector.vlq");
      dbftest::WriteAll(path, spoilt);
      ResetShownMessages();
      ShowMessageAnswer(kAnswerYes);
      OpenRequest request{};
      lstrcpyn(request.fileName, vlq_.c_str(), sizeof request.fileName);
      // The caller refuses what is no compound file; what it takes, the reader reads or refuses.
      if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                &request.storage)))
        continue;
      ++read;
      if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
      HANDLE view = nullptr;
      if (ReadDocumentStorage(&request, 0, &view, nullptr)) {
        EXPECT_LE(GetShownMessageCount(), 1);
        ASSERT_NE(GetCurrentDocumentData(), nullptr);
      } else {
        EXPECT_EQ(GetShownMessageCount(), 1);
        EXPECT_EQ(GetCurrentDocumentData(), nullptr);
      }
      EXPECT_EQ(request.storage, nullptr);
    }
  }
  EXPECT_GT(read, 0);
}

TEST_F(Damage, AnOldFlatFileIsReadThroughItsHandle) {
  const std::string flat = Path("old.vlq");
  dbftest::WriteAll(flat, stream_);
  if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
  OpenRequest request{};
  lstrcpyn(request.fileName, vlq_.c_str(), sizeof request.fileName);
  request.fileHandle = _lopen(flat.c_str(), OF_READ);
  ASSERT_NE(request.fileHandle, HFILE_ERROR);
  HANDLE view = nullptr;
  ASSERT_TRUE(ReadDocumentStorage(&request, 0, &view, nullptr));
  EXPECT_EQ(request.fileHandle, 0);
  EXPECT_EQ(GetCurrentDocumentData()->tableCount, 3);
  // Cut in its last block, it is refused like a compound file's stream.
  dbftest::WriteAll(flat, stream_.substr(0, stream_.size() - 1));
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  ResetShownMessages();
  request.fileHandle = _lopen(flat.c_str(), OF_READ);
  EXPECT_FALSE(ReadDocumentStorage(&request, 0, &view, nullptr));
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
}

TEST_F(Damage, ASourceStillHeldWhenTheReadEndsRefusesTheDocument) {
  if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
  OpenRequest request{};
  lstrcpyn(request.fileName, vlq_.c_str(), sizeof request.fileName);
  ASSERT_EQ(
      StgOpenStorage(vlq_.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &request.storage),
      S_OK);
  // Someone else holds the file's storage: the reader cannot let it go whole.
  IStorage* held = request.storage;
  held->AddRef();
  ResetShownMessages();
  HANDLE view = nullptr;
  EXPECT_FALSE(ReadDocumentStorage(&request, 0, &view, nullptr));
  EXPECT_EQ(request.storage, nullptr);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_INTERNAL_ERROR));
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(held->Release(), 0u);
}

}  // namespace
