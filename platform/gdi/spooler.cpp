// Real printers through the system's print spooler (CUPS): its destinations, and a finished PDF handed
// to a queue.
#include <cups/cups.h>

#include <string>

#include "gdi_private.h"

namespace velq::gdi {

bool SpoolPdfFile(const std::string& destination, const std::string& path, const std::string& title) {
  const int job = cupsPrintFile(destination.c_str(), path.c_str(), title.empty() ? "Untitled" : title.c_str(),
                                0, nullptr);
  return job > 0;
}

}  // namespace velq::gdi

void EnumSpoolerDestinations(void (*visit)(LPCSTR name, BOOL isDefault, void* data), void* data) {
  if (!visit) return;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < count; ++i)
      if (!dests[i].instance && (dests[i].is_default != 0) == (pass == 0))
        visit(dests[i].name, dests[i].is_default ? TRUE : FALSE, data);
  cupsFreeDests(count, dests);
}
