/*
 * Keeps the program's idea of the chosen printer and turns it into page sizes, fonts and label
 * limits. The Windows profile entry is parsed into PrinterIdentity, from which driver settings and
 * device contexts are made; PrinterInfoContext is the shared context and PrinterFontTable the
 * faces found on it. ComputePageMetrics measures the paper through such a context, and its results
 * reach the views by UpdateViewsForPrinter and the label checks by CheckLabelLayout.
 * SetupDefaultPrinter has to reread the identity before views are updated for another printer.
 * Page geometry is in view units, 16 to a twip, so an inch is 23040.
 */
#include "winmgr/views/printersetup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "kernel/profile.h"
#include "resource/views/labelprintsetup.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/printing_ids.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewwindow.h"

// Starts as an empty name with driver and port pointing at the same empty text, so they can be
// compared before any entry is read. The pointers lead into the object's own buffer: a plain copy
// would still point into the original.
PrinterNames PrinterIdentity{{}, PrinterIdentity.text, PrinterIdentity.text};
PrinterFontList PrinterFontTable{};

namespace {

// The default face of printer text, looked up with the sans-serif stand-ins.
constexpr char kDefaultPrinterFace[] = "Helvetica";
constexpr WORD kFirstFontRoom = 5;

// Twips of a device length at a resolution, in view units (16 a twip).
LONG DeviceToViewUnits(LONG device, int resolution) {
  // A length of 300 at 300 dots per inch is 1440 twips, or 23040 view units. A resolution of 0
  // gives 0 instead of a division by zero.
  return resolution ? static_cast<LONG>(MulDivRound(device, 1440, resolution)) * 16 : 0;
}

void ReadPrinterEntry(PrinterNames* names) {
  char entry[kPrinterIdentitySize] = "";
  GetProfileString("windows", "device", "", entry, sizeof entry);
  ParsePrinterEntry(entry, names);
}

void DriverFileName(LPCSTR driver, char* file, int size) {
  std::snprintf(file, static_cast<size_t>(size), "%s.drv", driver);
}

// Each array is stored back as soon as it has moved, since realloc may have freed the old one. The
// room is raised only after all three have grown, so after a failure the table is still valid at
// its former room.
bool GrowFontTable(WORD room) {
  PrinterFontList& t = PrinterFontTable;
  auto* faces = static_cast<char(*)[32]>(std::realloc(t.faces, sizeof(*t.faces) * room));
  if (!faces) return false;
  t.faces = faces;
  auto* sets = static_cast<BYTE*>(std::realloc(t.charSets, room));
  if (!sets) return false;
  t.charSets = sets;
  auto* pitches = static_cast<BYTE*>(std::realloc(t.pitchAndFamily, room));
  if (!pitches) return false;
  t.pitchAndFamily = pitches;
  t.room = room;
  return true;
}

// EnumFonts goes on while this returns nonzero, so skipped faces return 1 and a table that can't
// grow returns 0 to stop. Raster fonts are left out, and a face differing only in case from one
// already held is not added again.
int CALLBACK CollectPrinterFont(const LOGFONT* font, const TEXTMETRIC*, DWORD type, LPARAM data) {
  if (data) return static_cast<int>(data - 1);
  if (type & RASTER_FONTTYPE) return 1;
  PrinterFontList& t = PrinterFontTable;
  for (WORD i = 0; i < t.count; ++i)
    if (lstrcmpi(t.faces[i], font->lfFaceName) == 0) return 1;
  // The first growth makes room for five faces, later ones for one more each. The room survives
  // between enumerations, so a reread with no more faces allocates nothing.
  if (t.count >= t.room && !GrowFontTable(static_cast<WORD>(t.room ? t.room + 1 : kFirstFontRoom))) return 0;
  lstrcpyn(t.faces[t.count], font->lfFaceName, sizeof t.faces[0]);
  t.charSets[t.count] = font->lfCharSet;
  t.pitchAndFamily[t.count] = font->lfPitchAndFamily;
  return ++t.count;
}

// The view's settings as an information or device context wants them, or null.
bool LockedMode(HGLOBAL* devMode, DEVMODE* mode) {
  return devMode && *devMode && ReadDevModeBlock(*devMode, mode);
}

bool Supports(HDC dc, int escape) {
  const SHORT asked = static_cast<SHORT>(escape);
  // QUERYESCSUPPORT takes the escape's number as a 16-bit value, written here low byte first
  // whatever the machine's own order.
  char in[2];
  WriteLE16(in, static_cast<WORD>(asked));
  return Escape(dc, QUERYESCSUPPORT, 2, in, nullptr) > 0;
}

}  // namespace

// Splits an entry in place by turning its commas into terminators: "Name,DRV,LPT1:" gives the text
// "Name", the driver "DRV" and the port "LPT1:". Anything from a third comma on is cut off.
void ParsePrinterEntry(LPCSTR entry, PrinterNames* names) {
  if (!names) return;
  std::memset(names->text, 0, sizeof names->text);
  lstrcpyn(names->text, entry ? entry : "", sizeof names->text);
  char* driver = std::strchr(names->text, ',');
  char* port = nullptr;
  if (driver) {
    *driver++ = '\0';
    port = std::strchr(driver, ',');
    if (port) {
      *port++ = '\0';
      if (char* fourth = std::strchr(port, ',')) *fourth = '\0';
    }
  }
  // A missing part points at the terminator of the part before it, so neither pointer is ever
  // null.
  names->driver = driver ? driver : names->text + std::strlen(names->text);
  names->port = port ? port : names->driver + std::strlen(names->driver);
  // An entry lacking any of the three parts counts as no printer, which is shown by an empty text
  // alone; CreatePrinterDC tests just that. "Name,DRV" ends this way.
  if (!*names->text || !*names->driver || !*names->port) names->text[0] = '\0';
}

// Compares the profile's present entry with the identity last read. The answer stays TRUE until
// SetupDefaultPrinter rereads the identity.
BOOL PrinterSettingsChanged() {
  PrinterNames fresh{};
  ReadPrinterEntry(&fresh);
  return lstrcmp(fresh.text, PrinterIdentity.text) != 0 ||
                 lstrcmp(fresh.driver, PrinterIdentity.driver) != 0 ||
                 lstrcmp(fresh.port, PrinterIdentity.port) != 0
             ? TRUE
             : FALSE;
}

// Does nothing once a default device is in the profile, so a printer chosen earlier is kept.
// Otherwise each spooler destination is listed under "devices", and the first one marked as
// default becomes the device, with the PDF entry standing in when there is none.
void WriteFirstStartPrinters() {
  char entry[kPrinterIdentitySize] = "";
  if (GetProfileString("windows", "device", "", entry, sizeof entry) > 0) return;
  struct Found {
    std::string first;
  } found;
  WriteProfileString("devices", "Velquist PDF", "PDF,PDF:");
  EnumSpoolerDestinations(
      [](LPCSTR name, BOOL isDefault, void* data) {
        WriteProfileString("devices", name, "CUPS,CUPS:");
        auto* f = static_cast<Found*>(data);
        if (isDefault && f->first.empty()) f->first = std::string(name) + ",CUPS,CUPS:";
      },
      &found);
  WriteProfileString("windows", "device", found.first.empty() ? kPdfPrinterEntry : found.first.c_str());
}

BOOL ReadDevModeBlock(HGLOBAL block, DEVMODE* mode) {
  if (!block) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  // The block's real size goes along with its bytes, so the reader can tell how much it may read.
  const BOOL ok = bytes ? ReadStoredDevMode(bytes, static_cast<DWORD>(GlobalSize(block)), mode) : FALSE;
  if (bytes) GlobalUnlock(block);
  return ok;
}

// Stores the settings in a new movable block that the caller must free; null when it can't be
// allocated.
HGLOBAL NewDevModeBlock(const DEVMODE& mode) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DEVMODE_STORED_SIZE);
  if (!block) return nullptr;
  if (auto* bytes = static_cast<BYTE*>(GlobalLock(block))) {
    WriteStoredDevMode(mode, bytes);
    GlobalUnlock(block);
  }
  return block;
}

// Brings a settings block in line with the current printer. A null result may mean failure or that
// the held block is already for this printer, so callers look at *devMode instead. With devMode
// given, the new block replaces the old one and the returned handle is the same block, not a
// second one to free; with devMode null the caller owns the result.
HGLOBAL GetPrinterDevMode(HGLOBAL* devMode) {
  char file[64];
  DriverFileName(PrinterIdentity.driver, file, sizeof file);
  HMODULE driver = LoadPrinterDriver(file);
  // Values below 32 are error codes in the old Windows library loading convention, not modules.
  // PrinterKind is left as it was in this case.
  if (reinterpret_cast<std::uintptr_t>(driver) < 32) return nullptr;
  auto extDeviceMode = reinterpret_cast<EXTDEVICEMODEPROC>(GetPrinterDriverEntry(driver, "EXTDEVICEMODE"));
  if (!extDeviceMode) {
    PrinterKind = kPrinterKindNoDevModes;
    FreePrinterDriver(driver);
    return nullptr;
  }
  // PrinterKind is set before the early return for matching settings, so it is up to date even
  // when no new block is made.
  PrinterKind = lstrcmp(PrinterIdentity.driver, "TTY") == 0 ? kPrinterKindScreen : kPrinterKindDevModes;
  SHORT orientation = 0;
  DEVMODE held{};
  const bool holds = devMode && *devMode && ReadDevModeBlock(*devMode, &held);
  if (holds) {
    orientation = held.dmOrientation;
    if (lstrcmp(held.dmDeviceName, PrinterIdentity.text) == 0) {
      FreePrinterDriver(driver);
      return nullptr;
    }
  }
  DEVMODE fresh{};
  // DM_COPY without DM_PROMPT has the driver fill in its settings with no dialog.
  const int done = extDeviceMode(MainFrameWindow, driver, &fresh, PrinterIdentity.text, PrinterIdentity.port,
                                 holds ? &held : nullptr, nullptr, DM_COPY);
  FreePrinterDriver(driver);
  if (done != IDOK) return nullptr;
  // The new driver's settings are taken whole except for the orientation, so a landscape view
  // stays landscape on another printer. An orientation of 0 means there was none to carry over.
  if (orientation) fresh.dmOrientation = orientation;
  HGLOBAL block = NewDevModeBlock(fresh);
  if (!block) return nullptr;
  // A block whose record claims more than it holds is replaced, never copied.
  if (devMode) {
    if (*devMode) GlobalFree(*devMode);
    *devMode = block;
  }
  return block;
}

// One logical unit becomes a twip on both axes, whatever the resolution: 1440 units cover
// LOGPIXELSX device dots across and LOGPIXELSY down.
void MapDcToTwips(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1440, 1440, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

// Gives a context for output, or an information context for measuring, mapped to twips. The
// settings are refreshed first, so *devMode may be a different handle afterwards. The caller
// deletes the context.
HDC CreatePrinterDC(HGLOBAL* devMode, BOOL output) {
  if (devMode) GetPrinterDevMode(devMode);
  DEVMODE mode{};
  const bool withMode = LockedMode(devMode, &mode);
  const auto make = output ? CreateDC : CreateIC;
  HDC dc = *PrinterIdentity.text ? make(PrinterIdentity.driver, PrinterIdentity.text, PrinterIdentity.port,
                                        withMode ? &mode : nullptr)
                                 : nullptr;
  // With no printer, or one that can't be opened, a memory context compatible with the screen
  // takes its place, so measuring can go on.
  if (!dc) {
    HDC screen = GetDC(MainFrameWindow);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(MainFrameWindow, screen);
  }
  if (dc) MapDcToTwips(dc);
  return dc;
}

WORD EnumPrinterFonts(HDC dc) {
  // Only the count is reset; the arrays are reused.
  PrinterFontTable.count = 0;
  if (dc) EnumFonts(dc, nullptr, &CollectPrinterFont, 0);
  PrinterFontList& t = PrinterFontTable;
  // Index 0 is the default when the default face is not found, so an empty table has to be told by
  // the count returned.
  t.defaultFace = 0;
  for (WORD i = 0; i < t.count; ++i)
    if (lstrcmpi(t.faces[i], kDefaultPrinterFace) == 0) t.defaultFace = i;
  return t.count;
}

// Rebuilds the shared information context and its font table, rereading the identity first when
// asked. The identity must be read before the context is made, because CreatePrinterDC works from
// it.
void SetupDefaultPrinter(int keepDc, int reread) {
  if (reread) {
    WriteFirstStartPrinters();
    PrinterKind = kPrinterKindUnknown;
    ReadPrinterEntry(&PrinterIdentity);
  }
  // Text measured on the old context moves to the new one, never to a deleted context.
  const BOOL measured = !keepDc && ReleaseTextReferenceDc(PrinterInfoContext);
  if (!keepDc && PrinterInfoContext) DeleteDC(PrinterInfoContext);
  HGLOBAL temporary = nullptr;
  // The null handle makes CreatePrinterDC ask the driver afresh, which also settles PrinterKind
  // for the test below. The block this may create is needed only here and is freed further down.
  PrinterInfoContext = CreatePrinterDC(&temporary, FALSE);
  // A printer with no usable faces, or of the screen kind, gets the screen's faces instead; the
  // second enumeration replaces the first.
  if (EnumPrinterFonts(PrinterInfoContext) == 0 || PrinterKind == kPrinterKindScreen) {
    HDC screen = GetDC(MainFrameWindow);
    EnumPrinterFonts(screen);
    ReleaseDC(MainFrameWindow, screen);
  }
  if (temporary) GlobalFree(temporary);
  if (measured) RetakeTextReferenceDc();
}

// The paper kind comes from a resource string, and text that gives 0 counts as kind 1. Kind 1 is
// 8.5 by 11 inches, so 300 dots per inch give 2550 by 3300; any other kind is 210 by 297 mm,
// counted in tenths with 254 to the inch, about 2480 by 3508.
SIZE GetFallbackPaperSize(int resolutionX, int resolutionY) {
  char text[16] = "";
  LoadString(ProgramInstance, IDS_PAPER_KIND, text, sizeof text);
  int kind = std::atoi(text);
  if (kind == 0) kind = 1;
  if (kind == 1) return SIZE{MulDivRound(resolutionX, 17, 2), 11 * resolutionY};
  return SIZE{MulDivRound(2100, resolutionX, 254), MulDivRound(2970, resolutionY, 254)};
}

// Measures paper and printable area in view units. With own set, a context is made from *devMode,
// which may be replaced, and deleted at the end; otherwise the shared context is used and left
// open. The pointers resolution, page, extent and printable may be null, and what depends on them
// is then skipped.
void ComputePageMetrics(WORD kindFlags, HGLOBAL* devMode, const WORD defaultResolution[2], WORD resolution[2],
                        LongRect* page, LongSize* extent, LongRect* printable, BOOL own) {
  HDC dc = own ? CreatePrinterDC(devMode, FALSE) : PrinterInfoContext;
  int rx = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  int ry = 0;
  SIZE size{};
  POINT offset{0, 0};
  bool physical = false;
  // A resolution of 0 means there is nothing to ask, so the caller's default resolution, or 300,
  // is used with the fallback paper.
  if (rx) {
    ry = GetDeviceCaps(dc, LOGPIXELSY);
    POINT p{};
    if (Supports(dc, GETPHYSPAGESIZE) && Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &p) > 0) {
      size = SIZE{p.x, p.y};
      physical = true;
    } else {
      size = GetFallbackPaperSize(rx, ry);
    }
    if (Supports(dc, GETPRINTINGOFFSET)) Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
  } else {
    rx = defaultResolution ? defaultResolution[0] : 300;
    ry = defaultResolution ? defaultResolution[1] : 300;
    size = GetFallbackPaperSize(rx, ry);
  }
  if (resolution) {
    resolution[0] = static_cast<WORD>(rx);
    resolution[1] = static_cast<WORD>(ry);
  }
  // For continuous labels page and printable stay as the caller passed them, though the extent is
  // still worked out from that page. Otherwise the page starts 960 units from the left: 2550 dots
  // at 300 per inch are 195840 units, so its right edge is at 196800.
  if (!(kindFlags & kViewContinuousLabels) && page && printable) {
    *page = LongRect{960, 0, 960 + DeviceToViewUnits(size.cx, rx), DeviceToViewUnits(size.cy, ry)};
    *printable = *page;
    // The printable area is narrowed only when the printer reported its real paper size; an offset
    // can't be related to an assumed paper, so then the whole page counts as printable.
    if (physical && dc) {
      const LONG left = page->left + DeviceToViewUnits(offset.x, rx);
      const LONG top = page->top + DeviceToViewUnits(offset.y, ry);
      const int horz = GetDeviceCaps(dc, HORZRES);
      const int vert = GetDeviceCaps(dc, VERTRES);
      *printable = LongRect{left, top, horz ? left + DeviceToViewUnits(horz, rx) : page->right,
                            vert ? top + DeviceToViewUnits(vert, ry) : page->bottom};
    }
  }
  if (extent && page) *extent = LongSize{page->right + 4800, page->bottom + 4800};
  if (own && dc) DeleteDC(dc);
}

// Rectangles that merely touch count as not meeting, and out is then left unchanged. The result is
// complete before out is written, so out may be one of the inputs.
int IntersectLongRect(LongRect* out, const LongRect& a, const LongRect& b) {
  const LongRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return 0;
  if (out) *out = r;
  return 1;
}

namespace {

// The view's page, printable area and body from its printer settings.
void ApplyPrinterPage(ViewRecord* view) {
  // Kept before ComputePageMetrics overwrites it, since the body is moved by the difference
  // between the old and new page.
  const LongRect oldPage = view->pageRect;
  const WORD screen[2] = {96, 96};
  LongSize extent{};
  ComputePageMetrics(static_cast<WORD>(view->kindFlags & 0x59F0), &view->printerSetup, screen,
                     view->printerResolution, &view->pageRect, &extent, &view->printableRect, TRUE);
  view->printerSetupSize = view->printerSetup ? static_cast<DWORD>(GlobalSize(view->printerSetup)) : 0;
  // Each body edge moves with its page edge: if the page's right edge goes from 196800 to 191424,
  // the body's right edge also moves 5376 to the left and the margin keeps its width. When nothing
  // of the body would be printable, the old body stays.
  if (!(view->kindFlags & kViewMailingLabels)) {
    // The margins to the paper's edges stay, within what the printer prints.
    LongRect body{view->bodyRect.left + view->pageRect.left - oldPage.left,
                  view->bodyRect.top + view->pageRect.top - oldPage.top,
                  view->bodyRect.right + view->pageRect.right - oldPage.right,
                  view->bodyRect.bottom + view->pageRect.bottom - oldPage.bottom};
    if (IntersectLongRect(&body, body, view->printableRect)) view->bodyRect = body;
  }
}

}  // namespace

// Applies the printer to the current view, or with all set to every view of the document that can
// be locked. The second way neither lays out nor repaints, which is left to the caller. Without a
// current view nothing happens, and the document is not marked as modified.
void UpdateViewsForPrinter(BOOL all) {
  ViewRecord* view = CurrentViewRecord();
  DocumentData* document = GetCurrentDocumentData();
  if (!view) return;
  if (document) document->modified = 1;
  if (all && document && document->views) {
    // Each view takes the new printer with the orientation it had, and its page follows: a page left
    // as the old printer gave it would not be the one its settings print.
    RewindList(document->views);
    while (ListHandle h = NextListHandle(document->views)) {
      ViewRecord* each = LockViewRecord(reinterpret_cast<HANDLE>(h));
      if (!each) continue;
      GetPrinterDevMode(&each->printerSetup);
      ApplyPrinterPage(each);
      UnlockViewRecord(reinterpret_cast<HANDLE>(h));
    }
    return;
  }
  ApplyPrinterPage(view);
  RelayoutView();
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
}

SHORT ConvertMeasureValue(SHORT value, WORD fromUnit, WORD toUnit) {
  return MeasureValue(ConvertMeasure(fromUnit, value, toUnit));
}

// Goes through thousandths of an inch: 2.5 inches are 2500 thousandths, 3600 twips and 57600 view
// units.
LONG MeasureToViewUnits(SHORT value, WORD unit) {
  const SHORT thousandths = ConvertMeasureValue(value, unit, kUnitInch1000);
  return static_cast<LONG>(MulDivRound(thousandths, 1440, 1000)) * 16;
}

// Returns 0 for a layout that fits, or the message for the first test that fails. The tests run
// from coarse to fine: smallest size, bare label sizes against the page, then gaps and margins.
// The count messages put the number asked for in first and the number possible in second; the size
// messages set neither.
UINT CheckLabelLayout(const LabelLayoutCheck& l, int* first, int* second) {
  const auto smallest = static_cast<WORD>(ConvertMeasureValue(10, kUnitInch100, l.unit));
  if (l.width < smallest) return IDS_LABEL_TOO_NARROW;
  if (l.height < smallest) return IDS_LABEL_TOO_SHORT;
  LongRect page{};
  LongRect printable{};
  // ComputePageMetrics leaves the page alone for this feed, so it has to be built here from the
  // labels themselves; the last gap in each direction is taken off because no label follows it.
  if (l.feed == 1) {
    const LONG left = MeasureToViewUnits(static_cast<SHORT>(l.leftMargin), l.unit) + 3200;
    const LONG top = MeasureToViewUnits(static_cast<SHORT>(l.topMargin), l.unit);
    const LONG w = MeasureToViewUnits(static_cast<SHORT>(l.width), l.unit);
    const LONG h = MeasureToViewUnits(static_cast<SHORT>(l.height), l.unit);
    const LONG gx = MeasureToViewUnits(static_cast<SHORT>(l.gapX), l.unit);
    const LONG gy = MeasureToViewUnits(static_cast<SHORT>(l.gapY), l.unit);
    page = LongRect{left, top, left + (w + gx) * l.across - gx, top + (h + gy) * l.down - gy};
    printable = page;
  }
  HGLOBAL mode = l.devMode;
  const WORD screen[2] = {96, 96};
  WORD resolution[2] = {};
  LongSize extent{};
  ComputePageMetrics(l.feed == 1 ? kViewContinuousLabels : static_cast<WORD>(l.kindFlags & 0x5970), &mode,
                     screen, resolution, &page, &extent, &printable, TRUE);
  const LONG w = MeasureToViewUnits(static_cast<SHORT>(l.width), l.unit);
  const LONG h = MeasureToViewUnits(static_cast<SHORT>(l.height), l.unit);
  // Gaps and margins are left out here, so exceeding these counts means too many labels for the
  // page under any spacing. The zero tests keep a size that converts to 0 from dividing.
  const LONG rows = h ? (page.bottom - page.top) / h : 0;
  const LONG columns = w ? (page.right - page.left) / w : 0;
  if (rows == 0 || columns == 0) return IDS_LABEL_FITS_NO_PAGE;
  if (l.down > rows) {
    *first = l.down;
    *second = static_cast<int>(rows);
    return IDS_LABELS_TOO_MANY_DOWN;
  }
  if (l.across > columns) {
    *first = l.across;
    *second = static_cast<int>(std::min<LONG>(columns, kMostLabelsAcross));
    return IDS_LABELS_TOO_MANY_ACROSS;
  }
  const LONG gx = MeasureToViewUnits(static_cast<SHORT>(l.gapX), l.unit);
  const LONG gy = MeasureToViewUnits(static_cast<SHORT>(l.gapY), l.unit);
  const LONG roomX = page.right - MeasureToViewUnits(static_cast<SHORT>(l.leftMargin), l.unit) - page.left;
  const LONG roomY = page.bottom - MeasureToViewUnits(static_cast<SHORT>(l.topMargin), l.unit) - page.top;
  // n labels need n sizes and n - 1 gaps.
  const LONG fitX = roomX + gx > 0 && w + gx > 0 ? (roomX + gx) / (w + gx) : 0;
  const LONG fitY = roomY + gy > 0 && h + gy > 0 ? (roomY + gy) / (h + gy) : 0;
  if (fitX == 0 || fitY == 0) return IDS_LABEL_OUTSIDE_MARGINS;
  // A count of 0 is also refused here, since it passes the earlier comparison.
  if (l.down == 0 || l.down > fitY) {
    *first = l.down;
    *second = static_cast<int>(fitY);
    return IDS_LABELS_DOWN_OUTSIDE_MARGINS;
  }
  if (l.across == 0 || l.across > fitX) {
    *first = l.across;
    *second = static_cast<int>(std::min<LONG>(fitX, kMostLabelsAcross));
    return IDS_LABELS_ACROSS_OUTSIDE_MARGINS;
  }
  // Comes last, so that a layout which doesn't fit the page gets the more specific message; first
  // then holds the limit itself.
  if (l.across > kMostLabelsAcross) {
    *first = kMostLabelsAcross;
    return IDS_LABELS_ACROSS_LIMIT;
  }
  return 0;
}

// Returns 1 for a usable layout and 0 for a refused one. With quiet set the refusal shows no
// message, otherwise the arguments are chosen to match what each message takes.
int ValidateLabelLayout(BOOL quiet, const LabelLayoutCheck& layout) {
  int first = 0;
  int second = 0;
  const UINT message = CheckLabelLayout(layout, &first, &second);
  if (!message) return 1;
  if (quiet) return 0;
  char a[32] = "";
  char b[32] = "";
  switch (message) {
    case IDS_LABEL_TOO_NARROW:
    case IDS_LABEL_TOO_SHORT:
      FormatMeasure(kUnitInch100, 10, 0, a, sizeof a);
      ShowMessage(message, MB_ICONHAND, a);
      break;
    case IDS_LABEL_FITS_NO_PAGE:
    case IDS_LABEL_OUTSIDE_MARGINS:
      FormatMeasure(layout.unit, static_cast<SHORT>(layout.width), layout.unit, a, sizeof a);
      FormatMeasure(layout.unit, static_cast<SHORT>(layout.height), layout.unit, b, sizeof b);
      ShowMessage(message, MB_ICONHAND, a, b);
      break;
    case IDS_LABELS_ACROSS_LIMIT:
      ShowMessage(message, MB_ICONHAND, static_cast<unsigned>(first));
      break;
    default:
      ShowMessage(message, MB_ICONHAND, first, second);
      break;
  }
  return 0;
}

// Returns 1 only when the dialog reported a change, and 0 also when there is no current view.
int RunViewPrintSetup(HWND owner) {
  ViewRecord* view = CurrentViewRecord();
  if (view == nullptr) return 0;
  BOOL changed = FALSE;
  RunPrintSetupDialog(&view->printerSetup, &changed, ViewKindOf(view->kindFlags), owner);
  // The size is taken again even without a change, because the dialog works on the view's own
  // handle and may have replaced the block.
  view->printerSetupSize =
      view->printerSetup != nullptr ? static_cast<DWORD>(GlobalSize(view->printerSetup)) : 0;
  if (!changed) return 0;
  // Another printer chosen changes every view's pages and fonts; the page set-up only this view's.
  if (PrinterSettingsChanged()) {
    // The identity, context and fonts must be new before the views are updated, since each view's
    // settings are fetched for PrinterIdentity.
    SetupDefaultPrinter(0, 1);
    UpdateViewsForPrinter(TRUE);
  } else {
    UpdateViewsForPrinter(FALSE);
  }
  const ViewState* state = GetCurrentViewState();
  // In design mode only the scroll bars follow the new page; other modes lay the view out again.
  if (state != nullptr && (state->modeWord & kViewModeDesign)) {
    UpdateViewScrollBars(TRUE);
  } else {
    RelayoutView();
  }
  if (state != nullptr && state->window != nullptr) InvalidateRect(state->window, nullptr, TRUE);
  return 1;
}
