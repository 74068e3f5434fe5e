// Old macro records of files before revision 33: read from their blocks (one a block, or all in one
// block up to revision 3), renumbered with the view objects that name them, and converted into the
// steps of new macros; Find steps follow their stored finds when those are renumbered.
#include <cstdint>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docblocks_testing.h"
#include "datamgr/documents/viewrecord.h"
#include "utils/handlelist.h"
#include "utils/rstring.h"

using namespace blocktest;

namespace {

// Bits of a record's actions byte. A set bit asks for a step, except that the first two share one
// leading run step; kRunsAfter gives a second run step, placed after the steps of the command
// list.
constexpr BYTE kRunsFormula = 0x01, kRunsMacro = 0x02, kShowsView = 0x04, kFinds = 0x08, kSorts = 0x10,
               kShowsAll = 0x20, kSets = 0x40, kRunsAfter = 0x80;
// Bits of the byte after the actions. kHasCommands announces a command list behind the fixed
// bytes, and kNoSortBlock says that a sorting record brings no sort block.
constexpr BYTE kHasCommands = 0x01, kNoSortBlock = 0x02, kHidden = 0x04;

// The fields stand in stored order, so the offsets follow from their sizes: actions at 4, more at
// 5, find at 6, number at 8, runs at 10 and 12, name at 14, text at 44, key at 124.
struct OldRecord {
  DWORD value = 0;
  BYTE actions = 0;
  BYTE more = 0;
  // 0 shows all records, 0xFFFF refreshes, and any other value names a stored find counting from
  // 1.
  WORD find = 0;
  // The number that other records and view objects use to name this one; conversion replaces it by
  // the record's place in the list.
  WORD number = 0;
  // The first is run by the leading run step, the second by the one kRunsAfter adds.
  WORD runs[2] = {0, 0};
  std::string name;
  std::string text;
  WORD key = 0;
};

// Also cuts a longer string to size, and a string of exactly size bytes gets no terminating zero.
std::string Padded(const std::string& s, size_t size) {
  std::string out = s;
  out.resize(size, '\0');
  return out;
}

// The 126 bytes of a record as tag 14 stores them.
std::string RecordBytes(const OldRecord& r) {
  // Written field by field because the struct holds std::string members, so its memory is not the
  // stored form.
  return Le32(r.value) + std::string(1, static_cast<char>(r.actions)) +
         std::string(1, static_cast<char>(r.more)) + Le16(r.find) + Le16(r.number) + Le16(r.runs[0]) +
         Le16(r.runs[1]) + Padded(r.name, 30) + Padded(r.text, 80) + Le16(r.key);
}

// A memory block is stored as a 32-bit length and then its bytes: "sort keys" takes 4 + 9 = 13
// bytes.
std::string GlobalBytes(const std::string& bytes) {
  return Le32(static_cast<DWORD>(bytes.size())) + bytes;
}

// Each command takes four bytes, its id and a zero word, so two ids give a length of 8 and 12
// bytes in all. No closing zero command is added; a test that wants one passes it.
std::string Commands(std::initializer_list<WORD> ids) {
  std::string list;
  for (WORD id : ids) list += Le16(id) + Le16(0);
  return GlobalBytes(list);
}

class OldMacros : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    // Revision 20 is old enough for conversion but later than those whose command ids are
    // translated (up to 12), so ids are taken as stored unless a test sets another revision.
    SetStreamVersion(DocumentVersion(20));
  }
  void TearDown() override {
    // Some tests read records without finishing them, which leaves the list on the document; it is
    // freed before the base fixture takes its own things down.
    FreeOldMacroList(doc_);
    BlockTest::TearDown();
  }
  // Takes the bytes from the program's own writer, so the tests do not spell out the formula
  // format. The string is a copy, and the formula can be freed at once.
  std::string StoredFormula(double value) {
    FormulaRecordHead* f = Formula(NumberCode(value));
    std::string bytes = Written([f] { return WriteStoredFormula(f); });
    FreeSubmem(f);
    return bytes;
  }
  // Only collects the records in the document's old list; nothing is converted until
  // FinishOldMacros, so a test can look at the list in between. Returns 0 when every block was
  // read.
  int Read(const std::string& blocks) {
    return ReadEveryBlock(blocks, [this](WORD tag, int) { return ReadMacroBlock(doc_, tag); });
  }
  Macro30* MacroAt(WORD i) { return doc_->macros->At(i); }
  static std::vector<SHORT> Kinds(const Macro30* m) {
    std::vector<SHORT> kinds;
    for (WORD i = 0; i < m->stepCount; ++i) kinds.push_back(m->steps[i].kind);
    return kinds;
  }
  // Zero-filled, so use counts start at 0. Records count finds from 1, so find 2 is finds[1]. The
  // size is passed as a WORD: count * sizeof(StoredFind) must stay below 65536.
  void GiveFinds(WORD count) {
    doc_->finds = static_cast<StoredFind*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(count * sizeof(StoredFind)), doc_->pool));
    doc_->findCount = count;
  }
};

TEST_F(OldMacros, EveryActionBecomesItsStepInOrder) {
  GiveFinds(3);
  OldRecord r;
  r.value = MakeFieldId(1, 4);
  r.actions = 0xFF;
  r.more = kHasCommands | kHidden;
  r.find = 2;
  r.runs[0] = 3;
  r.runs[1] = 1;
  // The blanks at both ends must be gone from the new macro's name.
  r.name = "  Monthly  ";
  r.text = "Invoices";
  r.key = 5;
  // The parts behind the record have a fixed order: command list, the two formulas, sort block.
  // 1013 stands after the zero command and must give no step.
  const std::string payload = RecordBytes(r) + Commands({4006, 9999, 900, 4416, 0, 1013}) + StoredFormula(1) +
                              StoredFormula(2) + GlobalBytes("sort keys");
  ASSERT_EQ(Read(Block(kBlockOlderMacro, payload)), 0);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  EXPECT_EQ(doc_->oldMacros, nullptr);
  ASSERT_EQ(doc_->macros->Count(), 1);
  Macro30* m = MacroAt(0);
  EXPECT_STREQ(MacroName(m), "Monthly");
  EXPECT_EQ(MacroHeaderWord(m, kMacroFlagsOffset), kMacroHiddenFlag);
  EXPECT_EQ(MacroHeaderWord(m, kMacroKeyOffset), 5);
  // The unknown command 9999 is passed over; the list ends at its zero command.
  EXPECT_EQ(Kinds(m), (std::vector<SHORT>{kStepRun, kStepView, kStepFind, kStepSort, kStepRecords, kStepSet,
                                          kStepImport, kStepPrint, kStepRecords, kStepRun}));
  const MMSTEP* s = m->steps;
  // The formula and the macro to run end up in this one step, with runs[0] in words[1].
  EXPECT_EQ(s[0].words[3], kRunContinueAction);
  EXPECT_EQ(s[0].words[2], kRunMacroAction);
  EXPECT_EQ(s[0].words[1], 3);
  EXPECT_EQ(s[0].words[0], 0xFFFF);
  ASSERT_NE(s[0].formula, nullptr);
  ASSERT_NE(s[1].texts[0], nullptr);
  EXPECT_STREQ(GetStringText(*s[1].texts[0]), "Invoices");
  EXPECT_EQ(s[1].words[2], 650);
  EXPECT_EQ(s[2].words[2], kFindPerform);
  EXPECT_EQ(s[2].words[3], 2);
  // Converting a find step also counts a use of the find it names.
  EXPECT_EQ(doc_->finds[1].useCount, 1);
  EXPECT_EQ(s[3].words[2] & 1, 1);
  ASSERT_NE(s[3].blocks[0], nullptr);
  // The length comes from GlobalSize, so the block must hold exactly the nine stored bytes.
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(s[3].blocks[0])), GlobalSize(s[3].blocks[0])),
            "sort keys");
  GlobalUnlock(s[3].blocks[0]);
  EXPECT_EQ(s[4].words[2], kFindShowAll);
  EXPECT_EQ(StepFirstLong(s[5]), MakeFieldId(1, 4));
  ASSERT_NE(s[5].formula, nullptr);
  // Each step has a formula of its own, so freeing one cannot take away the other's.
  EXPECT_NE(s[5].formula, s[0].formula);
  EXPECT_EQ(s[6].words[2], 0);
  // Command 900 prints at once with a new print record.
  EXPECT_EQ(s[7].words[2], 3);
  ASSERT_NE(s[7].record, nullptr);
  EXPECT_EQ(s[7].record[12] & 1, 1);
  EXPECT_EQ(s[8].words[2], 590);
  EXPECT_EQ(s[9].words[0], 1);
  EXPECT_EQ(s[9].words[2], 0);
}

TEST_F(OldMacros, FindStepsTakeTheirOption) {
  GiveFinds(1);
  struct Case {
    WORD find;
    WORD option;
    WORD number;
  };
  for (const Case c : {Case{0, kFindShowAll, 0}, Case{0xFFFF, kFindRefresh, 0}, Case{1, kFindPerform, 1}}) {
    SCOPED_TRACE(c.find);
    OldRecord r;
    r.actions = kFinds;
    r.find = c.find;
    r.name = "Find";
    ASSERT_EQ(Read(Block(kBlockOlderMacro, RecordBytes(r))), 0);
    ASSERT_EQ(FinishOldMacros(doc_), 0);
    // Each round adds a macro to the same document, so the newest is the last one.
    const MMSTEP& s = MacroAt(static_cast<WORD>(doc_->macros->Count() - 1))->steps[0];
    EXPECT_EQ(s.kind, kStepFind);
    EXPECT_EQ(s.words[2], c.option);
    EXPECT_EQ(s.words[3], c.number);
  }
  // Only the third case names a stored find; 0 and 0xFFFF count no use.
  EXPECT_EQ(doc_->finds[0].useCount, 1);
}

TEST_F(OldMacros, ATag12RecordIsShorterAndASortBlockMayBeLeftOut) {
  OldRecord r;
  r.actions = kSorts;
  r.more = kNoSortBlock;
  r.name = "Short";
  r.key = 9;  // beyond the 124 bytes a tag 12 record stores
  // Dropping the last two of the 126 bytes removes just the key, which must then read as 0 and not
  // as 9.
  ASSERT_EQ(Read(Block(kBlockOldestMacro, RecordBytes(r).substr(0, 124))), 0);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  Macro30* m = MacroAt(0);
  EXPECT_EQ(MacroHeaderWord(m, kMacroKeyOffset), 0);
  ASSERT_EQ(Kinds(m), std::vector<SHORT>{kStepSort});
  // The sort step is still made, only without keys.
  EXPECT_EQ(m->steps[0].blocks[0], nullptr);
}

TEST_F(OldMacros, CommandIdsOfRevisionsUpToTwelveAreTranslated) {
  struct Case {
    WORD revision;
    WORD stored;
    SHORT kind;  // -2: skipped
  };
  const Case cases[] = {
      {11, 3403, 9},   // 4403, a Find step now
      {11, 2403, -2},  // below 3000: kept, unknown
      {11, 4322, 0},   // beyond 3999: kept
      {12, 4332, 0},   // Browse, 4322 now
      {12, 4334, 18},  // Preview, 4324 now
      {12, 4337, 22},  // Zoom, 4327 now
      {12, 3403, 6},   // Enter: only revision 11 and older added 1000
      {13, 4332, -2},  // no longer moved: unknown
      {13, 2403, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.revision << " " << c.stored);
    SetStreamVersion(DocumentVersion(c.revision));
    OldRecord r;
    // No action bit is set, so any step comes from the command alone.
    r.more = kHasCommands;
    r.name = "Commands";
    ASSERT_EQ(Read(Block(kBlockOlderMacro, RecordBytes(r) + Commands({c.stored}))), 0);
    ASSERT_EQ(FinishOldMacros(doc_), 0);
    Macro30* m = MacroAt(static_cast<WORD>(doc_->macros->Count() - 1));
    // A macro whose only command is skipped still has one step, an empty one.
    EXPECT_EQ(Kinds(m), std::vector<SHORT>{c.kind == -2 ? kStepEmpty : c.kind});
  }
}

TEST_F(OldMacros, TheOldestFormHoldsEveryRecordInOneBlock) {
  SetStreamVersion(DocumentVersion(3));
  doc_->oldMacroCount = 2;
  // Records of this form take 138 bytes, not 126: the name starts at 28 and the text at 58, and 58
  // + 80 = 138.
  std::string first(138, '\0');
  first[4] = static_cast<char>(kFinds | kRunsAfter);
  first.replace(6, 2, Le16(1));  // a command list follows
  // The find word, here asking for a refresh.
  first.replace(16, 2, Le16(0xFFFF));
  // These records store no number of their own; 1 means the second record by its place, counted
  // from 0.
  first.replace(26, 2, Le16(1));
  first.replace(28, 5, "First");
  std::string second(138, '\0');
  second[4] = static_cast<char>(kShowsView);
  second.replace(28, 6, "Second");
  second.replace(58, 5, "Sheet");
  // All records come first in one length-prefixed run of 276 bytes, and the command lists follow.
  // Only the first record announces one.
  const std::string payload = GlobalBytes(first + second) + Commands({1014});
  ASSERT_EQ(Read(Block(kBlockMacro, payload)), 0);
  WORD count = 0;
  OldMacroRecord* records = LockOldMacros(doc_, &count);
  ASSERT_EQ(count, 2);
  // Reading brings the records into the later layout: the word at 6 has become a bit of the byte
  // at 5, and the place is filled in as the number at 8.
  EXPECT_EQ(records[0].fixed[5], kHasCommands);
  EXPECT_EQ(StoredWord(records[1].fixed + 8), 1);
  UnlockOldMacros(doc_);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  ASSERT_EQ(doc_->macros->Count(), 2);
  EXPECT_STREQ(MacroName(MacroAt(0)), "First");
  EXPECT_EQ(Kinds(MacroAt(0)), (std::vector<SHORT>{kStepFind, 1, kStepRun}));
  EXPECT_EQ(MacroAt(0)->steps[0].words[2], kFindRefresh);
  EXPECT_EQ(MacroAt(0)->steps[2].words[0], 1);
  EXPECT_STREQ(MacroName(MacroAt(1)), "Second");
  ASSERT_EQ(Kinds(MacroAt(1)), std::vector<SHORT>{kStepView});
  EXPECT_STREQ(GetStringText(*MacroAt(1)->steps[0].texts[0]), "Sheet");
}

TEST_F(OldMacros, TheOldestBlockMustHoldTheHeadersCount) {
  SetStreamVersion(DocumentVersion(3));
  doc_->oldMacroCount = 3;
  // The header promises three records, 414 bytes, but the block holds 276.
  EXPECT_EQ(Read(Block(kBlockOldestMacro, GlobalBytes(std::string(size_t{2} * 138, '\0')))), kStreamDamaged);
}

// A view object naming an old record by its number + 1.
LRESULT NamingObject(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // The object keeps the number itself in its data pointer, so a query returns it and a set
  // replaces it, with no memory behind it. 0 means that no macro is named.
  if (message != kObjectAttachedMacros) return 0;
  if (flags == kObjectQueryFlag) return static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(object->data));
  if (flags == kObjectSetFlag) object->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parameter));
  return 0;
}

TEST_F(OldMacros, RecordsTakeTheirPlacesAndWhatNamesThemFollows) {
  HANDLE view = NewViewRecord();
  ASSERT_NE(view, nullptr);
  ViewRecord* v = LockViewRecord(view);
  v->pageCount = 1;
  v->pages = new ViewObjectTable[1]{};
  ViewObjectTable& page = v->pages[0];
  page.entries = new ViewObjectEntry[3]{};
  page.capacity = page.count = 3;
  page.drawTail = 1;
  const WORD named[3] = {5 + 1, 7 + 1, 0};  // old records 5 and 7, and none
  for (WORD i = 0; i < 3; ++i) {
    page.entries[i].handler = NamingObject;
    // Chains the entries 1, 2, 3 in 1-based indexes, starting from drawTail; 0 ends the chain.
    page.entries[i].previous = static_cast<WORD>(i < 2 ? i + 2 : 0);
    page.entries[i].data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(named[i]));
  }
  UnlockViewRecord(view);
  HandleListAddTail(ToListHandle(view), doc_->views);

  OldRecord a;
  a.number = 5;
  a.actions = kRunsAfter;
  // Each record runs the other, so one reference points forward to a record that is read later.
  // Renumbering can only be right once both places are known.
  a.runs[1] = 7;
  a.name = "A";
  OldRecord b;
  b.number = 7;
  b.actions = kRunsAfter;
  b.runs[1] = 5;
  b.name = "B";
  ASSERT_EQ(Read(Block(kBlockOlderMacro, RecordBytes(a)) + Block(kBlockOlderMacro, RecordBytes(b))), 0);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  v = LockViewRecord(view);
  // Record 5 takes place 0 and record 7 place 1, so the objects' 6 and 8 become 1 and 2, while 0
  // stays 0.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v->pages[0].entries[0].data), 1u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v->pages[0].entries[1].data), 2u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v->pages[0].entries[2].data), 0u);
  UnlockViewRecord(view);
  ASSERT_EQ(doc_->macros->Count(), 2);
  EXPECT_EQ(MacroAt(0)->steps[0].words[0], 1);  // runs B, now second
  EXPECT_EQ(MacroAt(1)->steps[0].words[0], 0);  // runs A, now first
}

TEST_F(OldMacros, ARecordWithoutANameIsAFreeSlotAndIsNotConverted) {
  OldRecord unnamed;
  unnamed.actions = kShowsAll;
  OldRecord named;
  named.actions = kShowsAll;
  named.name = "Named";
  ASSERT_EQ(Read(Block(kBlockOlderMacro, RecordBytes(unnamed)) + Block(kBlockOlderMacro, RecordBytes(named))),
            0);
  WORD count = 0;
  LockOldMacros(doc_, &count);
  UnlockOldMacros(doc_);
  EXPECT_EQ(count, 1);  // the named record took the free slot
  // The single record is at place 0, so place 1 has nothing to convert. This must be asked before
  // FinishOldMacros, which frees the list.
  EXPECT_EQ(ConvertOldMacro(doc_, 1), -1);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  EXPECT_EQ(doc_->macros->Count(), 1);
}

TEST_F(OldMacros, OnlyFilesBeforeRevision33WithANamedRecordAreConverted) {
  OldRecord unnamed;
  unnamed.actions = kShowsAll;
  ASSERT_EQ(Read(Block(kBlockOlderMacro, RecordBytes(unnamed))), 0);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  // Finishing succeeds with nothing to convert, and still frees the old list.
  EXPECT_EQ(doc_->macros->Count(), 0);
  EXPECT_EQ(doc_->oldMacros, nullptr);
}

TEST_F(OldMacros, RecordsBeyondTheListsRoomAreReportedOnce) {
  std::string blocks;
  // Three records more than fit; the limit is 255, as the last one kept is M254.
  for (int i = 0; i < kOldMacroListLimit + 3; ++i) {
    OldRecord r;
    r.actions = kShowsAll;
    r.name = "M" + std::to_string(i);
    r.number = static_cast<WORD>(i);
    blocks += Block(kBlockOlderMacro, RecordBytes(r));
  }
  // Running out of room is no read error: the surplus records are dropped and the rest of the file
  // is still read.
  ASSERT_EQ(Read(blocks), 0);
  ASSERT_EQ(FinishOldMacros(doc_), 0);
  EXPECT_EQ(doc_->macros->Count(), kOldMacroListLimit);
  EXPECT_STREQ(MacroName(MacroAt(kOldMacroListLimit - 1)), "M254");
  const std::vector<UINT> shown = GetShownMessageIds();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), UINT{IDS_ERR_MACROS_NOT_CONVERTED}), 1);
}

TEST_F(OldMacros, ACutRecordEndsCleanly) {
  OldRecord r;
  // These bits make every optional part follow the record, so the cuts fall in each kind of part.
  r.actions = kRunsFormula | kSets | kSorts;
  r.more = kHasCommands;
  r.name = "Cut";
  const std::string payload =
      RecordBytes(r) + Commands({4006, 0}) + StoredFormula(1) + StoredFormula(2) + GlobalBytes("keys");
  // Stops one byte short of the whole payload, so every length tried, 0 included, has to fail.
  for (size_t cut = 0; cut < payload.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_NE(Read(Block(kBlockOlderMacro, payload.substr(0, cut))), 0);
    // A failed read may leave a record behind; each cut starts with an empty list.
    FreeOldMacroList(doc_);
  }
}

// Moves find 2 to 5, reports find 3 as gone by returning 0, and keeps the others. 11 and 22 only
// show that both arguments arrive unchanged.
WORD MoveFinds(WORD first, WORD second, DocumentData*, WORD old) {
  EXPECT_EQ(first, 11);
  EXPECT_EQ(second, 22);
  return old == 2 ? 5 : old == 3 ? 0 : old;
}

TEST_F(OldMacros, FindStepsFollowTheirStoredFinds) {
  Macro30* m = NewMacro30();
  doc_->macros->Add(m);
  // Clears the new macro's steps, so that it ends up with just the five added below.
  SetMacroStepCount(0, -1, m);
  for (WORD number : {WORD{2}, WORD{3}, WORD{0xFFFF}, WORD{0}}) {
    MMSTEP* s = GetMacroStep(m, static_cast<WORD>(AddMacroStep(nullptr, m)));
    InitMacroStepDefaults(kStepFind, s);
    s->words[2] = kFindPerform;
    s->words[3] = number;
    s->texts[0] = new RString("Form");
  }
  MMSTEP* other = GetMacroStep(m, static_cast<WORD>(AddMacroStep(nullptr, m)));
  InitMacroStepDefaults(kStepRecords, other);
  // The same word as in the step of the vanished find, but in another kind of step, where it names
  // no find and must stay 3.
  other->words[3] = 3;
  RenumberMacroFindSteps(doc_, MoveFinds, 11, 22);
  // The step of the vanished find is emptied in place, not removed, so the steps after it keep
  // their positions.
  EXPECT_EQ(Kinds(m), (std::vector<SHORT>{kStepFind, kStepEmpty, kStepFind, kStepFind, kStepRecords}));
  EXPECT_EQ(m->steps[0].words[3], 5);
  EXPECT_EQ(m->steps[1].texts[0], nullptr);
  EXPECT_EQ(m->steps[2].words[3], 0xFFFF);
  EXPECT_EQ(m->steps[3].words[3], 0);
  EXPECT_EQ(m->steps[4].words[3], 3);
}

}  // namespace
