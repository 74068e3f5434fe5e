// What the view windows keep of the printer: which kind of printer text is measured for, its
// information context, and the DC a print draws on while it runs. Printer set-up fills them; until a
// printer is chosen text is measured on the screen.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// PrinterKind: text is measured on the view's own DC.
inline constexpr WORD kPrinterKindScreen = 3;

extern WORD PrinterKind;
// The printer's information context, 0 when none was made.
extern HDC PrinterInfoContext;
// The printer DC while a view prints, else 0.
extern HDC PrintingDC;
