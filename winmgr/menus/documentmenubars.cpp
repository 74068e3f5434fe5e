#include "winmgr/menus/documentmenubars.h"

#include <cstring>

#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "utils/handlelist.h"
#include "utils/rstring.h"
#include "winmgr/menus/defaultmenus.h"

RMenuMap* DocumentMenuBars::MenuMap() {
  return m_document != nullptr && m_document->menus != nullptr ? &m_document->menus->map : nullptr;
}

HANDLE DocumentMenuBars::ViewAt(int index) const {
  if (m_document == nullptr || m_document->views == nullptr || index < 0) return nullptr;
  const HandleListNode* node = m_document->views->head;
  for (int i = 0; node != nullptr && i < index; ++i) node = node->next;
  return node != nullptr ? reinterpret_cast<HANDLE>(node->value) : nullptr;
}

int DocumentMenuBars::ViewCount() const {
  return m_document != nullptr && m_document->views != nullptr ? m_document->views->count : 0;
}

std::string DocumentMenuBars::ViewName(int index) const {
  HANDLE view = ViewAt(index);
  const ViewRecord* record = view != nullptr ? LockViewRecord(view) : nullptr;
  if (record == nullptr) return {};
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

void DocumentMenuBars::RenameMenuBarReferences(const std::string& oldName, const std::string& newName) {
  RMacroArray* macros = m_document != nullptr ? m_document->macros : nullptr;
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
  if (m_document != nullptr) m_document->modified = 1;
}
