/*
 * Gives the menu-bar editing code access to one document's data, either a fixed document or
 * whichever is current. The methods look the document up through Document() on each call, so
 * nothing is cached across a change of document. Views are addressed by position in the document's
 * list, and ViewAt turns a position into a handle whose record is locked just while a name is read
 * or written. A missing document, list or view gives an empty result, and a write is then dropped.
 */
#include "winmgr/menus/documentmenubars.h"

#include <cstring>

#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "utils/handlelist.h"
#include "utils/rstring.h"
#include "winmgr/menus/defaultmenus.h"

DocumentData* DocumentMenuBars::Document() const {
  return m_followsCurrent ? GetCurrentDocumentData() : m_document;
}

void InstallCurrentDocumentMenuBars() {
  // Static because SetMenuBarDocument is handed its address, which must stay valid after this
  // function returns.
  static DocumentMenuBars current;
  SetMenuBarDocument(&current);
}

RMenuMap* DocumentMenuBars::MenuMap() {
  DocumentData* document = Document();
  return document != nullptr && document->menus != nullptr ? &document->menus->map : nullptr;
}

HANDLE DocumentMenuBars::ViewAt(int index) const {
  const DocumentData* document = Document();
  if (document == nullptr || document->views == nullptr || index < 0) return nullptr;
  const HandleListNode* node = document->views->head;
  // Running off the end leaves node null, so an index past the last view answers null just as a
  // negative one does.
  for (int i = 0; node != nullptr && i < index; ++i) node = node->next;
  return node != nullptr ? reinterpret_cast<HANDLE>(node->value) : nullptr;
}

int DocumentMenuBars::ViewCount() const {
  const DocumentData* document = Document();
  return document != nullptr && document->views != nullptr ? document->views->count : 0;
}

std::string DocumentMenuBars::ViewName(int index) const {
  HANDLE view = ViewAt(index);
  const ViewRecord* record = view != nullptr ? LockViewRecord(view) : nullptr;
  if (record == nullptr) return {};
  // strnlen stops at the field's size, so a name that fills the field without a terminator is
  // still read within bounds.
  std::string name(record->name, strnlen(record->name, sizeof record->name));
  UnlockViewRecord(view);
  return name;
}

std::string DocumentMenuBars::AttachedMenuBar(int index) const {
  HANDLE view = ViewAt(index);
  const ViewRecord* record = view != nullptr ? LockViewRecord(view) : nullptr;
  if (record == nullptr) return {};
  std::string name(record->menuBarName, strnlen(record->menuBarName, sizeof record->menuBarName));
  UnlockViewRecord(view);
  return name;
}

void DocumentMenuBars::AttachMenuBar(int index, const std::string& name) {
  HANDLE view = ViewAt(index);
  ViewRecord* record = view != nullptr ? LockViewRecord(view) : nullptr;
  if (record == nullptr) return;
  lstrcpyn(record->menuBarName, name.c_str(), sizeof record->menuBarName);
  UnlockViewRecord(view);
}

// Whole names are compared with case, so renaming "Sales" leaves "sales" and "Sales 2" alone.
// Names in the view records are not touched here; AttachMenuBar writes those.
void DocumentMenuBars::RenameMenuBarReferences(const std::string& oldName, const std::string& newName) {
  DocumentData* document = Document();
  RMacroArray* macros = document != nullptr ? document->macros : nullptr;
  for (WORD i = 0; macros != nullptr && i < macros->Count(); ++i) {
    Macro30* macro = macros->At(i);
    for (WORD n = 0; macro != nullptr && n < macro->stepCount; ++n) {
      MMSTEP* step = GetMacroStep(macro, n);
      if (step == nullptr || step->kind != kStepMenuSwitch || step->texts[0] == nullptr) continue;
      if (oldName == GetStringText(*step->texts[0])) AssignStringText(*step->texts[0], newName.c_str());
    }
  }
}

void DocumentMenuBars::MarkChanged() {
  if (DocumentData* document = Document()) document->modified = 1;
}
