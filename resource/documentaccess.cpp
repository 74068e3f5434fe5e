/*
 * Answers the dialogs' questions about a document's tables and fields through one shared object,
 * which InstallDocumentAccess registers. Where a document is looked up, null stands for the
 * current one. Field lists are copies: BuildFieldNameList fills the list of a table, and
 * FieldCount and Field read only that list, so building comes first and is repeated when the
 * fields change. The lists are kept by table number alone, so each holds the document it was last
 * built for.
 */
#include "resource/documentaccess.h"

#include <map>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "resource/framework/docaccess.h"

namespace {

class DocumentListAccess : public DocumentAccess {
 public:
  int TableCount(DocumentData* pDoc) override { return GetTableCount(Doc(pDoc)); }
  LPCSTR TableName(DocumentData* pDoc, WORD table) override {
    DocumentData* d = Doc(pDoc);
    return d && table >= 1 && table <= d->tableCount ? d->tables[table - 1].name : nullptr;
  }
  // The first table of the alias group the table belongs to, 0 when it shares its file with none.
  WORD RepeatNumber(DocumentData* pDoc, WORD table) override {
    // Tables count from 1 and the array from 0. With alias groups 0, 2, 2 the answers for tables 1
    // to 3 are 0, 2 and 2.
    DocumentData* d = Doc(pDoc);
    if (!d || table < 1 || table > d->tableCount) return 0;
    const BYTE group = AliasGroup(d->tables[table - 1]);
    if (group == 0) return 0;
    for (WORD t = 1; t <= d->tableCount; ++t)
      if (AliasGroup(d->tables[t - 1]) == group) return t;
    return 0;
  }
  int BuildFieldNameList(HWND, DocumentData* pDoc, WORD table, WORD) override {
    DocumentData* d = Doc(pDoc);
    // Emptied before the table is looked up, so an unknown table leaves no old entries behind.
    // Pointers that Field gave out for this table end here.
    std::vector<FieldNameEntry>& list = lists_[table];
    list.clear();
    const TableDescriptor* t = d ? GetTableDescriptor(d, table) : nullptr;
    if (!t) return 0;
    // Only the field ids change to the calculation table; the list itself stays under the number
    // the caller asked for.
    const WORD id = table == kVariableTableId ? kCalcTableId : table;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      const FieldDescriptor& f = t->fields[i];
      FieldNameEntry e;
      e.fieldId = MakeFieldId(id, static_cast<WORD>(i + 1));
      e.name = f.name;
      e.type = static_cast<BYTE>(f.type);
      e.width = f.length;
      e.decimals = f.decimals == 0xFFFF ? 0 : f.decimals;
      // A field whose link names itself does not count as linked.
      e.linked = f.linkedField != 0 && f.linkedField != e.fieldId;
      if (f.formula) {
        e.hasFormula = TRUE;
        e.summary = (f.formula->flags & kFormulaSummaries) != 0;
        e.secondFormula = (f.formula->flags & kFormulaSimpleSummaries) != 0;
        e.boundTable = f.formula->table;
      }
      list.push_back(e);
    }
    return 0;
  }
  int FieldCount(DocumentData*, WORD table) override {
    auto it = lists_.find(table);
    return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
  }
  const FieldNameEntry* Field(DocumentData*, WORD table, int index) override {
    auto it = lists_.find(table);
    if (it == lists_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
    return &it->second[static_cast<size_t>(index)];
  }
  // The leading :: picks the free function; without it the method would call itself.
  BOOL CanSortOnField(DWORD fieldId) override { return ::CanSortOnField(fieldId); }
  BOOL FindNextPanelWithField(DWORD fieldId) override {
    return GetDocumentParts().FindFieldPanelInView(fieldId);
  }
  // The macros are not built yet: no document has any.
  const MacroListSource* DialogMacros(HWND) override { return nullptr; }
  DocumentData* CurrentDocument() override { return GetCurrentDocumentData(); }

 private:
  static DocumentData* Doc(DocumentData* d) { return d ? d : GetCurrentDocumentData(); }
  std::map<WORD, std::vector<FieldNameEntry>> lists_;
};

DocumentListAccess g_access;

}  // namespace

void InstallDocumentAccess() {
  SetDocumentAccess(&g_access);
}
