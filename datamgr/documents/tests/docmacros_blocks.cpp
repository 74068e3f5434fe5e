// Macro blocks: the layout of a macro and of each step kind's payload, read back into a second
// document and written again byte for byte; kinds that cannot be, cut blocks and the Run steps of
// files before revision 69.
#include <new>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docblocks_testing.h"
#include "utils/rstring.h"

using namespace blocktest;

namespace {

// Tests build macros in memory, turn them into block bytes with WriteAll and load those bytes into
// a second document with ReadAll. The builder helpers hand their memory to the step they fill, so
// a test frees the document or macro and not the parts.
class MacroBlocks : public BlockTest {
 protected:
  Macro30* NewMacro(DocumentData* d, const char* name) {
    Macro30* m = NewMacro30();
    EXPECT_NE(m, nullptr);
    SetMacroName(m, name);
    EXPECT_GE(d->macros->Add(m), 0);
    return m;
  }
  // The returned pointer goes into the macro's step array. The tests finish filling one step
  // before they add the next, and a new test should keep to that order rather than hold the
  // pointer across another Step call.
  static MMSTEP* Step(Macro30* m, SHORT kind) {
    const int index = AddMacroStep(nullptr, m);
    EXPECT_GE(index, 0);
    MMSTEP* s = GetMacroStep(m, static_cast<WORD>(index));
    InitMacroStepDefaults(kind, s);
    return s;
  }
  // Fills the record with rising bytes that wrap at 256: a fill of 3 gives 3, 4, 5 and so on. A
  // byte written or read back at the wrong offset then changes the output, which a constant fill
  // would hide.
  static BYTE* Record(WORD size, BYTE fill) {
    auto* r = static_cast<BYTE*>(AllocZeroMemory(size));
    for (WORD i = 0; i < size; ++i) r[i] = static_cast<BYTE>(fill + i);
    return r;
  }
  // The handle is returned unlocked, since the step keeps the handle and not a pointer.
  static HGLOBAL Global(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
  }
  static char* Text(const char* text) {
    auto* t = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(strlen(text) + 1)));
    std::memcpy(t, text, strlen(text) + 1);
    return t;
  }
  // The number of texts is kept twice, in the list and in byte 2 of the list's slot in the mail
  // record, and both must agree. The slots used here lie at 0 for lists[0], 20 for lists[2] and 30
  // for the attachments. The pointer array and each text are separate allocations.
  static void List(StepMail* mail, BYTE* slot, StepTextList* list, std::initializer_list<const char*> texts) {
    (void)mail;
    list->count = static_cast<WORD>(texts.size());
    list->items = static_cast<char**>(AllocZeroMemory(static_cast<WORD>(texts.size() * sizeof(char*))));
    int i = 0;
    for (const char* t : texts) list->items[i++] = Text(t);
    slot[0] = 1;  // used
    slot[2] = static_cast<BYTE>(texts.size());
  }

 public:
  // Public, like ImportStep, because the case builders call it through a MacroBlocks pointer. C++
  // refuses a test class derived from the fixture access to a protected non-static member through
  // a base pointer. Static helpers such as Step need no object and can stay protected.
  FormulaRecordHead* MakeFormula(double value) { return Formula(NumberCode(value)); }
  // An import step's table descriptor: one field, a file name.
  TableDescriptor* ImportTable() {
    auto* t = static_cast<TableDescriptor*>(AllocZeroMemory(sizeof(TableDescriptor)));
    std::strcpy(t->name, "PEOPLE");
    t->typeId = 1;
    SetFields(t, 1);
    Field(t, 0, 1, 12, "Surname");
    EXPECT_EQ(SetTableFileName(doc_, t, "C:\\DATA\\PEOPLE.DBF"), 0);
    return t;
  }
  // An import step with a field map of that many entries and, when asked, its table.
  MMSTEP* ImportStep(Macro30* m, BYTE entries, bool table) {
    MMSTEP* s = Step(m, kStepImport);
    s->record = Record(kImportRecordSize, 3);
    // The rising fill would leave 9 to 14 in bytes 6 to 11, so byte 6 would announce nine map
    // entries. The bytes are cleared and the real count is set, to match the map allocated below;
    // with a count of 0 there is no map at all.
    std::memset(s->record + 6, 0, 6);
    s->record[6] = entries;
    if (entries) s->parts[0] = Record(static_cast<WORD>(entries * kFieldMapEntrySize), 5);
    if (table) s->table = ImportTable();
    return s;
  }

 protected:
  std::string WriteAll(DocumentData* d) {
    return Written([d] { return WriteMacroBlocks(d); });
  }
  // Reads every macro block of the bytes into the document.
  static int ReadAll(const std::string& bytes, DocumentData* d) {
    // The tag is passed on because ReadMacroBlock decides by tag and stream revision whether the
    // block is a macro.
    return ReadEveryBlock(bytes, [d](WORD tag, int) { return ReadMacroBlock(d, tag); });
  }
};

TEST_F(MacroBlocks, AMacroWithoutStepsIsItsHeaderAndACount) {
  Macro30* m = NewMacro(doc_, "Report");
  SetMacroHeaderWord(m, kMacroKeyOffset, 3);
  // Leaves the macro with no steps, as the stored count of 0 shows. The other tests make the same
  // call first, so that their first Step gets index 0.
  ASSERT_TRUE(SetMacroStepCount(0, -1, m));
  const std::string bytes = WriteAll(doc_);
  std::string header(kMacroHeaderSize, '\0');
  header[8] = 0;  // its number, the first
  // Only the six letters are copied; the zeroed header already supplies the end of the name.
  std::memcpy(header.data() + kMacroNameOffset, "Report", 6);
  header[kMacroKeyOffset] = 3;
  EXPECT_EQ(bytes, Block(kBlockMacro, header + Le16(0)));
  // The 6 is the block's head, a 4-byte length and a 2-byte tag. The 128 is the 126-byte macro
  // header with the 2-byte step count, and the offsets in the tests below start from these sums.
  EXPECT_EQ(bytes.size(), 6u + 128u);
}

TEST_F(MacroBlocks, ADeleteStepWithoutTextWritesAnEmptyText) {
  Macro30* m = NewMacro(doc_, "Tidy");
  SetMacroStepCount(0, -1, m);
  MMSTEP* s = Step(m, kStepDelete);
  s->words[2] = 5;
  const std::string bytes = WriteAll(doc_);
  ASSERT_EQ(bytes.size(), 6u + 128 + 18 + 2);
  const std::string step = bytes.substr(6 + 128);
  // The fixed part of a step takes 18 bytes: four bytes, the kind at 4, the four words at 6, 8, 10
  // and 12, and a long at 14. So words[2], set to 5, lands at 10. The last two bytes are the
  // payload, a text of length 0.
  EXPECT_EQ(step, std::string(4, '\0') + Le16(kStepDelete) + Le16(0) + Le16(0) + Le16(5) + Le16(0) + Le32(0) +
                      Le16(0));
}

TEST_F(MacroBlocks, NoMacroArrayWritesNothing) {
  DeleteMacroArray(doc_->macros);
  doc_->macros = nullptr;
  EXPECT_EQ(WriteAll(doc_), "");
}

// Each kind with its payload: the step's size is what it writes (the block layer checks the count),
// and the bytes read back write the same bytes again.
TEST_F(MacroBlocks, EveryPayloadKindReadsBackAsWritten) {
  struct Case {
    const char* what;
    std::function<void(MacroBlocks*, Macro30*)> build;
  };
  const std::vector<Case> cases = {
      {"empty step", [](MacroBlocks*, Macro30* m) { Step(m, kStepEmpty); }},
      {"tab", [](MacroBlocks*, Macro30* m) { Step(m, kStepTab)->words[2] = 1; }},
      {"view text",
       [](MacroBlocks*, Macro30* m) { Step(m, kStepView)->texts[0] = new RString("Invoices by month"); }},
      {"message texts",
       [](MacroBlocks*, Macro30* m) {
         MMSTEP* s = Step(m, kStepMessage);
         s->texts[0] = new RString("Title");
         s->texts[1] = new RString("A longer message text");
       }},
      {"replicate without texts", [](MacroBlocks*, Macro30* m) { Step(m, kStepReplicate); }},
      {"export with every part",
       [](MacroBlocks*, Macro30* m) {
         MMSTEP* s = Step(m, kStepExport);
         s->record = Record(kExportRecordSize, 1);
         std::memset(s->record + 10, 0, 4);
         std::memset(s->record + 142, 0, 4);
         std::memset(s->record + 166, 0, 4);
         // The fill would leave 165 and 166 in these two bytes. They are set so that the word at
         // 164 is 3, next to a parts[2] of 30 bytes.
         s->record[164] = 3;
         s->record[165] = 0;
         s->parts[0] = Record(kExportOptionsSize, 7);
         s->parts[1] = Record(kExportRequestSize, 9);
         s->parts[2] = Record(30, 11);
       }},
      {"export without record", [](MacroBlocks*, Macro30* m) { Step(m, kStepExport); }},
      {"import with map and table",
       [](MacroBlocks* t, Macro30* m) {
         t->ImportStep(m, 2, true);
         // A second step directly behind the nested table block shows that reading the table stops
         // exactly at its end.
         Step(m, kStepOpen)->texts[0] = new RString("C:\\DATA\\NEXT.VLQ");
       }},
      {"import without table", [](MacroBlocks* t, Macro30* m) { t->ImportStep(m, 0, false); }},
      {"mail",
       [](MacroBlocks*, Macro30* m) {
         MMSTEP* s = Step(m, kStepMail);
         // Zeroed memory leaves lists[1] and its slot empty, so the case covers an unused list
         // between two used ones.
         s->mail = static_cast<StepMail*>(AllocZeroMemory(sizeof(StepMail)));
         List(s->mail, s->mail->record + 0, &s->mail->lists[0], {"ann", "bob"});
         List(s->mail, s->mail->record + 20, &s->mail->lists[2], {"carl"});
         List(s->mail, s->mail->record + 30, &s->mail->attachments, {"C:\\A.TXT"});
         s->mail->text = Text("Monthly figures");
         s->mail->record[46] = 1;
       }},
      {"print with device blocks",
       [](MacroBlocks*, Macro30* m) {
         MMSTEP* s = Step(m, kStepPrint);
         s->record = CreatePrintDlgRecord();
         s->blocks[0] = Global(std::string(40, 'm'));
         s->blocks[1] = Global("devnames");
       }},
      {"print without device blocks",
       [](MacroBlocks*, Macro30* m) { Step(m, kStepPrint)->record = CreatePrintDlgRecord(); }},
      {"run with condition",
       [](MacroBlocks* t, Macro30* m) {
         MMSTEP* s = Step(m, kStepRun);
         s->words[3] = kRunContinueAction;
         s->formula = t->MakeFormula(1);
       }},
      {"set with formula",
       [](MacroBlocks* t, Macro30* m) {
         MMSTEP* s = Step(m, kStepSet);
         SetStepFirstLong(s, MakeFieldId(1, 2));
         s->formula = t->MakeFormula(42);
       }},
      {"run without formula", [](MacroBlocks*, Macro30* m) { Step(m, kStepRun); }},
      {"sort keys",
       [](MacroBlocks*, Macro30* m) { Step(m, kStepSort)->blocks[0] = Global("keys and more"); }},
      {"find special without keys", [](MacroBlocks*, Macro30* m) { Step(m, kStepFindSpecial); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case keeps its macro the only one, so the output is a single block
    // and the macro is found at index 0 after reading.
    DocumentData* d = NewDocumentData("C:\\DOCS\\CASE.VLQ", 0);
    ASSERT_NE(d, nullptr);
    Macro30* m = NewMacro(d, "Case");
    SetMacroStepCount(0, -1, m);
    c.build(this, m);
    Step(m, kStepFind)->texts[0] = new RString("after");  // a step after the payload reads in place
    const std::string bytes = WriteAll(d);
    // StoredMacroSize leaves out the 6-byte block head. It must agree with the bytes really
    // written.
    ASSERT_EQ(bytes.size(), 6 + StoredMacroSize(m));
    DocumentData* back = NewDocumentData("C:\\DOCS\\BACK.VLQ", 0);
    ASSERT_EQ(ReadAll(bytes, back), 0);
    ASSERT_EQ(back->macros->Count(), 1);
    EXPECT_STREQ(MacroName(back->macros->At(0)), "Case");
    EXPECT_EQ(back->macros->At(0)->stepCount, m->stepCount);
    // Writing the second document again compares the whole payload at once, including the fields
    // that have no check of their own here.
    EXPECT_EQ(WriteAll(back), bytes);
    FreeDocumentData(back, TRUE);
    FreeDocumentData(d, TRUE);
  }
}

TEST_F(MacroBlocks, TheImportTableComesBackWithItsField) {
  Macro30* m = NewMacro(doc_, "Import");
  SetMacroStepCount(0, -1, m);
  // With no map entries nothing stands between the import record and the table block.
  ImportStep(m, 0, true);
  const std::string bytes = WriteAll(doc_);
  ASSERT_EQ(ReadAll(bytes, Other()), 0);
  const MMSTEP* read = GetMacroStep(Other()->macros->At(0), 0);
  ASSERT_NE(read->table, nullptr);
  EXPECT_STREQ(read->table->name, "PEOPLE");
  ASSERT_EQ(read->table->fieldCount, 1);
  EXPECT_STREQ(read->table->fields[0].name, "Surname");
  EXPECT_STREQ(GetTableFileName(read->table), "C:\\DATA\\PEOPLE.DBF");
}

TEST_F(MacroBlocks, AnImportTableOfAnotherTagIsRefused) {
  Macro30* m = NewMacro(doc_, "Import");
  SetMacroStepCount(0, -1, m);
  ImportStep(m, 0, true);
  std::string bytes = WriteAll(doc_);
  // The sum passes the block head, the macro header with its count, the step's fixed part, four
  // bytes and the import record, then the 4-byte length of the nested block. It holds only for a
  // first step without a field map.
  const size_t tagAt = 6 + 128 + 18 + 4 + kImportRecordSize + 4;
  ASSERT_EQ(bytes.substr(tagAt, 2), Le16(kBlockTable));
  // Only the low byte of the tag changes. Lengths and contents stay as they were, so the tag alone
  // causes the refusal.
  bytes[tagAt] = 3;
  EXPECT_EQ(ReadAll(bytes, Other()), -1);
}

// The import's table block is read where it stands: what its reader leaves of it is passed over and
// the macro's next step follows.
TEST_F(MacroBlocks, TheRestOfAnImportTableIsPassedOver) {
  Macro30* m = NewMacro(doc_, "Import");
  SetMacroStepCount(0, -1, m);
  ImportStep(m, 0, true);
  Step(m, kStepOpen)->texts[0] = new RString("NEXT.VLQ");
  std::string bytes = WriteAll(doc_);
  const size_t nested = 6 + 128 + 18 + 4 + kImportRecordSize;
  // A block's length counts its own head, so nested + length is the first byte after the table
  // block.
  const DWORD length = StoredWord(reinterpret_cast<const BYTE*>(bytes.data()) + nested);
  bytes.insert(nested + length, "xyz");
  // Both lengths must grow by the three inserted bytes. The nested one tells the reader where the
  // next step begins, and the outer one must cover the whole longer block. The outer length is
  // taken from the string after the insertion.
  bytes.replace(nested, 4, Le32(length + 3));
  bytes.replace(0, 4, Le32(static_cast<DWORD>(bytes.size())));
  ASSERT_EQ(ReadAll(bytes, Other()), 0);
  const Macro30* read = Other()->macros->At(0);
  ASSERT_EQ(read->stepCount, 2);
  ASSERT_NE(read->steps[1].texts[0], nullptr);
  EXPECT_STREQ(GetStringText(*read->steps[1].texts[0]), "NEXT.VLQ");
}

TEST_F(MacroBlocks, AKindOutsideTheRangeEndsTheReadingWithNothingLeft) {
  // Taken as a SHORT, the type Step uses for a kind, these are 28, -2 and 32767: values on both
  // sides of the range.
  for (WORD kind : {WORD{28}, WORD{0xFFFE}, WORD{0x7FFF}}) {
    SCOPED_TRACE(kind);
    Macro30* m = NewMacro(doc_, "Bad");
    SetMacroStepCount(0, -1, m);
    Step(m, kStepView)->texts[0] = new RString("first");
    Step(m, kStepView)->texts[0] = new RString("second");
    std::string bytes = WriteAll(doc_);
    // The second step starts behind the first one's 18 fixed bytes and its counted text. Its kind
    // lies 4 bytes further on.
    const size_t second = 6 + 128 + 18 + CountedTextSize("first");
    bytes.replace(second + 4, 2, Le16(kind));
    DocumentData* back = NewDocumentData("C:\\DOCS\\BACK.VLQ", 0);
    EXPECT_EQ(ReadAll(bytes, back), kStreamInternal);
    Macro30* read = back->macros->At(0);
    // Both steps exist although reading failed at the second. That one is left as an empty step
    // without a text, so freeing the document meets nothing half read, and the first step keeps
    // what it had read.
    ASSERT_EQ(read->stepCount, 2);
    EXPECT_EQ(read->steps[1].kind, kStepEmpty);
    EXPECT_EQ(read->steps[1].texts[0], nullptr);
    ASSERT_NE(read->steps[0].texts[0], nullptr);
    EXPECT_STREQ(GetStringText(*read->steps[0].texts[0]), "first");
    FreeDocumentData(back, TRUE);
    // The document is shared by all rounds. Without a new array the next round would write the
    // earlier macros too, and the offset would fall in the first of them.
    DeleteMacroArray(doc_->macros);
    doc_->macros = NewMacroArray(doc_->pool);
  }
}

TEST_F(MacroBlocks, EveryCutOfAMacroBlockEndsCleanly) {
  // The macro mixes texts, records, a field map, a nested table, mail lists, global blocks and a
  // formula, so that cuts fall inside many kinds of allocation.
  Macro30* m = NewMacro(doc_, "Everything");
  SetMacroStepCount(0, -1, m);
  Step(m, kStepMessage)->texts[0] = new RString("Title");
  ImportStep(m, 1, true);
  MMSTEP* mail = Step(m, kStepMail);
  mail->mail = static_cast<StepMail*>(AllocZeroMemory(sizeof(StepMail)));
  List(mail->mail, mail->mail->record, &mail->mail->lists[0], {"ann"});
  mail->mail->text = Text("text");
  MMSTEP* print = Step(m, kStepPrint);
  print->record = CreatePrintDlgRecord();
  print->blocks[0] = Global("mode");
  Step(m, kStepSet)->formula = Formula(NumberCode(3));
  Step(m, kStepSort)->blocks[0] = Global("keys");
  const std::string bytes = WriteAll(doc_);
  const std::string payload = bytes.substr(6);
  // The cut stays below the full size, so the payload is never complete and success would be wrong
  // for any value.
  for (size_t cut = 0; cut < payload.size(); ++cut) {
    SCOPED_TRACE(cut);
    DocumentData* back = NewDocumentData("C:\\DOCS\\BACK.VLQ", 0);
    ASSERT_NE(back, nullptr);
    // Here the block's length is made to fit the shortened payload, so the block itself is too
    // small for the macro. In the read below the length still promises the full block and the
    // stream runs out.
    EXPECT_NE(ReadAll(Block(kBlockMacro, payload.substr(0, cut)), back), 0);
    // A stream that ends inside the block.
    EXPECT_NE(ReadAll(bytes.substr(0, 6 + cut), back), 0);
    FreeDocumentData(back, TRUE);
  }
}

TEST_F(MacroBlocks, AStepCountBeyondTheBlockIsRefusedBeforeAnythingIsMade) {
  std::string header(kMacroHeaderSize, '\0');
  // A count of 65535 steps at 18 bytes each would need 1179630 bytes, while only 18 follow.
  EXPECT_EQ(ReadAll(Block(kBlockMacro, header + Le16(0xFFFF) + std::string(18, '\0')), Other()),
            kStreamDamaged);
}

// Run steps before revision 69: bit 0 of the byte at 10 conditional, bit 1 a macro in the else branch,
// bit 2 return.
TEST_F(MacroBlocks, RunStepsOfOlderFilesTakeTheirActions) {
  // The first member is the word stored at 10, and the array is what the step's four words must be
  // after reading at revision 68.
  struct Case {
    WORD bits;
    WORD words[4];
  };
  const Case cases[] = {
      {0x0, {7, 0, 0, 0}},
      {0x4, {7, 0, 1, 0}},
      {0x1, {0xFFFF, 7, 0, kRunContinueAction}},
      {0x3, {0xFFFF, 7, kRunMacroAction, kRunContinueAction}},
      {0x7, {0xFFFF, 7, kRunMacroAction + 1, kRunContinueAction}},
      {0x5, {0xFFFF, 7, 0, kRunContinueAction}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // The stored 0x55 in words[3] must not survive the conversion at revision 68, where that word
    // becomes 0 or the continue action. At revision 69 it must come back unchanged. The final long
    // is the payload of a Run step without a formula.
    const std::string step = std::string(4, '\0') + Le16(kStepRun) + Le16(7) + Le16(0) + Le16(c.bits) +
                             Le16(0x55) + Le32(0) + Le32(0);
    const std::string block = Block(kBlockMacro, std::string(kMacroHeaderSize, '\0') + Le16(1) + step);
    for (WORD revision : {WORD{68}, WORD{69}}) {
      SetStreamVersion(DocumentVersion(revision));
      DocumentData* back = NewDocumentData("C:\\DOCS\\BACK.VLQ", 0);
      ASSERT_EQ(ReadAll(block, back), 0);
      const MMSTEP& s = back->macros->At(0)->steps[0];
      if (revision == 68) {
        EXPECT_EQ(std::vector<WORD>(s.words, s.words + 4), std::vector<WORD>(c.words, c.words + 4));
      } else {
        EXPECT_EQ(s.words[2], c.bits);
        EXPECT_EQ(s.words[3], 0x55);
      }
      FreeDocumentData(back, TRUE);
    }
  }
}

TEST_F(MacroBlocks, MacroBlocksOfOtherRevisionsAreNotMacros) {
  const std::string block = Block(kBlockMacro, std::string(kMacroHeaderSize, '\0') + Le16(0));
  // At revision 20 the block is passed over without an error. At revision 33 the same bytes give a
  // macro, while a block with the older tag is passed over.
  SetStreamVersion(DocumentVersion(20));
  ASSERT_EQ(ReadAll(block, Other()), 0);
  EXPECT_EQ(Other()->macros->Count(), 0);
  SetStreamVersion(DocumentVersion(33));
  ASSERT_EQ(ReadAll(Block(kBlockOlderMacro, std::string(126, 'x')), Other()), 0);
  EXPECT_EQ(Other()->oldMacros, nullptr);
  ASSERT_EQ(ReadAll(block, Other()), 0);
  EXPECT_EQ(Other()->macros->Count(), 1);
}

TEST_F(MacroBlocks, FindByNameTrimsAndTakesOpenAndCloseInAnyCase) {
  NewMacro(doc_, "Open");
  NewMacro(doc_, "Report");
  NewMacro(doc_, "CLOSE");
  EXPECT_EQ(FindMacroByName(doc_, "  open "), 0);
  EXPECT_EQ(FindMacroByName(doc_, "Report"), 1);
  // Only Open and Close match in any case, so this spelling gives -2 for a name not found. A name
  // that is blank after trimming gives -6 instead.
  EXPECT_EQ(FindMacroByName(doc_, "report"), -2);
  EXPECT_EQ(FindMacroByName(doc_, "close"), 2);
  EXPECT_EQ(FindMacroByName(doc_, "   "), -6);
}

TEST_F(MacroBlocks, AssignCopiesStepsWithTheirOwnData) {
  Macro30* source = NewMacro30();
  SetMacroName(source, "Source");
  SetMacroStepCount(0, -1, source);
  Step(source, kStepView)->texts[0] = new RString("View");
  Step(source, kStepSet)->formula = Formula(NumberCode(5));
  MMSTEP* mail = Step(source, kStepMail);
  mail->mail = static_cast<StepMail*>(AllocZeroMemory(sizeof(StepMail)));
  List(mail->mail, mail->mail->record, &mail->mail->lists[0], {"ann"});
  // The bytes are taken while the source still exists, because it is deleted before the copy is
  // written.
  const std::string original = Written([&] { return WriteMacroBlock(doc_, source); });
  Macro30* target = NewMacro30();
  ASSERT_EQ(AssignMacro(source, target), target);
  ASSERT_EQ(target->stepCount, 3);
  // Different pointers show that the text, formula and mail were duplicated. Shared ones would be
  // freed with the source and then used again by the write below.
  EXPECT_NE(target->steps[0].texts[0], source->steps[0].texts[0]);
  EXPECT_NE(target->steps[1].formula, source->steps[1].formula);
  EXPECT_NE(target->steps[2].mail, source->steps[2].mail);
  DeleteMacro30(source);  // the copy stands on its own
  EXPECT_EQ(Written([&] { return WriteMacroBlock(doc_, target); }), original);
  DeleteMacro30(target);
}

}  // namespace
