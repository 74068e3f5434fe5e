#include "datamgr/documents/documentparts.h"

#include <cstring>

#include "expr/velqexpr.h"
#include "utils/installed.h"

namespace {

inline constexpr WORD kTextDoesNotConvert = 32979;

// Until the subsystems above install theirs: no such objects, no views with objects, nothing saved.
class NoDocumentParts : public DocumentParts {
 public:
  int CreateStyleSheet(DocumentData*, RStyleSheet** out) override { return None(out); }
  int CopyStyleSheet(const RStyleSheet*, DocumentData*, RStyleSheet** out) override { return None(out); }
  void DeleteStyleSheet(RStyleSheet*) override {}
  int CreateCustomMenus(DocumentData*, CustomMenuList** out) override { return None(out); }
  void DeleteCustomMenus(DocumentData*) override {}
  int NewMacroArray(WORD, RMacroArray** out) override { return None(out); }
  void DeleteMacroArray(RMacroArray*) override {}
  int NewRoutingSlip(WORD, RoutingSlip** out) override { return None(out); }
  void DeleteRoutingSlip(RoutingSlip*) override {}
  int CreateOleDocument(DocumentData*, OleDocumentObject** out) override { return None(out); }
  void ReleaseDocumentOleObjects(DocumentData*) override {}
  int AttachOleView(DocumentData*, HANDLE) override { return 0; }
  void DetachOleView(DocumentData*, HANDLE) override {}
  void FreeViewRecord(HANDLE) override {}
  void RenumberViewObjects(HANDLE, CodeBlockRenumberProc) override {}
  HANDLE CurrentView() override { return nullptr; }
  void MakeViewCurrent(HANDLE) override {}
  WORD CurrentMainTable() override { return 0; }
  BOOL ComparesByPosition() override { return FALSE; }
  SavedTableDescriptors* SavedDescriptors() override { return nullptr; }
  BOOL FindFieldPanelInView(DWORD) override { return FALSE; }
  void FreeStoredFinds(DocumentData*) override {}
  void FreeOldMacros(DocumentData*) override {}
  // The typed text converted by the formula library into the field's type.
  WORD SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) override {
    if (changed) *changed = FALSE;
    const ExprValueDesc source{1, static_cast<WORD>(std::strlen(text)), 0};
    const ExprValueDesc target{field->type, field->length, field->decimals};
    if (field->type == 4 || field->type > 5) return kTextDoesNotConvert;
    WORD status = 1;
    CONVERTVAL(&source, 0, text, &target, &status, slot + 1);
    if (status != 0) return kTextDoesNotConvert;
    slot[0] = 0;
    if (changed) *changed = TRUE;
    return 0;
  }

 private:
  template <class T>
  static int None(T** out) {
    *out = nullptr;
    return 0;
  }
};

NoDocumentParts g_none;
Installed<DocumentParts> g_parts(&g_none);

}  // namespace

DocumentParts* SetDocumentParts(DocumentParts* parts) {
  return g_parts.Set(parts);
}

DocumentParts& GetDocumentParts() {
  return *g_parts;
}
