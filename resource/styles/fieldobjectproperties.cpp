#include "resource/styles/fieldobjectproperties.h"

#include "datamgr/documents/selectionbits.h"
#include "kernel.h"

namespace {

FieldObjectLists g_lists;

constexpr DWORD kAttributeBit = 2;

bool TakeFirst(ViewObjectEntry* object, void* context) {
  *static_cast<ViewObjectEntry**>(context) = object;
  return false;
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
  if (listBits & kListBits) request.captionFlag = (listBits & kListBits) == kListDropDown ? 1 : 0;
  const int answer = RunDropDownListDialog(&request);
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
