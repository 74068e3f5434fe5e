// The menu bars of a document record as the Customize Menus dialog works on them: the document's map
// of bars, its views' names and the bars they name, the Menu Switch steps of its macros, and its
// changed mark.
#pragma once

#include <string>

#include "datamgr/documents/documentdata.h"
#include "winmgr/menus/custommenus.h"

class DocumentMenuBars final : public MenuBarDocument {
 public:
  // The bars of the document given.
  explicit DocumentMenuBars(DocumentData* document) : m_document(document) {}
  // The bars of whichever document is current at each call.
  DocumentMenuBars() : m_document(nullptr), m_followsCurrent(true) {}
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
  DocumentData* Document() const;
  DocumentData* m_document;
  bool m_followsCurrent = false;
};

// Installs the menu bars' document side for the program: it follows the current document as it
// changes, so Customize Menus, the Define Custom Menu Bar dialog and the Menu Switch page work on the
// bars of the document the user is in.
void InstallCurrentDocumentMenuBars();
