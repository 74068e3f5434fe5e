// The Field Definition command over a document of a dBASE file made by python3-dbf: a field added
// and a text field widened in the dialog restructure the file on OK (read back by python3-dbfread,
// the records kept), Cancel leaves file and document as they were, and PrintView's least form writes
// the window's own print to a PDF file that pdftotext reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "resource/fielddefinition/tests/flddef_testing.h"
#include "testing/outsidetools.h"
#include "utils/message.h"
#include "winmgr/commands/fielddefinitioncommand.h"

namespace {

using namespace flddeftest;

// A user's move to the cell, then typing its text.
void TypeAt(HWND dialog, int row, int column, LPCSTR text) {
  ASSERT_NE(MoveTo(dialog, row, column), 0);
  Type(dialog, text);
}

class FieldDefinitionCommand : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread");
    path_ = (folder_.root / "PEOPLE.DBF").string();
    ASSERT_EQ(tablework::Python("import dbf\n"
                                "t = dbf.Table('" +
                                path_ +
                                "', 'NAME C(12); AGE N(3,0)', dbf_type='db3')\n"
                                "t.open(dbf.READ_WRITE)\n"
                                "t.append(('Ada', 36))\n"
                                "t.append(('Bo', 7))\n"
                                "t.close()\n"),
              "");
    doc_ = NewDocumentData((folder_.root / "PEOPLE.VLQ").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    ASSERT_TRUE(vlqtest::NameTable(doc_, 1, path_, "PEOPLE", 0));
    ASSERT_TRUE(vlqtest::OpenNamedTable(1));
    InstallFieldDefinitionServices();
    ResetShownMessages();
  }
  void TearDown() override {
    SetPrintViewOutput(nullptr);
    if (doc_) {
      for (WORD i = 0; i < doc_->tableCount; ++i) {
        if (doc_->tables[i].openTable) CallCloseTable(doc_->tables[i].openTable);
        doc_->tables[i].openTable = nullptr;
      }
      SetCurrentDocument(previous_);
      FreeDocumentData(doc_, TRUE);
    }
    DialogTest::TearDown();
    folder_.Remove();
  }
  DWORD Run(std::function<void(HWND)> look) {
    LookOnce(std::move(look));
    return RunFieldDefinitionCommand(0, 1, 0);
  }
  std::string Names() const {
    std::string out;
    const TableDescriptor& t = doc_->tables[0];
    for (WORD n = 0; n < t.fieldCount; ++n) out += std::string(out.empty() ? "" : " ") + t.fields[n].name;
    return out;
  }

  ProgramFolder folder_;
  std::string path_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
};

TEST_F(FieldDefinitionCommand, OkRestructuresTheTableFileAndKeepsTheRecords) {
  const DWORD result = Run([](HWND d) {
    // NAME widened from 12 to 20; a new text field CITY of 8 on the empty last row.
    TypeAt(d, 0, 2, "20");
    TypeAt(d, 2, 0, "CITY");
    TypeAt(d, 2, 2, "8");
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    Press(d, IDOK);
  });
  EXPECT_NE(result, 0u);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{});
  const std::string file = GetTableFileName(&doc_->tables[0]);
  EXPECT_EQ(tablework::FieldsWithDbfread(file), "NAME:C20.0 AGE:N3.0 CITY:C8.0\n");
  EXPECT_EQ(tablework::ReadWithDbfread(file), "Ada|36|\nBo|7|\n");
  EXPECT_EQ(Names(), "NAME AGE CITY");
}

TEST_F(FieldDefinitionCommand, CancelLeavesTheFileAndTheDocumentAsTheyWere) {
  const DWORD result = Run([](HWND d) {
    TypeAt(d, 2, 0, "CITY");
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(tablework::FieldsWithDbfread(path_), "NAME:C12.0 AGE:N3.0\n");
  EXPECT_EQ(Names(), "NAME AGE");
}

TEST_F(FieldDefinitionCommand, PrintWritesTheFieldNamesToAPdfFile) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  const std::string pdf = (folder_.root / "fields.pdf").string();
  SetPrintViewOutput(pdf.c_str());
  Run([](HWND d) { Press(d, IDC_FLDDEF_PRINT); });
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tablework::Python(
      "import subprocess\n"
      "print(subprocess.run(['/usr/bin/pdftotext', '-layout', '" +
      pdf + "', '-'], capture_output=True, text=True).stdout)\n");
  for (const char* shown : {"Field Name", "Data Type", "NAME", "AGE", "Text", "Numeric"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in:\n" << text;
}

}  // namespace
