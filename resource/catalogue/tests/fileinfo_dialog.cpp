// "Velquist File Info" over a document: what it shows of the document's information, tables, views,
// macros, variable fields and route, and what OK stores back.
#include "resource/catalogue/fileinfo.h"
#include "resource/views/viewhost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/documents.h"
#include "resource/catalogue/tests/driven_dialog.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "utils/submem.h"

namespace {

// Each test gets a document with two recipients, two tables and two variable fields. The fields
// live in the fixture's own array, lent to the pseudo table between SetUp and TearDown.
class FileInfo : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    d_ = NewDocumentData("C:\\BOOKS\\SALES.VLQ", 0);
    ASSERT_NE(d_, nullptr);
    ASSERT_NE(d_->info, nullptr);
    RoutingSlip& info = *d_->info;
    AssignStringText(info.author, "Ann");
    AssignStringText(info.description, "Orders");
    AssignStringText(info.keywords, "north");
    info.revisions = 4;
    info.routeSteps = 2;
    info.recipients.emplace_back("Bea");
    info.recipients.emplace_back("Cid");
    // The old table block goes back before its pointer is overwritten. The new one is zeroed, so
    // whatever the test leaves unset in a descriptor reads as 0, and tableCount has to match the
    // two descriptors allocated.
    FreeSubmem(d_->tables);
    d_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(TableDescriptor), d_->pool));
    d_->tableCount = 2;
    std::strcpy(d_->tables[0].name, "ORDERS");
    std::strcpy(d_->tables[1].name, "ITEMS");
    TableDescriptor* pseudo = d_->pseudoTable;
    ASSERT_NE(pseudo, nullptr);
    // The document's own field array and count are kept, since TearDown has to put them back.
    saved_ = pseudo->fields;
    savedCount_ = pseudo->fieldCount;
    pseudo->fields = fields_;
    pseudo->fieldCount = 2;
    std::strcpy(fields_[0].name, "Region");
    fields_[0].fieldId = MakeFieldId(kPseudoTableId, 1);
    // An option bit other than the file info mark, so that the test can see it survive when the
    // mark is added. The second field starts the other way round, with the mark alone.
    fields_[0].options = 0x0001;
    std::strcpy(fields_[1].name, "Quarter");
    fields_[1].fieldId = MakeFieldId(kPseudoTableId, 2);
    fields_[1].options = kOptionFileInfoMark;
  }
  void TearDown() override {
    // The document gets its own array back before it is freed, so that the release never meets
    // memory that belongs to the fixture.
    d_->pseudoTable->fields = saved_;
    d_->pseudoTable->fieldCount = savedCount_;
    FreeDocumentData(d_, TRUE);
    liststest::ListsTest::TearDown();
  }

  DocumentData* d_ = nullptr;
  FieldDescriptor fields_[2] = {};
  FieldDescriptor* saved_ = nullptr;
  WORD savedCount_ = 0;
};

std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// LB_GETTEXT is told no buffer size, so entries must stay under 256 characters. A bad index leaves
// the buffer as it was and gives an empty string.
std::string Item(HWND dialog, int list, int index) {
  char text[256] = "";
  SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

TEST_F(FileInfo, ShowsTheDocumentAndStoresTheTextsAndMarks) {
  FileInfoRecord record;
  FillFileInfoRecord(d_, &record);
  const std::int64_t created = d_->info->created;
  d_->modified = 0;
  using D = RFileInfoDialog;
  // The script runs inside DoModal, after the dialog's own initialisation has filled the controls,
  // so its captured references are still alive.
  Driven<D> dialog(
      [&](HWND h) {
        EXPECT_EQ(Text(h, D::kFileName), "SALES.VLQ");
        EXPECT_EQ(Text(h, D::kAuthor), "Ann");
        EXPECT_EQ(Text(h, D::kText1), "Orders");
        EXPECT_EQ(Text(h, D::kText2), "north");
        EXPECT_EQ(Text(h, D::kCreatedDate), DocumentInfoDate(created));
        EXPECT_EQ(Text(h, D::kCreatedTime), DocumentInfoTime(created));
        EXPECT_FALSE(Text(h, D::kCreatedDate).empty());
        EXPECT_EQ(Text(h, D::kRevisions), "4");
        EXPECT_EQ(Text(h, D::kTableCount), "2");
        EXPECT_EQ(Text(h, D::kViewCount), "0");
        EXPECT_EQ(Text(h, D::kMacroCount), "0");
        EXPECT_EQ(Item(h, D::kTableList, 0), "ORDERS");
        // The route from its last entry to its first, enabled with it.
        EXPECT_EQ(Item(h, D::kRouteList, 0), "Cid");
        EXPECT_EQ(Item(h, D::kRouteList, 1), "Bea");
        for (int id : {D::kRouteList, D::kEditRoute, D::kRouteLabel})
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, id)));
        HWND list = GetDlgItem(h, D::kFieldList);
        // LB_GETSEL gives a negative value for a missing item, so only an answer above 0 counts as
        // selected.
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 0, 0) > 0, false);
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 1, 0) > 0, true);
        // The two marks are swapped, so that one OK covers both setting and clearing. LB_SETSEL
        // takes the state first and the item second.
        SendMessage(list, LB_SETSEL, TRUE, 0);
        SendMessage(list, LB_SETSEL, FALSE, 1);
        SetDlgItemText(h, D::kAuthor, "Bea");
        SetDlgItemText(h, D::kText2, "south");
        // Posted rather than sent, because the dialog is still initialising; the command waits
        // until the modal loop fetches it.
        PostMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
      },
      nullptr, &record);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The dialog was given the record, not the document; this call carries the edits over.
  StoreFileInfoRecord(record, d_);
  EXPECT_EQ(std::string(GetStringText(d_->info->author)), "Bea");
  EXPECT_EQ(std::string(GetStringText(d_->info->keywords)), "south");
  EXPECT_EQ(std::string(GetStringText(d_->info->description)), "Orders");
  // Only the mark changes; the field's other options stay.
  EXPECT_EQ(fields_[0].options, 0x0001 | kOptionFileInfoMark);
  EXPECT_EQ(fields_[1].options, 0);
  EXPECT_EQ(d_->modified, 1);
}

TEST_F(FileInfo, WithoutARouteTheRouteControlsAreDisabled) {
  // The recipients from SetUp stay in place, so this shows that the controls follow routeSteps and
  // not the number of names.
  d_->info->routeSteps = 0;
  FileInfoRecord record;
  FillFileInfoRecord(d_, &record);
  using D = RFileInfoDialog;
  Driven<D> dialog(
      [&](HWND h) {
        for (int id : {D::kRouteList, D::kEditRoute, D::kRouteLabel})
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id)));
        PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      },
      nullptr, &record);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(FileInfo, TheDocumentInformationCommandEndsTheFieldEditFirst) {
  // The hook below captures nothing, so the count and the answer it uses have to be static.
  static int ended = 0;
  static BOOL endAnswer = FALSE;
  ended = 0;
  ViewHost host;
  host.endFieldEdit = [](HWND) {
    ++ended;
    return endAnswer;
  };
  SetViewHost(&host);
  // A refused entry keeps the edit: no dialog.
  EXPECT_EQ(RunDocumentInfoDialog(nullptr, nullptr), 0);
  EXPECT_EQ(ended, 1);
  // Accepted: the dialog runs (headless it is cancelled) and its answer comes back.
  endAnswer = TRUE;
  d_->modified = 0;
  EXPECT_EQ(RunDocumentInfoDialog(nullptr, nullptr), 0);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(d_->modified, 0);
  // The host is a local variable, so it is withdrawn before it goes out of scope.
  SetViewHost(nullptr);
}

}  // namespace
