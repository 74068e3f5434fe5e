// The menu bars of a document record as the Customize Menus dialog works on them: the document's map
// of bars, its views' names and the bars they name, the Menu Switch steps of its macros, and its
// changed mark.
#pragma once

#include <string>

#include "datamgr/documents/documentdata.h"
#include "winmgr/menus/custommenus.h"

class DocumentMenuBars final : public MenuBarDocument {
 public:
  explicit DocumentMenuBars(DocumentData* document) : m_document(document) {}
  RMenuMap* MenuMap() override;
  int ViewCount() const override;
  std::string ViewName(int index) const override;
  std::string AttachedMenuBar(int index) const override;
  // A name too long for the view record is cut to its room.
  void AttachMenuBar(int index, const std::string& name) override;
  void RenameMenuBarReferences(const std::string& oldName, const std::string& newName) override;
  void MarkChanged() override;

 private:
  HANDLE ViewAt(int index) const;
  DocumentData* m_document;
};
