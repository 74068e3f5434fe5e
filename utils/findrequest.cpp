#include "utils/findrequest.h"

#include <cstring>

#include "user/messages.h"
#include "utils/docstream.h"
#include "utils/errreport.h"
#include "utils/findconditions.h"
#include "utils/resource_ids.h"
#include "utils/status.h"
#include "utils/submem.h"
#include "utils/windowcalls.h"

namespace {

constexpr DWORD kLargestBlock = 0xFFFF;

// The slot a table's values go to, or -1.
int SlotFor(WORD tableId, WORD slotCount) {
  if (slotCount < 2) return -1;
  if (tableId == kVariableTable) return slotCount - 1;
  if (tableId == kCalculatedFieldTable) return slotCount - 2;
  if (tableId == 0 || tableId - 1 >= slotCount - 2) return -1;
  return tableId - 1;
}

}  // namespace

int StoreFindRequestValue(WORD fieldNumber, WORD tableId, FindValueSlot* slots, WORD slotCount,
                          LPVOID value) {
  int s = SlotFor(tableId, slotCount);
  if (s < 0 || fieldNumber == 0) return 0;
  FindValueSlot& slot = slots[s];
  if (fieldNumber <= slot.count) {
    LPVOID& entry = slot.values[fieldNumber - 1];
    if (entry && entry != value) FreeSubmem(entry);
    entry = value;
    return 1;
  }
  if (!value) return 1;
  // Field numbers come from stored documents: the array must stay one pool block.
  DWORD size = static_cast<DWORD>(fieldNumber) * sizeof(LPVOID);
  if (size > kLargestBlock) return 0;
  LPVOID grown = slot.values ? ReallocSubmem(slot.values, static_cast<WORD>(size), 0x40)
                             : AllocSubmem(0x40, static_cast<WORD>(size), GetSubmemPool(value));
  if (!grown) return 0;
  slot.values = static_cast<LPVOID*>(grown);
  slot.count = fieldNumber;
  slot.values[fieldNumber - 1] = value;
  return 1;
}

int ReadFindRequestValues(FindValueSlot* slots, WORD slotCount, WORD pool) {
  for (;;) {
    DWORD fieldId = 0;
    if (int status = ReadStreamLong(&fieldId); status != 0) return status;
    if (fieldId == 0) return 0;
    DocumentInput input;
    WORD length = 0;
    StreamReadWord(&length, &input);
    if (input.status != 0) return input.status;
    if (static_cast<DWORD>(length) + 1 > kLargestBlock) return kStreamShortRead;
    LPVOID value = AllocSubmem(0x40, static_cast<WORD>(length + 1), pool);
    if (!value) return kOutOfMemory;
    DWORD count = length;
    if (int status = ReadStreamBytes(value, &count); status != 0) {
      FreeSubmem(value);
      return status;
    }
    if (!StoreFindRequestValue(LOWORD(fieldId), HIWORD(fieldId), slots, slotCount, value)) FreeSubmem(value);
  }
}

void FreeFindRequestValues(FindValueSlot* slots, WORD slotCount) {
  for (WORD s = 0; s < slotCount; ++s) {
    for (WORD i = 0; i < slots[s].count; ++i)
      if (slots[s].values[i]) FreeSubmem(slots[s].values[i]);
    if (slots[s].values) FreeSubmem(slots[s].values);
    slots[s] = FindValueSlot{};
  }
}

int CheckFindConditionText(LPCSTR text, DWORD fieldId, BOOL report, WORD tableCount) {
  FindConditions& conditions = GetFindConditions();
  HGLOBAL set = conditions.NewConditionSet(1, tableCount);
  if (!set) return 0;
  int status = conditions.ParseFindConditionText(set, text, fieldId);
  conditions.FreeConditionSet(set);
  if (status == 0) return 1;
  if (report) {
    ErrorInfo info{};
    info.code = static_cast<int16_t>(IDS_INVALID_FIND_RULE);
    info.messageId = static_cast<uint16_t>(IDS_INVALID_FIND_RULE);
    info.fieldId = fieldId;
    info.tableId = HIWORD(fieldId);
    if (ReportError(&info) == 2) {
      const WindowCalls& windows = InstalledWindowCalls();
      HWND frame = windows.mainWindow();
      if (frame != nullptr) windows.postMessage(frame, WM_CHAR, 27, 0);
    }
  }
  return 0;
}
