// The printer driver modules: the built-in PDF and spooler drivers and those a test registers, each
// answering for its entries by name.
#include "gdi/printerdriver.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_private.h"

namespace {

// Answers printer driver calls from one process-wide list of modules, each a file name paired with
// a lookup function that maps entry names to function pointers. LoadPrinterDriver turns a name
// into a handle computed from the module's place in the list, and the other calls turn that handle
// back into the place. Entries are not erased, so a handle keeps its meaning as the list grows.
// The built-in modules are added on the first search by name, ahead of registered ones.
struct Driver {
  std::string file;
  PrinterDriverLookup lookup;
  int loads;
};

std::vector<Driver>& Drivers() {
  static std::vector<Driver> drivers;
  return drivers;
}

// Module handles are 1-based places in the list, offset above the failure values.
constexpr std::uintptr_t kFirstHandle = 0x1000;

// Rejects handles below the base or past the end, and modules whose lookup was set to null. The
// pointer goes into the vector, so it must not be held across a push_back.
Driver* FromHandle(HMODULE module) {
  const auto value = reinterpret_cast<std::uintptr_t>(module);
  if (value < kFirstHandle || value - kFirstHandle >= Drivers().size()) return nullptr;
  Driver& driver = Drivers()[value - kFirstHandle];
  return driver.lookup ? &driver : nullptr;
}

// ExtDeviceMode's success (IDOK).
constexpr int kDriverOk = 1;
// The most copies the layer's drivers make of a page.
constexpr SHORT kMostCopies = 999;
constexpr DWORD kDriverFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;

void DefaultMode(LPCSTR device, DEVMODE* mode) {
  *mode = DEVMODE{};
  // The struct was zeroed first, so a name cut at CCHDEVICENAME - 1 still ends in a null.
  if (device) std::strncpy(mode->dmDeviceName, device, CCHDEVICENAME - 1);
  mode->dmSpecVersion = DM_SPECVERSION;
  mode->dmDriverVersion = 0x0100;
  mode->dmSize = DEVMODE_STORED_SIZE;
  mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  mode->dmOrientation = DMORIENT_PORTRAIT;
  mode->dmPaperSize = DMPAPER_LETTER;
  mode->dmCopies = 1;
  mode->dmScale = 100;
}

// A zero mode asks only for the buffer size. Otherwise nothing is written unless DM_COPY is set
// and out is given.
int LayerExtDeviceMode(HWND, HMODULE, DEVMODE* out, LPCSTR device, LPCSTR, const DEVMODE* in, LPCSTR,
                       WORD mode) {
  if (mode == 0) return DEVMODE_STORED_SIZE;
  if (!(mode & DM_COPY) || !out) return kDriverOk;
  // Built in a local and copied out last, so in and out may be the same buffer.
  DEVMODE result;
  DefaultMode(device, &result);
  if ((mode & DM_MODIFY) && in) {
    const DWORD f = in->dmFields & kDriverFields;
    if (f & DM_ORIENTATION) result.dmOrientation = in->dmOrientation;
    if (f & DM_PAPERSIZE) result.dmPaperSize = in->dmPaperSize;
    if (f & DM_PAPERLENGTH) result.dmPaperLength = in->dmPaperLength;
    if (f & DM_PAPERWIDTH) result.dmPaperWidth = in->dmPaperWidth;
    // A request for 1200 copies becomes 999; zero or a negative count keeps the default of 1.
    if ((f & DM_COPIES) && in->dmCopies > 0) result.dmCopies = std::min(in->dmCopies, kMostCopies);
    result.dmFields |= f;
  }
  *out = result;
  return kDriverOk;
}

DWORD LayerDeviceCapabilities(LPCSTR, LPCSTR, WORD capability, LPSTR, const DEVMODE*) {
  switch (capability) {
    case DC_FIELDS:
      return kDriverFields;
    case DC_COPIES:
      return static_cast<DWORD>(kMostCopies);
    default:
      return static_cast<DWORD>(-1);
  }
}

// Entry names match by exact case, unlike file names. The pointers share one generic type, so a
// caller must cast back to the real signature before calling.
PrinterDriverEntry LayerDriverEntry(LPCSTR entry) {
  if (!entry) return nullptr;
  if (std::strcmp(entry, "EXTDEVICEMODE") == 0)
    return reinterpret_cast<PrinterDriverEntry>(&LayerExtDeviceMode);
  if (std::strcmp(entry, "DeviceCapabilities") == 0)
    return reinterpret_cast<PrinterDriverEntry>(&LayerDeviceCapabilities);
  return nullptr;
}

// Runs before each search by name, and the flag keeps the pair from being added twice.
void RegisterLayerDrivers() {
  static bool done = false;
  if (done) return;
  done = true;
  Drivers().push_back({"PDF.DRV", &LayerDriverEntry, 0});
  Drivers().push_back({"CUPS.DRV", &LayerDriverEntry, 0});
}

Driver* FindDriver(LPCSTR fileName) {
  RegisterLayerDrivers();
  if (!fileName) return nullptr;
  for (Driver& driver : Drivers())
    if (driver.lookup && strcasecmp(driver.file.c_str(), fileName) == 0) return &driver;
  return nullptr;
}

}  // namespace

HMODULE LoadPrinterDriver(LPCSTR fileName) {
  Driver* driver = FindDriver(fileName);
  // This failure value lies below kFirstHandle, so FromHandle turns it away if it is passed on.
  if (!driver) return reinterpret_cast<HMODULE>(std::uintptr_t{2});
  ++driver->loads;
  return reinterpret_cast<HMODULE>(kFirstHandle + static_cast<std::uintptr_t>(driver - Drivers().data()));
}

PrinterDriverEntry GetPrinterDriverEntry(HMODULE module, LPCSTR entry) {
  Driver* driver = FromHandle(module);
  return driver ? driver->lookup(entry) : nullptr;
}

// Only lowers the count, never below zero; the module stays in the list and its handle still
// works.
void FreePrinterDriver(HMODULE module) {
  if (Driver* driver = FromHandle(module); driver && driver->loads > 0) --driver->loads;
}

void RegisterPrinterDriver(LPCSTR fileName, PrinterDriverLookup lookup) {
  if (!fileName) return;
  if (Driver* driver = FindDriver(fileName)) {
    // A null lookup retires the module in place, which keeps the handles of later modules right.
    // FindDriver then passes over it.
    driver->lookup = lookup;
    return;
  }
  if (lookup) Drivers().push_back({fileName, lookup, 0});
}

namespace velq::gdi {

PrinterDriverKind ResolvePrinterDriver(LPCSTR driver, LPCSTR device, DRIVERCONTROLPROC* control) {
  if (control) *control = nullptr;
  // Either name can select PDF, and this returns before any lookup is asked for a control
  // procedure.
  for (LPCSTR name : {driver, device})
    if (name && (strcasecmp(name, "PDF") == 0 || strcasecmp(name, "PDF.DRV") == 0 ||
                 strcasecmp(name, "PDF Printer") == 0))
      return PrinterDriverKind::Pdf;
  if (!driver || !*driver) return PrinterDriverKind::None;
  std::string file = driver;
  // "CUPS" becomes "CUPS.DRV", while "cups.drv" stays as it is. The length test comes first
  // because size() - 4 would wrap for shorter names.
  if (file.size() < 4 || strcasecmp(file.c_str() + file.size() - 4, ".drv") != 0) file += ".DRV";
  const Driver* found = FindDriver(file.c_str());
  if (!found) return PrinterDriverKind::None;
  if (strcasecmp(found->file.c_str(), "CUPS.DRV") == 0) return PrinterDriverKind::Spooler;
  // Any other registered module counts as PDF, with its own "Control" entry handed back, which may
  // be null.
  if (control) *control = reinterpret_cast<DRIVERCONTROLPROC>(found->lookup("Control"));
  return PrinterDriverKind::Pdf;
}

}  // namespace velq::gdi
