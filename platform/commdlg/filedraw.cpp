// The owner-drawn controls of the file dialogs: the pictures of the directory list and the drive box,
// item heights, and each item drawn as picture and text.
#include <algorithm>
#include <string>

#include "kernel/resource.h"
#include "platform/commdlg/filedialog.h"
#include "platform/commdlg/layertext.h"

namespace commdlg {

namespace {

// Each level of the directory list goes this much further right.
constexpr int kLevelIndent = 8;
constexpr int kTextGap = 4;

bool IsStandardList(UINT id) {
  return id == IDC_FILEDLG_FILES || id == IDC_FILEDLG_DIRECTORIES || id == IDC_FILEDLG_TYPES ||
         id == IDC_FILEDLG_DRIVES;
}

std::string ItemText(const DRAWITEMSTRUCT* item) {
  bool combo = item->CtlType == ODT_COMBOBOX;
  auto index = static_cast<WPARAM>(item->itemID);
  LRESULT length = SendMessage(item->hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(item->hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, index,
              reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

void FileDialog::LoadPictures() {
  if (pictures_ != nullptr) return;
  HINSTANCE module = LayerInstance();
  HRSRC found = FindResource(module, MAKEINTRESOURCE(IDB_FILEDLG_PICTURES), RT_BITMAP);
  if (found == nullptr) return;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  DWORD size = SizeofResource(module, found);
  // The resource is a whole .bmp file: its 14-byte file header comes before the packed bitmap.
  constexpr DWORD kFileHeader = 14;
  if (bytes == nullptr || size <= kFileHeader) return;
  pictures_ = CreateBitmapFromPackedDIB(bytes + kFileHeader, size - kFileHeader);
  BITMAP shape{};
  if (pictures_ == nullptr || GetObject(pictures_, sizeof shape, &shape) == 0) return;
  mask_ = CreateBitmap(shape.bmWidth, shape.bmHeight, 1, 1, nullptr);
  HDC source = CreateCompatibleDC(nullptr);
  HDC mask = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, pictures_);
  HGDIOBJ oldMask = SelectObject(mask, mask_);
  // From colour into monochrome the source's background colour becomes 1.
  SetBkColor(source, FILEDLG_TRANSPARENT);
  BitBlt(mask, 0, 0, shape.bmWidth, shape.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(mask, oldMask);
  SelectObject(source, oldSource);
  DeleteDC(mask);
  DeleteDC(source);
}

void FileDialog::FreePictures() {
  if (pictures_ != nullptr) DeleteObject(pictures_);
  if (mask_ != nullptr) DeleteObject(mask_);
  pictures_ = nullptr;
  mask_ = nullptr;
}

void FileDialog::DrawCell(HDC hdc, int x, int y, int cellX) {
  if (pictures_ == nullptr || mask_ == nullptr) return;
  HDC source = CreateCompatibleDC(hdc);
  HDC mask = CreateCompatibleDC(hdc);
  HGDIOBJ oldSource = SelectObject(source, pictures_);
  HGDIOBJ oldMask = SelectObject(mask, mask_);
  // The mask's 1 bits (transparent) become white and keep what is below; the picture shows through
  // its 0 bits (black) between the two inversions.
  COLORREF text = SetTextColor(hdc, RGB(0, 0, 0));
  COLORREF back = SetBkColor(hdc, RGB(255, 255, 255));
  BitBlt(hdc, x, y, FILEDLG_CELL_SIZE, FILEDLG_CELL_SIZE, source, cellX, 0, SRCINVERT);
  BitBlt(hdc, x, y, FILEDLG_CELL_SIZE, FILEDLG_CELL_SIZE, mask, cellX, 0, SRCAND);
  BitBlt(hdc, x, y, FILEDLG_CELL_SIZE, FILEDLG_CELL_SIZE, source, cellX, 0, SRCINVERT);
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
  SelectObject(mask, oldMask);
  SelectObject(source, oldSource);
  DeleteDC(mask);
  DeleteDC(source);
}

bool FileDialog::MeasureItem(MEASUREITEMSTRUCT* item) {
  if (item == nullptr || !IsStandardList(item->CtlID)) return false;
  HDC hdc = GetDC(dialog_);
  auto font = reinterpret_cast<HGDIOBJ>(SendMessage(dialog_, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(hdc, font) : nullptr;
  TEXTMETRIC metrics{};
  GetTextMetrics(hdc, &metrics);
  if (old != nullptr) SelectObject(hdc, old);
  ReleaseDC(dialog_, hdc);
  item->itemHeight = static_cast<UINT>(std::max<LONG>(FILEDLG_CELL_SIZE, metrics.tmHeight));
  return true;
}

bool FileDialog::DrawItem(const DRAWITEMSTRUCT* item) {
  if (item == nullptr || !IsStandardList(item->CtlID)) return false;
  if (item->CtlType != ODT_LISTBOX && item->CtlType != ODT_COMBOBOX) return false;
  HDC hdc = item->hDC;
  RECT row = item->rcItem;
  FillRect(hdc, &row, GetSysColorBrush(COLOR_WINDOW));
  if (item->itemID == static_cast<UINT>(-1)) {
    if (item->itemState & ODS_FOCUS) DrawFocusRect(hdc, &row);
    return true;
  }
  // The directories and the drive have pictures; items a hook put in are drawn as text.
  int x = row.left + 2;
  int cell = -1;
  WORD kind = HIWORD(item->itemData);
  if (item->CtlID == IDC_FILEDLG_DIRECTORIES && (kind == FILEDLG_DIR_OPEN || kind == FILEDLG_DIR_CLOSED)) {
    x += LOWORD(item->itemData) * kLevelIndent;
    cell = kind == FILEDLG_DIR_OPEN ? FILEDLG_CELL_OPEN : FILEDLG_CELL_CLOSED;
  } else if (item->CtlID == IDC_FILEDLG_DRIVES && kind == 0) {
    cell = FILEDLG_CELL_DRIVE;
  }
  int height = row.bottom - row.top;
  if (cell >= 0) {
    DrawCell(hdc, x, row.top + (height - FILEDLG_CELL_SIZE) / 2, cell);
    x += FILEDLG_CELL_SIZE + kTextGap;
  }
  std::string text = ItemText(item);
  SIZE extent{};
  GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
  RECT around = {x - 1, row.top, std::min<LONG>(x + extent.cx + 1, row.right), row.bottom};
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  if (selected) FillRect(hdc, &around, GetSysColorBrush(COLOR_HIGHLIGHT));
  COLORREF oldText = SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  TextOut(hdc, x, row.top + (height - extent.cy) / 2, text.c_str(), static_cast<int>(text.size()));
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldText);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(hdc, &around);
  return true;
}

}  // namespace commdlg
