// The document side's answers until it is built: a document without tables or fields.
#include "resource/framework/docaccess.h"

#include "utils/fieldfilter.h"
#include "utils/status.h"

namespace {

// Puts the filter's two questions to a DocumentAccess and turns its BOOL answers into bool. It
// keeps only a reference, so it must not outlive that access.
class AccessQueries : public FieldFilterQueries {
 public:
  explicit AccessQueries(DocumentAccess& access) : access_(access) {}
  bool CanSortOnField(DWORD id) override { return access_.CanSortOnField(id) != FALSE; }
  bool IsOnSummaryPanel(DWORD id) override { return access_.FindNextPanelWithField(id) != FALSE; }

 private:
  DocumentAccess& access_;
};

// Of the name, the filter learns only whether it is empty; secondFormula is not passed on at all.
FieldFilterFacts FactsOf(const FieldNameEntry& f) {
  FieldFilterFacts facts;
  facts.fieldId = f.fieldId;
  facts.type = f.type;
  facts.named = !f.name.IsEmpty();
  facts.hidden = f.hidden != FALSE;
  facts.linked = f.linked != FALSE;
  facts.hasFormula = f.hasFormula != FALSE;
  facts.summaryFormula = f.summary != FALSE;
  facts.formulaTable = f.boundTable;
  facts.summaryDefinition = f.summaryDefinition != FALSE;
  return facts;
}

class NoDocumentAccess : public DocumentAccess {
 public:
  int TableCount(DocumentData*) override { return 0; }
  LPCSTR TableName(DocumentData*, WORD) override { return nullptr; }
  WORD RepeatNumber(DocumentData*, WORD) override { return 0; }
  int BuildFieldNameList(HWND, DocumentData*, WORD, WORD) override { return 0; }
  int FieldCount(DocumentData*, WORD) override { return 0; }
  const FieldNameEntry* Field(DocumentData*, WORD, int) override { return nullptr; }
  BOOL CanSortOnField(DWORD) override { return FALSE; }
  BOOL FindNextPanelWithField(DWORD) override { return FALSE; }
  const MacroListSource* DialogMacros(HWND) override { return nullptr; }
};

// Stands in while nothing is installed, so g_access is never null and the getters below need no
// check.
NoDocumentAccess g_none;
DocumentAccess* g_access = &g_none;

}  // namespace

int DocumentAccess::MatchingFields(DocumentData* pDoc, WORD table, DWORD flags,
                                   std::vector<FieldNameEntry>* out) {
  AccessQueries queries(*this);
  auto part = [&](FieldListPart kind, WORD listTable) -> int {
    // The list is built before it is counted and read. listTable is the table being walked, while
    // the filter still gets the caller's table word, which may be 0 for every table. Entries are
    // appended to out, which is not cleared first, and those already added stay there on failure.
    if (BuildFieldNameList(nullptr, pDoc, listTable, 0) < 0) return kOutOfMemory;
    const int n = FieldCount(pDoc, listTable);
    for (int i = 0; i < n; ++i) {
      const FieldNameEntry* f = Field(pDoc, listTable, i);
      if (f && FieldPassesFilter(kind, FactsOf(*f), table, flags, queries)) out->push_back(*f);
    }
    return 0;
  };
  return ForEachFieldListPart(table, flags, static_cast<WORD>(TableCount(pDoc)), part);
}

DocumentAccess* SetDocumentAccess(DocumentAccess* pAccess) {
  DocumentAccess* old = g_access == &g_none ? nullptr : g_access;
  g_access = pAccess ? pAccess : &g_none;
  return old;
}

DocumentAccess& GetDocumentAccess() {
  return *g_access;
}

DocumentData* GetCurrentDocument() {
  return g_access->CurrentDocument();
}
