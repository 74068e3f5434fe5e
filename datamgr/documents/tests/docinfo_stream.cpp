// The document information in its "INFO" stream: the text's lines, the version rules of the reader,
// local times held in 64 bits, and the stream as python3-olefile reads it from a saved document.
#include "datamgr/documents/docinfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "expr/velqexpr.h"
#include "testing/outsidetools.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

// The version the text tests parse with, unless a case names an older one to leave out lines that
// version did not have.
constexpr DWORD kCurrent = DocumentVersion(69);

// The date and time texts follow the international settings, as in the program.
class IntlEnvironment : public ::testing::Environment {
 public:
  // EXPRINIT supplies the settings, which must be handed over before LoadIntlSettings runs. A
  // failure stops here, before a null pointer could be passed on.
  void SetUp() override {
    ExprSettings* settings = nullptr;
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
    SetIntlExprSettings(settings);
    LoadIntlSettings();
  }
};
// The initialiser registers the environment before main runs, and googletest then owns the object.
// The variable exists only to make that call happen.
const auto* const kIntl = ::testing::AddGlobalTestEnvironment(new IntlEnvironment);

// Breaks go between the lines and not after the last. The reader works back from the end of the
// text, so a closing break would make an empty line of what should be the route count.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// The eight lines before the routing block.
std::vector<std::string> Base() {
  // Author, description and keywords, then date and time of creation, date and time of revision,
  // and the revision count. The four empty lines read as times of zero.
  return {"Ann", "Orders", "sales, north", "", "", "", "", "7"};
}

std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

std::string Text(const RString& s) {
  return GetStringText(s);
}

// A case with a failing status needs nothing after it, and one without a route can leave the
// route's fields at their defaults, since ExpectParsed stops before comparing them.
struct ParseCase {
  const char* name;
  std::string text;
  DWORD version;
  int status;
  WORD routeSteps = 0;
  std::vector<std::string> recipients = {};  // as the record holds them
  std::string returnAddress = {};
  WORD returnWhenDone = 0;
  WORD sendOptions = 0;
  WORD currentStep = 0;
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

void ExpectParsed(const ParseCase& c, const RoutingSlip& info) {
  // Each text that parses carries the same eight base values, so these are fixed here and a case
  // spells out only its route.
  EXPECT_EQ(Text(info.author), "Ann");
  EXPECT_EQ(Text(info.description), "Orders");
  EXPECT_EQ(Text(info.keywords), "sales, north");
  EXPECT_EQ(info.revisions, 7u);
  EXPECT_EQ(info.created, 0);
  EXPECT_EQ(info.revised, 0);
  EXPECT_EQ(info.routeSteps, c.routeSteps);
  std::vector<std::string> names;
  for (const RString& r : info.recipients) names.push_back(Text(r));
  EXPECT_EQ(names, c.recipients);
  // Without a route the remaining fields are not compared, so the 99s set before parsing may stay
  // in them.
  if (c.routeSteps == 0) return;
  EXPECT_EQ(Text(info.returnAddress), c.returnAddress);
  EXPECT_EQ(info.returnWhenDone, c.returnWhenDone);
  EXPECT_EQ(info.sendOptions, c.sendOptions);
  EXPECT_EQ(info.currentStep, c.currentStep);
}

// Both entry points run over each case and must agree. The view form gets exactly the text, the
// in-place form a changeable buffer and a size.
TEST_P(Parse, TakesTheTextApartFromItsEnd) {
  const ParseCase& c = GetParam();
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "from a view");
    RoutingSlip info;
    // Values no case expects. Where an old version has no line for a field, the parser must set it
    // to zero itself: route_64 expects send options 0, and route_56 a return word of 0 as well.
    info.sendOptions = 99;
    info.returnWhenDone = 99;
    // In place, the byte past the text is a digit the count line must not take.
    std::string buffer = c.text + "9";
    // The size leaves out the added digit. A parser that ran on past it would read a closing "0"
    // as "09" and look for nine recipients.
    const int status = inPlace ? ParseDocumentInfoTextInPlace(buffer.data(), c.text.size(), c.version, &info)
                               : ParseDocumentInfoText(c.text, c.version, &info);
    ASSERT_EQ(status, c.status);
    if (status == 0) ExpectParsed(c, info);
  }
}

// From the top: send options, return word, return address, current step, and the names, last
// recipient first. Read from the end with a count of 2, Cid is met before Bea, which gives {"Cid",
// "Bea"}; the address "0012" comes back as "12".
const std::vector<std::string> kRoute = {"5", "1", "0012", "2", "Bea", "Cid"};

// The failing cases each lack something that can only be noticed by counting lines from the end.
// In recipient_missing the last line asks for three names and only two lines stand above it;
// route_before_56 is the text of route_56 under a version that knows no route.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    ::testing::Values(
        ParseCase{"no_route", Lines(With(Base(), {"0"})), kCurrent, 0, 0, {}, "", 0, 0, 0},
        ParseCase{
            "route", Lines(With(Base(), With(kRoute, {"2"}))), kCurrent, 0, 2, {"Cid", "Bea"}, "12", 1, 5, 2},
        // Before 65 there is no send options line, before 64 no return address and return word.
        ParseCase{"route_64",
                  Lines(With(Base(), {"1", "0012", "2", "Bea", "Cid", "2"})),
                  DocumentVersion(64),
                  0,
                  2,
                  {"Cid", "Bea"},
                  "12",
                  1,
                  0,
                  2},
        ParseCase{"route_56",
                  Lines(With(Base(), {"2", "Bea", "1"})),
                  DocumentVersion(56),
                  0,
                  1,
                  {"Bea"},
                  "",
                  0,
                  0,
                  2},
        ParseCase{"route_before_56", Lines(With(Base(), {"2", "Bea", "1"})), DocumentVersion(55), -1},
        // An author whose name once held a line break keeps its first line.
        ParseCase{"doctables_author_of_two_lines",
                  Lines({"Ann", "Lee", "Orders", "sales, north", "", "", "", "", "7", "0"}), kCurrent, 0},
        ParseCase{"no_line_break", "0", kCurrent, -1}, ParseCase{"empty", "", kCurrent, -1},
        ParseCase{"revision_line_missing", Lines({"Orders", "sales", "", "", "", "", "0"}), kCurrent, -1},
        ParseCase{"author_missing", Lines({"Orders", "sales", "", "", "", "", "7", "0"}), kCurrent, -1},
        ParseCase{"recipient_missing", Lines({"2", "Bea", "3"}), kCurrent, -1},
        ParseCase{"send_options_missing", Lines({"1", "0012", "2", "Bea", "1"}), kCurrent, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InfoText, WritesTenLinesWithoutALineEndAfterTheLast) {
  RoutingSlip info;
  // Line breaks inside a value would add lines and shift all the counting, so they are written as
  // spaces: a CR LF pair becomes one space, and a lone CR or LF one as well.
  AssignStringText(info.author, "Ann\r\nLee");
  AssignStringText(info.description, "two\nlines\r");
  AssignStringText(info.keywords, "k");
  info.revisions = 3;
  std::string text = FormatDocumentInfoText(info);
  EXPECT_EQ(text, Lines({"Ann Lee", "two lines ", "k", "", "", "", "", "3", "0"}));
  // A route without a named recipient has no lines the reader could find.
  info.routeSteps = 1;
  info.recipients.emplace_back("");
  // The step count of 1 is not believed on its own. With an empty name the text still ends in 0,
  // exactly as without a route.
  EXPECT_EQ(FormatDocumentInfoText(info), text);
}

TEST(InfoText, RouteKeepsItsOrderThroughSaves) {
  RoutingSlip info;
  info.routeSteps = 3;
  for (const char* name : {"Bea", "Cid", "Dee"}) info.recipients.emplace_back(name);
  info.sendOptions = 4;
  info.returnWhenDone = 1;
  AssignStringText(info.returnAddress, "12");
  info.currentStep = 2;
  const std::string first = FormatDocumentInfoText(info);
  // The names are written in reverse, just before the count. As the reader collects them from the
  // end, it meets Bea first and the record has its old order again.
  EXPECT_NE(first.find("\r\nDee\r\nCid\r\nBea\r\n3"), std::string::npos) << first;
  RoutingSlip back;
  ASSERT_EQ(ParseDocumentInfoText(first, kCurrent, &back), 0);
  ASSERT_EQ(back.recipients.size(), 3u);
  EXPECT_EQ(Text(back.recipients[0]), "Bea");
  // Writing the record that was read gives the same text, so the order does not flip from one save
  // to the next and no route value is lost.
  EXPECT_EQ(FormatDocumentInfoText(back), first);
}

// Runs with TZ set, restoring the zone after.
class Zone {
 public:
  explicit Zone(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    // The text is copied before setenv runs, because the pointer getenv returned need not stay
    // valid once the variable changes. Whether it was set at all is kept apart, so that an unset
    // zone is unset again and not left as an empty one.
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Runs at the end of each pass of a loop over zones, and also when an ASSERT leaves the test
  // early.
  ~Zone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(InfoText, TimesAreLocalAndPastTheYear2038) {
  // 1 June 2040 10:20:30 UTC, beyond every 32-bit time value.
  const std::int64_t when = 2222158830;
  std::string utcTime, eastTime;
  // In TZ strings the sign counts westward: EAST-5 is five hours ahead of UTC and WEST+9 nine
  // hours behind. The moment is 10:20:30, 15:20:30 and 01:20:30 in the three zones.
  for (const char* zone : {"UTC0", "EAST-5", "WEST+9"}) {
    SCOPED_TRACE(zone);
    // Lives for one pass, so writing, parsing and the time texts kept below all happen in the same
    // zone.
    Zone z(zone);
    RoutingSlip info;
    info.created = when;
    info.revised = when + 86400;
    RoutingSlip back;
    ASSERT_EQ(ParseDocumentInfoText(FormatDocumentInfoText(info), kCurrent, &back), 0);
    EXPECT_EQ(back.created, when);
    EXPECT_EQ(back.revised, when + 86400);
    if (std::string(zone) == "UTC0") utcTime = DocumentInfoTime(when);
    if (std::string(zone) == "EAST-5") eastTime = DocumentInfoTime(when);
  }
  // The same moment shows as the machine's own time of day.
  EXPECT_NE(utcTime, eastTime);
  // Looks only for the minutes, which read 20 whatever hour format or separator the settings ask
  // for.
  EXPECT_NE(utcTime.find("20"), std::string::npos) << utcTime;
}

TEST(InfoText, CreatedAndRevisedTimesReadBackEachAsWritten) {
  const std::int64_t when = 2222158830;
  // The cases change the date, the time of day, both or neither. If one time were read from the
  // other's lines, or a date paired with the wrong time, at least one case would differ. The last
  // puts the revision before the creation, which must be kept as it is.
  const struct Case {
    const char* what;
    std::int64_t revised;
  } cases[] = {
      {"the same moment", when},           {"a second later", when + 1},
      {"later the same day", when + 3600}, {"the same time a day later", when + 86400},
      {"earlier", when - 86400 - 60},
  };
  Zone z("WEST+9");
  for (const Case& c : cases) {
    RoutingSlip info;
    info.created = when;
    info.revised = c.revised;
    RoutingSlip back;
    ASSERT_EQ(ParseDocumentInfoText(FormatDocumentInfoText(info), kCurrent, &back), 0) << c.what;
    EXPECT_EQ(back.created, when) << c.what;
    EXPECT_EQ(back.revised, c.revised) << c.what;
  }
}

class InfoFile : public DocFileTest {
 protected:
  // The "INFO" text of a file and block 18's long.
  static std::string InfoOf(const std::string& path) { return StreamOfFile(path, "INFO"); }
  // The whole block is ten bytes, six of header and then the long at offset 6. The result is -1
  // when no block with that tag and size exists.
  static long Block18(const std::string& path) {
    for (const RawBlock& b : SplitBlocks(DocumentStream(path))) {
      if (b.tag == kBlockInfo && b.bytes.size() == 10) return static_cast<long>(Le32(b.bytes, 6));
    }
    return -1;
  }
  // python3-olefile's view of the file: its streams, then the INFO text with CR LF shown as "|".
  static std::string Olefile(const std::string& path) {
    // Errors are sent to the same output, so a failing script shows its message in the test's
    // failure text. The stream names are sorted, so that the check does not depend on their order
    // in the file.
    return dbftest::RunCommand(
        "/usr/bin/python3 -c 'import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "print(sorted(\"/\".join(e) for e in o.listdir()))\n"
        "print(o.openstream(\"INFO\").read().decode(\"cp1252\").replace(\"\\r\\n\",\"|\"))' " +
        vlqtest::Quote(path) + " 2>&1");
  }
};

TEST_F(InfoFile, SavingTwiceCountsTwoRevisionsAndKeepsTheCreatedTime) {
  const std::string path = Path("INFO.VLQ");
  DocumentData* d = MakeDocument(path, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->info, nullptr);
  AssignStringText(d->info->author, "Ann");
  AssignStringText(d->info->description, "Line one\r\nline two");
  // Moved back an hour, so that a save which replaced the creation time with the current one would
  // be noticed.
  const std::int64_t created = d->info->created - 3600;
  d->info->created = created;
  // Cleared so that the later check proves the save itself fills it in.
  d->info->revised = 0;
  ASSERT_EQ(Save(), 0);
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(d->info->revisions, 2u);
  EXPECT_NE(d->info->revised, 0);
  const std::string info = InfoOf(path);
  // Block 18 holds the length of the text plus one, not the bare length of the stream.
  EXPECT_EQ(Block18(path), static_cast<long>(info.size()) + 1);
  // The six last characters are CR LF, the revision count 2, CR LF and the route count 0.
  EXPECT_EQ(info.substr(info.size() - 6), "\r\n2\r\n0") << info;

  ASSERT_TRUE(Open(path));
  d = GetCurrentDocumentData();
  ASSERT_NE(d->info, nullptr);
  EXPECT_EQ(Text(d->info->author), "Ann");
  EXPECT_EQ(Text(d->info->description), "Line one line two");
  EXPECT_EQ(d->info->revisions, 2u);
  EXPECT_EQ(d->info->created, created);
  EXPECT_TRUE(d->info->recipients.empty());
  EXPECT_EQ(d->info->routeSteps, 0);

  // The checks that need no outside tool come first, so they have run even where Python's reader
  // is not installed.
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  const std::string seen = Olefile(path);
  EXPECT_NE(seen.find("'DOCUMENT', 'INFO', 'VERSION'"), std::string::npos) << seen;
  // The two bars in a row are the empty keywords line. The date and time are formatted by the
  // program's own functions, so the check holds under any international settings.
  EXPECT_NE(seen.find("Ann|Line one line two||" + DocumentInfoDate(created) + "|" +
                      DocumentInfoTime(created) + "|"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("|2|0\n"), std::string::npos) << seen;
}

// A read document's record is the file's text, every value of it (a route included), whatever a new
// record would have held; a file without the stream, or without block 18, gets the record a new
// document gets: the account's name as author and the time of the open.
TEST_F(InfoFile, DocdataReadRecordIsTheFilesTextElseANewOne) {
  const std::string path = Path("WHERE.VLQ");
  DocumentData* d = MakeDocument(path, 1);
  ASSERT_NE(d, nullptr);
  AssignStringText(d->info->author, "Ann");
  AssignStringText(d->info->description, "Orders");
  AssignStringText(d->info->keywords, "north");
  d->info->created -= 7200;
  d->info->routeSteps = 2;
  d->info->recipients = {RString("Bo"), RString("Cy")};
  d->info->currentStep = 1;
  AssignStringText(d->info->returnAddress, "7");
  d->info->returnWhenDone = 1;
  d->info->sendOptions = 3;
  ASSERT_EQ(Save(), 0);
  RoutingSlip saved;
  // The saved text serves as the expected record, because saving itself changes some values, such
  // as the revision count and time.
  ASSERT_EQ(ParseDocumentInfoText(InfoOf(path), kCurrent, &saved), 0);
  ASSERT_EQ(saved.recipients.size(), 2u);
  DocumentData* fresh = NewDocumentData("", 0);
  ASSERT_NE(fresh, nullptr);
  // Taken from a new document rather than fixed in the test, since it depends on the account
  // running it. The text is copied before the document is freed.
  const std::string account = Text(fresh->info->author);
  FreeDocumentData(fresh, TRUE);

  const std::string stream = DocumentStream(path);
  std::vector<RawBlock> withoutInfo;
  for (const RawBlock& b : SplitBlocks(stream))
    if (b.tag != kBlockInfo) withoutInfo.push_back(b);
  // Makes sure a block really was removed; otherwise the "block gone" case would test an unchanged
  // file.
  ASSERT_LT(JoinBlocks(withoutInfo).size(), stream.size());
  struct Case {
    const char* name;
    const char* removedStream;  // null: none
    bool withoutBlock;
  };
  // The stream and the block are taken away one at a time. In the last case the INFO text is still
  // in the file, yet without block 18 it must not be used.
  for (const Case& c : {Case{"as saved", nullptr, false}, Case{"stream gone", "INFO", false},
                        Case{"block gone", nullptr, true}}) {
    SCOPED_TRACE(c.name);
    const std::string copy = Path(std::string("WHERE-") +
                                  (c.removedStream  ? "S"
                                   : c.withoutBlock ? "B"
                                                    : "A") +
                                  ".VLQ");
    // Each case changes its own copy, so a stream removed for one is still there for the next.
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(copy.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    if (c.removedStream) {
      EXPECT_EQ(root->DestroyElement(c.removedStream), S_OK);
    }
    if (c.withoutBlock) {
      EXPECT_EQ(vlqtest::PutStream(root, "DOCUMENT", JoinBlocks(withoutInfo)), S_OK);
    }
    // The storage was opened for exclusive use and must be released before the program opens the
    // same file.
    root->Release();
    // The clock is read on both sides of the open, so the creation time of a new record can be
    // held between the two without needing an exact second.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    ASSERT_TRUE(Open(copy));
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    const RoutingSlip* info = GetCurrentDocumentData()->info;
    ASSERT_NE(info, nullptr);
    const bool fromFile = !c.removedStream && !c.withoutBlock;
    const RoutingSlip blank;
    // Without the stream or the block, every value but the author and the two times must equal
    // that of an untouched RoutingSlip, so no part of the saved route may show through.
    const RoutingSlip& want = fromFile ? saved : blank;
    EXPECT_EQ(Text(info->author), fromFile ? Text(saved.author) : account);
    EXPECT_EQ(Text(info->description), Text(want.description));
    EXPECT_EQ(Text(info->keywords), Text(want.keywords));
    if (fromFile) {
      EXPECT_EQ(info->created, saved.created);
      EXPECT_EQ(info->revised, saved.revised);
    } else {
      EXPECT_GE(info->created, before);
      EXPECT_LE(info->created, after);
      EXPECT_EQ(info->revised, info->created);
    }
    EXPECT_EQ(info->revisions, want.revisions);
    EXPECT_EQ(info->routeSteps, want.routeSteps);
    ASSERT_EQ(info->recipients.size(), want.recipients.size());
    for (size_t i = 0; i < want.recipients.size(); ++i)
      EXPECT_EQ(Text(info->recipients[i]), Text(want.recipients[i]));
    EXPECT_EQ(info->currentStep, want.currentStep);
    EXPECT_EQ(Text(info->returnAddress), Text(want.returnAddress));
    EXPECT_EQ(info->returnWhenDone, want.returnWhenDone);
    EXPECT_EQ(info->sendOptions, want.sendOptions);
    EXPECT_EQ(info->routeFlags, want.routeFlags);
  }
}

// A text is read into the reader's own room up to its size and into memory of its own past it: texts
// around that size and far past it read back whole.
TEST_F(InfoFile, TextsOfEverySizeReadBackWhole) {
  const std::string path = Path("LONG.VLQ");
  bool held = false, past = false;
  // Lengths run from 440 to 500 in steps of 3, then jump once to 3000. The other lines add to the
  // description, which carries the whole text across 512 bytes within the small steps.
  for (size_t length = 440; length <= 3000; length += length < 500 ? 3 : 2500) {
    SCOPED_TRACE(length);
    // The pass before leaves its document open, so it is freed and no longer current before a new
    // one is made at the same path.
    if (DocumentData* open = GetCurrentDocumentData()) FreeDocumentData(open, TRUE);
    SetCurrentDocument(nullptr);
    DocumentData* d = MakeDocument(path, 1);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->info, nullptr);
    const std::string description(length, 'd');
    AssignStringText(d->info->description, description.c_str());
    AssignStringText(d->info->author, "Ann");
    ASSERT_EQ(Save(), 0);
    const size_t size = InfoOf(path).size();
    held |= size <= 512;
    past |= size > 512;
    ASSERT_TRUE(Open(path));
    d = GetCurrentDocumentData();
    ASSERT_NE(d->info, nullptr);
    EXPECT_EQ(Text(d->info->description), description);
    EXPECT_EQ(Text(d->info->author), "Ann");
  }
  // The length of the date and time lines depends on the settings, so this proves that texts on
  // both sides of 512 bytes really occurred.
  EXPECT_TRUE(held && past);
}

TEST_F(InfoFile, MalformedInfoFailsTheOpenWithTheReadMessage) {
  const std::string path = Path("BAD.VLQ");
  ASSERT_NE(MakeDocument(path, 1), nullptr);
  ASSERT_EQ(Save(), 0);
  // One text has no line at all to count, the other has a valid route count of 0 but too few lines
  // above it.
  for (const std::string& bad : {std::string("no line break"), Lines({"1", "0"})}) {
    SCOPED_TRACE(bad);
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    ASSERT_EQ(vlqtest::PutStream(root, "INFO", bad), S_OK);
    root->Release();
    // Forgets earlier messages, so the comparison below shows that this open gives exactly one.
    ResetShownMessages();
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_DOCUMENT_READ});
    // A failed open must not leave a partly read document as the current one.
    EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  }
}

TEST_F(InfoFile, RawTextIsCutAt4096BytesAndTheFileIsClosed) {
  const std::string path = Path("RAW.VLQ");
  ASSERT_NE(MakeDocument(path, 1), nullptr);
  ASSERT_EQ(Save(), 0);
  LPSTR text = ReadDocumentInfoText(path.c_str());
  ASSERT_NE(text, nullptr);
  // Building a string from the pointer relies on a closing zero, so the comparison also proves
  // that the text ends where the stream does.
  EXPECT_EQ(std::string(text), InfoOf(path));
  FreeDocumentInfoText(text);

  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
            S_OK);
  ASSERT_EQ(vlqtest::PutStream(root, "INFO", std::string(5000, 'x')), S_OK);
  root->Release();
  text = ReadDocumentInfoText(path.c_str());
  ASSERT_NE(text, nullptr);
  // Of the 5000 bytes exactly 4096 come back, with the closing zero after them and not counted
  // among them.
  EXPECT_EQ(std::string(text), std::string(4096, 'x'));
  FreeDocumentInfoText(text);
  // Nothing holds the file: it can be had alone again.
  ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
            S_OK);
  root->Release();

  // Where no information text can be had, the result is null and not an empty text, so a caller
  // must test it before use.
  EXPECT_EQ(ReadDocumentInfoText(Path("T0.DBF").c_str()), nullptr);
  EXPECT_EQ(ReadDocumentInfoText(Path("NONE.VLQ").c_str()), nullptr);
}

}  // namespace
