/*
 * Answers the dialog framework's questions about tables and fields from the document data, using
 * the current document when a caller passes null. BuildFieldNameList has to run for a table before
 * FieldCount and Field can report on it, because both read only the list it stored. Those lists
 * are keyed by table number alone, so each reflects the document it was last built for.
 * MatchingFields bypasses them and fills the caller's vector.
 */
#include "resource/views/documentaccess.h"

#include <map>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/fieldlists.h"
#include "resource/framework/docaccess.h"
#include "utils/status.h"

namespace {

class DocumentListAccess : public DocumentAccess {
 public:
  int TableCount(DocumentData* pDoc) override { return GetTableCount(Doc(pDoc)); }
  LPCSTR TableName(DocumentData* pDoc, WORD table) override {
    DocumentData* d = Doc(pDoc);
    // Table numbers start at 1, the array at 0; number 0 or one above tableCount gives null.
    return d && table >= 1 && table <= d->tableCount ? d->tables[table - 1].name : nullptr;
  }
  // The first table of the alias group the table belongs to, 0 when it shares its file with none.
  WORD RepeatNumber(DocumentData* pDoc, WORD table) override {
    DocumentData* d = Doc(pDoc);
    if (!d || table < 1 || table > d->tableCount) return 0;
    const BYTE group = AliasGroup(d->tables[table - 1]);
    if (group == 0) return 0;
    // With groups 0, 2, 0, 2 for tables 1 to 4, tables 2 and 4 both answer 2: the first member
    // answers with its own number.
    for (WORD t = 1; t <= d->tableCount; ++t)
      if (AliasGroup(d->tables[t - 1]) == group) return t;
    return 0;
  }
  // The data side's field order, and the field-name list in that order.
  int BuildFieldNameList(HWND hWnd, DocumentData* pDoc, WORD table, WORD flags) override {
    DocumentData* d = Doc(pDoc);
    std::vector<FieldNameEntry>& list = lists_[table];
    // Cleared before anything can fail, so a missing table or lack of memory leaves an empty list
    // and not the previous one.
    list.clear();
    const TableDescriptor* t = d ? GetTableDescriptor(d, table) : nullptr;
    if (!t) return 0;
    // The leading :: picks the data side's function; the bare name would call this method again
    // without end.
    if (::BuildFieldNameList(hWnd, d, table, flags) < 0) return kOutOfMemory;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      // Entries with id 0 are left out, so FieldCount may be lower than the table's fieldCount.
      if (const DWORD fieldId = GetListedField(t, table, i)) list.push_back(Entry(d, fieldId));
    }
    return 0;
  }
  // The data side's filter over the document.
  int MatchingFields(DocumentData* pDoc, WORD table, DWORD flags,
                     std::vector<FieldNameEntry>* fields) override {
    DocumentData* d = Doc(pDoc);
    std::vector<DWORD> ids;
    if (ListMatchingFields(d, table, flags, &ids) < 0) return kOutOfMemory;
    // Matches are added behind whatever the vector already holds; on failure it is left untouched.
    for (DWORD id : ids) fields->push_back(Entry(d, id));
    return 0;
  }
  int FieldCount(DocumentData*, WORD table) override {
    auto it = lists_.find(table);
    return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
  }
  const FieldNameEntry* Field(DocumentData*, WORD table, int index) override {
    auto it = lists_.find(table);
    if (it == lists_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
    // The pointer holds only until this table's list is built again.
    return &it->second[static_cast<size_t>(index)];
  }
  BOOL CanSortOnField(DWORD fieldId) override { return ::CanSortOnField(fieldId); }
  BOOL FindNextPanelWithField(DWORD fieldId) override {
    return GetDocumentParts().FindFieldPanelInView(fieldId);
  }
  // The macros are not built yet: no document has any.
  const MacroListSource* DialogMacros(HWND) override { return nullptr; }
  DocumentData* CurrentDocument() override { return GetCurrentDocumentData(); }

 private:
  static DocumentData* Doc(DocumentData* d) { return d ? d : GetCurrentDocumentData(); }
  static FieldNameEntry Entry(const DocumentData* d, DWORD fieldId) {
    // The dereference relies on the id naming a field of d; both callers pass ids the data side
    // has just listed.
    const FieldDescriptor& f = *GetFieldDescriptor(d, fieldId);
    FieldNameEntry e;
    e.fieldId = fieldId;
    e.name = f.name;
    e.type = static_cast<BYTE>(f.type);
    e.width = f.length;
    // A stored 0xFFFF is reported as 0; other counts, such as 2, pass unchanged.
    e.decimals = f.decimals == 0xFFFF ? 0 : f.decimals;
    e.hidden = (f.fieldFlags & kFieldHidden) != 0;
    e.linked = f.linkedField != 0;
    // Without a formula these members stay as FieldNameEntry constructs them.
    if (f.formula) {
      e.hasFormula = TRUE;
      e.summary = (f.formula->flags & kFormulaSummaries) != 0;
      e.secondFormula = (f.formula->flags & kFormulaSimpleSummaries) != 0;
      e.boundTable = f.formula->table;
    }
    e.summaryDefinition = f.blockChain != nullptr;
    return e;
  }
  std::map<WORD, std::vector<FieldNameEntry>> lists_;
};

DocumentListAccess g_access;

}  // namespace

void InstallDocumentAccess() {
  SetDocumentAccess(&g_access);
}
