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
#include "datamgr/styles/styleclasses.h"
#include "utils/docstream.h"
#include "utils/status.h"
#include "winmgr/menus/menuitems.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewrepair.h"

namespace {

WindowDocumentParts g_parts;

bool IsBuiltInName(const std::string& name) {
  return name == kDefaultMenuName || name == kShortMenuName;
}

// One bar's block: its record collected first, so that the block begins with its exact size.
int WriteMenuBarBlock(const RMenuList& list) {
  ArchiveStream archive;
  InitArchiveStream(TRUE, &archive);
  list.Write(&archive);
  int status = archive.status;
  if (status == 0) status = BeginStreamBlock(ArchiveStreamSize(&archive), kBlockNamedObject);
  if (status == 0) status = FlushArchiveStream(TRUE, &archive);
  FreeArchiveStream(&archive);
  return status;
}

}  // namespace

int WindowDocumentParts::CreateCustomMenus(DocumentData*, CustomMenuList** out) {
  *out = nullptr;
  auto menus = std::unique_ptr<CustomMenuList>(new (std::nothrow) CustomMenuList);
  auto bar = std::unique_ptr<RMenuList>(new RMenuList);
  if (!menus || !bar) return kOutOfMemory;
  const RMenuMap* program = ProgramMenuMap();
  if (const RMenuList* standard = program ? program->Lookup(kDefaultMenuName) : nullptr)
    bar->Assign(*standard);
  else
    LoadMenuListFromResource("IDR_DEFMENU", bar.get());
  bar->Name = kDefaultMenuName;
  menus->map.lists[kDefaultMenuName] = std::move(bar);
  *out = menus.release();
  return 0;
}

void WindowDocumentParts::DeleteCustomMenus(DocumentData* document) {
  if (document == nullptr || document->menus == nullptr) return;
  // The frame shows its own copy of a bar, never a list of this one: the next menu update builds
  // the bar afresh for the view then active.
  delete document->menus;
  document->menus = nullptr;
  PendingRefresh.menu = 1;
}

int WindowDocumentParts::WriteMenuBarBlocks(DocumentData* document) {
  if (document == nullptr || document->menus == nullptr) return 0;
  for (const auto& [name, list] : document->menus->map.lists) {
    if (!list || IsBuiltInName(name)) continue;
    if (const int status = WriteMenuBarBlock(*list)) return status;
  }
  return 0;
}

int WindowDocumentParts::ReadMenuBarBlock(DocumentData* document) {
  RMenuList* read = nullptr;
  int status = ReadMenuListRecord(&read);
  std::unique_ptr<RMenuList> list(read);
  if (status == kOutOfMemory) return kStreamNoMemory;
  if (status != 0) return status;
  if (document->menus == nullptr && (status = CreateCustomMenus(document, &document->menus)) != 0)
    return kStreamNoMemory;
  const std::string name = list->Name;
  document->menus->map.lists[name] = std::move(list);
  return 0;
}

BOOL WindowDocumentParts::HasMenuBar(DocumentData* document, LPCSTR name) {
  return document && document->menus && name && document->menus->map.Lookup(name) != nullptr;
}

void WindowDocumentParts::FreeViewRecord(HANDLE view) {
  ::FreeViewRecord(view);
}

int WindowDocumentParts::RemapViewFieldIds(DocumentData* document, WORD pass) {
  return pass == kPassPrune ? RepairViewsAfterTableChange(document) : 0;
}

void WindowDocumentParts::FinishReadView(HANDLE view) {
  RebuildPanelTable(view);
}

HANDLE WindowDocumentParts::CurrentView() {
  return CurrentViewHandle;
}

void WindowDocumentParts::MakeViewCurrent(HANDLE view) {
  if (view == CurrentViewHandle) return;
  if (CurrentViewHandle) UnlockViewRecord(CurrentViewHandle);
  CurrentViewHandle = view;
  SetCurrentViewRecord(LockViewRecord(view));
}

WORD WindowDocumentParts::CurrentMainTable() {
  const ViewState* state = GetCurrentViewState();
  return state ? GetViewRootTable(state) : WORD{0};
}

BOOL WindowDocumentParts::ComparesByPosition() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->flagWord & kViewTableCopy) ? TRUE : FALSE;
}

void InstallWindowDocumentParts() {
  RegisterMenuStreamClasses();
  RegisterStyleStreamClasses();
  RegisterGridStreamClasses();
  SetDocumentParts(&g_parts);
}
