// The Join dialog run headless over a document of three tables: fields dragged from list to list,
// Join, UnJoin, Close, clicks on the join lines, Cancel leaving the document's stored bytes as they
// were, and the close questions chosen by the views a close would touch.
#include "resource/joins/njoindlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinworking.h"
#include "kernel.h"
#include "resource/fielddefinition/flddef.h"
#include "resource/fielddefinition/tests/pdfprint_testing.h"
#include "resource/framework/messagedialog.h"
#include "resource/joins/joincanvas.h"
#include "resource/joins/tests/joindialog_testing.h"
#include "resource/views/documentaccess.h"
#include "storage.h"
#include "testing/outsidetools.h"
#include "user/testing.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

// Room for each table's work record (three small fields).
constexpr DWORD kTestWorkRecordSize = 64;

// Drives the dialog procedure with the messages a user's mouse and buttons would cause, over three
// tables that have no files. The helpers pump until idle where posted notices must be handled
// before a test looks at the result.
class JoinDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    // The atoms are shared by the whole process, so they are made once and kept for the tests that
    // follow.
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    ASSERT_TRUE(InstallMessageDialogs());
    SetMessageDialogRunner(nullptr);
    InstallDocumentAccess();
    InstallDocumentFieldServices();
    doc_ = NewDocumentData("/tmp/JOINDLG.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 3));
    for (WORD i = 0; i < 3; ++i) {
      TableDescriptor& t = doc_->tables[i];
      std::snprintf(t.name, sizeof t.name, "T%u", i + 1u);
      ASSERT_TRUE(vlqtest::SetMemoryFields(&t, 3));
      t.workRecord = static_cast<BYTE*>(AllocGlobalBlock(kTestWorkRecordSize));
      ASSERT_NE(t.workRecord, nullptr);
      // Open without a file: the marks the pseudo-tables carry.
      t.openTable = PseudoOpenTable();
      t.typeId = kPseudoTypeId;
    }
    ResetShownMessages();
  }
  void TearDown() override {
    // The dialog works on the document, so it is destroyed and its remaining messages are handled
    // before the document is freed.
    if (dialog_) DestroyWindow(dialog_);
    UserPumpUntilIdle();
    // A test may have registered services that lived on its own stack, so the registration must
    // not outlast it.
    SetJoinDialogServices(nullptr);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    ResetShownMessages();
  }
  // Field numbers count from 1, while the list items used by Drag and Select count from 0: field 1
  // is item 0. Both sides start with kJoinInsert.
  void Join(WORD a, WORD b, const std::vector<std::pair<WORD, WORD>>& fields) {
    std::vector<std::pair<DWORD, DWORD>> pairs;
    pairs.reserve(fields.size());
    for (const auto& [fa, fb] : fields) pairs.emplace_back(MakeFieldId(a, fa), MakeFieldId(b, fb));
    ASSERT_NE(vlqtest::AddJoin(doc_, a, b, pairs, kJoinInsert, kJoinInsert), nullptr);
  }
  void Open() { joindialogtest::OpenJoinDialog(doc_, &request_, &dialog_, &canvas_); }
  HWND List(WORD table) { return GetJoinCanvasForest(canvas_)->entries[table].list; }
  const JoinTableEntry& Entry(WORD table) { return GetJoinCanvasForest(canvas_)->entries[table]; }
  // The message goes straight to the dialog and so arrives even if the button is disabled; whether
  // a command is offered is tested with Enabled.
  void Command(int id) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    UserPumpUntilIdle();
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != 0; }
  // The middle of an item in the list's client coordinates.
  POINT ItemPoint(HWND list, int item) {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A drag to the left or upwards gives negative coordinates. The cast keeps their low 16 bits, so
  // -40 travels as 0xFFD8 and is read back as a signed value.
  static LPARAM At(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
  // Presses item from of list a, moves over item to of list b and lets go.
  void Drag(WORD a, int from, WORD b, int to) {
    HWND source = List(a);
    HWND target = List(b);
    SendMessage(source, WM_LBUTTONDOWN, MK_LBUTTON, At(ItemPoint(source, from)));
    POINT over = ItemPoint(target, to);
    // The move and the release go to the source list, as mouse capture would deliver them, so the
    // target's point is turned into the source's client coordinates.
    MapWindowPoints(target, source, &over, 1);
    SendMessage(source, WM_MOUSEMOVE, MK_LBUTTON, At(over));
    SendMessage(source, WM_LBUTTONUP, 0, At(over));
    UserPumpUntilIdle();
  }
  void Select(WORD table, int item) { SendMessage(List(table), LB_SETCURSEL, item, 0); }
  // The working copies follow the join's stored pairs in one numbering, so the difference counts
  // them: a join opened with one pair has a base count of 1, a total of 2 and one working pair.
  WORD WorkingPairs(WORD join) { return GetJoinPairCount(doc_, join) - GetJoinBasePairCount(doc_, join); }
  int Lines(WORD join) {
    int lines = 0;
    // Starts behind the stored pairs: with a base count of 1 and a total of 3, pairs 2 and 3 are
    // asked for their lines.
    for (WORD p = GetJoinBasePairCount(doc_, join) + 1; p <= GetJoinPairCount(doc_, join); ++p) {
      POINT a{};
      POINT b{};
      // A pair cleared by UnJoin still has its number but no line, so this count can be lower than
      // WorkingPairs.
      lines += GetJoinLineEnds(canvas_, join, p, &a, &b) ? 1 : 0;
    }
    return lines;
  }
  // Writes the document to a compound file in memory and reads its stream back, so two states can
  // be compared byte by byte.
  std::string DocumentBytes() {
    ILockBytes* medium = nullptr;
    // TRUE lets the memory go with the last reference to the medium, so releasing it below is
    // enough.
    EXPECT_TRUE(SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &medium)));
    IStorage* root = nullptr;
    EXPECT_TRUE(SUCCEEDED(
        StgCreateDocfileOnILockBytes(medium, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)));
    // Only the storage is handed over, so the fixture's document has to be the current one here.
    EXPECT_EQ(WriteDocumentStorage(root), 0);
    root->Commit(STGC_DEFAULT);
    IStream* stream = nullptr;
    std::string bytes;
    // If the stream cannot be opened the answer is an empty string, which a caller must rule out
    // before comparing: two empty strings would be equal.
    if (SUCCEEDED(
            root->OpenStream(kDocumentStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
      char piece[4096];
      ULONG got = 0;
      while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0) bytes.append(piece, got);
      stream->Release();
    }
    root->Release();
    medium->Release();
    return bytes;
  }

  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  JoinDialogRequest request_{};
  HWND dialog_ = nullptr;
  HWND canvas_ = nullptr;
};

TEST_F(JoinDialog, DraggingBetweenSiblingsIsACycle) {
  Join(1, 2, {{1, 1}});
  Join(1, 3, {{2, 1}});
  Open();
  ASSERT_EQ(Entry(2).parent, 1);
  ASSERT_EQ(Entry(3).parent, 1);
  // Tables 2 and 3 already meet through table 1, so a join between them would close the ring
  // 1-2-3. The refusal must leave the join count, the pairs and the tree untouched.
  Drag(2, 0, 3, 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_JOIN_CYCLE});
  EXPECT_EQ(doc_->joinCount, 2);
  EXPECT_EQ(WorkingPairs(1), 1);
  EXPECT_EQ(WorkingPairs(2), 1);
  EXPECT_EQ(Entry(3).parent, 1);
}

TEST_F(JoinDialog, DraggingOntoAJoinedTableAddsASecondPair) {
  Join(1, 2, {{1, 1}});
  Open();
  EXPECT_EQ(Lines(1), 1);
  // Item 1 is field 2 in both lists, so neither field is in the existing pair 1-1 and the drop is
  // accepted.
  Drag(1, 1, 2, 1);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(doc_->joinCount, 1);
  EXPECT_EQ(WorkingPairs(1), 2);
  EXPECT_EQ(Lines(1), 2) << "two lines between the lists";
  EXPECT_EQ(SendMessage(canvas_, kJoinCanvasSelectedJoin, 0, 0), 1) << "the new pair is selected";
  // The new pair is added at the end: one stored pair and two working ones make it number 3.
  EXPECT_EQ(GetJoinSelectedPair(canvas_), GetJoinPairCount(doc_, 1));
  EXPECT_FALSE(Enabled(IDC_JOIN_CLOSE));
}

TEST_F(JoinDialog, JoinCommandRefusals) {
  struct Case {
    const char* what;
    int first, second;  // items of lists 1 and 2
    UINT message;
  } cases[] = {
      {"a field already paired", 0, 1, IDS_JOIN_FIELD_TWICE},
      {"the pair again", 0, 0, IDS_JOIN_EXISTS},
  };
  // The existing pair is field 1 with field 1. Items 0 and 1 reuse only table 1's field, while
  // items 0 and 0 name the whole pair again, which has a message of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an unedited document, so the fixture is torn down and set up by hand; Open
    // then stores the new dialog for the next teardown.
    TearDown();
    SetUp();
    Join(1, 2, {{1, 1}});
    Open();
    SendMessage(canvas_, kJoinCanvasSelectJoin, 0, 0);
    Select(1, c.first);
    Select(2, c.second);
    Command(IDC_JOIN_JOIN);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
    EXPECT_EQ(WorkingPairs(1), 1);
  }
}

TEST_F(JoinDialog, JoiningTwoTreesLinksThemAndEnablesOk) {
  Join(1, 2, {{1, 1}});
  Open();
  EXPECT_FALSE(Enabled(IDOK)) << "table 3 is a tree of its own";
  // Join 0 stands for no selected line, leaving the fields chosen in the two lists for the Join
  // command.
  SendMessage(canvas_, kJoinCanvasSelectJoin, 0, 0);
  Select(2, 2);
  Select(3, 0);
  EXPECT_TRUE(Enabled(IDC_JOIN_JOIN));
  Command(IDC_JOIN_JOIN);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(doc_->joinCount, 2);
  EXPECT_EQ(Entry(3).parent, 0) << "the first table's tree goes under the second's root";
  // Table 2 was not the root of its tree, so that tree is turned round to start at table 2 before
  // it goes under table 3. Table 1, the old root, ends up as table 2's child.
  EXPECT_EQ(Entry(2).parent, 3);
  EXPECT_EQ(Entry(2).join, 2);
  EXPECT_EQ(Entry(1).parent, 2);
  EXPECT_EQ(Entry(1).join, 1);
  EXPECT_EQ(GetJoinEntry(doc_, 2)->sides[0].workingOptions, kJoinInsert);
  EXPECT_EQ(GetJoinEntry(doc_, 2)->sides[1].options, kJoinInsert);
  EXPECT_TRUE(Enabled(IDOK));
}

TEST_F(JoinDialog, UnJoinOfTheOnlyPairMakesARootAndCloseFollowsJoins) {
  Join(1, 2, {{1, 1}});
  Join(2, 3, {{2, 2}});
  Open();
  EXPECT_TRUE(Enabled(IDOK));
  // The last argument is the join's number.
  SendMessage(canvas_, kJoinCanvasSelectJoin, 0, 2);
  EXPECT_TRUE(Enabled(IDC_JOIN_UNJOIN));
  Command(IDC_JOIN_UNJOIN);
  EXPECT_EQ(WorkingPairs(2), 1) << "the cleared copy is counted until compaction";
  EXPECT_EQ(Lines(2), 0);
  EXPECT_EQ(Entry(3).parent, 0);
  // Table 3 is now a tree of its own, and OK is offered only while the open tables form one tree.
  EXPECT_FALSE(Enabled(IDOK));
  EXPECT_FALSE(Enabled(IDC_JOIN_UNJOIN));
  struct Case {
    WORD table;
    bool close;
  } cases[] = {{3, true}, {2, false}, {1, false}};
  // Only table 3 is free of joins; tables 2 and 1 still hold join 1, so Close must be off for
  // both.
  for (const Case& c : cases) {
    // Press and release at the same point make the list active without dragging a field.
    SendMessage(List(c.table), WM_LBUTTONDOWN, MK_LBUTTON, At(ItemPoint(List(c.table), 0)));
    SendMessage(List(c.table), WM_LBUTTONUP, 0, At(ItemPoint(List(c.table), 0)));
    UserPumpUntilIdle();
    EXPECT_EQ(Enabled(IDC_JOIN_CLOSE), c.close) << "table " << c.table;
  }
}

TEST_F(JoinDialog, ClicksOnLinesSelectTheirJoin) {
  // Two pairs meeting at one field of table 2: near that end both lines are in reach.
  Join(1, 2, {{1, 2}, {2, 2}});
  Join(1, 3, {{3, 1}});
  Open();
  POINT a{};
  POINT b{};
  // Pair numbers include the stored pairs: join 2 has one, so its working copy is pair 2; join 1
  // has two, so its copies are 3 and 4.
  ASSERT_TRUE(GetJoinLineEnds(canvas_, 2, 2, &a, &b));
  POINT p21{};
  POINT p22{};
  // The second end returned lies at table 2, where pairs 3 and 4 share field 2.
  ASSERT_TRUE(GetJoinLineEnds(canvas_, 1, 4, &p22, &p21));
  struct Case {
    const char* what;
    POINT at;
    WORD join, pair;
  } cases[] = {
      {"4 above a line's middle", {(a.x + b.x) / 2, (a.y + b.y) / 2 - 4}, 2, 2},
      {"10 from every line", {(a.x + b.x) / 2, (a.y + b.y) / 2 + 10}, 0, 0},
      {"where two pairs meet", {p21.x - 1, p21.y}, 1, 4},
  };
  // At the shared end both pairs are within reach and the later one, 4, is expected. A click that
  // meets no line clears the selection, which also turns the options button off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessage(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(c.at));
    EXPECT_EQ(SendMessage(canvas_, kJoinCanvasSelectedJoin, 0, 0), c.join);
    EXPECT_EQ(GetJoinSelectedPair(canvas_), c.pair);
    EXPECT_EQ(Enabled(IDC_JOIN_OPTIONS), c.join != 0);
  }
}

TEST_F(JoinDialog, CancelLeavesTheDocumentAsItWas) {
  Join(1, 2, {{1, 1}});
  Join(1, 3, {{2, 2}});
  // A first Cancel brings the made-up document to the state the rebuild keeps (join fields marked).
  Open();
  Command(IDCANCEL);
  // The dialog was created modeless, so the test destroys its window itself before Open replaces
  // the handle.
  DestroyWindow(dialog_);
  const std::string before = DocumentBytes();
  // Guards the last comparison, which would prove nothing between two empty strings.
  ASSERT_FALSE(before.empty());
  Open();
  // Edits of both kinds are made before the second Cancel: a pair is added to join 1 and the only
  // pair of join 2 is taken away.
  Drag(1, 2, 2, 2);
  SendMessage(canvas_, kJoinCanvasSelectJoin, 0, 2);
  Command(IDC_JOIN_UNJOIN);
  Command(IDCANCEL);
  EXPECT_EQ(doc_->joinCount, 2);
  // A count of 1 shows that the working copies are gone too, not just that the stored pair
  // survived.
  EXPECT_EQ(GetJoinPairCount(doc_, 1), 1);
  EXPECT_EQ(GetJoinPairCount(doc_, 2), 1);
  EXPECT_EQ(DocumentBytes(), before);
}

TEST_F(JoinDialog, OkCommitsTheWorkingPairsAndOptions) {
  Join(1, 2, {{1, 1}});
  Join(1, 3, {{2, 2}});
  Open();
  Drag(1, 2, 2, 2);
  // Sets the working options directly, with different values for the two sides, so that a mix-up
  // of the sides would show after OK.
  ASSERT_EQ(SetJoinWorkingOptions(doc_, 2, 3, kJoinDelete, 1, kJoinInsert | kJoinDelete), 0);
  Command(IDOK);
  ASSERT_EQ(doc_->joinCount, 2);
  EXPECT_EQ(GetJoinPairCount(doc_, 1), 2);
  DWORD fa = 0;
  DWORD fb = 0;
  // The committed copies are numbered from 1 again: pair 1 is the old one and pair 2 the dragged
  // one, whose item 2 is field 3 in both tables.
  ASSERT_EQ(GetJoinPair(doc_, 1, 2, &fa, &fb), 0);
  EXPECT_EQ(fa, MakeFieldId(1, 3));
  EXPECT_EQ(fb, MakeFieldId(2, 3));
  EXPECT_EQ(GetJoinOptions(doc_, 3, 1), kJoinDelete);
  EXPECT_EQ(GetJoinOptions(doc_, 1, 3), kJoinInsert | kJoinDelete);
}

TEST_F(JoinDialog, CloseQuestionsFollowTheViewsTouched) {
  // The nine rows combine none, one and many views deleted with none, one and many losing panels;
  // each mix has its own message, and 0 means that nothing is asked.
  struct Case {
    size_t deleted, stripped;
    UINT message;
  } cases[] = {
      {0, 0, 0},
      {1, 0, IDS_CLOSE_DELETES_VIEW},
      {150, 0, IDS_CLOSE_DELETES_VIEWS},
      {0, 1, IDS_CLOSE_DELETES_PANELS},
      {0, 150, IDS_CLOSE_DELETES_PANELS_VIEWS},
      {1, 1, IDS_CLOSE_DELETES_VIEW_AND_PANELS},
      {150, 1, IDS_CLOSE_DELETES_VIEWS_AND_PANELS},
      {1, 150, IDS_CLOSE_DELETES_VIEW_AND_PANELS_VIEWS},
      {150, 150, IDS_CLOSE_DELETES_VIEWS_AND_PANELS_VIEWS},
  };
  // Static, so that the lambda below can reach the case without a capture; with one it could not
  // become a plain function pointer.
  static const Case* current = nullptr;
  JoinDialogServices services;
  services.viewsOfTable = [](DocumentData*, WORD, std::vector<std::string>* deleted,
                             std::vector<std::string>* stripped) {
    for (size_t i = 0; i < current->deleted; ++i) deleted->push_back("Form " + std::to_string(i + 1));
    for (size_t i = 0; i < current->stripped; ++i) stripped->push_back("Report " + std::to_string(i + 1));
  };
  SetJoinDialogServices(&services);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    current = &c;
    EXPECT_EQ(ChooseCloseQuestion(c.deleted, c.stripped), c.message);
    ResetShownMessages();
    // The answer is set before the call, because the question is asked and answered inside it.
    if (c.message) ShowMessageAnswer(kAnswerYes);
    // With no views touched the close is allowed without a question; otherwise Yes allows it.
    EXPECT_EQ(ConfirmCloseJoinTable(nullptr, doc_, 3), 1);
    EXPECT_EQ(GetShownMessageIds(), c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
    if (!c.message) continue;
    ShowMessageAnswer(kAnswerNo);
    EXPECT_EQ(ConfirmCloseJoinTable(nullptr, doc_, 3), 0);
  }
}

// The printView lambda captures nothing, so the path reaches it through this variable.
std::string g_pdf;

TEST_F(JoinDialog, PrintShowsEveryTableAndItsFields) {
  VELQ_REQUIRE_TOOL(pdftest::HavePdfToText(), "pdftotext (poppler-utils)");
  // The process id keeps test runs going on at the same time from writing to one file.
  g_pdf = "/tmp/velq-joindlg-" + std::to_string(getpid()) + ".pdf";
  Join(1, 2, {{1, 1}});
  Join(2, 3, {{2, 2}});
  Open();
  FieldDefinitionServices services;
  services.printView = [](HWND window, WORD flags) {
    EXPECT_EQ(flags, kJoinPrintFlags);
    return pdftest::PrintWindowToPdf(window, g_pdf);
  };
  SetFieldDefinitionServices(&services);
  Command(IDC_JOIN_PRINT);
  // The services are a local of this test, so they are withdrawn before it ends.
  SetFieldDefinitionServices(nullptr);
  const std::string shown = pdftest::PdfText(g_pdf);
  // Removed before the checks, since the text is already in memory.
  std::remove(g_pdf.c_str());
  for (const char* text : {"T1", "T2", "T3", "FIELD_1", "FIELD_2", "FIELD_3"})
    EXPECT_NE(shown.find(text), std::string::npos) << text << " in:\n" << shown;
}

// A picture of the dialog for a person to look at.
TEST_F(JoinDialog, APictureOfTheDialog) {
  Join(1, 2, {{1, 1}, {2, 2}});
  Join(2, 3, {{3, 1}});
  Open();
  UserPumpUntilIdle();
  const char* dir = std::getenv("VELQ_SCREENSHOT_DIR");
  const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/velq-join.png";
  EXPECT_TRUE(UserSaveWindowPNG(dialog_, path.c_str()));
}

TEST_F(JoinDialog, AListMovedByItsCaptionToWhereItIsChangesNothing) {
  Open();
  HWND list = List(2);
  // The list keeps its place in two window properties, the first for x and the second for y.
  const auto stored = [&] {
    return std::pair<LONG_PTR, LONG_PTR>{
        reinterpret_cast<LONG_PTR>(GetProp(list, PropertyAtomName(kJoinListAtom))),
        reinterpret_cast<LONG_PTR>(GetProp(list, PropertyAtomName(kJoinListSecondAtom)))};
  };
  const auto before = stored();
  RECT r{};
  GetWindowRect(list, &r);
  // Two points are mapped, so the whole rectangle moves from screen to canvas coordinates.
  MapWindowPoints(nullptr, canvas_, reinterpret_cast<POINT*>(&r), 2);
  // Paints what opening the dialog left invalid; otherwise the check for an empty update region
  // would see that instead of the effect of the move.
  UserPumpUntilIdle();
  SendMessage(list, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  EXPECT_EQ(stored(), before);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(canvas_, &update, FALSE)) << "the join area is not redrawn";
  MoveWindow(list, r.left + 30, r.top + 20, r.right - r.left, r.bottom - r.top, TRUE);
  // Both values follow the window's shift exactly, 30 across and 20 down.
  EXPECT_EQ(stored(), (std::pair<LONG_PTR, LONG_PTR>{before.first + 30, before.second + 20}));
  EXPECT_TRUE(GetUpdateRect(canvas_, &update, FALSE)) << "the lines are drawn again";
}

TEST_F(JoinDialog, AFieldReleasedOverItsOwnListOrTheBackgroundJoinsNothing) {
  Join(1, 2, {{1, 1}});
  Open();
  const WORD pairs = WorkingPairs(1);
  Drag(1, 0, 1, 2);
  EXPECT_EQ(WorkingPairs(1), pairs);
  // A point of the join area that no list covers.
  RECT client{};
  GetClientRect(canvas_, &client);
  POINT empty{client.right - 2, client.bottom - 2};
  // ChildWindowFromPoint answers the parent itself where no child lies, which proves the point is
  // background.
  ASSERT_EQ(ChildWindowFromPoint(canvas_, empty), canvas_);
  HWND source = List(2);
  SendMessage(source, WM_LBUTTONDOWN, MK_LBUTTON, At(ItemPoint(source, 1)));
  MapWindowPoints(canvas_, source, &empty, 1);
  SendMessage(source, WM_MOUSEMOVE, MK_LBUTTON, At(empty));
  // An answer of 1 stops further cursor handling, so the drag cursor stays; after the release the
  // list answers 0 and the usual cursor applies again.
  EXPECT_EQ(SendMessage(source, WM_SETCURSOR, reinterpret_cast<WPARAM>(source), HTCLIENT), 1)
      << "the line being dragged keeps its cursor";
  SendMessage(source, WM_LBUTTONUP, 0, At(empty));
  UserPumpUntilIdle();
  EXPECT_EQ(WorkingPairs(1), pairs);
  EXPECT_EQ(doc_->joinCount, 1);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(SendMessage(source, WM_SETCURSOR, reinterpret_cast<WPARAM>(source), HTCLIENT), 0);
}

TEST_F(JoinDialog, ActivatingAListClearsTheOneActiveBeforeThePreviousAndEnablesAlias) {
  Open();
  // Disabled first, so that finding it enabled at the end shows the activations did it.
  EnableWindow(GetDlgItem(dialog_, IDC_JOIN_ALIAS), FALSE);
  Select(1, 1);
  ActivateFieldList(List(1));
  UserPumpUntilIdle();
  Select(2, 0);
  ActivateFieldList(List(2));
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(List(1), LB_GETCURSEL, 0, 0), 1) << "the two lists of a join keep their fields";
  // Shown, a list becomes the active one (a list activated without a field would end the join's
  // selection in every list, so this one has a field chosen).
  Select(3, 2);
  SendMessage(List(3), WM_SHOWWINDOW, TRUE, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(GetJoinActiveList(canvas_), List(3));
  // Table 1's list was active two activations ago, so it gives up its field, while table 2's, the
  // one just before, keeps it. -1 is LB_ERR, no selection.
  EXPECT_EQ(SendMessage(List(1), LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendMessage(List(2), LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Enabled(IDC_JOIN_ALIAS));
}

// Activations come faster than their posted notices are handled: the notice of a list activated
// before the last one (whose selection was given up meanwhile) must not end the later lists' join.
TEST_F(JoinDialog, AStaleActivationNoticeLeavesTheLaterListsSelections) {
  Open();
  Select(1, 1);
  ActivateFieldList(List(1));
  Select(2, 0);
  ActivateFieldList(List(2));
  Select(3, 2);
  ActivateFieldList(List(3));
  // The first pump since the dialog opened, so the notices of all three activations are handled
  // here, after list 3 has become active.
  UserPumpUntilIdle();
  EXPECT_EQ(GetJoinActiveList(canvas_), List(3));
  EXPECT_EQ(SendMessage(List(1), LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendMessage(List(2), LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(List(3), LB_GETCURSEL, 0, 0), 2);
}

TEST_F(JoinDialog, SelectingAFieldShowsItsDetails) {
  Open();
  // Emptied so that whatever is read below was written by the selection.
  SetDlgItemText(dialog_, IDC_JOIN_FIELD, "");
  Select(2, 1);
  char line[128] = "";
  // Read without pumping first, so the line must already be set when the selection message
  // returns.
  GetDlgItemText(dialog_, IDC_JOIN_FIELD, line, sizeof line);
  char name[64] = "";
  FormatFieldReference(doc_, MakeFieldId(2, 2), name, 2);
  // An empty name would be found in any line and make the next check pass for nothing.
  ASSERT_NE(name[0], '\0');
  EXPECT_NE(std::string(line).find(name), std::string::npos) << line;
}

}  // namespace
