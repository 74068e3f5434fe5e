// What the document record needs of the subsystems above the data side: the style sheet, custom
// menus, macros, document information, OLE objects, the views and their objects, the view state of a
// temporary change and the field conversions. Those subsystems install theirs at start-up with
// SetDocumentParts; until they do, the stand-in answers "none" or "empty": a document has no style
// sheet, menus, information or OLE objects, its views hold no objects and nothing was saved; its
// macros and old macro records are the data side's own (datamgr/documents/macrorecords.h).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/docstream.h"
#include "wintypes.h"

// The procedure a view object answers a code-block number with (message 73).
using CodeBlockRenumberProc = WORD (*)(WORD oldNumber);

// The table descriptors a finding, sorting or view step saved before it changed them.
struct SavedTableDescriptors {
  WORD done;
  WORD scratchTable;  // the table the step made a scratch table of, 0 none
  WORD count;
  TableDescriptor* tables;
  BYTE* scratchArea;
  WORD scratchAreaSize;
};

class DocumentParts {
 public:
  virtual ~DocumentParts() = default;
  // Each Create answers 0 (the object in *out, null when the subsystem has none) or -1000.
  // The document's named styles: a new document's, a copy for another document, deleting them.
  virtual int CreateStyleSheet(DocumentData* document, RStyleArray** out) = 0;
  virtual int CopyStyleSheet(const RStyleArray* source, DocumentData* target, RStyleArray** out) = 0;
  virtual void DeleteStyleSheet(RStyleArray* sheet) = 0;
  virtual int CreateCustomMenus(DocumentData* document, CustomMenuList** out) = 0;
  // Takes the document's bar off the frame, deletes the menus and asks for a menu update.
  virtual void DeleteCustomMenus(DocumentData* document) = 0;
  virtual int NewMacroArray(WORD pool, RMacroArray** out) = 0;
  virtual void DeleteMacroArray(RMacroArray* macros) = 0;
  virtual int NewRoutingSlip(WORD pool, RoutingSlip** out) = 0;
  virtual void DeleteRoutingSlip(RoutingSlip* info) = 0;
  virtual int CreateOleDocument(DocumentData* document, OleDocumentObject** out) = 0;
  // Releases the OLE objects and takes the document off the automation list.
  virtual void ReleaseDocumentOleObjects(DocumentData* document) = 0;
  // 0, or -1000.
  virtual int AttachOleView(DocumentData* document, HANDLE view) = 0;
  virtual void DetachOleView(DocumentData* document, HANDLE view) = 0;
  // Tells the document's OLE object that the document was opened, saved or saved under a new name.
  virtual void NotifyOleDocSaved(DocumentData* document) = 0;
  // Tells the document's OLE object that the user closes a view window of the document.
  virtual void NotifyOleViewClosing(DocumentData*) {}
  virtual void FreeViewRecord(HANDLE view) = 0;
  // Makes the view current and sends every object of every page message 73 with the procedure.
  virtual void RenumberViewObjects(HANDLE view, CodeBlockRenumberProc procedure) = 0;
  virtual HANDLE CurrentView() = 0;
  virtual void MakeViewCurrent(HANDLE view) = 0;
  // The current view's main table (0 none) and whether its state compares records by position
  // (bit 0x04 of the second mode word).
  virtual WORD CurrentMainTable() = 0;
  virtual BOOL ComparesByPosition() = 0;
  virtual SavedTableDescriptors* SavedDescriptors() = 0;
  // Whether a summary panel of the current view shows the field.
  virtual BOOL FindFieldPanelInView(DWORD fieldId) = 0;
  // The document's stored finds and old macro records (their lists included).
  virtual void FreeStoredFinds(DocumentData* document) = 0;
  virtual void FreeOldMacros(DocumentData* document) = 0;
  // Converts text into a field's value slot (flag byte, then value); 0 or the message id of the fault.
  virtual WORD SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) = 0;
  // The view windows' own part of the field-reference passes, run before the data side follows the
  // views' band layouts: pass 1 sends every object of every view the field-following message
  // (kObjectFollowFields), its objects released and prepared again around it; pass 2 examines every
  // view against the remaining tables (a view whose main table went is dropped) and answers a status.
  // Without view windows there are no objects to prepare and no view to drop: the stand-in answers 0.
  virtual int RemapViewFieldIds(DocumentData*, WORD /*pass*/) { return 0; }
  // A view the reader finished: the view windows' own working state is made for it. The stand-in
  // has none.
  virtual void FinishReadView(HANDLE) {}
  // The custom menu bars in the document file: one block per bar other than the two built-in ones,
  // each answering 0 or a stream status; a block whose header was read becomes a bar of the
  // document. The stand-in writes none and passes a block over.
  virtual int WriteMenuBarBlocks(DocumentData* document);
  virtual int ReadMenuBarBlock(DocumentData* document);
  virtual BOOL HasMenuBar(DocumentData* /*document*/, LPCSTR /*name*/) { return FALSE; }
  // The document's named styles in the file: one block, answering 0 or a stream status; a block read
  // replaces the document's styles. The stand-in writes none and passes a block over.
  virtual int WriteStyleSheetBlock(DocumentData* document);
  virtual int ReadStyleSheetBlock(DocumentData* document);
};

// The stand-in, for the subsystems above to derive from and override what they hold.
class BasicDocumentParts : public DocumentParts {
 public:
  int CreateStyleSheet(DocumentData*, RStyleArray** out) override;
  int CopyStyleSheet(const RStyleArray*, DocumentData*, RStyleArray** out) override;
  void DeleteStyleSheet(RStyleArray*) override {}
  int CreateCustomMenus(DocumentData*, CustomMenuList** out) override;
  void DeleteCustomMenus(DocumentData*) override {}
  int NewMacroArray(WORD pool, RMacroArray** out) override;
  void DeleteMacroArray(RMacroArray* macros) override;
  // The data side's own document information record (datamgr/documents/docinfo.h).
  int NewRoutingSlip(WORD, RoutingSlip** out) override;
  void DeleteRoutingSlip(RoutingSlip* info) override;
  int CreateOleDocument(DocumentData*, OleDocumentObject** out) override;
  void ReleaseDocumentOleObjects(DocumentData*) override {}
  int AttachOleView(DocumentData*, HANDLE) override { return 0; }
  void DetachOleView(DocumentData*, HANDLE) override {}
  void NotifyOleDocSaved(DocumentData*) override {}
  void FreeViewRecord(HANDLE view) override;
  void RenumberViewObjects(HANDLE view, CodeBlockRenumberProc procedure) override;
  HANDLE CurrentView() override { return nullptr; }
  void MakeViewCurrent(HANDLE) override {}
  WORD CurrentMainTable() override { return 0; }
  BOOL ComparesByPosition() override { return FALSE; }
  SavedTableDescriptors* SavedDescriptors() override { return nullptr; }
  BOOL FindFieldPanelInView(DWORD) override { return FALSE; }
  // Through the installed stored-find list routines; nothing without them.
  void FreeStoredFinds(DocumentData* document) override;
  void FreeOldMacros(DocumentData* document) override;
  // The typed text converted by the formula library into the field's type.
  WORD SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) override;
};

// The record sets' stored-find list routines, installed at start-up: a document's finds freed with
// what they own, and the current document's list compacted before it is written. Until they are, the
// finds go with the document's pool and the list is written as it stands.
struct StoredFindListProcs {
  void (*freeFinds)(DocumentData* document);
  void (*compact)();
};
// Answers the previous ones (null for none).
const StoredFindListProcs* SetStoredFindListProcs(const StoredFindListProcs* procs);
const StoredFindListProcs* GetStoredFindListProcs();

// Installs the subsystems' parts (null: the stand-in); answers the previous ones (null for none).
DocumentParts* SetDocumentParts(DocumentParts* parts);
DocumentParts& GetDocumentParts();
