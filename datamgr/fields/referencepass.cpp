#include "datamgr/fields/referencepass.h"

#include "datamgr/documents/dataset.h"

namespace {

ReferencePassState g_pass = {};

inline constexpr WORD kTypeMemo = 4;
inline constexpr WORD kTypePicture = 6;
inline constexpr WORD kTypeText = 1;

}  // namespace

ReferencePassState& GetReferencePass() {
  return g_pass;
}

ReferencePassScope::ReferencePassScope(WORD pass, const DocumentData* other) : saved_(g_pass) {
  g_pass = {};
  g_pass.pass = pass;
  g_pass.other = other;
  SetSourceDataSet(other);
}

ReferencePassScope::~ReferencePassScope() {
  g_pass = saved_;
  SetSourceDataSet(saved_.other);
}

ReferenceContext MakeReferenceContext(DocumentData* document) {
  ReferenceContext c = {};
  c.document = document;
  c.table = kNoTableAlt;
  c.savedMemoRefusal = g_pass.memoRefused;
  return c;
}

DWORD ReadReferenceId(const BYTE* r) {
  const BYTE* p = r + kReferenceIdOffset;
  return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}

void WriteReferenceId(BYTE* r, DWORD id) {
  BYTE* p = r + kReferenceIdOffset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(id >> (8 * i));
}

namespace {

void WriteReferenceLength(BYTE* r, WORD length) {
  r[kReferenceLengthOffset] = static_cast<BYTE>(length);
  r[kReferenceLengthOffset + 1] = static_cast<BYTE>(length >> 8);
}

}  // namespace

void MakeReferenceInvalid(BYTE* r) {
  r[0] = static_cast<BYTE>(kTypeText);
  WriteReferenceId(r, kNoField);
  WriteReferenceLength(r, 1);
}

SHORT RemapReference(BYTE* r, ExprContext context) {
  const auto* c = reinterpret_cast<const ReferenceContext*>(context);
  const DWORD id = ReadReferenceId(r);
  if (g_pass.pass == kPassRemap) {
    DWORD now = id;
    if (c && c->byNumber) {
      const FieldDescriptor* f = GetFieldDescriptor(c->document, id);
      now = f ? MakeFieldId(0, f->driverFieldNumber) : kNoField;
    } else if (g_pass.other) {
      now = id == kNoField ? kNoField : ResolveSourceField(id);
    }
    if (now == kNoField) {
      MakeReferenceInvalid(r);
      g_pass.invalid = TRUE;
    } else {
      WriteReferenceId(r, now);
      g_pass.valid = TRUE;
    }
    return 0;
  }
  const FieldDescriptor* f = id == kNoField || !c ? nullptr : GetFieldDescriptor(c->document, id);
  if (!f || f->name[0] == 0 || f->type == kTypePicture || (f->type == kTypeMemo && g_pass.memoRefused)) {
    MakeReferenceInvalid(r);
    g_pass.invalid = TRUE;
    return 0;
  }
  r[0] = static_cast<BYTE>(f->type);
  WriteReferenceLength(r, FieldReferenceLength(*f));
  g_pass.valid = TRUE;
  return 0;
}

void IsFieldCaseSensitive(DWORD id, WORD* flag, ExprContext context) {
  const auto* c = reinterpret_cast<const ReferenceContext*>(context);
  const DocumentData* d = c ? c->document : GetCurrentDocumentData();
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  const TableDescriptor* t = GetTableDescriptor(d, FieldTable(id));
  if (f && t && t->connection && (f->type == kTypeText || f->type == kTypeMemo)) *flag = 1;
}

WORD RemapFormulaReferences(FormulaCode* code, WORD memoAllowed) {
  ReferenceContext c = MakeReferenceContext(GetCurrentDocumentData());
  g_pass.memoRefused = memoAllowed ? FALSE : TRUE;
  g_pass.valid = FALSE;
  g_pass.invalid = FALSE;
  const auto context = reinterpret_cast<ExprContext>(&c);
  if (code) {
    EXPRFINDFLD(code, &RemapReference, context);
    if (g_pass.pass == kPassPrune) EXPRSETCASE(code, &IsFieldCaseSensitive, context);
  }
  g_pass.memoRefused = c.savedMemoRefusal;
  return g_pass.valid || !g_pass.invalid ? 1 : 0;
}
