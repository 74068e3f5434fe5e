// The sample document as other programs and the program itself read it: python3-olefile finds the
// document's streams, python3-dbfread the tables' records and memos, and the document opens again
// with its two tables joined and its values in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/documents/tests/enginehome.h"
#include "storage.h"
#include "testing/outsidetools.h"
#include "tools/makesample/sampledocument.h"
#include "utils/memory.h"

#ifndef VELQ_SAMPLES_DIR
#define VELQ_SAMPLES_DIR ""
#endif

namespace {

class SampleDocument : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    ASSERT_TRUE(AllocScratchBuffer());
    folder_ = (root_ / "sample").string();
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(MakeSampleDocument(folder_), 0);
  }
  void TearDown() override {
    FreeScratchBuffer();
    EngineHome::TearDown();
  }
  std::string folder_;
};

TEST_F(SampleDocument, OtherProgramsReadItsStreamsAndRecords) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile reads the document");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread reads the tables");
  const std::string streams = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "o=olefile.OleFileIO(sys.argv[1]); print(sorted('/'.join(e) for e in o.listdir()))\" " +
      folder_ + "/SAMPLE.VLQ");
  EXPECT_NE(streams.find("'VERSION'"), std::string::npos) << streams;
  EXPECT_NE(streams.find("'DOCUMENT'"), std::string::npos) << streams;
  const std::string contacts = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "r=list(dbfread.DBF(sys.argv[1])); print(len(r), r[2]['NAME'], r[2]['NOTES'].splitlines()[0])\" " +
      folder_ + "/CONTACTS.DBF");
  EXPECT_EQ(contacts, std::to_string(kSampleContacts) +
                          " Clara Novak Clara Novak prefers to be called in the "
                          "morning.\n");
  const std::string calls = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "r=list(dbfread.DBF(sys.argv[1])); print(len(r), r[0]['CALLNO'], r[0]['CONTACTNO'], "
      "r[0]['DETAILS'].startswith('Talked about'))\" " +
      folder_ + "/CALLS.DBF");
  EXPECT_EQ(calls, std::to_string(kSampleCalls) + " 1001 8 True\n");
}

// The sample's stamps as python3-olefile reads them and as the tree's own reader does: the user type
// "Velquist Object" and the object clipboard format "FS"; and its font table block, empty (2 bytes)
// since no face is in use.
TEST_F(SampleDocument, StampsCarryTheUserTypeAndFormatAndTheFontTableIsThere) {
  const std::string path = folder_ + "/SAMPLE.VLQ";
  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root),
            S_OK);
  vlqtest::ExpectDocumentStamps(root);
  const std::string bytes = vlqtest::StorageStreamBytes(root, kDocumentStreamName);
  root->Release();
  int fontTables = 0;
  for (size_t at = 0; at + 6 <= bytes.size();) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const std::uint32_t length = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
    const int tag = b[4] | b[5] << 8;
    ASSERT_GE(length, 6u);
    if (tag == 11) {
      ++fontTables;
      EXPECT_EQ(length - 6, 2u);
      EXPECT_EQ(b[6] | b[7] << 8, 0);
    }
    at += length;
  }
  EXPECT_EQ(fontTables, 1);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile reads the stamps");
  const std::string stamps = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import olefile,struct,sys\n"
      "d=olefile.OleFileIO(sys.argv[1]).openstream(chr(1)+'CompObj').read()\n"
      "n=struct.unpack_from('<I',d,28)[0]; m=struct.unpack_from('<I',d,32+n)[0]\n"
      "print(d[32:32+n].rstrip(bytes(1)).decode()+'|'+d[36+n:36+n+m].rstrip(bytes(1)).decode())\" " +
      path);
  EXPECT_EQ(stamps, "Velquist Object|FS\n");
}

TEST_F(SampleDocument, OpensAgainWithItsTablesJoined) {
  const std::string path = folder_ + "/SAMPLE.VLQ";
  OpenRequest request{};
  std::snprintf(request.fileName, sizeof request.fileName, "%s", path.c_str());
  request.typeIndex = -1;
  ASSERT_EQ(
      StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &request.storage),
      S_OK);
  HANDLE first = nullptr;
  ASSERT_NE(ReadDocumentStorage(&request, 0, &first, nullptr), FALSE);
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->tableCount, 2);
  EXPECT_STREQ(d->tables[0].name, "CONTACTS");
  EXPECT_STREQ(d->tables[1].name, "CALLS");
  EXPECT_EQ(d->tables[0].recordCount, kSampleContacts);
  EXPECT_EQ(d->tables[1].recordCount, kSampleCalls);
  EXPECT_EQ(GetJoinParent(1, 2), 1) << "CALLS hangs below CONTACTS";
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
}

// The bundled sample's information names a real day and time of its making, in the forms the
// international settings give, where the tool wrote them before the formula library had started.
TEST(BundledSample, ItsInformationHoldsTheDateAndTimeItWasMade) {
  const std::string path = std::string(VELQ_SAMPLES_DIR) + "/SAMPLE.VLQ";
  LPSTR text = ReadDocumentInfoText(path.c_str());
  ASSERT_NE(text, nullptr) << path;
  std::vector<std::string> lines;
  std::string all = text;
  FreeDocumentInfoText(text);
  for (size_t at = 0;;) {
    const size_t end = all.find("\r\n", at);
    lines.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  ASSERT_GE(lines.size(), 7u) << all;
  for (int i : {3, 5}) {
    SCOPED_TRACE(lines[static_cast<size_t>(i)]);
    int month = 0, day = 0, year = 0;
    ASSERT_EQ(std::sscanf(lines[static_cast<size_t>(i)].c_str(), "%d/%d/%d", &month, &day, &year), 3);
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
  }
  for (int i : {4, 6}) {
    SCOPED_TRACE(lines[static_cast<size_t>(i)]);
    int hour = 0, minute = 0;
    ASSERT_EQ(std::sscanf(lines[static_cast<size_t>(i)].c_str(), "%d:%d", &hour, &minute), 2);
    EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59);
  }
}

}  // namespace
