/*
 * Creates, copies and frees import and export specifications, and passes the actual transfers to a
 * replaceable table of service functions. Each specification owns its field map, so copies
 * duplicate the map and never share it. The mapping dialog runs on one ImportSetupState:
 * RunFieldMappingDialog fills it, InitImportSetupDialog ties it to the window, and
 * ImportSetupCommand closes the dialog with the result. Drawing and measuring of the list rows
 * work from the Windows item structures alone.
 */
#include "datamgr/transfer/importexport.h"

#include <algorithm>
#include <cstring>

#include "kernel.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/propatoms.h"

// Number of list rows that fit on a page, at least 1; MeasureMappingItem sets it once the list box
// exists.
WORD MappingPageRows = 1;

namespace {

// Built on the first call, so the table is ready even for code that runs during static
// initialisation.
TransferServices& Services() {
  static TransferServices services;
  return services;
}

// A copy of count entries of a field map, or null (also for an empty map).
LPVOID CopyFieldMap(LPVOID map, WORD count) {
  // Null stands for both an empty map and a failed allocation, so callers look at the source map
  // to tell them apart.
  if (map == nullptr || count == 0) return nullptr;
  LPVOID copy = AllocFieldPairArray(count);
  if (copy != nullptr) std::memcpy(copy, map, static_cast<size_t>(count) * kFieldPairEntrySize);
  return copy;
}

void FreeFieldMap(MappingRecord* mapping) {
  if (mapping->fieldMap != nullptr) FreeLockedGlobal(mapping->fieldMap);
  // Clearing the pointer makes a second call harmless.
  mapping->fieldMap = nullptr;
}

// The request describes a file; what is open on it belongs to whoever opened it.
void DropOpenHandles(OpenRequest* request) {
  request->fileHandle = 0;
  request->storage = nullptr;
  request->connection = nullptr;
  request->openTable = nullptr;
}

HINSTANCE Instance() {
  return GetModuleHandle(nullptr);
}

}  // namespace

// Makes target independent of source; null arguments or a copy onto itself do nothing and return
// 0. The target must already be initialised, because its old map and descriptor are freed first.
int CopyImportSpec(ImportSpec* target, const ImportSpec* source) {
  if (target == nullptr || source == nullptr || target == source) return 0;
  FreeFieldMap(&target->mapping);
  FreeTableDescriptor(&target->sourceTable);
  // For a moment both specifications point to the source's map. The target's pointer has to be
  // replaced before anything can free it.
  target->mapping = source->mapping;
  target->source = source->source;
  DropOpenHandles(&target->source);
  target->mapping.fieldMap = CopyFieldMap(source->mapping.fieldMap, source->mapping.entryCount);
  int result = 0;
  // A null copy is a failure only if the source had entries to copy.
  if (source->mapping.fieldMap != nullptr && source->mapping.entryCount != 0 &&
      target->mapping.fieldMap == nullptr)
    result = kOutOfMemory;
  // The descriptor's scalars, then its own field array; what it would hold open or name in a pool
  // stays the source's.
  const TableDescriptor& from = source->sourceTable;
  TableDescriptor& to = target->sourceTable;
  to.typeId = from.typeId;
  to.connectionNumber = from.connectionNumber;
  to.typeIndex = from.typeIndex;
  to.tableId = from.tableId;
  to.recordCount = from.recordCount;
  to.sliceLength = from.sliceLength;
  to.recordLength = from.recordLength;
  std::memcpy(to.fileValues, from.fileValues, sizeof to.fileValues);
  if (from.fields != nullptr && CopyTableDescriptor(&from, &to, 0, 0) == nullptr) result = kOutOfMemory;
  if (result != 0) {
    // After a failure the map and its counts go together, so nobody walks a null map by a leftover
    // count. The file request copied above stays.
    FreeFieldMap(&target->mapping);
    target->mapping.entryCount = 0;
    target->mapping.matchKeyCount = 0;
    FreeTableDescriptor(&target->sourceTable);
  }
  return result;
}

// The request and options blocks belong to each specification, so their contents are copied while
// the target keeps its own blocks.
int CopyExportSpec(ExportSpec* target, const ExportSpec* source) {
  if (target == nullptr || source == nullptr || target == source) return 0;
  // Saved because the structure assignment overwrites both pointers; without this the two
  // specifications would share blocks and FreeExportSpec would free them twice.
  OpenRequest* file = target->target;
  ExportOptions* options = target->options;
  FreeFieldMap(&target->mapping);
  *target = *source;
  target->target = file;
  target->options = options;
  if (file != nullptr && source->target != nullptr) {
    *file = *source->target;
    DropOpenHandles(file);
  }
  if (options != nullptr && source->options != nullptr) *options = *source->options;
  target->mapping.fieldMap = CopyFieldMap(source->mapping.fieldMap, source->mapping.entryCount);
  if (source->mapping.fieldMap != nullptr && source->mapping.entryCount != 0 &&
      target->mapping.fieldMap == nullptr) {
    target->mapping.entryCount = 0;
    return kOutOfMemory;
  }
  return 0;
}

// Ties three caller-supplied blocks together and sets the defaults. The zeroing frees nothing, so
// a field map still held must be released beforehand; with a null argument nothing is changed.
ExportSpec* InitExportSpec(ExportSpec* spec, ExportOptions* options, OpenRequest* file) {
  if (spec == nullptr || options == nullptr || file == nullptr) return spec;
  std::memset(spec, 0, sizeof *spec);
  std::memset(options, 0, sizeof *options);
  std::memset(file, 0, sizeof *file);
  spec->target = file;
  spec->options = options;
  const IntlSettings* intl = GetIntlSettings();
  // The list separator from the international settings is used, or a comma when there are no
  // settings or the separator is empty.
  options->text.separator = intl != nullptr && intl->listSeparator != '\0' ? intl->listSeparator : ',';
  options->text.characterSet = 0;
  options->text.firstRowNames = 1;
  return spec;
}

ImportSpec* NewImportSpec() {
  auto* spec = static_cast<ImportSpec*>(AllocZeroMemory(sizeof(ImportSpec)));
  return spec != nullptr ? ClearImportSpec(spec) : nullptr;
}

// Only zeroes the memory: a map or descriptor still held would be lost, not freed.
ImportSpec* ClearImportSpec(ImportSpec* spec) {
  std::memset(spec, 0, sizeof *spec);
  return spec;
}

// Needs a non-null specification, and frees what it holds before the block itself.
void FreeImportSpec(ImportSpec* spec) {
  FreeFieldMap(&spec->mapping);
  FreeTableDescriptor(&spec->sourceTable);
  FreeMemory(spec);
}

ExportSpec* NewExportSpec() {
  auto* file = static_cast<OpenRequest*>(AllocZeroMemory(sizeof(OpenRequest)));
  auto* options = static_cast<ExportOptions*>(AllocZeroMemory(sizeof(ExportOptions)));
  auto* spec = static_cast<ExportSpec*>(AllocZeroMemory(sizeof(ExportSpec)));
  // All or nothing: if one of the three blocks is missing, those that were obtained are given
  // back.
  if (file == nullptr || options == nullptr || spec == nullptr) {
    FreeMemory(file);
    FreeMemory(options);
    FreeMemory(spec);
    return nullptr;
  }
  return InitExportSpec(spec, options, file);
}

// Frees the request and options blocks too, so it suits specifications from NewExportSpec, not
// ones tied by InitExportSpec to storage the caller manages otherwise.
void FreeExportSpec(ExportSpec* spec) {
  FreeFieldMap(&spec->mapping);
  FreeMemory(spec->target);
  FreeMemory(spec->options);
  FreeMemory(spec);
}

SHORT ImportFromDatabase(ImportSpec* spec, WORD define) {
  // With no service installed the call does nothing and returns 0.
  return Services().importFromDatabase != nullptr ? Services().importFromDatabase(spec, define) : SHORT{0};
}

SHORT ExportData(ExportSpec* spec, WORD noDialog) {
  return Services().exportData != nullptr ? Services().exportData(spec, noDialog) : SHORT{0};
}

SHORT ImportData(ExportSpec* spec, WORD noDialog) {
  // Runs the same service as ExportData, but reports kExportNotBuilt when none is installed.
  return Services().exportData != nullptr ? Services().exportData(spec, noDialog) : kExportNotBuilt;
}

SHORT PasteFromFile() {
  return 0;
}

TransferServices SetTransferServices(const TransferServices& services) {
  // Copied before the table is overwritten, so the caller can put the earlier services back later.
  const TransferServices previous = Services();
  Services() = services;
  return previous;
}

// Refers to the live table, so a later SetTransferServices shows through it.
const TransferServices& GetTransferServices() {
  return Services();
}

int RunFieldMappingDialog(DocumentData* source, DocumentData* target, BYTE flags, MappingRecord* mapping) {
  const auto run = Services().runImportSetup;
  if (run == nullptr) return 0;
  // The state lives on this stack frame, so the service must be finished with it, and with its
  // window, before returning.
  ImportSetupState state{};
  state.flags = flags;
  state.source = source;
  state.target = target;
  state.mapping = mapping;
  // The document flag wins when both are set; with neither, the title stays empty and
  // InitImportSetupDialog leaves the window's caption alone.
  const UINT title = (flags & kMappingDocumentFile) ? kImportSetupDocumentTitle
                     : (flags & kMappingDatabases)  ? kFieldMappingTitle
                                                    : 0;
  if (title != 0 && LoadString(Instance(), title, state.title, sizeof state.title) <= 0)
    state.title[0] = '\0';
  return run(&state) == 1 ? 1 : 0;
}

BOOL InitImportSetupDialog(HWND window, WPARAM, LPARAM lParam) {
  auto* state = reinterpret_cast<ImportSetupState*>(lParam);
  if (state == nullptr) return FALSE;
  state->window = window;
  // Attached to the window as a property, so the state can be found again from the window handle.
  SetProp(window, PropertyAtomName(kWindowDatumAtom), reinterpret_cast<HANDLE>(state));
  // The bar runs from 0 to the number of map entries, and to 0 without a mapping.
  const int rows = state->mapping != nullptr ? state->mapping->entryCount : 0;
  HWND bar = GetDlgItem(window, kMappingScrollBar);
  SetScrollRange(bar, SB_CTL, 0, rows, FALSE);
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  if ((state->flags & (kMappingDocumentFile | kMappingDatabases)) && state->title[0] != '\0')
    SetWindowText(window, state->title);
  return TRUE;
}

void ImportSetupCommand(ImportSetupState* state, int id, HWND, int) {
  if (state == nullptr || state->window == nullptr) return;
  // The 1 given here is the one result that RunFieldMappingDialog reports as accepted.
  if (id == IDOK) EndDialog(state->window, 1);
  if (id == IDCANCEL) EndDialog(state->window, 0);
}

void PaintMappingHeadings(ImportSetupState*) {}

void DrawMappingItem(ImportSetupState*, const DRAWITEMSTRUCT* item) {
  // Windows sends item -1 for an empty list box, which has no row to draw.
  if (item == nullptr || item->hDC == nullptr || item->itemID == static_cast<UINT>(-1)) return;
  if (item->CtlType != ODT_LISTBOX) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  RECT box = item->rcItem;
  HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(item->hDC, &box, brush);
  DeleteObject(brush);
  char text[256] = "";
  const LRESULT length = SendMessage(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  // LB_GETTEXT takes no buffer size, so the length is checked first; a text over 255 characters
  // leaves the row without text.
  if (length > 0 && length < static_cast<LRESULT>(sizeof text))
    SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  // Keeps the text from painting its own background over the fill.
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawText(item->hDC, text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void MeasureMappingItem(HWND window, MEASUREITEMSTRUCT* item) {
  if (item == nullptr) return;
  // The control may not be found yet while it is being created; the parent window then supplies
  // the device context and font.
  HWND control = GetDlgItem(window, static_cast<int>(item->CtlID));
  HDC dc = GetDC(control != nullptr ? control : window);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(control != nullptr ? control : window, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // The earlier font goes back before the device context is released.
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(control != nullptr ? control : window, dc);
  // At least 1, since the page calculation divides by it.
  const int height = std::max<int>(1, metrics.tmHeight);
  if (item->CtlType == ODT_LISTBOX || item->CtlType == ODT_COMBOBOX)
    item->itemHeight = static_cast<UINT>(height);
  if (item->CtlType == ODT_LISTBOX && control != nullptr) {
    RECT client{};
    GetClientRect(control, &client);
    // The 2 added pixels let a nearly complete last row count: a client height of 158 with rows of
    // 16 gives 10, not 9.
    MappingPageRows = static_cast<WORD>(std::max(1, static_cast<int>(client.bottom + 2) / height));
  }
}
