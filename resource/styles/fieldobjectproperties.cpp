/*
 * Applies two properties to the selected field objects: an attribute bit, and a drop-down list
 * edited in a dialog. SetFieldObjectProperty picks the path; for the list, EditDropDownList has
 * the first selected object's list read into a request, runs the dialog on it and has the result
 * stored after OK. Reading and storing go through the callbacks in g_lists, so without a read
 * callback the list path answers 0 and ObjectHasOwnValueList answers FALSE.
 */
#include "resource/styles/fieldobjectproperties.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldoptions.h"
#include "datamgr/documents/selectionbits.h"
#include "kernel.h"

namespace {

FieldObjectLists g_lists;

constexpr DWORD kAttributeBit = 2;
// A typed list's head: its count and entry width.
constexpr DWORD kTypedListHead = 4;

bool TakeFirst(ViewObjectEntry* object, void* context) {
  *static_cast<ViewObjectEntry**>(context) = object;
  // False ends the walk, so the context keeps the head of the chain and not a later object.
  return false;
}

// A typed list (count, entry width, entries) the same as the field definition's own values: the
// same count, entry length and bytes.
bool SameAsFieldList(DWORD fieldId, HGLOBAL items) {
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  const auto* head = field ? static_cast<const ValidationHead*>(field->validation) : nullptr;
  const BYTE* own = head ? ValidationListAt(head, head->listOffset) : nullptr;
  const auto* typed = own && items ? static_cast<const BYTE*>(GlobalLock(items)) : nullptr;
  if (!typed) return false;
  const DWORD held = static_cast<DWORD>(GlobalSize(items));
  const WORD count = ReadLE16(typed);
  const WORD width = ReadLE16(typed + 2);
  const DWORD bytes = DWORD{count} * width;
  // The size test comes first, so the compare never reads past the typed block: 3 entries of width
  // 10 need 4 + 30 = 34 bytes. Equal counts and widths make the two runs the same length.
  const bool same = held >= kTypedListHead + bytes && count == ReadLE16(own) && width == ReadLE16(own + 2) &&
                    std::memcmp(typed + kTypedListHead, own + kTextListHeadSize, bytes) == 0;
  GlobalUnlock(items);
  return same;
}

constexpr LONG kListBits = 0x0300;
constexpr LONG kListDropDown = 0x0300;

LRESULT EditDropDownList(LONG listBits) {
  ViewObjectEntry* object = nullptr;
  ForEachSelectedObject(SelectionChainHead(), TakeFirst, &object);
  if (!object || !g_lists.readList) return 0;
  DropDownListRequest request{};
  request.fieldId = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  if (!g_lists.readList(object, &request)) {
    if (request.items) GlobalFree(request.items);
    return 0;
  }
  // Zero bits leave the flag the object gave; 0x300 sets it to 1 and 0x100 sets it to 0.
  if (listBits & kListBits) request.captionFlag = (listBits & kListBits) == kListDropDown ? 1 : 0;
  const int answer = RunDropDownListDialog(&request);
  // Typing the field's own values over again keeps the field's list in force.
  if (answer == 1 && request.listKind == kDropDownTypedItems &&
      SameAsFieldList(request.fieldId, request.items))
    request.listKind = kDropDownNoList;
  // Storing comes before the free below because the callback copies what it keeps out of the
  // request's block.
  if (answer == 1 && g_lists.storeList) g_lists.storeList(object, &request);
  if (request.items) GlobalFree(request.items);
  return answer == 1 ? 1 : 0;
}

}  // namespace

void SetFieldObjectLists(const FieldObjectLists* lists) {
  g_lists = lists ? *lists : FieldObjectLists{};
}

LRESULT SetFieldObjectProperty(const FormatPropertyQuery* query) {
  if (!query) return 0;
  switch (query->property) {
    case kFieldPropAttributeBit: {
      if (CountSelectedObjects() == 0) return 0;
      // The bit is set while the property is off.
      const DWORD values = query->value ? 0 : kAttributeBit;
      SetSelectionAttributeBits(values, kAttributeBit, SelectionChainHead());
      return 1;
    }
    case kFieldPropDropDownList:
      return EditDropDownList(query->value);
    default:
      return 0;
  }
}

BOOL ObjectHasOwnValueList(ViewObjectEntry* object) {
  DropDownListRequest request{};
  if (!object || !g_lists.readList || !g_lists.readList(object, &request)) return FALSE;
  if (request.items) GlobalFree(request.items);
  return request.listKind != kDropDownNoList ? TRUE : FALSE;
}
