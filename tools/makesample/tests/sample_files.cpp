// The sample document as other programs and the program itself read it: python3-olefile finds the
// document's streams, python3-dbfread the tables' records and memos, and the document opens again
// with its two tables joined and its values in place.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/enginehome.h"
#include "storage.h"
#include "testing/outsidetools.h"
#include "tools/makesample/sampledocument.h"
#include "utils/memory.h"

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

}  // namespace
