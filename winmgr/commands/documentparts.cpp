// The window side's document parts: the custom menu bars of a document and their blocks.
#include "winmgr/commands/documentparts.h"

#include <memory>
#include <new>
#include <string>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/grids/gridparts.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/styleclasses.h"
#include "datamgr/styles/styletemplates.h"
#include "resource/assistants/viewassistant.h"
#include "utils/docstream.h"
#include "utils/status.h"
#include "winmgr/menus/menuitems.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/ole/viewobjects.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/labelassistant.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/servedviewmeasure.h"
#include "winmgr/views/summaryfields.h"
#include "winmgr/views/tablecopymode.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewrepair.h"
#include "winmgr/views/viewswitching.h"

namespace {

// The one instance the data side calls through. SetDocumentParts is given its address, so it has
// to live as long as the program, and it holds no state of its own.
WindowDocumentParts g_parts;

// Bars with these names are left out of a document's file. CreateCustomMenus makes the default one
// afresh, so it need not be stored.
bool IsBuiltInName(const std::string& name) {
  return name == kDefaultMenuName || name == kShortMenuName;
}

// A block whose payload is collected first, so that the block begins with its exact size.
template <class Write>
int WriteCollectedBlock(WORD tag, Write write) {
  // The block header needs the size before the payload, so write fills an archive in memory first
  // and only then is the header put out. The first error skips the steps after it, and a failed
  // write leaves no header behind. Every path reaches the free at the end.
  ArchiveStream archive;
  InitArchiveStream(TRUE, &archive);
  write(&archive);
  int status = archive.status;
  if (status == 0) status = BeginStreamBlock(ArchiveStreamSize(&archive), tag);
  if (status == 0) status = FlushArchiveStream(TRUE, &archive);
  FreeArchiveStream(&archive);
  return status;
}

// One bar's block.
int WriteMenuBarBlock(const RMenuList& list) {
  return WriteCollectedBlock(kBlockNamedObject, [&list](ArchiveStream* archive) { list.Write(archive); });
}

}  // namespace

// The caller owns the new sheet and gives it back through DeleteStyleSheet. On failure *out is
// null.
int WindowDocumentParts::CreateStyleSheet(DocumentData*, RStyleArray** out) {
  *out = CreateDocumentStyleArray();
  return *out ? 0 : kOutOfMemory;
}

int WindowDocumentParts::CopyStyleSheet(const RStyleArray* source, DocumentData* target, RStyleArray** out) {
  // Without a source the target gets a new document's styles, so a successful copy still hands
  // back a sheet.
  if (!source) return CreateStyleSheet(target, out);
  *out = CopyStyleArray(*source);
  return *out ? 0 : kOutOfMemory;
}

void WindowDocumentParts::DeleteStyleSheet(RStyleArray* sheet) {
  delete sheet;
}

int WindowDocumentParts::WriteStyleSheetBlock(DocumentData* document) {
  // A document without styles writes no block and counts as success.
  if (document == nullptr || document->styleSheet == nullptr) return 0;
  const RStyleArray* styles = document->styleSheet;
  return WriteCollectedBlock(kBlockNamedStyles,
                             [styles](ArchiveStream* archive) { WriteStreamObject(archive, styles); });
}

// Everything is read and repaired in a separate array before the document's own is touched, so a
// failed read leaves the document with the styles it had.
int WindowDocumentParts::ReadStyleSheetBlock(DocumentData* document) {
  DocumentInput input;
  RStyleArray* read = nullptr;
  // Running out of memory is reported with the stream's own code here; other errors pass through
  // unchanged.
  if (const int status = ReadStreamObject(&input, &read))
    return status == kOutOfMemory ? kStreamNoMemory : status;
  // A block that held no array is no error: the document keeps its present styles.
  if (read == nullptr) return 0;
  read->arrayFlag = kDocumentStyleArray;
  RepairStyleParents(read);
  if (document->styleSheet) DeleteStyleSheet(document->styleSheet);
  // The document owns the array from here on; the old one was deleted just before, so pointers
  // into it no longer hold.
  document->styleSheet = read;
  return 0;
}

int WindowDocumentParts::CreateCustomMenus(DocumentData*, CustomMenuList** out) {
  *out = nullptr;
  auto menus = std::unique_ptr<CustomMenuList>(new (std::nothrow) CustomMenuList);
  auto bar = std::unique_ptr<RMenuList>(new RMenuList);
  if (!menus || !bar) return kOutOfMemory;
  // The program's menu map may be missing or lack the default bar; the resource then supplies the
  // bar instead.
  const RMenuMap* program = ProgramMenuMap();
  if (const RMenuList* standard = program ? program->Lookup(kDefaultMenuName) : nullptr)
    bar->Assign(*standard);
  else
    LoadMenuListFromResource("IDR_DEFMENU", bar.get());
  bar->Name = kDefaultMenuName;
  // The map takes the bar over under the same name the bar carries, as ReadMenuBarBlock also does;
  // lookups go by this key.
  menus->map.lists[kDefaultMenuName] = std::move(bar);
  *out = menus.release();
  return 0;
}

void WindowDocumentParts::DeleteCustomMenus(DocumentData* document) {
  if (document == nullptr || document->menus == nullptr) return;
  // The frame shows its own copy of a bar, never a list of this one: the next menu update builds
  // the bar afresh for the view then active.
  delete document->menus;
  // The null pointer makes HasMenuBar and WriteMenuBarBlocks treat the document as having no bars,
  // and lets ReadMenuBarBlock start a new list.
  document->menus = nullptr;
  PendingRefresh.menu = 1;
}

int WindowDocumentParts::WriteMenuBarBlocks(DocumentData* document) {
  if (document == nullptr || document->menus == nullptr) return 0;
  for (const auto& [name, list] : document->menus->map.lists) {
    if (!list || IsBuiltInName(name)) continue;
    // The first bar that fails ends the writing; the blocks of bars before it have already gone
    // out.
    if (const int status = WriteMenuBarBlock(*list)) return status;
  }
  return 0;
}

int WindowDocumentParts::ReadMenuBarBlock(DocumentData* document) {
  RMenuList* read = nullptr;
  int status = ReadMenuListRecord(&read);
  // The pointer is taken over before the status is looked at, so the early returns below free
  // whatever was read.
  std::unique_ptr<RMenuList> list(read);
  if (status == kOutOfMemory) return kStreamNoMemory;
  if (status != 0) return status;
  // The first bar read for a document without a list makes one, which then also holds the default
  // bar. A failure to make it is reported as the stream's memory error.
  if (document->menus == nullptr && (status = CreateCustomMenus(document, &document->menus)) != 0)
    return kStreamNoMemory;
  const std::string name = list->Name;
  document->menus->map.lists[name] = std::move(list);
  return 0;
}

BOOL WindowDocumentParts::HasMenuBar(DocumentData* document, LPCSTR name) {
  // A null document, list or name answers FALSE, so callers need not check first.
  return document && document->menus && name && document->menus->map.Lookup(name) != nullptr;
}

void WindowDocumentParts::FreeViewRecord(HANDLE view) {
  ::FreeViewRecord(view);
}

int WindowDocumentParts::RemapViewFieldIds(DocumentData* document, WORD pass) {
  // Passes other than kPassPrune change nothing and answer 0.
  return pass == kPassPrune ? RepairViewsAfterTableChange(document) : 0;
}

void WindowDocumentParts::FinishReadView(HANDLE view) {
  RebuildPanelTable(view);
}

HANDLE WindowDocumentParts::CurrentView() {
  return CurrentViewHandle;
}

BOOL WindowDocumentParts::FindFieldPanelInView(DWORD fieldId) {
  return ::FindFieldPanelInView(fieldId);
}

void WindowDocumentParts::MakeViewCurrent(HANDLE view) {
  // The current view holds one lock on its record. Setting the same view again must not lock it a
  // second time; for another view the old lock is given up before the new one is taken, and handle
  // and record pointer change together.
  if (view == CurrentViewHandle) return;
  if (CurrentViewHandle) UnlockViewRecord(CurrentViewHandle);
  CurrentViewHandle = view;
  SetCurrentViewRecord(LockViewRecord(view));
}

WORD WindowDocumentParts::CurrentMainTable() {
  const ViewState* state = GetCurrentViewState();
  return state ? GetViewRootTable(state) : WORD{0};
}

SavedTableDescriptors* WindowDocumentParts::SavedDescriptors() {
  return SavedLiveTables(GetCurrentDocumentData());
}

BOOL WindowDocumentParts::ComparesByPosition() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->flagWord & kViewTableCopy) ? TRUE : FALSE;
}

namespace {

BOOL RunAssistantForServedView(DocumentData* document, WORD kind) {
  // Mailing labels have an assistant of their own, which works from the current view's window, or
  // null without a current state; the document is not used for them.
  if (kind == kViewMailingLabels) {
    const ViewState* state = GetCurrentViewState();
    return RunMailingLabelAssistant(state != nullptr ? state->window : nullptr) != nullptr;
  }
  return CreateViewFromAssistant(document, kind) != nullptr;
}

void ShowInCurrentPane(HANDLE view) {
  HWND pane = CurrentViewWindow;
  if (pane == nullptr) return;
  // The pane gets its new view first; releasing and setting the current view again then makes the
  // current state follow what the pane now shows.
  SetViewWindowView(pane, view, ViewTitle::kKeepTitle);
  ReleaseCurrentView();
  SetCurrentView(pane);
}

void SwitchToServedView(LPCSTR name) {
  SwitchToNamedView(name);
}

}  // namespace

// The stream classes are registered before the parts are installed, because the style and menu
// blocks read through the parts are made of objects of those classes.
void InstallWindowDocumentParts() {
  RegisterMenuStreamClasses();
  RegisterStyleStreamClasses();
  RegisterGridStreamClasses();
  InstallNamedStyleArrays();
  SetDocumentParts(&g_parts);
  // The view objects report the size of their views to containers.
  SetServedViewMeasure(&MeasureServedView);
  // These callbacks let the OLE side run an assistant, change the current pane and switch views
  // without calling the view windows directly.
  OleViewHost host;
  host.runViewAssistant = &RunAssistantForServedView;
  host.showInCurrentPane = &ShowInCurrentPane;
  host.switchToNamedView = &SwitchToServedView;
  SetOleViewHost(host);
}
