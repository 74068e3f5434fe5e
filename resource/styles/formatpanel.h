// What display format editing needs of design mode's properties panel, which keeps a hidden copy of
// the Field Format page and writes its format properties into it. The panel installs its answers
// (SetFormatPanel); each may be left null, the answer noted at each standing in until then.
#pragma once

#include "user.h"

struct FormatPropertyQuery;

struct FormatPanel {
  // The panel's hidden Field Format page. None: no page, so no property is set.
  HWND (*hiddenPage)() = nullptr;
  // The kind of the current selection as the panel keeps it. None: 0.
  WORD (*selectionKind)() = nullptr;
  // Whether the selection holds field objects, or a text or grid selection. None: FALSE.
  BOOL (*selectionTakesFormats)() = nullptr;
  // The panel's handler of the other properties. None: 0, nothing handled.
  LRESULT (*generalProperty)(const FormatPropertyQuery* query) = nullptr;
  // Re-tags the selected text of a text object with the format: TRUE when the selection was such
  // text. None: FALSE, there being no text selection.
  BOOL (*retagSelectedText)(WORD format, BOOL onInput) = nullptr;
};

// The selection kinds that carry no field format.
inline constexpr WORD kPanelSelectionWithoutFormat = 1;
inline constexpr WORD kPanelSelectionWithoutFormatToo = 4;

void SetFormatPanel(const FormatPanel* panel);
const FormatPanel& GetFormatPanel();
