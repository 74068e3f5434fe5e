#include "kernel/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/codepage.h"
#include "kernel/time.h"
#include "testing/outsidetools.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  return names;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Each test gets its own settings folder (VELQUIST_HOME) below a fresh temporary directory.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    home_ = root_ + "/settings";
    env_.emplace("VELQUIST_HOME", home_.c_str());
  }
  void TearDown() override {
    env_.reset();
    ProfileDebugFailWrite(kProfileWriteOk);
    ASSERT_TRUE(SetAnsiCodePage(1252));
    std::filesystem::remove_all(root_);
  }
  std::string File(const std::string& name) const { return home_ + "/" + name; }
  void Prepare(const std::string& name, const std::string& text) const {
    mkdir(home_.c_str(), 0700);
    WriteText(File(name), text);
  }
  static std::string Get(LPCSTR section, LPCSTR key, LPCSTR def = "", LPCSTR file = "VELQUIST.INI") {
    char buffer[256];
    int n = GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
  }
  static std::vector<std::string> List(LPCSTR section, LPCSTR file = "VELQUIST.INI") {
    char buffer[512];
    int n = GetPrivateProfileString(section, nullptr, "ignored", buffer, sizeof buffer, file);
    std::vector<std::string> names;
    for (const char* p = buffer; *p; p += std::strlen(p) + 1) names.push_back(p);
    int total = 0;
    for (const auto& s : names) total += static_cast<int>(s.size()) + 1;
    EXPECT_EQ(n, total);
    return names;
  }

  std::string root_;
  std::string home_;
  std::optional<ScopedEnv> env_;
};

TEST_F(Profile, SettingsFolderFromTheEnvironment) {
  EXPECT_EQ(GetSettingsDirectory(), home_);
  {
    ScopedEnv trailing("VELQUIST_HOME", (home_ + "/").c_str());
    EXPECT_EQ(GetSettingsDirectory(), home_);
  }
  {
    ScopedEnv none("VELQUIST_HOME", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config");
    ScopedEnv home("HOME", "/h/me");
    EXPECT_EQ(GetSettingsDirectory(), "/x/config/velquist");
    ScopedEnv relative("XDG_CONFIG_HOME", "rel");  // not absolute: ignored, as the standard says
    EXPECT_EQ(GetSettingsDirectory(), "/h/me/.config/velquist");
    ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(GetSettingsDirectory(), "/h/me/.config/velquist");
  }
  char buffer[256];
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), home_.size());
  EXPECT_EQ(buffer, home_);
  char tiny[4] = "abc";
  EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), home_.size() + 1);  // the size needed
  EXPECT_STREQ(tiny, "abc");
}

TEST_F(Profile, FirstWriteCreatesFolderAndFile) {
  ASSERT_NE(access(home_.c_str(), F_OK), 0);
  EXPECT_EQ(Get("Velquist", "sName", "none"), "none");
  EXPECT_NE(access(home_.c_str(), F_OK), 0);  // reading creates nothing
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "sName", "Ann", "VELQUIST.INI"));
  EXPECT_EQ(ReadText(File("VELQUIST.INI")), "[Velquist]\nsName=Ann\n");
  EXPECT_EQ(Get("velquist", "SNAME"), "Ann");
}

TEST_F(Profile, IntegersAsWindowsReadsThem) {
  Prepare("VELQUIST.INI",
          "[S]\nplain=12\nneg= -12 \nword=abc\nempty=\nsigned=+7x\nquoted=\"42\"\nbig=4294967295\n");
  struct Case {
    const char* key;
    UINT want;
  } cases[] = {
      {"plain", 12},   {"neg", static_cast<UINT>(-12)},
      {"word", 0},     {"empty", 99},
      {"signed", 7},   {"quoted", 42},
      {"missing", 99}, {"big", 4294967295u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("S", c.key, 99, "VELQUIST.INI"), c.want) << c.key;
  EXPECT_EQ(static_cast<WORD>(GetPrivateProfileInt("S", "neg", 0, "VELQUIST.INI")), 65524);
  EXPECT_EQ(GetPrivateProfileInt("Nowhere", "plain", -5, "VELQUIST.INI"), static_cast<UINT>(-5));
}

TEST_F(Profile, ReadingRules) {
  Prepare("VELQUIST.INI",
          "orphan=before any section\r\n"
          "[Velquist]\r\n"
          "  sTrim  =   padded value   \r\n"
          "sQuoted=\"  spaced  \"\r\n"
          "sSingle='x'\r\n"
          "sHalf=\"open\r\n"
          ";sComment=hidden\r\n"
          "sDup=first\r\n"
          "SDUP=second\r\n"
          "no equals sign here\r\n"
          "sEmpty=\r\n"
          "[ Other ]\r\n"
          "sDup=other\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"VELQUIST", "stRIM", "padded value"},
      {"Velquist", "sQuoted", "  spaced  "},
      {"Velquist", "sSingle", "x"},
      {"Velquist", "sHalf", "\"open"},
      {"Velquist", ";sComment", "dflt"},
      {"Velquist", "sDup", "first"},
      {"Velquist", "sEmpty", ""},
      {"Velquist", "orphan", "dflt"},
      {"other", "sDup", "other"},
      {"Missing", "sDup", "dflt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, "dflt"), c.want) << c.section << "/" << c.key;
  EXPECT_EQ(Get("Velquist", "nope", "def  "), "def");  // trailing blanks of a default are dropped
  EXPECT_EQ(Get("Velquist", "nope", nullptr), "");
  EXPECT_EQ(Get("Velquist", "sDup", "", "no-such-file.ini"), "");
}

TEST_F(Profile, Enumeration) {
  Prepare("VELQUIST.INI", "[One]\na=1\n;c=2\nB=2\nA=3\n[Two]\n[one]\nz=9\n[Three]\nx=1\n");
  EXPECT_EQ(List(nullptr), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(List("ONE"), (std::vector<std::string>{"a", "B"}));
  EXPECT_TRUE(List("Two").empty());
  EXPECT_TRUE(List("Absent").empty());
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetPrivateProfileString("Absent", nullptr, "", buffer, sizeof buffer, "VELQUIST.INI"), 0);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
  // An empty key name is a listing too.
  EXPECT_EQ(GetPrivateProfileString("Three", "", "", buffer, sizeof buffer, "VELQUIST.INI"), 2);
  EXPECT_EQ(std::string(buffer, 3), std::string("x\0\0", 3));
}

// A zero byte in a name ends it, in the lists as in the lookups.
TEST_F(Profile, NamesEndAtAZeroByte) {
  static const char kText[] = "[S\0x]\n\0hidden=1\nk\0junk=2\nk2=3\n[T]\nt=4\n";
  Prepare("VELQUIST.INI", std::string(kText, sizeof kText - 1));
  EXPECT_EQ(List(nullptr), (std::vector<std::string>{"S", "T"}));
  EXPECT_EQ(List("S"), (std::vector<std::string>{"k", "k2"}));
  EXPECT_EQ(Get("S", "k"), "2");
  EXPECT_EQ(Get("S", "k2"), "3");
}

TEST_F(Profile, TruncatedAnswers) {
  Prepare("VELQUIST.INI", "[One]\nk=abcdef\n[Two]\n[Three]\n");
  char buffer[16];
  // A list: "One\0Two\0Three\0\0" needs 15 bytes; with 10 it is cut and still doubly terminated.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, 10, "VELQUIST.INI"), 8);
  EXPECT_EQ(std::string(buffer, 10), std::string("One\0Two\0\0\0", 10));
  EXPECT_EQ(buffer[10], 'x');
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, 15, "VELQUIST.INI"), 14);
  EXPECT_EQ(std::string(buffer, 15), std::string("One\0Two\0Three\0\0", 15));
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, 14, "VELQUIST.INI"), 12);
  EXPECT_EQ(std::string(buffer, 14), std::string("One\0Two\0Thre\0\0", 14));
  // A value: size - 1 bytes and the terminator.
  EXPECT_EQ(GetPrivateProfileString("One", "k", "", buffer, 4, "VELQUIST.INI"), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(GetPrivateProfileString("One", "nope", "defaults", buffer, 5, "VELQUIST.INI"), 4);
  EXPECT_STREQ(buffer, "defa");
  EXPECT_EQ(GetPrivateProfileString("One", "k", "", buffer, 1, "VELQUIST.INI"), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetPrivateProfileString("One", "k", "", nullptr, 0, "VELQUIST.INI"), 0);
}

// Edits change one line and keep everything else, byte for byte.
struct EditCase {
  const char* name;
  const char* section;
  const char* key;    // null: delete the section
  const char* value;  // null: delete the key
  const char* before;
  const char* after;
};

const EditCase kEdits[] = {
    {"replace keeps spacing and line ends", "Velquist", "sColor", "blue",
     "; settings\r\n[Velquist]\r\nsColor = red\r\nsKeep=1\r\n",
     "; settings\r\n[Velquist]\r\nsColor = blue\r\nsKeep=1\r\n"},
    {"replace finds the key whatever its case", "VELQUIST", "SCOLOR", "x", "[Velquist]\nsColor=red\n",
     "[Velquist]\nsColor=x\n"},
    {"names are trimmed", " A ", " k ", "2", "[A]\nk=1\n", "[A]\nk=2\n"},
    {"new names are written trimmed", " New ", " k ", "v", "", "[New]\nk=v\n"},
    {"append before trailing blank lines", "A", "new", "v", "[A]\nk=1\n; note\n\n\n[B]\nk=2\n",
     "[A]\nk=1\n; note\nnew=v\n\n\n[B]\nk=2\n"},
    {"append to a section without keys", "B", "n", "1", "[A]\nk=1\n\n[B]\n", "[A]\nk=1\n\n[B]\nn=1\n"},
    {"append after a last line without line end", "A", "n", "1", "[A]\nk=1", "[A]\nk=1\nn=1\n"},
    {"new section after a blank line", "New", "k", "v", "[A]\r\nk=1\r\n",
     "[A]\r\nk=1\r\n\r\n[New]\r\nk=v\r\n"},
    {"new section in a file without final line end", "New", "k", "v", "[A]\nk=1", "[A]\nk=1\n\n[New]\nk=v\n"},
    // A bare CR at the end is completed to CR LF rather than taken into the last value.
    {"append after a last line ending in a bare CR", "A", "n", "1", "[A]\r\nk=1\r", "[A]\r\nk=1\r\nn=1\r\n"},
    {"new section after a last line ending in a bare CR", "New", "k", "v", "[A]\r\nk=1\r",
     "[A]\r\nk=1\r\n\r\n[New]\r\nk=v\r\n"},
    {"delete a key keeps its neighbours", "A", "k", nullptr, "[A]\n;c\nk=1\nj=2\n[B]\nk=3\n",
     "[A]\n;c\nj=2\n[B]\nk=3\n"},
    {"delete a key with duplicates", "A", "k", nullptr, "[A]\nk=1\nK=2\n", "[A]\n"},
    {"delete a section", "B", nullptr, nullptr, "[A]\nk=1\n\n[B]\nk=2\n;c\n\n[C]\nk=3\n",
     "[A]\nk=1\n\n[C]\nk=3\n"},
    {"unknown lines and bytes stay", "A", "k", "2", "junk line\n[A]\nk=1\nweird \xe9\x01 line\n",
     "junk line\n[A]\nk=2\nweird \xe9\x01 line\n"},
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileEdit : public Profile, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProfileEdit, ChangesOnlyTheLine) {
  const EditCase& c = GetParam();
  Prepare("VELQUIST.INI", c.before);
  ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "VELQUIST.INI"));
  EXPECT_EQ(ReadText(File("VELQUIST.INI")), c.after);
  if (c.key) {
    EXPECT_EQ(Get(c.section, c.key, "gone"), c.value ? c.value : "gone");
  }
  EXPECT_EQ(FilesIn(home_), std::vector<std::string>{"VELQUIST.INI"});  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Edits, ProfileEdit, ::testing::ValuesIn(kEdits), [](const auto& caseInfo) {
  std::string name;
  for (const char* p = caseInfo.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST_F(Profile, DeletingWhatIsNotThereWritesNothing) {
  EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, "VELQUIST.INI"));
  EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "VELQUIST.INI"));
  EXPECT_NE(access(home_.c_str(), F_OK), 0);
  Prepare("VELQUIST.INI", "[A]\nk=1\n");
  struct stat before {};
  ASSERT_EQ(stat(File("VELQUIST.INI").c_str(), &before), 0);
  EXPECT_TRUE(WritePrivateProfileString("A", "other", nullptr, "VELQUIST.INI"));
  EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, "VELQUIST.INI"));
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "1", "VELQUIST.INI"));  // same value
  struct stat after {};
  ASSERT_EQ(stat(File("VELQUIST.INI").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(Profile, RefusesWhatALineCannotHold) {
  const std::string text = "[A]\nk=1\n";
  Prepare("VELQUIST.INI", text);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "k", "two\nlines"}, {"A", "k", "cr\r"},  {"A", "k=x", "v"},  {"A", ";k", "v"},
      {"A", "[k", "v"},         {"A", "", "v"},      {"A", "  ", "v"},   {"A]", "k", "v"},
      {"A\n", "k", "v"},        {nullptr, "k", "v"}, {"A", "a\nb", "v"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "VELQUIST.INI"))
        << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
  EXPECT_EQ(ReadText(File("VELQUIST.INI")), text);
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "VELQUIST.INI"));  // a flush
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", ""));
}

TEST_F(Profile, InterruptedWriteLeavesTheOldFile) {
  const std::string text = "; keep me\n[Velquist]\nsName=old\n";
  for (int stage : {kProfileWritePartial, kProfileWriteSync, kProfileWriteRename}) {
    Prepare("VELQUIST.INI", text);
    ProfileDebugFailWrite(stage);
    EXPECT_FALSE(WritePrivateProfileString("Velquist", "sName", "a much longer new value", "VELQUIST.INI"));
    EXPECT_EQ(ReadText(File("VELQUIST.INI")), text) << stage;
    EXPECT_EQ(Get("Velquist", "sName"), "old");
    EXPECT_EQ(FilesIn(home_), std::vector<std::string>{"VELQUIST.INI"}) << stage;
  }
  // The hook fails one write only.
  EXPECT_TRUE(WritePrivateProfileString("Velquist", "sName", "new", "VELQUIST.INI"));
  EXPECT_EQ(Get("Velquist", "sName"), "new");
}

TEST_F(Profile, FileNamesWhateverTheirCase) {
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "k", "1", "velquist.ini"));
  EXPECT_EQ(Get("Velquist", "k", "", "VELQUIST.INI"), "1");
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "k", "2", "VelQuist.Ini"));
  EXPECT_EQ(FilesIn(home_), std::vector<std::string>{"velquist.ini"});  // found, not created again
  EXPECT_EQ(Get("Velquist", "k", "", "velquist.ini"), "2");
  // A DOS-style path into the settings folder names the same file.
  char dir[256];
  GetWindowsDirectory(dir, sizeof dir);
  std::string dosPath = std::string("C:") + dir + "\\VELQUIST.INI";
  for (char& c : dosPath)
    if (c == '/') c = '\\';
  EXPECT_EQ(Get("Velquist", "k", "", dosPath.c_str()), "2");
  // A file in another folder.
  std::string other = root_ + "/Other.ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", other.c_str()));
  EXPECT_EQ(Get("S", "k", "", (root_ + "/OTHER.INI").c_str()), "v");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (root_ + "/no/such/dir.ini").c_str()));
}

TEST_F(Profile, SeveralFilesInTheSettingsFolder) {
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "sKey", "program", "VELQUIST.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "sKey", "shared", "ORVEX.INI"));
  ASSERT_TRUE(WriteProfileString("intl", "sDecimal", ","));
  EXPECT_EQ(Get("Velquist", "sKey", "", "VELQUIST.INI"), "program");
  EXPECT_EQ(Get("Velquist", "sKey", "", "ORVEX.INI"), "shared");
  char buffer[8];
  EXPECT_EQ(GetProfileString("Intl", "sDecimal", ".", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, ",");
  EXPECT_EQ(GetProfileInt("intl", "iMeasure", 1), 1u);
  EXPECT_EQ(ReadText(File("WIN.INI")), "[intl]\nsDecimal=,\n");
  auto files = FilesIn(home_);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ORVEX.INI", "VELQUIST.INI", "WIN.INI"}));
}

// Another writer's change is seen at once, even when it keeps the size and puts the old times back.
TEST_F(Profile, NeverAnswersStaleData) {
  Prepare("VELQUIST.INI", "[A]\nk=1\n");
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, File("VELQUIST.INI").c_str(), old, 0), 0);
  EXPECT_EQ(Get("A", "k"), "1");
  // A file changed in the last few seconds is read afresh every time; the cache's clock moves on
  // until this one may be kept, so that the check of the cached copy is what is tested.
  AdvanceCacheWallClockForTests(4);
  EXPECT_EQ(Get("A", "k"), "1");
  EXPECT_EQ(Get("A", "k"), "1");
  {
    std::fstream f(File("VELQUIST.INI"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(6);
    f.put('2');
  }
  ASSERT_EQ(utimensat(AT_FDCWD, File("VELQUIST.INI").c_str(), old, 0), 0);
  EXPECT_EQ(Get("A", "k"), "2");

  // Another process writing through the same functions.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WritePrivateProfileString("A", "k", "3", "VELQUIST.INI") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Get("A", "k"), "3");
  AdvanceCacheWallClockForTests(-4);
}

// Processes writing different keys of one file at the same time lose none of them.
TEST_F(Profile, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 3;
  constexpr int kKeys = 25;
  ASSERT_TRUE(WritePrivateProfileString("Start", "k", "v", "VELQUIST.INI"));
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        ok = WritePrivateProfileString("Keys", key.c_str(), "1", "VELQUIST.INI") && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(List("Keys").size(), static_cast<size_t>(kWriters * kKeys));
}

TEST_F(Profile, UnreadableFilesGiveDefaultsAndAreNotOverwritten) {
  mkdir(home_.c_str(), 0700);
  ASSERT_EQ(mkdir(File("DIR.INI").c_str(), 0700), 0);
  EXPECT_EQ(Get("A", "k", "d", "DIR.INI"), "d");
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", "DIR.INI"));

  std::string huge = "[A]\nk=1\n" + std::string(9u << 20, ';');
  Prepare("BIG.INI", huge);
  EXPECT_EQ(Get("A", "k", "d", "BIG.INI"), "d");
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", "BIG.INI"));
  EXPECT_EQ(ReadText(File("BIG.INI")).size(), huge.size());
}

TEST_F(Profile, WritesThroughASymbolicLink) {
  Prepare("real.ini", "[A]\nk=1\n");
  ASSERT_EQ(symlink(File("real.ini").c_str(), File("LINK.INI").c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", "LINK.INI"));
  struct stat st {};
  ASSERT_EQ(lstat(File("LINK.INI").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadText(File("real.ini")), "[A]\nk=2\n");
}

TEST_F(Profile, DoubleByteNamesUnderCodePage932) {
  ASSERT_TRUE(SetAnsiCodePage(932));
  // KATAKANA ZO is 83 5D: its second byte is ']' and must not end the section name.
  const char* section = "S\x83\x5d";
  ASSERT_TRUE(WritePrivateProfileString(section, "k", "\x82\xa0", "VELQUIST.INI"));
  EXPECT_EQ(Get(section, "k"), "\x82\xa0");
  EXPECT_EQ(List(nullptr), std::vector<std::string>{section});
}

// The file reads the same in an independent INI reader.
TEST_F(Profile, ReadableByAnotherIniReader) {
  VELQ_REQUIRE_TOOL(std::system("python3 -c 'import configparser' >/dev/null 2>&1") == 0, "no python3");
  Prepare("VELQUIST.INI", "; comment\r\n[Velquist]\r\nsOld = kept\r\n");
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "sName", "Ann Lee", "VELQUIST.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Velquist", "iCount", "42", "VELQUIST.INI"));
  ASSERT_TRUE(WritePrivateProfileString("BrisqIcons30", "IconPath", "C:\\icons", "VELQUIST.INI"));
  std::string out = root_ + "/out.txt";
  std::string command =
      "python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
      "c.read(sys.argv[1], encoding='cp1252'); "
      "print(c['Velquist']['sold'], c['Velquist']['sname'], c['Velquist']['icount'], "
      "c['BrisqIcons30']['iconpath'], sep='|')\" '" +
      File("VELQUIST.INI") + "' > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadText(out), "kept|Ann Lee|42|C:\\icons\n");
}

}  // namespace
