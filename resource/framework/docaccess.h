// What the list fillers read of a document: its tables, their names and repeat numbers, and the
// field-name lists with what the field lists filter on. The document side is not built yet; until it
// is, the answers come from the installed DocumentAccess (none installed: a document without tables).
#pragma once

#include <vector>

#include "classlib/cstring.h"
#include "wintypes.h"

struct DocumentData;
class MacroListSource;

// One entry of a table's field-name list.
struct FieldNameEntry {
  DWORD fieldId = 0;  // table id in the high word
  CString name;
  BYTE type = 0;  // 0 number, 1 text, 2 date, 3 time, 4 memo, 5 boolean, 6 picture
  WORD width = 0;
  WORD decimals = 0;
  BOOL hidden = FALSE;
  BOOL linked = FALSE;  // carries a link value
  // Calculated fields and variables: the formula record and its flags.
  BOOL hasFormula = FALSE;
  BOOL summary = FALSE;  // bit 0 of the record's third byte
  BOOL secondFormula = FALSE;
  WORD boundTable = 0;             // first word of the record: the table it is bound to
  BOOL summaryDefinition = FALSE;  // a calculated field with a summary definition of its own
};

class DocumentAccess {
 public:
  virtual ~DocumentAccess() = default;
  virtual int TableCount(DocumentData* pDoc) = 0;
  // Null when there is no such table.
  virtual LPCSTR TableName(DocumentData* pDoc, WORD table) = 0;
  virtual WORD RepeatNumber(DocumentData* pDoc, WORD table) = 0;
  // 0, or kOutOfMemory when memory runs out.
  virtual int BuildFieldNameList(HWND hWnd, DocumentData* pDoc, WORD table, WORD flags) = 0;
  virtual int FieldCount(DocumentData* pDoc, WORD table) = 0;
  virtual const FieldNameEntry* Field(DocumentData* pDoc, WORD table, int index) = 0;
  // The fields a list of the table word shows under the filter word (utils/fieldfilter.h), in list
  // order: the table fields (of every table for 0), the variables, the calculated fields. 0, or
  // kOutOfMemory when a field-name list cannot be built. The default walks the lists above.
  virtual int MatchingFields(DocumentData* pDoc, WORD table, DWORD flags,
                             std::vector<FieldNameEntry>* fields);
  virtual BOOL CanSortOnField(DWORD fieldId) = 0;
  // Used by a summary panel of the current view.
  virtual BOOL FindNextPanelWithField(DWORD fieldId) = 0;
  // The macros of the document a dialog works on (null: none).
  virtual const MacroListSource* DialogMacros(HWND hDlg) = 0;
  // The document the current view works on (null while none is current).
  virtual DocumentData* CurrentDocument() { return nullptr; }
};

// A document's macros as the macro lists show them (the macros are not built yet).
class MacroListSource {
 public:
  virtual ~MacroListSource() = default;
  virtual int Count() const = 0;
  virtual LPCSTR Name(int index) const = 0;
  // The function key bound to the macro: 1 for F1 ... 12 for F12, 0 for none.
  virtual WORD KeyNumber(int index) const = 0;
};

// A style list of the named-styles dialogs: the names of its styles and its tag word.
class StyleListSource {
 public:
  virtual ~StyleListSource() = default;
  virtual int Count() const = 0;
  virtual LPCSTR Name(int index) const = 0;
  virtual WORD Tag() const = 0;
};

// Installs the document side (null: the stand-in that knows no tables); answers the previous one.
DocumentAccess* SetDocumentAccess(DocumentAccess* pAccess);
DocumentAccess& GetDocumentAccess();
// The document the current view works on (null while none is current).
DocumentData* GetCurrentDocument();
