#include "winmgr/views/printview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/framework/progress.h"
#include "resource/small/printprogress.h"
#include "utils/errreport.h"
#include "utils/handlelist.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/strings.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridprintlayout.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/printing_ids.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewswitching.h"

namespace {

std::string g_output;
PrintDialogRunner g_runDialog = nullptr;
HWND g_statusDialog = nullptr;
// Escapes the 3.1 drivers answered.
constexpr int kGetSetPaperMetrics = 35;
constexpr size_t kMostPrintFileName = 4096;
// The paged layout's how while a print passes through it.
constexpr int kPreviewAllRecords = static_cast<int>(0x80000000u);
constexpr int kPreviewCurrentRecord = 0x40000000;
// The design page's objects drawn as printed (paint flags).
constexpr DWORD kPaintDesignPrinted = 40;

bool Supports(HDC dc, int escape) {
  char in[2];
  WriteLE16(in, static_cast<WORD>(escape));
  return Escape(dc, QUERYESCSUPPORT, 2, in, nullptr) > 0;
}

std::string LoadText(UINT id) {
  char text[256] = "";
  LoadString(ProgramInstance, id, text, sizeof text);
  return text;
}

// A DEVNAMES block naming the current printer: the driver at offset 8, then device and port.
HGLOBAL NewDevNames() {
  const std::string driver = PrinterIdentity.driver;
  const std::string device = PrinterIdentity.text;
  const std::string port = PrinterIdentity.port;
  const size_t size = 8 + driver.size() + device.size() + port.size() + 3;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!bytes) return block;
  size_t at = 8;
  const WORD offsets[3] = {static_cast<WORD>(at), static_cast<WORD>(at + driver.size() + 1),
                           static_cast<WORD>(at + driver.size() + device.size() + 2)};
  for (size_t i = 0; i < 3; ++i) WriteLE16(bytes + 2 * i, offsets[i]);
  for (const std::string* text : {&driver, &device, &port}) {
    std::memcpy(bytes + at, text->c_str(), text->size() + 1);
    at += text->size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

// The names a DEVNAMES block gives: FALSE when it holds none.
bool ReadDevNames(HGLOBAL block, std::string* driver, std::string* device, std::string* port, WORD* flags) {
  const size_t size = block ? GlobalSize(block) : 0;
  const auto* bytes = block ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
  if (!bytes) return false;
  std::string* out[3] = {driver, device, port};
  bool ok = size >= 8;
  for (size_t i = 0; i < 3 && ok; ++i) {
    const WORD at = ReadLE16(bytes + 2 * i);
    ok = at < size;
    if (ok)
      *out[i] = std::string(reinterpret_cast<const char*>(bytes + at),
                            strnlen(reinterpret_cast<const char*>(bytes + at), size - at));
  }
  if (ok && flags) *flags = ReadLE16(bytes + 6);
  GlobalUnlock(block);
  return ok;
}

void TakePrinterNames(const std::string& driver, const std::string& device, const std::string& port) {
  const std::string entry = device + "," + driver + "," + port;
  ParsePrinterEntry(entry.c_str(), &PrinterIdentity);
}

bool IsFormInBrowse(const ViewRecord* view, const ViewState* state) {
  return view && state && ViewKindOf(view->kindFlags) == kViewForm && (state->modeWord & kViewModeBrowse) &&
         !(state->modeWord & kViewModeDesign);
}

void ShowPrinterFailure() {
  ShowMessage(lstrcmp(PrinterIdentity.driver, "TTY") == 0 ? IDS_ERR_PRINTER_INIT_FONTS : IDS_ERR_PRINTER_INIT,
              MB_ICONHAND, PrinterIdentity.text, PrinterIdentity.port);
}

// The view's DEVMODE in the form the common dialog and the drivers take, as a block of its own.
HGLOBAL DialogDevMode(HGLOBAL viewMode) {
  DEVMODE mode{};
  if (!ReadDevModeBlock(viewMode, &mode)) return nullptr;
  return NewDevModeBlock(mode);
}

// Where the print-to-file name comes from: the Save As dialog.
bool AskPrintFileName(HWND owner, std::string* name) {
  std::string filter = LoadText(IDS_PRINT_FILE_FILTER);
  if (!filter.empty()) {
    const char last = filter.back();
    std::replace(filter.begin(), filter.end(), last, '\0');
  }
  const std::string title = LoadText(IDS_PRINT_TO_FILE);
  // A name as long as a path, not a DOS one.
  std::vector<char> file(kMostPrintFileName + 1, '\0');
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) return false;
  *name = file.data();
  return true;
}

// The copies the driver makes itself, asked through its DEVMODE: answers the copies the program
// still prints. Continuous labels get the paper their layout gives.
WORD AskDriverForCopies(ViewRecord* view, WORD copies, bool collate) {
  const bool continuous = (view->kindFlags & kViewContinuousLabels) != 0;
  if (!(continuous || (copies >= 2 && !collate)) || PrinterKind < kPrinterKindDevModes) return copies;
  char file[64];
  std::snprintf(file, sizeof file, "%s.drv", PrinterIdentity.driver);
  HMODULE driver = LoadPrinterDriver(file);
  if (reinterpret_cast<std::uintptr_t>(driver) < 32) return copies;
  DEVMODE work{};
  if (ReadDevModeBlock(view->printerSetup, &work)) {
    auto capabilities =
        reinterpret_cast<DEVICECAPABILITIESPROC>(GetPrinterDriverEntry(driver, "DeviceCapabilities"));
    auto extDeviceMode = reinterpret_cast<EXTDEVICEMODEPROC>(GetPrinterDriverEntry(driver, "EXTDEVICEMODE"));
    const DWORD supported =
        capabilities ? capabilities(PrinterIdentity.text, PrinterIdentity.port, DC_FIELDS, nullptr, &work)
                     : 0;
    work.dmFields = supported;
    DWORD changes = 0;
    if (continuous) {
      if (supported & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH)) {
        work.dmPaperSize = DMPAPER_USER;
        work.dmPaperLength =
            static_cast<SHORT>(std::lround((view->pageRect.bottom - view->pageRect.top) * 254.0 / 23040));
        work.dmPaperWidth =
            static_cast<SHORT>(std::lround((view->pageRect.right - view->pageRect.left) * 254.0 / 23040));
        changes |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
      } else {
        ShowMessage(IDS_CONTINUOUS_LABELS_DRIVER, MB_ICONHAND);
      }
    }
    if (copies >= 2 && !collate && (supported & DM_COPIES)) {
      const auto most = capabilities
                            ? static_cast<LONG>(capabilities(PrinterIdentity.text, PrinterIdentity.port,
                                                             DC_COPIES, nullptr, &work))
                            : -1;
      // The driver makes the copies, or one of each page when the program prints them.
      work.dmCopies = most >= copies ? static_cast<SHORT>(copies) : SHORT{1};
      changes |= DM_COPIES;
      if (most >= copies) copies = 1;
    }
    work.dmFields = changes;
    DEVMODE merged{};
    if (changes && extDeviceMode &&
        extDeviceMode(MainFrameWindow, driver, &merged, PrinterIdentity.text, PrinterIdentity.port, &work,
                      nullptr, DM_COPY | DM_MODIFY) == IDOK) {
      if (HGLOBAL block = NewDevModeBlock(merged)) {
        if (view->printerSetup) GlobalFree(view->printerSetup);
        view->printerSetup = block;
        view->printerSetupSize = DEVMODE_STORED_SIZE;
      }
    }
  }
  FreePrinterDriver(driver);
  return copies;
}

// The file a print goes to when no one was named: a port that is a path, relative to the document;
// for a print without the dialog on the PDF printer's own port, the document's name with ".pdf".
std::string PortOutputFile(WORD flags) {
  const std::string port = PrinterIdentity.port;
  const DocumentData* document = GetCurrentDocumentData();
  // The document's name is a DOS one ("c:\docs\SAMPLE.VLQ"): its folder ends at its last separator.
  std::string folder;
  if (document && document->path) {
    const std::string path = document->path;
    const size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) folder = path.substr(0, cut);
  }
  if (!port.empty() && port.back() != ':') {
    const bool absolute = port[0] == '/' || port[0] == '\\' || (port.size() > 1 && port[1] == ':');
    return absolute || folder.empty() ? port : folder + "\\" + port;
  }
  if ((flags & kPrintWithoutDialog) && lstrcmpi(PrinterIdentity.driver, "PDF") == 0 && document &&
      document->path)
    return std::filesystem::path(document->path).replace_extension(".pdf").string();
  return "";
}

// A job whose copies the driver does not make asks the driver for one of each page, though the
// view's settings kept more from an earlier job.
void KeepOneDriverCopy(ViewRecord* view) {
  DEVMODE mode{};
  if (!ReadDevModeBlock(view->printerSetup, &mode) || mode.dmCopies <= 1) return;
  mode.dmCopies = 1;
  if (HGLOBAL block = NewDevModeBlock(mode)) {
    GlobalFree(view->printerSetup);
    view->printerSetup = block;
    view->printerSetupSize = DEVMODE_STORED_SIZE;
  }
}

struct SavedDrawing {
  HDC drawing;
  HDC window;
  HDC reference;
  WORD scale;
  LONG originX;
  LONG originY;
};

}  // namespace

void SetPrintViewOutput(LPCSTR path) {
  g_output = path ? path : "";
}

void SetPrintDialogRunner(PrintDialogRunner runner) {
  g_runDialog = runner;
}

std::string PrintJobName(WORD flags) {
  std::string name = LoadText(IDS_PRODUCT_TITLE) + LoadText(IDS_JOB_NAME_SEPARATOR);
  if ((flags & kPrintWindowBits) == kPrintFieldDefinition) {
    name += LoadText(IDS_PRINT_FIELD_DEFINITION);
  } else if ((flags & kPrintWindowBits) == kPrintJoinInformation) {
    name += LoadText(IDS_PRINT_JOIN_INFORMATION);
  } else if (const DocumentData* document = GetCurrentDocumentData(); document && document->path) {
    const std::string path = document->path;
    const size_t cut = path.find_last_of("\\/:");
    name += cut == std::string::npos ? path : path.substr(cut + 1);
  }
  if (name.size() > static_cast<size_t>(kPrintJobNameLength)) name.resize(kPrintJobNameLength);
  return name;
}

int GetPrintOrigin(ViewPoint* out, HDC dc) {
  const ViewRecord* view = CurrentViewRecord();
  if (!out) return 1;
  *out = ViewPoint{0, 0};
  if (!view) return 1;
  POINT offset{0, 0};
  if (dc && Supports(dc, GETPRINTINGOFFSET)) Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
  const int rx = view->printerResolution[0] ? view->printerResolution[0] : GetDeviceCaps(dc, LOGPIXELSX);
  const int ry = view->printerResolution[1] ? view->printerResolution[1] : GetDeviceCaps(dc, LOGPIXELSY);
  out->x = view->pageRect.left + (rx ? MulDivRound(offset.x, 1440, rx) * 16 : 0);
  out->y = view->pageRect.top + (ry ? MulDivRound(offset.y, 1440, ry) * 16 : 0);
  return 1;
}

int EndPrintPage(HDC dc) {
  const int ended = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  DrawingDC = dc;
  CurrentViewDC = dc;
  TextReferenceDC = dc;
  if (ended > 0) {
    ResetViewDrawCache();
    MapDcToTwips(dc);
  }
  return ended <= 0 || GetCancelFlag() ? 1 : 0;
}

void DrawDesignPageObjects(const LongRect& rect, DWORD paintFlags) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous) {
    ViewObjectEntry* object = &page.entries[i - 1];
    SelectObjectPanelOrigin(&object->placement);
    LongRect bounds = rect;
    if (SendObjectMessage(object, kObjectHitTest, 1, reinterpret_cast<LPARAM>(&bounds)))
      SendObjectMessage(object, kObjectPaint, paintFlags, 0);
  }
}

int PrintRecordPages(WORD from, WORD to, WORD copies) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !view->mainLayout) return 1;
  const bool recordOnly = from == 0 && to == 0;
  if (to < from) std::swap(from, to);
  copies = std::max<WORD>(copies, 1);
  HDC dc = DrawingDC;
  const RECT body = ScaleViewRectToDc(view->bodyRect);
  WORD number = 0;
  int stopped = 0;
  const auto prints = [&] { return recordOnly || (number >= from && number <= to); };
  if (ViewKindOf(view->kindFlags) == kViewForm) {
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    if (state->currentRecord) std::memcpy(record.data(), state->currentRecord, record.size());
    bool more = recordOnly || StepMainRecord(record.data(), GetViewRootTable(state), kStepFirst) == 1;
    const RecordPoint keep = state->scrollPosition;
    while (more && !stopped && (recordOnly || number <= to)) {
      for (WORD j = 1; j <= view->pageCount && !stopped; ++j) {
        ++number;
        if (!prints()) continue;
        for (WORD c = 0; c < copies && !stopped; ++c) {
          if (!recordOnly) SelectDesignPage(j);
          const LongRect content = GetViewContentRect(0);
          PaintLayoutInstance(record.data(), view->mainLayout,
                              RecordPoint{state->scrollPosition.page, 0, content.left, content.top}, body, 0,
                              kWalkPaint, &PrintObjectCallback);
          stopped = EndPrintPage(dc);
        }
      }
      if (recordOnly) break;
      more = StepMainRecord(record.data(), GetViewRootTable(state), kStepNext) == 1;
    }
    state->scrollPosition = keep;
    return stopped;
  }
  // A view wider than its paper prints each page on its sheets across, the origin moved a page
  // width along for each; the objects keep their places in the wide view.
  const WORD across = static_cast<WORD>(view->extraPagesAcross + 1);
  const LONG keptX = state->scrollOriginX;
  const LONG keptY = state->scrollOriginY;
  const RecordPoint keptPosition = state->scrollPosition;
  const LONG pageWidth = view->pagePitch.cx ? view->pagePitch.cx : view->pageRect.right - view->pageRect.left;
  for (WORD l = 1; !stopped; ++l) {
    state->scrollPosition = RecordPoint{l, 0, 0, 0};
    if (!BuildPageRows(l, FALSE, FALSE)) break;
    ++number;
    if (number > to) break;
    if (prints()) {
      for (WORD m = 1; m <= across && !stopped; ++m) {
        state->scrollOriginX = keptX + (m - 1) * pageWidth;
        state->scrollOriginY = keptY;
        for (WORD c = 0; c < copies && !stopped; ++c) {
          PaintPrintedPage(l, RECT{-32767, -32767, 32767, 32767}, &PrintObjectCallback);
          stopped = EndPrintPage(dc);
        }
      }
    }
    if (state->pageTable.lastPage && state->pageTable.lastPage <= l) break;
  }
  state->scrollOriginX = keptX;
  state->scrollOriginY = keptY;
  state->scrollPosition = keptPosition;
  return stopped;
}

BOOL OpenPrintStatusDialog(WORD templateId, DLGPROC function, HWND owner) {
  SetCancelFlag(0);
  if (g_statusDialog) return TRUE;
  g_statusDialog = CreateDialog(ProgramInstance, MAKEINTRESOURCE(templateId), owner,
                                function ? function : &BusyDialogBoxProc);
  if (!g_statusDialog) return FALSE;
  if (owner) EnableWindow(owner, FALSE);
  return TRUE;
}

void ClosePrintStatusDialog() {
  if (!g_statusDialog) return;
  if (HWND owner = GetWindow(g_statusDialog, GW_OWNER)) EnableWindow(owner, TRUE);
  DestroyWindow(g_statusDialog);
  g_statusDialog = nullptr;
}

HWND GetPrintStatusDialog() {
  return g_statusDialog;
}

int PumpPrintMessages() {
  MSG msg;
  while (!GetCancelFlag() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (g_statusDialog && IsDialogMessage(g_statusDialog, &msg)) continue;
    // No accelerator reaches the frame or the MDI client: nothing may close or change a view mid-job.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (GetCancelFlag()) {
    ClosePrintStatusDialog();
    return 0;
  }
  return 1;
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  return PumpPrintMessages() ? TRUE : FALSE;
}

BOOL PrintView(HWND window, WORD flags, PRINTDLG* stored) {
  if (!window) return FALSE;
  const WORD windowPrint = flags & kPrintWindowBits;
  const bool printingWindow = windowPrint == kPrintFieldDefinition || windowPrint == kPrintJoinInformation;
  const bool skipDialog = (flags & ~kPrintWindowBits) != 0 || (!g_output.empty() && !g_runDialog);
  HWND remembered = CurrentViewWindow;
  ViewState* state = nullptr;
  ViewRecord* view = nullptr;
  if (!printingWindow) {
    SetCurrentView(window);
    if (!CommitViewChanges(1, 0, 0)) {
      SetCurrentView(remembered);
      return FALSE;
    }
    state = GetCurrentViewState();
    view = CurrentViewRecord();
    // A window that shows no view yet (a document just opened to be printed) prints its first.
    if (!view && state && state->document && state->document->views) {
      RewindList(state->document->views);
      if (const ListHandle first = NextListHandle(state->document->views)) {
        SetViewWindowView(window, reinterpret_cast<HANDLE>(first));
        SetCurrentView(window);
        state = GetCurrentViewState();
        view = CurrentViewRecord();
      }
    }
    if (!view) {
      SetCurrentView(remembered);
      return FALSE;
    }
  }
  // The printer is read once when none is known yet.
  if (!*PrinterIdentity.text) SetupDefaultPrinter(1, 1);
  HWND owner = printingWindow ? window : MainFrameWindow;
  PRINTDLG pd{};
  BOOL ok = TRUE;
  if (stored) {
    pd = *stored;
    stored->hDevMode = nullptr;
    stored->hDevNames = nullptr;
    if (!IsFormInBrowse(view, state)) pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS);
    std::string driver, device, port;
    WORD names = 0;
    if (!ReadDevNames(pd.hDevNames, &driver, &device, &port, &names) || (names & DN_DEFAULTPRN)) {
      if (pd.hDevNames) GlobalFree(pd.hDevNames);
      pd.hDevNames = NewDevNames();
    }
  } else {
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.hInstance = ProgramInstance;
    pd.hDevNames = NewDevNames();
    pd.nCopies = 1;
    if (view && PrinterKind >= kPrinterKindDevModes) {
      GetPrinterDevMode(&view->printerSetup);
      DEVMODE mode{};
      if (ReadDevModeBlock(view->printerSetup, &mode) && mode.dmCopies > 0)
        pd.nCopies = static_cast<WORD>(mode.dmCopies);
    }
    if (view) pd.hDevMode = DialogDevMode(view->printerSetup);
    pd.Flags = PD_ENABLEPRINTTEMPLATE;
    pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_PRINT_VIEW);
    if (printingWindow)
      pd.Flags |= PD_NOSELECTION | PD_NOPAGENUMS;
    else
      // "Current form" is the dialog's preselected choice; a print that skips the dialog prints
      // every record unless its flags ask for the current one.
      pd.Flags |= !IsFormInBrowse(view, state) ? PD_NOSELECTION : skipDialog ? 0 : PD_SELECTION;
    if (!printingWindow) {
      pd.nMinPage = 1;
      if (state && (state->modeWord & kViewModeDesign) && view) {
        pd.nMaxPage = view->pageCount;
        pd.nFromPage = 1;
        pd.nToPage = view->pageCount;
      } else {
        pd.nMaxPage = 32767;
        pd.nFromPage = pd.nToPage = 0xFFFF;
      }
    }
    if (!skipDialog) ok = g_runDialog ? g_runDialog(&pd) : PrintDlg(&pd);
  }
  const WORD askedCopies = std::max<WORD>(pd.nCopies, 1);
  WORD copies = askedCopies;
  if (view && (view->kindFlags & kViewMailingLabels) && !printingWindow && state) {
    state->labelCopies = copies;
    copies = 1;
  }
  std::string fileName = g_output;
  if (ok && (pd.Flags & PD_PRINTTOFILE) && g_output.empty()) ok = AskPrintFileName(owner, &fileName);
  if (!fileName.empty()) {
    std::vector<char> trimmed(fileName.begin(), fileName.end());
    trimmed.push_back('\0');
    fileName = TrimText(trimmed.data());
  }
  bool printerChanged = false;
  {
    std::string driver, device, port;
    if (ok && ReadDevNames(pd.hDevNames, &driver, &device, &port, nullptr)) {
      printerChanged = device != PrinterIdentity.text || port != PrinterIdentity.port;
      TakePrinterNames(driver, device, port);
    }
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    pd.hDevNames = nullptr;
  }
  const bool recordOnly =
      ok && ((flags & kPrintCurrentRecord) || (pd.Flags & PD_SELECTION)) && IsFormInBrowse(view, state);
  if (view && pd.hDevMode) {
    DEVMODE chosen{};
    DEVMODE held{};
    const bool changedMode =
        ReadDevModeBlock(pd.hDevMode, &chosen) &&
        (!ReadDevModeBlock(view->printerSetup, &held) || std::memcmp(&chosen, &held, sizeof chosen) != 0);
    if (ok && (printerChanged || changedMode)) {
      if (view->printerSetup) GlobalFree(view->printerSetup);
      view->printerSetup = pd.hDevMode;
      view->printerSetupSize = static_cast<DWORD>(GlobalSize(pd.hDevMode));
      pd.hDevMode = nullptr;
      if (printerChanged && !recordOnly) SetupDefaultPrinter(0, 0);
      UpdateViewsForPrinter(FALSE);
    }
  }
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  const auto finish = [&](BOOL result) {
    if (state) state->labelCopies = 1;
    SetCurrentView(remembered);
    return result;
  };
  if (!ok) {
    if (const DWORD error = CommDlgExtendedError()) {
      ErrorInfo info{};
      info.code = -900;
      info.messageId = IDS_ERR_DIALOG_INTERNAL;
      info.detailNumber = error;
      info.name = PrinterIdentity.driver;
      info.secondName = PrinterIdentity.text;
      info.thirdName = PrinterIdentity.port;
      ReportError(&info);
    }
    return finish(FALSE);
  }
  WORD from = pd.nFromPage;
  WORD to = pd.nToPage;
  if (!(pd.Flags & (PD_SELECTION | PD_PAGENUMS))) {
    from = pd.nMinPage ? pd.nMinPage : 1;
    to = pd.nMaxPage ? pd.nMaxPage : 32767;
  }
  const bool browse = state && (state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign);
  const bool enteredPreview =
      !printingWindow && browse && !ShowsPagedLayout(state) && ViewKindOf(view->kindFlags) != kViewForm;
  if (enteredPreview) {
    SetPagedLayout(window, recordOnly ? kPreviewCurrentRecord : kPreviewAllRecords);
    state = GetCurrentViewState();
    view = CurrentViewRecord();
  }
  if (!printingWindow) UpdateWindow(window);
  if (!printingWindow) {
    OpenPrintStatusDialog(kPrintStatusTemplate, &PrintProgressDialogProc, MainFrameWindow);
    if (view) copies = AskDriverForCopies(view, copies, (pd.Flags & PD_COLLATE) != 0);
  }
  if (view && copies == askedCopies) KeepOneDriverCopy(view);
  HDC dc = CreatePrinterDC(view ? &view->printerSetup : nullptr, TRUE);
  // A previewed worksheet or crosstab prints its grid's print layout, on the view's own printer.
  Grid* grid = !printingWindow && state && (state->modeWord & kViewModePreview)
                   ? GridShownThroughPrintLayout(view)
                   : nullptr;
  if (grid) {
    EnterGridPrintLayout(grid);
    view = CurrentViewRecord();
  }
  if (copies >= 2 && !(pd.Flags & PD_COLLATE) && Supports(dc, SETCOPYCOUNT)) {
    char asked[2];
    WriteLE16(asked, copies);
    int granted = 0;
    Escape(dc, SETCOPYCOUNT, 2, asked, &granted);
    if (granted == copies) {
      copies = 1;
    } else {
      // The driver makes fewer: it makes one and the program prints them all.
      WriteLE16(asked, 1);
      Escape(dc, SETCOPYCOUNT, 2, asked, &granted);
    }
  }
  if (view && (view->kindFlags & kViewContinuousLabels) && PrinterKind < kPrinterKindDevModes &&
      !Supports(dc, kGetSetPaperMetrics))
    ShowMessage(IDS_CONTINUOUS_LABELS_WINDOWS, MB_ICONHAND);
  if (!printingWindow) SetAbortProc(dc, &PrintAbortProc);
  ResetViewDrawCache();
  SavedDrawing saved{DrawingDC, CurrentViewDC, TextReferenceDC, 0, 0, 0};
  if (state) {
    saved.scale = state->scaleWord;
    saved.originX = state->scrollOriginX;
    saved.originY = state->scrollOriginY;
    state->scaleWord = kViewScaleFull;
  }
  DrawingDC = CurrentViewDC = TextReferenceDC = PrintingDC = dc;
  if (state) {
    ViewPoint origin{};
    GetPrintOrigin(&origin, dc);
    state->scrollOriginX = origin.x;
    state->scrollOriginY = origin.y;
  }
  SaveDC(dc);
  if (fileName.empty()) fileName = PortOutputFile(flags);
  const std::string job = PrintJobName(flags);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = job.c_str();
  info.lpszOutput = fileName.empty() ? nullptr : fileName.c_str();
  const bool started = StartDoc(dc, &info) > 0 && StartPage(dc) > 0;
  int stopped = 0;
  bool ended = false;
  if (!started) {
    ShowPrinterFailure();
  } else {
    const WORD rounds = (pd.Flags & PD_COLLATE) ? copies : WORD{1};
    const WORD each = (pd.Flags & PD_COLLATE) ? WORD{1} : copies;
    for (WORD round = 0; round < rounds && !stopped; ++round) {
      if (printingWindow) {
        stopped = SendMessage(window, kPrintWindowContents, reinterpret_cast<WPARAM>(dc), 0) ? 0 : 1;
        if (!stopped) stopped = EndPrintPage(dc);
      } else if (state && (state->modeWord & kViewModeDesign) && view) {
        for (WORD p = from; p <= to && p <= view->pageCount && !stopped; ++p) {
          SelectDesignPage(p);
          DrawDesignPageObjects(view->bodyRect, kPaintDesignPrinted);
          stopped = EndPrintPage(dc);
        }
      } else {
        stopped = recordOnly ? PrintRecordPages(0, 0, each) : PrintRecordPages(from, to, each);
      }
    }
    if (!stopped) {
      ended = EndDoc(dc) > 0;
      if (!ended) ShowPrinterFailure();
    } else {
      // A cancelled or failed job leaves no file: an existing one of the name stays as it was.
      const bool cancelled = GetCancelFlag() != 0;
      AbortDoc(dc);
      if (!cancelled) ShowPrinterFailure();
    }
  }
  if (grid) {
    LeaveGridPrintLayout(grid);
    view = CurrentViewRecord();
  }
  ClosePrintStatusDialog();
  ResetViewDrawCache();
  RestoreDC(dc, -1);
  if (state) {
    state->scrollOriginX = saved.originX;
    state->scrollOriginY = saved.originY;
    state->scaleWord = saved.scale;
  }
  DrawingDC = saved.drawing;
  CurrentViewDC = saved.window;
  TextReferenceDC = saved.reference;
  PrintingDC = nullptr;
  DeleteDC(dc);
  SetCancelFlag(0);
  if (!printingWindow) {
    ResetViewDrawCache();
    ReleaseCurrentView();
    SetCurrentView(window);
    InvalidateRect(window, nullptr, TRUE);
  }
  if (enteredPreview) SetPagedLayout(window, recordOnly ? 1 : 0);
  return finish(ended ? TRUE : FALSE);
}
