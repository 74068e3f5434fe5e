// Cell texts: the shared buffer, the string-list source, and storing typed cell text into the
// record a grid shows.
#include "datamgr/grids/cellsources.h"

#include <cstring>
#include <new>

#include "datamgr/records/entering.h"
#include "datamgr/records/recordservices.h"
#include "heap.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"

// The row argument is ignored: the text always goes into the record that ShownRecord returns. A
// null column or null text stores nothing and gives 0, while an empty text is still stored.
int RecordCellSource::StoreCellText(const ValueItem*, const ValueItem* column, LPCSTR text) {
  if (column == nullptr || text == nullptr) return 0;
  const DWORD fieldId = column->Field(-1);
  BYTE* shown = ShownRecord();
  if ((column->flags & kItemKindMask) != kItemKindMemo) {
    BOOL changed = FALSE;
    return StoreFieldText(shown, fieldId, text, &changed) ? 1 : 0;
  }
  const DWORD length = static_cast<DWORD>(std::strlen(text));
  // The block has room for the terminating NUL, but the length passed to the store leaves it out:
  // "abc" takes 4 bytes and is passed as 3.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  auto* copy = block ? static_cast<LPSTR>(GlobalLock(block)) : nullptr;
  if (copy == nullptr) {
    if (block) GlobalFree(block);
    return 0;
  }
  std::memcpy(copy, text, length + 1);
  GlobalUnlock(block);
  // Once the store accepts the block it must not be freed here; only a refused block still belongs
  // to this function.
  if (GetRecordServices().StoreMemoFieldValue(fieldId, shown, block, length)) return 1;
  GlobalFree(block);
  return 0;
}

namespace {

char g_cellText[kCellTextRoom];
HGLOBAL g_cellBlock = nullptr;
CellEditorFactory g_editorFactory = nullptr;

}  // namespace

LPSTR SharedCellText() {
  return g_cellText;
}

HGLOBAL& SharedCellBlock() {
  return g_cellBlock;
}

void ClearSharedCellBlock() {
  if (g_cellBlock != nullptr) GlobalFree(g_cellBlock);
  g_cellBlock = nullptr;
}

CellEditorFactory SetCellEditorFactory(CellEditorFactory factory) {
  const CellEditorFactory previous = g_editorFactory;
  g_editorFactory = factory;
  return previous;
}

CObject* MakeCellEditor(WORD kind, HWND window, const CellEditorChoice* choice, void* owner) {
  return g_editorFactory != nullptr ? g_editorFactory(kind, window, choice, owner) : nullptr;
}

StringListCellSource::~StringListCellSource() {
  for (LPSTR& text : strings) {
    MemFreePtr(text);
    text = nullptr;
  }
  delete parts[0];
  delete parts[1];
}

CObject* StringListCellSource::CreateCellEditor(HWND window, const CellEditorChoice* choice, void* owner) {
  const bool listed = choice != nullptr && !choice->values.empty();
  if (listed &&
      (choice->kind == kEditorCombo || choice->kind == kEditorListBox || choice->kind == kEditorPopupList))
    return MakeCellEditor(choice->kind, window, choice, owner);
  return MakeCellEditor(kEditorEdit, window, choice, owner);
}

int StringListCellSource::FetchCellText(const VPos* row, const VPos*) {
  // The text is cut to fit the shared buffer, so a block left by an earlier fetch must go, or
  // readers would take it for this cell's text.
  ClearSharedCellBlock();
  // A null row reads string 0; an index past the end, or a row without a string, gives an empty
  // text.
  const DWORD index = row != nullptr ? row->Index() : 0;
  LPCSTR text = index < strings.size() && strings[index] != nullptr ? strings[index] : "";
  lstrcpyn(g_cellText, text, kCellTextRoom);
  return 1;
}

int StringListCellSource::GetCellText(const VPos* row, const VPos* column, LPSTR out, WORD size) {
  // The text passes through the shared buffer, so this call also replaces the last fetched text.
  // It is cut twice: to 255 characters there, then to size - 1 here, so a size of 10 yields at
  // most 9.
  if (out == nullptr || size == 0) return 0;
  FetchCellText(row, column);
  lstrcpyn(out, g_cellText, size);
  return 1;
}

int StringListCellSource::SetCellText(DWORD index, LPCSTR text) {
  if (index >= strings.size()) {
    // Clearing a row past the end succeeds without growing the list.
    if (text == nullptr) return 1;
    try {
      // The rows in between become null: index 5 on a list of two gives six entries, 2 to 5 null
      // until the copy is stored.
      strings.resize(std::size_t{index} + 1, nullptr);
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  MemFreePtr(strings[index]);
  // The slot is emptied before the allocation, so a failure leaves a row without text and not a
  // pointer to freed memory that the destructor would free again.
  strings[index] = nullptr;
  if (text == nullptr) return 1;
  const std::size_t length = std::strlen(text);
  auto* copy = static_cast<LPSTR>(MemAllocPtr(MemDefaultPool(), length + 1, MEM_FIXED));
  if (copy == nullptr) return 0;
  std::memcpy(copy, text, length + 1);
  strings[index] = copy;
  return 1;
}
