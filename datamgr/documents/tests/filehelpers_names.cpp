// The document side's file helpers: document names made from databases, the recent documents,
// temporary work files and opening a document file as a storage or a flat file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/documents/documentnames.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/openfilehandle.h"
#include "datamgr/documents/recentdocuments.h"
#include "datamgr/documents/workfiles.h"
#include "kernel.h"
#include "storage.h"
#include "utils/settings.h"

namespace {

class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-filehelpers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    setenv("TMPDIR", root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    std::filesystem::remove_all(root_);
  }

  // The entries' file-name parts: each is listed under its full name in the current directory.
  static std::vector<std::string> RecentList() {
    std::string folder = "c:";
    for (char c : std::filesystem::current_path().string()) folder += c == '/' ? '\\' : c;
    std::vector<std::string> out;
    for (UINT id = IDS_KEY_RECENT_FILE1; id <= IDS_KEY_RECENT_FILE5; ++id) {
      char path[260];
      ReadIniString(id, "", path, sizeof path);
      std::string entry = path;
      EXPECT_EQ(entry.rfind(folder + "\\", 0), 0u) << entry;
      out.push_back(entry.substr(entry.find_last_of('\\') + 1));
    }
    return out;
  }

  // A compound file of one stream, as any document is.
  std::string MakeStorageFile(const char* leaf) {
    std::string path = (root_ / leaf).string();
    IStorage* storage = nullptr;
    EXPECT_EQ(
        StgCreateDocfile(path.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
        S_OK);
    if (storage == nullptr) return path;
    IStream* stream = nullptr;
    EXPECT_EQ(storage->CreateStream("VERSION", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
    if (stream != nullptr) stream->Release();
    storage->Release();
    return path;
  }

  std::filesystem::path root_;
};

}  // namespace

TEST(DocumentNames, MadeFromDatabaseNames) {
  const struct {
    const char* database;
    BOOL server;
    const char* document;
  } cases[] = {
      {"C:\\DATA\\ORDERS.DBF", FALSE, "C:\\DATA\\ORDERS.VLQ"},
      {"C:\\DATA\\ORDERS", FALSE, "C:\\DATA\\ORDERS.VLQ"},
      {"dbo.my orders", TRUE, "my_order.VLQ"},
      {"customers", TRUE, "customer.VLQ"},
      {"sales.con", TRUE, "co_.VLQ"},  // a device name is spoilt at its last character
      {"dbo.a+b=c", TRUE, "a_b_c.VLQ"},
      {"scott.line items", TRUE, "line_ite.VLQ"},
  };
  for (const auto& c : cases) {
    char out[260];
    MakeDocumentName(out, c.database, c.server);
    EXPECT_STREQ(out, c.document) << c.database;
  }
}

TEST_F(FileHelpers, RecentDocumentsMostRecentFirstNeverTwice) {
  for (const char* p : {"a.vlq", "b.vlq", "c.VLQ", "d.vlq", "e.vlq"}) AddRecentDocument(p);
  const std::vector<std::string> five = {"e.vlq", "d.vlq", "c.VLQ", "b.vlq", "a.vlq"};
  EXPECT_EQ(RecentList(), five);
  AddRecentDocument("e.vlq");  // the most recent opened again
  EXPECT_EQ(RecentList(), five);
  AddRecentDocument("f.vlq");  // a sixth drops the oldest
  EXPECT_EQ(RecentList(), (std::vector<std::string>{"f.vlq", "e.vlq", "d.vlq", "c.VLQ", "b.vlq"}));
  AddRecentDocument("orders.dbf");
  AddRecentDocument("/data/x.vlq/orders");
  EXPECT_EQ(RecentList()[0], "f.vlq");
  AddRecentDocument("C.vlq");  // no such file: compared with case, a new name
  EXPECT_EQ(RecentList(), (std::vector<std::string>{"C.vlq", "f.vlq", "e.vlq", "d.vlq", "c.VLQ"}));
  AddRecentDocument("d.vlq");
  EXPECT_EQ(RecentList(), (std::vector<std::string>{"d.vlq", "C.vlq", "f.vlq", "e.vlq", "c.VLQ"}));
}

TEST_F(FileHelpers, DeletesTheTemporaryFileOfItsNumber) {
  char name[260];
  const UINT number = GetTempFileName(0, "VLQ", 0, name);
  ASSERT_NE(number, 0u);
  OFSTRUCT record{};
  EXPECT_NE(OpenFile(name, &record, OF_EXIST), HFILE_ERROR);
  const HFILE file = _lopen(name, OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(DeleteTempFile(file, static_cast<int>(number)), 0);
  EXPECT_EQ(OpenFile(name, &record, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(DeleteTempFile(HFILE_ERROR, -1), 0);
}

TEST_F(FileHelpers, OpensACompoundFileAsItsStorage) {
  OpenRequest request{};
  const std::string path = MakeStorageFile("ORDERS.VLQ");
  std::strcpy(request.fileName, path.c_str());
  OFSTRUCT record{};
  ASSERT_TRUE(OpenDocumentFileHandle(&request, &record, OF_READ | OF_SHARE_DENY_WRITE, 0));
  ASSERT_NE(request.storage, nullptr);
  EXPECT_EQ(request.fileHandle, 0);
  STATSTG stat{};
  EXPECT_EQ(request.storage->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_STREQ(record.szPathName, path.c_str());
  // Denying writers keeps a second writer out but lets readers in.
  OpenRequest second{};
  std::strcpy(second.fileName, path.c_str());
  EXPECT_FALSE(OpenDocumentFileHandle(&second, &record, OF_READWRITE | OF_SHARE_EXCLUSIVE, 0));
  EXPECT_EQ(second.fileHandle, HFILE_ERROR);
  EXPECT_EQ(second.storage, nullptr);
  EXPECT_EQ(record.nErrCode, 0);
  EXPECT_TRUE(OpenDocumentFileHandle(&second, &record, OF_READ | OF_SHARE_DENY_NONE, kOpenDocumentPriority));
  if (second.storage != nullptr) second.storage->Release();
  request.storage->Release();
}

TEST_F(FileHelpers, OpensAnOlderFlatDocumentWithOpenFile) {
  const std::string path = (root_ / "OLD.VLQ").string();
  std::ofstream(path) << "not a compound file";
  OpenRequest request{};
  std::strcpy(request.fileName, path.c_str());
  OFSTRUCT record{};
  EXPECT_FALSE(OpenDocumentFileHandle(&request, &record, OF_READ | OF_SHARE_DENY_WRITE, 0));
  EXPECT_EQ(request.storage, nullptr);
  ASSERT_NE(request.fileHandle, HFILE_ERROR);
  char text[4] = {};
  EXPECT_EQ(_lread(request.fileHandle, text, 3), 3u);
  EXPECT_STREQ(text, "not");
  _lclose(request.fileHandle);
}

TEST_F(FileHelpers, AFileAnotherProcessHoldsExclusiveIsRefused) {
  const std::string path = MakeStorageFile("HELD.VLQ");
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IStorage* held = nullptr;
    const HRESULT opened =
        StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &held);
    const char answer = opened == S_OK ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char go = 0;
    (void)!read(release[0], &go, 1);
    if (held != nullptr) held->Release();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  OpenRequest request{};
  std::strcpy(request.fileName, path.c_str());
  OFSTRUCT record{};
  EXPECT_FALSE(OpenDocumentFileHandle(&request, &record, OF_READ | OF_SHARE_DENY_WRITE, 0));
  EXPECT_EQ(request.fileHandle, HFILE_ERROR);
  EXPECT_EQ(request.storage, nullptr);
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  // Once the other process lets go, the file opens.
  EXPECT_TRUE(OpenDocumentFileHandle(&request, &record, OF_READ | OF_SHARE_DENY_WRITE, 0));
  if (request.storage != nullptr) request.storage->Release();
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}
