/*
 * Runs the modal dialog in which tables are opened, closed, joined and un-joined. The request
 * travels as a window property, and the button handlers edit two things side by side: the
 * document's working join pairs and the canvas's forest, which must keep naming the same joins. OK
 * copies the working sides and options into the joins, stores the list positions and drops the
 * tables closed here; Cancel clears the working pairs and drops the tables opened here. Both then
 * go through Rebuild, since table slots, joins and the data derived from them have to agree again
 * before the dialog ends.
 */
#include "resource/joins/njoindlg.h"

#include <algorithm>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinworking.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/fields/tabledescriptors.h"
#include "datamgr/fields/tablenames.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/fielddefinition/flddef.h"
#include "resource/filedialogs/filedialogcheck_ids.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "resource/joins/joincanvas.h"
#include "resource/joins/relationaloptions.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "utils/strings.h"

namespace {

// A copy of the caller's services, shared by every dialog. A member may be empty, so it is tested
// before each call.
JoinDialogServices g_services;
constexpr char kRequestProp[] = "VelqJoinDialog";
constexpr int kNameRoom = 256;

// Null until InitDialog sets the property and again after WM_DESTROY, so the dialog procedure
// tests it before handling a command.
JoinDialogRequest* RequestOf(HWND dialog) {
  return static_cast<JoinDialogRequest*>(GetProp(dialog, kRequestProp));
}

HWND Canvas(HWND dialog) {
  return GetDlgItem(dialog, IDC_JOIN_CANVAS);
}

void Enable(HWND dialog, int id, bool on) {
  EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

void ShowStop(UINT id) {
  ShowMessage(id, kMessageOk | kMessageIconHand);
}

void ReportJoinLimit(UINT id) {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(id);
  info.messageId = static_cast<uint16_t>(id);
  ReportError(&info);
}

// Reports only: the table just added stays, and OnOk refuses to finish while the count is above
// the limit.
void CheckOpenTableLimit(HWND canvas) {
  if (CountOpenJoinTables(GetJoinCanvasForest(canvas)) > kJoinTableLimit)
    ReportJoinLimit(IDS_JOIN_LIMIT_OPEN);
}

// The two first lists from table 1 on that have a selected field.
bool SelectedPairOfLists(const JoinForest* f, WORD* t1, WORD* t2) {
  *t1 = *t2 = 0;
  for (WORD t = 1; t < f->count; ++t) {
    HWND list = f->entries[t].list;
    // The lists of closed tables are hidden, so a selection left in one does not count.
    // LB_GETCURSEL answers a negative value when nothing is selected.
    if (!list || !IsWindowVisible(list) || SendMessage(list, LB_GETCURSEL, 0, 0) < 0) continue;
    (*t1 ? *t2 : *t1) = t;
    if (*t2) return true;
  }
  return false;
}

WORD RootOf(const JoinForest* f, WORD t) {
  while (f->entries[t].parent) t = f->entries[t].parent;
  return t;
}

DWORD SelectedField(const JoinForest* f, WORD t) {
  HWND list = f->entries[t].list;
  const auto item = SendMessage(list, LB_GETCURSEL, 0, 0);
  return item < 0 ? kNoField : static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, item, 0));
}

// Links t1's and t2's trees through the join: the tree of the one without a parent is re-rooted
// there and hung under the other.
void LinkTrees(DocumentData* d, JoinForest* f, WORD t1, WORD t2, WORD join, bool showCalculated) {
  WORD child = t1;
  WORD parent = t2;
  if (f->entries[t2].parent) {
    child = t2;
    parent = t1;
  }
  // An entry holds one parent and one join, so the child has to be the root of its own tree before
  // it can hang under another; its former ancestors become its descendants.
  RerootJoinTree(f, child);
  // The child now stands among the children of entry 0. Attaching only appends, so without this
  // step the table would be in two chains.
  DetachJoinNode(f, child);
  AttachJoinNode(d, f, child, parent, join, showCalculated);
}

void OnJoin(HWND dialog, DocumentData* d) {
  HWND canvas = Canvas(dialog);
  JoinForest* f = GetJoinCanvasForest(canvas);
  WORD t1 = 0;
  WORD t2 = 0;
  if (!f || !SelectedPairOfLists(f, &t1, &t2)) return;
  // Two tables of one tree may be joined only when one is the direct parent of the other, which
  // adds a pair to their join. Any other join inside a tree would make a second path between the
  // tables, and an entry has room for one parent.
  if (RootOf(f, t1) == RootOf(f, t2) && f->entries[t1].parent != t2 && f->entries[t2].parent != t1) {
    ShowStop(IDS_JOIN_CYCLE);
    return;
  }
  const DWORD f1 = SelectedField(f, t1);
  const DWORD f2 = SelectedField(f, t2);
  if (f1 == kNoField || f2 == kNoField) return;
  WORD join = FindJoinBetween(d, t1, t2);
  bool link = true;
  if (join) {
    if (JoinPairExists(d, join, f1, f2)) {
      ShowStop(IDS_JOIN_EXISTS);
      return;
    }
    // A field takes part in at most one working pair of a join, so a new pair that reuses either
    // field is refused.
    if (JoinWorkingPairUses(d, join, f1) || JoinWorkingPairUses(d, join, f2)) {
      ShowStop(IDS_JOIN_FIELD_TWICE);
      return;
    }
    // Pairs are stored in the order of the join's sides, not in the order of the lists. If side 0
    // is t2, the fields go in as f2, f1.
    const bool sideA = GetJoinEntry(d, join)->sides[0].tableId == t1;
    if (AddJoinPair(d, join, sideA ? f1 : f2, sideA ? f2 : f1) != 0) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return;
    }
    // The trees need linking only if neither entry carries this join yet. Linking tables that are
    // already parent and child would re-root and move them for nothing.
    link = f->entries[t1].join != join && f->entries[t2].join != join;
  } else {
    join = AddJoin(d);
    if (!join || AddJoinPair(d, join, f1, f2) != 0) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return;
    }
    // t1 becomes side 0, matching the order f1, f2 of the pair just added. Committed and working
    // options start out the same.
    SetJoinSides(d, join, t1, kJoinInsert, t2, kJoinInsert);
    SetJoinWorkingOptions(d, join, t1, kJoinInsert, t2, kJoinInsert);
    // With no base pairs, OnUnJoin's search starts at pair 1 and can reach every pair of the new
    // join.
    SetJoinBasePairCount(d, join, 0);
  }
  if (link) LinkTrees(d, f, t1, t2, join, false);
  // Pairs are numbered from 1, so the count is also the number of the last pair.
  SendMessage(canvas, kJoinCanvasSelectJoin, GetJoinPairCount(d, join), join);
  ArrangeJoinCanvas(canvas);
  // A table that has a join cannot be closed; OnClose tests the same rule through
  // IsJoinTableUnjoined.
  Enable(dialog, IDC_JOIN_CLOSE, false);
}

// The entry whose join is the selected one, 0 none.
WORD EntryOfSelectedJoin(HWND canvas, const JoinForest* f) {
  const auto join = static_cast<WORD>(SendMessage(canvas, kJoinCanvasSelectedJoin, 0, 0));
  // Roots carry join 0, so without the test of join the search would answer the first root when
  // nothing is selected.
  for (WORD t = 1; join && t < f->count; ++t)
    if (f->entries[t].join == join) return t;
  return 0;
}

void OnUnJoin(HWND dialog, DocumentData* d) {
  HWND canvas = Canvas(dialog);
  JoinForest* f = GetJoinCanvasForest(canvas);
  const WORD t = f ? EntryOfSelectedJoin(canvas, f) : 0;
  if (!t) return;
  // The join is held by the child's entry, so t is the child and its parent is the table on the
  // other side.
  const WORD join = f->entries[t].join;
  const DWORD fc = SelectedField(f, t);
  const DWORD fp = SelectedField(f, f->entries[t].parent);
  // Pairs up to the base count are passed over. With a base count of 2 and 5 pairs, numbers 3 to 5
  // are searched.
  for (WORD p = static_cast<WORD>(GetJoinBasePairCount(d, join) + 1); p <= GetJoinPairCount(d, join); ++p) {
    DWORD a = 0;
    DWORD b = 0;
    // Either table can be side 0 of the join, so the two selected fields are compared both ways
    // round.
    if (GetJoinPair(d, join, p, &a, &b) == 0 && ((a == fc && b == fp) || (a == fp && b == fc))) {
      ClearJoinPair(d, join, p);
      break;
    }
  }
  // The link stays while the join has another working pair. After the last one goes, the table
  // becomes a root and keeps its own children; it is detached first because attaching overwrites
  // the parent by which its chain is found.
  if (!HasWorkingPair(d, join)) {
    DetachJoinNode(f, t);
    AttachJoinNode(d, f, t, 0, 0, false);
  }
  SendMessage(canvas, kJoinCanvasSelectJoin, 0, 0);
  ArrangeJoinCanvas(canvas);
  UpdateJoinCloseButton(canvas, GetJoinActiveList(canvas));
}

void OnOptions(HWND dialog, DocumentData* d) {
  HWND canvas = Canvas(dialog);
  JoinForest* f = GetJoinCanvasForest(canvas);
  const WORD t = f ? EntryOfSelectedJoin(canvas, f) : 0;
  if (!t) return;
  const WORD join = f->entries[t].join;
  const WORD parent = f->entries[t].parent;
  const TableDescriptor* child = GetTableDescriptor(d, t);
  const TableDescriptor* above = GetTableDescriptor(d, parent);
  // Options are read and written by table id, so it does not matter which side of the join each
  // table is. Only the working options change here; OnOk carries them over with SetJoinSides.
  WORD mine = GetJoinWorkingOptions(d, join, t);
  WORD theirs = GetJoinWorkingOptions(d, join, parent);
  RunRelationalOptionsDialog(child ? child->name : "", above ? above->name : "", &mine, &theirs);
  SetJoinWorkingOptions(d, join, t, mine, parent, theirs);
}

void OnClose(HWND dialog, DocumentData* d) {
  HWND canvas = Canvas(dialog);
  JoinForest* f = GetJoinCanvasForest(canvas);
  HWND list = GetJoinActiveList(canvas);
  if (!f || !list) return;
  // The control id of a list is its table's id, which is also the index of its entry.
  const auto t = static_cast<WORD>(GetDlgCtrlID(list));
  if (!IsJoinTableUnjoined(f, t) || !ConfirmCloseJoinTable(dialog, d, t)) return;
  // The entry, its list and the table's descriptor all stay for now. OnOpen can therefore bring
  // the table back, and Cancel keeps it if it was in the document.
  f->entries[t].flags |= kJoinEntryClosed;
  ShowWindow(list, SW_HIDE);
  ArrangeJoinCanvas(canvas);
  Enable(dialog, IDC_JOIN_CLOSE, false);
  Enable(dialog, IDC_JOIN_ALIAS, false);
}

// Takes the table the request opened into the document and the canvas as a root opened in this
// dialog. The request gives its open table up either way.
void AddOpenedTable(HWND dialog, DocumentData* d, OpenRequest* request) {
  HWND canvas = Canvas(dialog);
  const WORD id = AddTableSlot(d);
  if (!id) {
    CloseTableFile(request);
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  OpenTableHead* opened = request->openTable;
  ServerConnection* connection = request->connection;
  // From here the table and connection belong to the descriptor. Clearing the request's pointers
  // keeps a later use of the request from closing them a second time.
  request->openTable = nullptr;
  request->connection = nullptr;
  // A descriptor that cannot be set up closes its table; the slot stays, closed, until OK or Cancel
  // takes the tables not open out of the document.
  const bool ready = InitTableDescriptor(d, id, request->fileName, opened,
                                         static_cast<WORD>(request->typeIndex), connection, request, 0) != 0;
  if (!ready) FreeTableDescriptor(&d->tables[id - 1]);
  // The canvas gets an entry even when the descriptor failed, because entries are indexed by table
  // id and a slot without one would put the following tables out of step.
  AddJoinCanvasTable(canvas, id, ready ? TRUE : FALSE);
  if (!ready) return;
  ArrangeJoinCanvas(canvas);
  SendMessage(canvas, kJoinCanvasSelectJoin, 0, 0);
}

void OnAlias(HWND dialog, DocumentData* d) {
  HWND canvas = Canvas(dialog);
  HWND list = GetJoinActiveList(canvas);
  const auto t = list ? static_cast<WORD>(GetDlgCtrlID(list)) : WORD{0};
  const TableDescriptor* table = GetTableDescriptor(d, t);
  if (!table) return;
  // Room in the forest is reserved before the file is opened, so running out of memory here leaves
  // no open file and no table slot to undo.
  if (!ReserveJoinCanvasTable(canvas)) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  OpenRequest request{};
  // The second copy is opened read-only if the first one was.
  const DWORD flags = (table->openFlags & kTableOpenedReadOnly) ? kResolveReadOnly : 0;
  const std::string path = GetTableFileName(table);
  if (ResolveAndOpenFile(path.c_str(), table->typeIndex + 1, table->connection, nullptr, &request, flags) !=
          0 ||
      !request.openTable) {
    CloseTableFile(&request);
    return;
  }
  AddOpenedTable(dialog, d, &request);
  // The copy's name may have renamed the table it repeats.
  if (const TableDescriptor* again = GetTableDescriptor(d, t)) SetWindowText(list, again->name);
}

void OnOpen(HWND dialog, DocumentData* d) {
  HWND canvas = Canvas(dialog);
  OpenRequest request{};
  request.readOnly = (d->openOptions & kDocumentOpenedReadOnly) ? TRUE : FALSE;
  ServerConnection* connection = nullptr;
  TextFormatOptions text{};
  if (!AskOpenDialog(GetDatabaseTypeCount(), GetDatabaseTypeTable(), kJoinTableDialog, &request, &connection,
                     &text))
    return;
  if (!request.openTable) {
    CloseTableFile(&request);
    ShowMessage(IDS_ALREADY_USING, kMessageOk | kMessageIconHand, request.fileName);
    return;
  }
  // The file is already a table of the document. If it was closed in this dialog, clearing the
  // flag and showing the kept list brings it back; otherwise the user is told. Either way the
  // table just opened is surplus and is closed again.
  if (const WORD t = FindTableForSource(d, request.fileName, nullptr)) {
    JoinForest* f = GetJoinCanvasForest(canvas);
    JoinTableEntry* e = f && t < f->count ? &f->entries[t] : nullptr;
    if (e && (e->flags & kJoinEntryClosed) && e->list) {
      e->flags = static_cast<WORD>(e->flags & ~kJoinEntryClosed);
      ShowWindow(e->list, SW_SHOWNOACTIVATE);
      ArrangeJoinCanvas(canvas);
    } else {
      ShowMessage(IDS_ALREADY_USING, kMessageOk | kMessageIconHand, request.fileName);
    }
    CloseTableFile(&request);
    return;
  }
  if (!ReserveJoinCanvasTable(canvas)) {
    CloseTableFile(&request);
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  AddOpenedTable(dialog, d, &request);
}

void OnPrint(HWND dialog) {
  HWND canvas = Canvas(dialog);
  const auto print = GetFieldDefinitionServices().printView;
  // Without a registered print service the button does nothing.
  if (!print) return;
  char name[64] = {};
  LoadStringChecked(IDS_JOIN_INFORMATION, name, sizeof name);
  SetWindowText(canvas, (std::string("Velquist/") + name).c_str());
  print(canvas, kJoinPrintFlags);
}

// Tables opened in the dialog (Cancel) or closed in it (OK) lose their descriptors.
void FreeTables(DocumentData* d, const JoinForest* f, bool opened) {
  for (WORD t = 1; t < f->count && t <= d->tableCount; ++t) {
    const WORD flags = f->entries[t].flags;
    // A table opened and then closed here has kJoinEntryClosed but not kJoinEntryInDocument, so it
    // is dropped after OK and after Cancel alike.
    const bool drop = opened ? !(flags & kJoinEntryInDocument) : (flags & kJoinEntryClosed) != 0;
    if (drop) FreeTableDescriptor(&d->tables[t - 1]);
  }
}

void Rebuild(DocumentData* d, bool layout, JoinDialogRequest* r) {
  // Without the service the tables are taken out directly and the comma expression gives 0 as the
  // count of deleted views.
  const int deleted = g_services.reconcile ? g_services.reconcile(d) : (RemoveDocumentTables(d), 0);
  // The order matters: the tables go first, then the joins are compacted, and the path matrix is
  // built from the joins that remain. Calculated fields are recompiled last, against the finished
  // tables and joins.
  CompactJoins(d);
  PrepareDocumentKeys(d);
  BuildJoinPathMatrix(d);
  RecompileCalculatedFields(d);
  if (layout) LayoutRecordSlices();
  if (r) r->viewDeleted = deleted;
}

void InvalidateActiveView() {
  if (HWND view = GetDialogHost().activeViewWindow ? GetDialogHost().activeViewWindow() : nullptr)
    InvalidateRect(view, nullptr, TRUE);
}

void OnOk(HWND dialog, JoinDialogRequest* r) {
  DocumentData* d = r->document;
  HWND canvas = Canvas(dialog);
  JoinForest* f = GetJoinCanvasForest(canvas);
  SaveJoinDialogRect(dialog);
  // This test comes before the document is changed, so the dialog can stay open and the user can
  // close tables and try again.
  if (CountOpenJoinTables(f) > kJoinTableLimit) {
    ReportJoinLimit(IDS_ERR_JOIN_LIMIT);
    return;
  }
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ClearCommittedJoinPairs(d);
  for (WORD t = 1; t < f->count; ++t) {
    const WORD join = f->entries[t].join;
    const JoinRecord* j = GetJoinEntry(d, join);
    // Joins without a working pair are passed over, as are roots, which have no join. For the
    // others the working options become the committed ones, with the sides in the same order.
    if (j && HasWorkingPair(d, join))
      SetJoinSides(d, join, j->sides[0].tableId, j->sides[0].workingOptions, j->sides[1].tableId,
                   j->sides[1].workingOptions);
  }
  POINT scroll{GetScrollPos(canvas, SB_HORZ), GetScrollPos(canvas, SB_VERT)};
  for (WORD t = 1; t < f->count; ++t) {
    HWND list = f->entries[t].list;
    if (!list) continue;
    RECT r2{};
    GetWindowRect(list, &r2);
    POINT at{r2.left, r2.top};
    // Client coordinates count from the visible corner of the canvas, so the scroll offset is
    // added: a list seen at 40 with the canvas scrolled by 200 is stored at 240.
    ScreenToClient(canvas, &at);
    SetJoinListPosition(d, t, at.x + scroll.x, at.y + scroll.y);
  }
  // Positions are stored by table id, so this and Rebuild, which can take tables out of the
  // document, come after the loop above.
  FreeTables(d, f, false);
  Rebuild(d, true, r);
  if (g_services.documentChanged) g_services.documentChanged(d);
  if (ViewState* v = GetCurrentViewState()) v->flagWord |= kViewRestructurePending;
  InvalidateActiveView();
  EndDialog(dialog, 1);
  SetCursor(old);
}

void OnCancel(HWND dialog, JoinDialogRequest* r) {
  DocumentData* d = r->document;
  // The committed pairs are left as they were, so the joins made in the dialog disappear with the
  // working ones.
  ClearWorkingJoinPairs(d);
  if (JoinForest* f = GetJoinCanvasForest(Canvas(dialog))) FreeTables(d, f, true);
  // The record layout is not redone, and with no request to fill in, viewDeleted keeps its value.
  Rebuild(d, false, nullptr);
  EndDialog(dialog, 0);
  InvalidateActiveView();
}

void Layout(HWND dialog, int width, int height) {
  // Dialog units of a quarter and an eighth of the base units, kept exact rather than rounded once.
  RECT base{0, 0, 4, 8};
  MapDialogRect(dialog, &base);
  // Multiplying before dividing keeps the fraction: if 4 units are 6 pixels, 11 units give 66 / 4
  // = 16, where a unit rounded to 1 pixel would give 11.
  auto u = [&base](int n) { return n * base.right / 4; };
  auto v = [&base](int n) { return n * base.bottom / 8; };
  RECT open{};
  GetWindowRect(GetDlgItem(dialog, IDC_JOIN_OPEN), &open);
  const int w = open.right - open.left;
  const int h = open.bottom - open.top;
  // The Open button's size serves for the whole column, which keeps 11 units from the right edge.
  const int x = width - u(11) - w;
  const struct {
    int id, y;
  } buttons[] = {{IDOK, v(3)},
                 {IDCANCEL, v(5) + h},
                 {IDC_JOIN_OPEN, v(9) + 2 * h},
                 {IDC_JOIN_CLOSE, v(11) + 3 * h},
                 {IDC_JOIN_ALIAS, v(13) + 4 * h},
                 {IDC_JOIN_JOIN, v(17) + 5 * h},
                 {IDC_JOIN_UNJOIN, v(19) + 6 * h},
                 {IDC_JOIN_OPTIONS, v(21) + 7 * h},
                 {IDC_JOIN_PRINT, v(25) + 8 * h}};
  // The vertical offsets leave 2 units between buttons of a group and 4 between groups, so a
  // button added in the middle shifts the offsets of those below it.
  for (const auto& b : buttons) MoveWindow(GetDlgItem(dialog, b.id), x, b.y, w, h, TRUE);
  const int inner = width - u(72);
  MoveWindow(Canvas(dialog), u(6), v(3), inner, height - v(25), TRUE);
  // The frame is 2 pixels larger than its text in both directions, and the text is inset by 1, so
  // a line shows on every side.
  MoveWindow(GetDlgItem(dialog, IDC_JOIN_FILE_FRAME), u(6), height - v(21), inner, v(8) + 2, TRUE);
  MoveWindow(GetDlgItem(dialog, IDC_JOIN_FILE), u(6) + 1, height - v(21) + 1, inner - 2, v(8), TRUE);
  const struct {
    int frame, text, x, w;
  } boxes[] = {{IDC_JOIN_FIELD_FRAME, IDC_JOIN_FIELD, u(6), u(80)},
               {IDC_JOIN_TYPE_FRAME, IDC_JOIN_TYPE, u(90), u(60)},
               {IDC_JOIN_WIDTH_FRAME, IDC_JOIN_WIDTH, u(154), u(40)}};
  const int y = height - v(11) + 1;
  for (const auto& b : boxes) {
    MoveWindow(GetDlgItem(dialog, b.frame), b.x, y, b.w, v(8) + 2, TRUE);
    MoveWindow(GetDlgItem(dialog, b.text), b.x + 1, y + 1, b.w - 2, v(8), TRUE);
  }
  for (int id : {IDC_JOIN_FILE, IDC_JOIN_FIELD, IDC_JOIN_TYPE, IDC_JOIN_WIDTH})
    InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

BOOL InitDialog(HWND dialog, JoinDialogRequest* r) {
  // Set before the canvas is created and the dialog is moved, because both can send messages to
  // the dialog procedure, which looks the request up here.
  SetProp(dialog, kRequestProp, r);
  const JoinCanvasCreate create{r->document, r->mainTable, r->showCalculated};
  for (int id : {IDC_JOIN_JOIN, IDC_JOIN_UNJOIN, IDC_JOIN_OPTIONS, IDC_JOIN_CLOSE, IDC_JOIN_ALIAS})
    Enable(dialog, id, false);
  if (!CreateJoinCanvas(dialog, IDC_JOIN_CANVAS, &create)) return FALSE;
  const int x = static_cast<int>(ReadIniLong(IDS_KEY_JOIN_DLG_X, kJoinDialogX));
  const int y = static_cast<int>(ReadIniLong(IDS_KEY_JOIN_DLG_Y, kJoinDialogY));
  const int w = static_cast<int>(ReadIniLong(IDS_KEY_JOIN_DLG_W, kJoinDialogWidth));
  const int h = static_cast<int>(ReadIniLong(IDS_KEY_JOIN_DLG_H, kJoinDialogHeight));
  // A saved size below the minimum is raised to it. The canvas must exist by now, since the layout
  // moves it along with the buttons.
  MoveWindow(dialog, x, y, std::max(w, kJoinDialogWidth), std::max(h, kJoinDialogHeight), TRUE);
  RECT client{};
  GetClientRect(dialog, &client);
  // Called directly as well, because no WM_SIZE arrives when the move leaves the size unchanged.
  Layout(dialog, client.right, client.bottom);
  return TRUE;
}

}  // namespace

// Null puts back the empty set, which turns the optional calls off.
void SetJoinDialogServices(const JoinDialogServices* services) {
  g_services = services ? *services : JoinDialogServices{};
}

const JoinDialogServices& GetJoinDialogServices() {
  return g_services;
}

// Picks the wording by singular or plural on each side: 1 deleted and 3 stripped views give
// IDS_CLOSE_DELETES_VIEW_AND_PANELS_VIEWS. 0 means there is nothing to ask.
UINT ChooseCloseQuestion(size_t deleted, size_t stripped) {
  if (deleted == 0 && stripped == 0) return 0;
  if (stripped == 0) return deleted == 1 ? IDS_CLOSE_DELETES_VIEW : IDS_CLOSE_DELETES_VIEWS;
  if (deleted == 0) return stripped == 1 ? IDS_CLOSE_DELETES_PANELS : IDS_CLOSE_DELETES_PANELS_VIEWS;
  if (stripped == 1)
    return deleted == 1 ? IDS_CLOSE_DELETES_VIEW_AND_PANELS : IDS_CLOSE_DELETES_VIEWS_AND_PANELS;
  return deleted == 1 ? IDS_CLOSE_DELETES_VIEW_AND_PANELS_VIEWS : IDS_CLOSE_DELETES_VIEWS_AND_PANELS_VIEWS;
}

// Answers 1 when the table may be closed. With no views affected, or no service to name them, it
// does so without asking; lack of memory for the lists of names counts as a refusal.
int ConfirmCloseJoinTable(HWND, DocumentData* d, WORD table) {
  std::vector<std::string> deleted;
  std::vector<std::string> stripped;
  if (g_services.viewsOfTable) g_services.viewsOfTable(d, table, &deleted, &stripped);
  const UINT question = ChooseCloseQuestion(deleted.size(), stripped.size());
  if (!question) return 1;
  // Every name is listed, however many views there are.
  auto joined = [](const std::vector<std::string>& names) {
    std::vector<LPCSTR> texts;
    texts.reserve(names.size());
    // The pointers refer to the strings in names, which must stay unchanged until the list is
    // built.
    for (const std::string& n : names) texts.push_back(n.c_str());
    return JoinStringList(static_cast<int>(texts.size()), texts.data(), kJoinWithAnd | kJoinQuoted);
  };
  LPSTR a = joined(deleted);
  LPSTR b = joined(stripped);
  int answer = 0;
  if (!a || !b) {
    ShowMemoryMessage(kMemoryMessageFailed);
  } else {
    const TableDescriptor* t = GetTableDescriptor(d, table);
    ErrorInfo info{};
    info.code = static_cast<int16_t>(question);
    info.messageId = static_cast<uint16_t>(question);
    info.document = d;
    info.secondName = t ? t->name : "";
    info.fourthText = a;
    info.fifthText = b;
    answer = ReportError(&info) == kAnswerYes ? 1 : 0;
  }
  // Both lists are released on every path, after ReportError has finished with the texts in info.
  if (a) FreeMemory(a);
  if (b) FreeMemory(b);
  return answer;
}

// Stores width and height rather than the right and bottom edges, as InitDialog reads them back.
// OnOk calls this before its limit test, so the place is kept even if OK is then refused.
void SaveJoinDialogRect(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  WriteIniLong(IDS_KEY_JOIN_DLG_X, r.left);
  WriteIniLong(IDS_KEY_JOIN_DLG_Y, r.top);
  WriteIniLong(IDS_KEY_JOIN_DLG_W, r.right - r.left);
  WriteIniLong(IDS_KEY_JOIN_DLG_H, r.bottom - r.top);
}

extern "C" INT_PTR CALLBACK JoinDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  JoinDialogRequest* r = RequestOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      // A dialog that cannot be set up ends with 0, which RunJoinDialogBox answers just like
      // Cancel.
      if (!InitDialog(dialog, reinterpret_cast<JoinDialogRequest*>(lParam))) EndDialog(dialog, 0);
      return TRUE;
    case WM_SIZE:
      Layout(dialog, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{kJoinDialogWidth, kJoinDialogHeight};
      return TRUE;
    }
    case WM_COMMAND:
      if (!r) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(dialog, r);
          return TRUE;
        case IDCANCEL:
          OnCancel(dialog, r);
          return TRUE;
        case IDC_JOIN_JOIN:
          OnJoin(dialog, r->document);
          return TRUE;
        case IDC_JOIN_UNJOIN:
          OnUnJoin(dialog, r->document);
          return TRUE;
        case IDC_JOIN_OPTIONS:
          OnOptions(dialog, r->document);
          return TRUE;
        case IDC_JOIN_CLOSE:
          OnClose(dialog, r->document);
          return TRUE;
        case IDC_JOIN_PRINT:
          OnPrint(dialog);
          return TRUE;
        case IDC_JOIN_OPEN:
          OnOpen(dialog, r->document);
          CheckOpenTableLimit(Canvas(dialog));
          return TRUE;
        case IDC_JOIN_ALIAS:
          OnAlias(dialog, r->document);
          CheckOpenTableLimit(Canvas(dialog));
          return TRUE;
        default:
          return FALSE;
      }
    case WM_KEYDOWN:
      if (wParam == VK_F1 && GetDialogProcServices().showHelp) {
        GetDialogProcServices().showHelp(kJoinHelpContext);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Windows expects a window's properties to be removed before it is gone. The request itself
      // belongs to the caller and is not freed.
      RemoveProp(dialog, kRequestProp);
      return FALSE;
    default:
      return FALSE;
  }
}

int RunJoinDialogBox(JoinDialogRequest* request) {
  if (!request || !request->document) return 0;
  // The call returns only when the dialog has ended, so the request needs to live no longer than
  // this. A negative answer means the dialog could not be run.
  const INT_PTR answer = RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_JOIN),
                                        ActiveOwnerWindow(), JoinDlgProc, reinterpret_cast<LPARAM>(request));
  if (answer < 0) ShowMemoryMessage(kMemoryMessageFailed);
  return answer == 1 ? 1 : 0;
}
