// Printer driver modules ("NAME.DRV"), found by file name and asked for their entries by name, as
// Windows 3.1 programs asked a driver for "EXTDEVICEMODE" and "DeviceCapabilities". The layer's own
// drivers are built in: "PDF.DRV" writes PDF files, "CUPS.DRV" hands a PDF to the system's print
// spooler. A driver may also answer escapes itself ("Control"), ahead of the PDF printer it draws on.
#pragma once

#include "gdi.h"  // IWYU pragma: keep
#include "wintypes.h"

// ExtDeviceMode's modes; mode 0 asks for the size of the driver's DEVMODE.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
// DeviceCapabilities' capabilities.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_COPIES 18

// "EXTDEVICEMODE": with DM_COPY fills out with the driver's settings (with DM_MODIFY, changed by
// the fields of in that in's dmFields names); IDOK (1) on success, the size for mode 0, < 0 on failure.
using EXTDEVICEMODEPROC = int (*)(HWND owner, HMODULE driver, DEVMODE* out, LPCSTR device, LPCSTR port,
                                  const DEVMODE* in, LPCSTR profile, WORD mode);
// "DeviceCapabilities": DC_FIELDS the dmFields the driver supports, DC_COPIES the most copies; -1 when
// the capability is not known.
using DEVICECAPABILITIESPROC = DWORD (*)(LPCSTR device, LPCSTR port, WORD capability, LPSTR output,
                                         const DEVMODE* mode);
// "Control": a driver's own answer to an escape (also STARTDOC and NEWFRAME when StartDoc and EndPage
// are called); sets *handled when it answered, else the PDF printer answers.
using DRIVERCONTROLPROC = int (*)(int escape, int inCount, LPCSTR inData, LPVOID outData, BOOL* handled);

using PrinterDriverEntry = void (*)();
// How a driver answers for its entries by name (null when it has none).
using PrinterDriverLookup = PrinterDriverEntry (*)(LPCSTR entry);

// The module of a driver file ("PDF.drv", case ignored): a handle above 32, or 2 when there is none.
HMODULE LoadPrinterDriver(LPCSTR fileName);
// The entry by name, null when the module has none.
PrinterDriverEntry GetPrinterDriverEntry(HMODULE module, LPCSTR entry);
// Releases one load; handles of 32 or less are ignored.
void FreePrinterDriver(HMODULE module);
// Makes a driver known by its file name ("TTY.DRV"); a null lookup forgets it. Tests add their own.
void RegisterPrinterDriver(LPCSTR fileName, PrinterDriverLookup lookup);

// The destinations of the system's print spooler, the default first; none when no spooler answers.
// Each is handed to visit with whether it is the spooler's default.
void EnumSpoolerDestinations(void (*visit)(LPCSTR name, BOOL isDefault, void* data), void* data);
