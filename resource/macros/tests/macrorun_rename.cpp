// A view renamed in the macros: every View step naming the old name exactly gets the new one, other
// steps and other names are left; read back from a saved document and saved again, the macro block
// of the file holds the new name as python3-olefile reads the "DOCUMENT" stream.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "resource/macros/macrorun.h"
#include "testing/outsidetools.h"
#include "utils/rstring.h"

namespace {

using namespace docfiletest;

class MacroRename : public DocFileTest {
 protected:
  static MMSTEP* Step(Macro30* m, SHORT kind, LPCSTR text) {
    MMSTEP* s = GetMacroStep(m, static_cast<WORD>(AddMacroStep(nullptr, m)));
    InitMacroStepDefaults(kind, s);
    if (text) s->texts[0] = new RString(text);
    return s;
  }
  // The text of a step given after the new macro's own empty first step.
  static std::string StepText(DocumentData* d, WORD macro, WORD step) {
    MMSTEP* s = GetMacroStep(d->macros->At(macro), static_cast<WORD>(step + 1));
    return s && s->texts[0] ? GetStringText(*s->texts[0]) : "";
  }
  // The count of the text in the file's "DOCUMENT" stream as python3-olefile reads it.
  std::string CountInFile(const std::string& file, const std::string& text) {
    return dbftest::RunCommand(
        "/usr/bin/python3 -c \"import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "print(o.openstream('DOCUMENT').read().count(sys.argv[2].encode()))\" " +
        file + " '" + text + "'");
  }
};

TEST_F(MacroRename, AViewRenamedInAMacroStepOfASavedDocumentIsSavedUnderItsNewName) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  const std::string file = Path("rename.vlq");
  DocumentData* d = MakeDocument(file, 1);
  ASSERT_NE(d, nullptr);
  Macro30* go = NewMacro30();
  SetMacroName(go, "Go");
  ASSERT_GE(d->macros->Add(go), 0);
  Step(go, kStepView, "Members Form");
  Step(go, kStepView, "members form");
  Step(go, kStepMenuSwitch, "Members Form");
  Macro30* again = NewMacro30();
  SetMacroName(again, "Again");
  ASSERT_GE(d->macros->Add(again), 0);
  Step(again, kStepView, "Members Form");
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(CountInFile(file, "Members Form"), "3\n");

  ASSERT_TRUE(Open(file));
  d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->macros, nullptr);
  const MacroRenameTarget names{"Members Form", "Paid Members"};
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanRenameView, names), 0);
  EXPECT_EQ(StepText(d, 0, 0), "Paid Members");
  EXPECT_EQ(StepText(d, 0, 1), "members form") << "the name must match exactly";
  EXPECT_EQ(StepText(d, 0, 2), "Members Form") << "a menu bar of that name is not a view";
  EXPECT_EQ(StepText(d, 1, 0), "Paid Members");
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanViewSteps, "Paid Members"), 1);
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanViewSteps, "Members Form"), 0);
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(CountInFile(file, "Paid Members"), "2\n");
  EXPECT_EQ(CountInFile(file, "Members Form"), "1\n");
  // Nothing to rename, or no macros: nothing changes.
  EXPECT_EQ(ScanMacroReferences(nullptr, kScanRenameView, names), 0);
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanViewSteps, MacroRenameTarget{nullptr, "X"}), 0);
  EXPECT_EQ(StepText(d, 0, 0), "Paid Members");
}

}  // namespace
