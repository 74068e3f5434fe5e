#include "winmgr/views/letterplacing.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "platform/components/textctl/velqsttx.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/panels.h"

namespace {

void ApplyLetterStyle(ViewObjectEntry* object, void* context) {
  const LONG style = *static_cast<const LONG*>(context);
  if (style != kNoNamedStyle) SendObjectMessage(object, kObjectNamedStyle, kObjectSetFlag, style);
}

// The letter's object on the current page, with its panel's origin selected for what follows.
ViewObjectEntry* LetterEntry(WORD index) {
  ViewObjectEntry* entry = index != 0 ? ObjectPageEntry(CurrentObjectPage(), index) : nullptr;
  if (entry != nullptr) SelectObjectPanelOrigin(&entry->placement);
  return entry;
}

BOOL LetterBounds(WORD index, LONG bounds[4]) {
  ViewObjectEntry* entry = LetterEntry(index);
  if (entry == nullptr) return FALSE;
  LongRect r{};
  SendObjectMessage(entry, kObjectBounds, kObjectBoundsInner, reinterpret_cast<LPARAM>(&r));
  bounds[0] = r.left;
  bounds[1] = r.top;
  bounds[2] = r.right;
  bounds[3] = r.bottom;
  return TRUE;
}

void SetLetterParagraph(WORD index, const WORD words[5]) {
  ViewObjectEntry* entry = LetterEntry(index);
  HWND window = entry != nullptr ? TextObjectEditWindow(entry) : nullptr;
  // The control reads the indents it knows from the front of the record.
  if (window != nullptr) ::SendMessage(window, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(words));
}

void InsertLetterText(WORD index, LPCSTR text) {
  if (ViewObjectEntry* entry = LetterEntry(index))
    SendObjectMessage(entry, kObjectInsertText, 0, reinterpret_cast<LPARAM>(text));
}

void InsertLetterField(WORD index, DWORD fieldId) {
  if (ViewObjectEntry* entry = LetterEntry(index)) SendObjectMessage(entry, kObjectInsertValue, fieldId, 0);
}

}  // namespace

WORD PlaceLetterBody(const LONG rect[4], LONG style) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return 0;
  // The letter is typed among field names, not the first record's data.
  if (ViewState* state = GetCurrentViewState();
      state && state->window && !(state->displayFlags & kViewNoDataInDesign))
    ::SendMessage(state->window, WM_COMMAND, MAKEWPARAM(IDM_SHOW_DATA, 0), 0);
  ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  // The letter's body panel takes the part's named style, as its text does.
  WORD* sides = nullptr;
  if (PanelAttributes* colours = GetPanelColours(PanelPlacement{placement.kind, placement.layout}, &sides))
    ApplyNamedStyleToPanel(style, kNoNamedStyle, colours, sides);
  SelectObjectPanelOrigin(&placement);
  // The layout's space is the view's body, as for the other parts.
  const LONG x = view->bodyRect.left;
  const LONG y = view->bodyRect.top;
  const LongRect panel = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
  POINT topLeft{rect[0] + x, rect[1] + y};
  POINT bottomRight{rect[2] + x, rect[3] + y};
  ClampPointToRect(panel, &topLeft);
  ClampPointToRect(panel, &bottomRight);
  SnapToGrid(nullptr, &topLeft);
  // Made over its rectangle with no text (an empty text would be one line high): the letter's
  // paragraphs fill the body.
  LongRect bounds{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  LONG kept = style;
  const WORD index = BuildViewObject(kObjectKindText, placement, reinterpret_cast<LPARAM>(&bounds),
                                     &ApplyLetterStyle, &kept);
  if (index == 0) return 0;
  RebuildPanelTable(nullptr);
  // The text tool, as when the user types into a text, without its command run.
  SelectDesignTool(IDM_TOOL_TEXT, FALSE);
  BeginObjectEdit(index);
  return index;
}

void InstallLetterPlacing() {
  LetterHost host;
  host.placeBody = &PlaceLetterBody;
  host.bodyBounds = &LetterBounds;
  host.setParagraph = &SetLetterParagraph;
  host.insertText = &InsertLetterText;
  host.insertField = &InsertLetterField;
  SetLetterHost(host);
}
