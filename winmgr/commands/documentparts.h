// What the window side holds of a document: its custom menu bars, kept in the document record and
// stored in its file one block per bar. Installed in place of the data side's stand-in at start-up.
#pragma once

#include "datamgr/documents/documentparts.h"
#include "winmgr/menus/defaultmenus.h"
#include "wintypes.h"

class WindowDocumentParts : public BasicDocumentParts {
 public:
  // A new document's named styles ("Normal" from the settings; the program-wide styles made on the
  // first need), a copy of another's, or none; -1000 without memory.
  int CreateStyleSheet(DocumentData* document, RStyleArray** out) override;
  int CopyStyleSheet(const RStyleArray* source, DocumentData* target, RStyleArray** out) override;
  void DeleteStyleSheet(RStyleArray* sheet) override;
  // The named styles' block: the array in the object stream. A block read replaces the document's
  // styles, its parents that do not count put right.
  int WriteStyleSheetBlock(DocumentData* document) override;
  int ReadStyleSheetBlock(DocumentData* document) override;
  // A new list holding a copy of the program's "Default Menu"; -1000 without memory.
  int CreateCustomMenus(DocumentData* document, CustomMenuList** out) override;
  void DeleteCustomMenus(DocumentData* document) override;
  // One named-object block for each bar but the two built-in ones, in the map's order.
  int WriteMenuBarBlocks(DocumentData* document) override;
  // The block's bar, stored under its name (replacing a bar of that name).
  int ReadMenuBarBlock(DocumentData* document) override;
  BOOL HasMenuBar(DocumentData* document, LPCSTR name) override;
  // The views' current view: its handle, the view a reader or writer makes current for its time, the
  // main table (0 without a current state) and whether records compare by position (the view works on
  // a copy of its main table).
  // A view freed is forgotten by the states that show it and by the current view first.
  void FreeViewRecord(HANDLE view) override;
  // Pass 2 repairs the views against the remaining tables and fields (RepairViewsAfterTableChange):
  // 1 when the view the current window showed was replaced. The objects follow no fields in pass 1
  // until their kinds are built.
  int RemapViewFieldIds(DocumentData* document, WORD pass) override;
  // A view read takes its panel table.
  void FinishReadView(HANDLE view) override;
  HANDLE CurrentView() override;
  // The panel of the previewed view a summary field is worked out for (winmgr/views/summaryfields.h).
  BOOL FindFieldPanelInView(DWORD fieldId) override;
  void MakeViewCurrent(HANDLE view) override;
  WORD CurrentMainTable() override;
  // While the current document works on a view's copy of its main table, the live tables it put
  // aside: a document written then names its own tables, not the scratch table.
  SavedTableDescriptors* SavedDescriptors() override;
  BOOL ComparesByPosition() override;
  // While OLE runs each document gets its File object on the automation list (-1000 when it cannot
  // be made); without OLE none. Freeing the document takes it off the list.
  int CreateOleDocument(DocumentData* document, OleDocumentObject** out) override;
  void ReleaseDocumentOleObjects(DocumentData* document) override;
  int AttachOleView(DocumentData* document, HANDLE view) override;
  void DetachOleView(DocumentData* document, HANDLE view) override;
  void NotifyOleDocSaved(DocumentData* document) override;
};

// The menu classes, styles and grid specification parts in the object stream, where the named styles
// are kept, and the window side's document parts in place of the stand-in.
void InstallWindowDocumentParts();
