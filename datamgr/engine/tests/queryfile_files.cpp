// Query files on their own: the header as a table of cases, the ".QRY" beside a path and its size,
// the sharing code for a file another process holds, and the byte-exact copy that leaves nothing
// behind when a write fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datamgr/engine/queryfile.h"
#include "datamgr/engine/queryheader.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "kernel/file.h"
#include "kernel/filefault.h"

namespace {

class QueryFiles : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    ASSERT_EQ(Build(), 0);
  }
  void TearDown() override {
    SetFileFault(0, false);
    DriverFolder::TearDown();
  }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

struct HeaderCase {
  const char* what;
  std::string bytes;
  SHORT status;
  const char* server;
  const char* user;
  const char* password;
  LPCSTR type;  // display name of the type found, or null
};

const HeaderCase kHeaderCases[] = {
    {"only a statement", "SELECT * FROM t", kQueryNoType, "", "", "", nullptr},
    {"a header and nothing after it", "TYPE=dBASE IV\nSERVER=here\n", kQueryNoSelect, "here", "", "",
     "dBASE IV"},
    {"a type no type carries", "TYPE=Nothing Such\nSELECT 1", kQueryUnknownType, "", "", "", nullptr},
    {"trailing blanks and a tab dropped", "TYPE=dBASE IV\nSERVER=srv   \t \nSELECT a", 0, "srv", "", "",
     "dBASE IV"},
    {"a quoted value keeps its blanks", "TYPE=dBASE IV\nSERVER=\"  two  words \" rest\nSELECT a", 0,
     "  two  words ", "", "", "dBASE IV"},
    {"the network letter joins the server", "TYPE=dBASE IV\nNETTYPE=T\nSERVER=orcl\nSELECT a", 0, "T:orcl",
     "", "", "dBASE IV"},
    {"any case and any separator", "  \r\n\ttype = dbase iv\r\nuser: bob\r\npwd   s3cret\r\nSelect a", 0, "",
     "bob", "s3cret", "dBASE IV"},
    {"the last occurrence counts", "TYPE=Foxpro\nSERVER=a\nCONNECTION=b\nUSERNAME=x\nUSER=y\nSELECT a", 0,
     "b", "y", "", "Foxpro"},
    {"a zero byte ends the file", std::string("TYPE=dBASE IV\nSERVER=a\0SELECT x", 31), kQueryNoSelect, "a",
     "", "", "dBASE IV"},
    {"longer keywords are other keywords", "TYPE=dBASE IV\nSERVERXXXXXXXXXXXXXXXXXX=a\nSELECTED=2\nSELECT a",
     0, "", "", "", "dBASE IV"},
    {"a value cut to its kept length", "TYPE=dBASE IV\nPASSWORD=" + std::string(40, 'p') + "\nSELECT a", 0,
     "", "", "ppppppppppppppppppppppppppppppp", "dBASE IV"},
};

TEST_F(QueryFiles, HeaderCases) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = Write("HEADER.QRY", c.bytes);
    const HFILE file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    QueryHeader header;
    EXPECT_EQ(ReadQueryHeader(file, &header), c.status);
    if (c.status == 0 || c.status == kQueryNoSelect) {
      EXPECT_STREQ(header.server, c.server);
      EXPECT_STREQ(header.user, c.user);
      EXPECT_STREQ(header.password, c.password);
    }
    if (c.type != nullptr) {
      ASSERT_GE(header.typeIndex, 0);
      EXPECT_STREQ(GetDatabaseType(header.typeIndex)->displayName, c.type);
    }
    if (c.status == 0) {
      // The file is left at the statement, which the header says where it starts.
      const size_t select =
          c.bytes.rfind("SELECT") != std::string::npos ? c.bytes.rfind("SELECT") : c.bytes.rfind("Select");
      EXPECT_EQ(header.statementOffset, select);
      EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), static_cast<LONG>(select));
    }
    _lclose(file);
  }
}

TEST_F(QueryFiles, ALongServerWithANetworkLetterKeeps253Characters) {
  const std::string server(300, 's');
  const std::filesystem::path path =
      Write("LONG.QRY", "TYPE=dBASE IV\nNETTYPE=X\nSERVER=" + server + "\nSELECT 1");
  const HFILE file = _lopen(path.c_str(), OF_READ);
  QueryHeader header;
  ASSERT_EQ(ReadQueryHeader(file, &header), 0);
  _lclose(file);
  EXPECT_EQ(std::string(header.server), "X:" + std::string(253, 's'));
}

TEST_F(QueryFiles, TheQueryFileBesideThePathIsOpenedAndItsSizeTaken) {
  Write("ORDERS.QRY", "TYPE=dBASE IV\nSELECT * FROM orders");
  Write("ORDERS.DBF", std::string(5000, 'x'));
  DWORD size = 0;
  HFILE file = HFILE_ERROR;
  ASSERT_EQ(OpenQueryFileHandle((root_ / "ORDERS.DBF").c_str(), &size, &file), 0);
  EXPECT_EQ(size, 34u);
  char first[5] = {};
  EXPECT_EQ(_lread(file, first, 4), 4u);
  EXPECT_STREQ(first, "TYPE");
  _lclose(file);
  EXPECT_EQ(OpenQueryFileHandle((root_ / "MISSING.DBF").c_str(), &size, &file), kEngineNotFound);
  EXPECT_EQ(file, HFILE_ERROR);
}

// A query file another program holds alone gives the sharing code, and nothing is left open.
TEST_F(QueryFiles, AFileHeldInADenyModeGivesTheSharingCode) {
  const std::filesystem::path path = Write("HELD.QRY", "TYPE=dBASE IV\nSELECT 1");
  int held[2];
  int done[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);
    const HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_EXCLUSIVE);
    const char ok = file != HFILE_ERROR ? 'y' : 'n';
    if (write(held[1], &ok, 1) != 1) _exit(2);
    char go = 0;
    if (read(done[0], &go, 1) != 1) _exit(3);
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char ok = 0;
  ASSERT_EQ(read(held[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  DWORD size = 0;
  HFILE file = HFILE_ERROR;
  EXPECT_EQ(OpenQueryFileHandle(path.c_str(), &size, &file), kEngineInUse);
  OpenTableHead* record = nullptr;
  BYTE options[12] = {};
  EXPECT_EQ(OpenQueryFile(path.c_str(), &record, options), kEngineInUse);
  const char go = 'g';
  EXPECT_EQ(write(done[1], &go, 1), 1);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  for (int fd : {held[0], held[1], done[0], done[1]}) close(fd);
  EXPECT_EQ(OpenQueryFileHandle(path.c_str(), &size, &file), 0);
  _lclose(file);
}

TEST_F(QueryFiles, HeaderFaultsOfAnOpenCloseTheFile) {
  const std::filesystem::path path = Write("NOTYPE.QRY", "SELECT * FROM t");
  OpenTableHead* record = nullptr;
  BYTE options[12] = {};
  EXPECT_EQ(OpenQueryFile(path.c_str(), &record, options), kQueryNoType);
  EXPECT_EQ(record, nullptr);
  // Closed: the file can be taken alone again.
  const HFILE alone = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(alone, HFILE_ERROR);
  _lclose(alone);
}

TEST_F(QueryFiles, ACopyIsByteIdentical) {
  std::string bytes = "TYPE=dBASE IV\r\nSERVER=\"x y\"\r\nSELECT ";
  for (int i = 0; bytes.size() < 10000; ++i) bytes += "field" + std::to_string(i) + ", ";
  bytes += std::string("\0\x01\xff", 3);
  Write("SOURCE.QRY", bytes);
  ASSERT_EQ(CopyQueryFile((root_ / "SOURCE.DBF").c_str(), (root_ / "TARGET.TXT").c_str()), 0);
  EXPECT_EQ(Read(root_ / "TARGET.QRY"), bytes);
  EXPECT_EQ(CopyQueryFile((root_ / "ABSENT").c_str(), (root_ / "OTHER").c_str()), kEngineNotFound);
  EXPECT_FALSE(std::filesystem::exists(root_ / "OTHER.QRY"));
}

TEST_F(QueryFiles, AFailedWriteLeavesNoCopy) {
  Write("SOURCE.QRY", "TYPE=dBASE IV\nSELECT " + std::string(10000, 'a'));
  SetFileFault(0, false);
  ASSERT_EQ(CopyQueryFile((root_ / "SOURCE").c_str(), (root_ / "COUNTED").c_str()), 0);
  const long writes = FileFaultCount();
  ASSERT_GE(writes, 3);
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE(n);
    SetFileFault(n, false);
    EXPECT_EQ(CopyQueryFile((root_ / "SOURCE").c_str(), (root_ / "TARGET").c_str()), kEngineCreateFailed);
    EXPECT_FALSE(std::filesystem::exists(root_ / "TARGET.QRY"));
  }
}

}  // namespace
