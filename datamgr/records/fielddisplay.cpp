/*
 * Formats a field's text for a composite record and puts that formatter in front of the installed
 * field services. One static object overrides the display-text call and hands its other overridden
 * calls to the services that stood there before. Installing links the two, so the chain is set up
 * by InstallFieldDisplayText before lookups by name reach the document side.
 */
#include "datamgr/records/fielddisplay.h"

#include <algorithm>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"
#include "utils/fieldservices.h"

namespace {

WORD BufferSize(int maxLength) {
  // Room for the text and its zero, held within a WORD: 255 gives 256, while 0xFFFE and above give
  // 0xFFFF instead of wrapping.
  return static_cast<WORD>(maxLength >= 0xFFFE ? 0xFFFF : maxLength + 1);
}

int CopyCircular(LPSTR out, int maxLength) {
  // The marker is cut to fit: a maxLength of 4 leaves "<CIR" and a zero, so out needs maxLength +
  // 1 bytes.
  const int n = std::min<int>(static_cast<int>(std::strlen(kCircularText)), maxLength);
  std::memcpy(out, kCircularText, static_cast<std::size_t>(n));
  out[n] = '\0';
  return n;
}

NoFieldServices g_none;

class RecordFieldServices : public FieldServices {
 public:
  void SetNext(FieldServices* next) { next_ = next; }
  LONG LookupFieldByName(LPCSTR text) override { return next_->LookupFieldByName(text); }
  int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) override {
    return next_->FormatFieldReference(document, fieldId, out, flags);
  }
  int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD format, const BYTE* record) override {
    return GetRecordFieldDisplayText(out, maxLength, fieldId, format, const_cast<BYTE*>(record));
  }
  DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                LPARAM argument) override {
    return next_->ProcessFieldPlaceholder(text, fieldId, out, size, mode, argument);
  }

 private:
  // Never null, so calls made before installation land in g_none.
  FieldServices* next_ = &g_none;
};

RecordFieldServices g_services;

}  // namespace

int GetRecordFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD format, BYTE* record) {
  if (!out || maxLength < 0) return 0;
  out[0] = '\0';
  if (fieldId == kNoField || maxLength == 0) return 0;
  // Tested before the descriptor lookup, because a find request holds typed text, not a stored
  // value.
  if (IsFindMode(GetCurrentViewState())) {
    GetFindRequestText(record, LOWORD(fieldId), HIWORD(fieldId), out, BufferSize(maxLength));
    return static_cast<int>(std::strlen(out));
  }
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  if (!field) return 0;
  if (const BYTE* slot = LocateFieldValue(fieldId, record))
    return FormatFieldValue(out, BufferSize(maxLength), slot, field, format);
  // Reached only when no slot was located; a circular formula that has a value shows that value.
  if (field->formula && (field->formula->flags & kFormulaCircular)) return CopyCircular(out, maxLength);
  return 0;
}

void InstallFieldDisplayText() {
  FieldServices* previous = SetFieldServices(&g_services);
  // Installed again, the record side stays one layer in front of the others.
  if (previous != &g_services) g_services.SetNext(previous ? previous : &g_none);
}
