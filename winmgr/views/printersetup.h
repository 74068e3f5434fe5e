// The program's one printer, the default printer of WIN.INI's "device=" entry: its names, an
// information context on it and its fonts; the printer settings (DEVMODE) each view keeps; the page
// geometry of a view computed from the printer in view units; the Print Setup dialog and what a
// printer change does to the views; the check of a mailing-label layout against the printable page.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// The printer's device, driver and port, three texts one after the other in one buffer; an empty
// device means no usable printer.
inline constexpr int kPrinterIdentitySize = 160;
struct PrinterNames {
  char text[kPrinterIdentitySize];
  LPSTR driver;
  LPSTR port;
};
extern PrinterNames PrinterIdentity;

// PrinterKind's values besides kPrinterKindScreen: not known yet, a driver without "EXTDEVICEMODE",
// one with it.
inline constexpr WORD kPrinterKindUnknown = 0;
inline constexpr WORD kPrinterKindNoDevModes = 1;
inline constexpr WORD kPrinterKindDevModes = 2;

// A view's kind flag: continuous-feed labels, whose page the label layout gives.
inline constexpr WORD kViewContinuousLabels = 0x0080;
// The most labels across a page.
inline constexpr WORD kMostLabelsAcross = 10;

// What the default printer is at the first start: the PDF printer.
inline constexpr char kPdfPrinterEntry[] = "Velquist PDF,PDF,PDF:";

// Splits a "device=" entry at its commas into names: device, driver, port (a fourth part dropped);
// any part empty leaves no printer.
void ParsePrinterEntry(LPCSTR entry, PrinterNames* names);
// With reread the names are read from WIN.INI again; unless keepDc the old information context goes.
// A new context is made and the printer's fonts listed.
void SetupDefaultPrinter(int keepDc, int reread);
// Nonzero when WIN.INI's "device=" names another printer than PrinterIdentity.
BOOL PrinterSettingsChanged();
// Writes WIN.INI's [devices] and "device=" when there is none yet: one device a spooler destination,
// the spooler's default printer the default, else the PDF printer.
void WriteFirstStartPrinters();

// The view's printer settings (a DEVMODE block in its stored form, or 0) brought up to the current
// printer: the block kept when it names the current device; else replaced by the driver's defaults
// with its orientation kept. Answers the new handle, or 0 when nothing changed or the driver cannot
// be asked (a driver without "EXTDEVICEMODE" sets the handle to 0). Sets PrinterKind.
HGLOBAL GetPrinterDevMode(HGLOBAL* devMode);
// A DEVMODE block's fields, FALSE when the block holds none or claims more bytes than it has.
BOOL ReadDevModeBlock(HGLOBAL block, DEVMODE* mode);
// A new block holding the fields in their stored form, 0 without memory.
HGLOBAL NewDevModeBlock(const DEVMODE& mode);
// A device context (output) or an information context on the current printer with the settings,
// mapped to twips; a screen-compatible memory context when the printer cannot be opened: never 0.
HDC CreatePrinterDC(HGLOBAL* devMode, BOOL output);
// Maps a context so that one logical unit is one twip.
void MapDcToTwips(HDC dc);

// The printer's fonts, each face once: names, character sets, pitch and family.
struct PrinterFontList {
  char (*faces)[32];
  BYTE* charSets;
  BYTE* pitchAndFamily;
  WORD count;
  WORD room;
  WORD defaultFace;  // the index of "Helvetica" or its stand-in
};
extern PrinterFontList PrinterFontTable;
// Lists the context's fonts (raster fonts left out): the count.
WORD EnumPrinterFonts(HDC dc);

// US Letter (string 560 "1") or A4 in device units at the resolution.
SIZE GetFallbackPaperSize(int resolutionX, int resolutionY);
// The page geometry of a view from the printer: resolution, the sheet (960, 0, 960 + width,
// height), the canvas extent and the printable area, in view units. Continuous labels (0x80) keep
// the rectangles the caller set. own makes and deletes a context for the settings; else the
// printer's information context serves.
void ComputePageMetrics(WORD kindFlags, HGLOBAL* devMode, const WORD defaultResolution[2], WORD resolution[2],
                        LongRect* page, LongSize* extent, LongRect* printable, BOOL own);
// Applies the printer to the current view (its geometry, the body keeping its margins within the
// printable area), or with all refreshes the settings of every view of the document.
void UpdateViewsForPrinter(BOOL all);
// Print Setup for the current view when it has no setup of its own: the common dialog over the view's
// settings (owned by owner); on OK the view, or with another printer every view, takes the new page,
// and the view is laid out again (its scroll bars updated in design). 1 when OK was pressed.
int RunViewPrintSetup(HWND owner);

// A length in a measure unit as view units.
LONG MeasureToViewUnits(SHORT value, WORD unit);
// The value part of the conversion between measure units.
SHORT ConvertMeasureValue(SHORT value, WORD fromUnit, WORD toUnit);
// 1 and the overlap of a and b when they overlap (touching is no overlap), else 0.
int IntersectLongRect(LongRect* out, const LongRect& a, const LongRect& b);

// The fields of a mailing-label layout that the check reads.
struct LabelLayoutCheck {
  WORD kindFlags;
  HGLOBAL devMode;
  WORD across;  // as typed
  WORD down;
  WORD feed;  // 1 tractor feed
  WORD unit;
  WORD width, height, leftMargin, topMargin, gapX, gapY;
};
// Outcomes of the check: 0 fits, else the message id it shows.
UINT CheckLabelLayout(const LabelLayoutCheck& layout, int* first, int* second);
// 1 when the layout fits the printable page, else 0 with its message unless quiet.
int ValidateLabelLayout(BOOL quiet, const LabelLayoutCheck& layout);
