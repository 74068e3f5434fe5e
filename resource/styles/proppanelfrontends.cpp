// The front ends the properties panel installs: its value slots, what display format editing asks of
// it and the caption list above its pages.
#include "datamgr/documents/objectmessages.h"
#include "resource/framework/lists_ids.h"
#include "resource/styles/captionlist.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/formatpanel.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanelvalueslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/viewproperties.h"

namespace {

// Handed to the format panel as a function pointer, so the kind is read from the shared selection
// at each call and needs no refresh when the selection changes.
WORD TrackedKind() {
  return TrackedPropSelection().kind;
}

BOOL TakesFormats() {
  const WORD kind = TrackedKind();
  // Kind 0 is what a fresh PropPanelSelection holds, so before anything has been tracked the
  // answer is FALSE.
  return kind != kPanelSelectionWithoutFormat && kind != kPanelSelectionWithoutFormatToo && kind != 0;
}

// The entry of the one object tracked as selected, null when the index has none.
ViewObjectEntry* TrackedObject() {
  // Every step is checked before it is followed, because the selection may name a view without
  // pages or an index that is not on the current page.
  const PropPanelSelection& selection = TrackedPropSelection();
  ViewRecord* view = selection.viewRecord;
  if (selection.kind != kPropSelObject || !view || !view->pages || view->currentPage < 1 ||
      view->currentPage > view->pageCount)
    return nullptr;
  // Page and entry numbers both count from 1: page 2 with index 3 reads pages[1].entries[2]. Index
  // 0 means no entry and would otherwise read in front of the array.
  ViewObjectTable* page = &view->pages[view->currentPage - 1];
  if (!page->entries || selection.index < 1 || selection.index > page->count) return nullptr;
  return &page->entries[selection.index - 1];
}

// The name of the highlighted panel of the tracked view.
UINT SelectedPanelNameId() {
  const ViewRecord* view = TrackedPropSelection().viewRecord;
  if (!view || !view->panelTable || view->currentPanel < 1 || view->currentPanel > view->panelCount)
    return IDS_OBJECT_RECTANGLE;
  // Panels count from 1 too; a number outside 1 to panelCount has already left with the
  // rectangle's name.
  const PanelEntry& panel = view->panelTable[view->currentPanel - 1];
  return PanelNameId(panel.kind, panel.layout);
}

// Answers the "Settings for:" list. GetState turns the tracked selection into a CaptionListState,
// AnswerOwn picks the rows by selection kind, and AnswerGeneric supplies the view's row, alone or
// below the item the header was last switched from.
class PanelCaptions : public CaptionListPanel {
 public:
  BOOL GetState(CaptionListState* state) override {
    const PropPanelSelection& selection = TrackedPropSelection();
    const PropPanelHost& host = GetPropPanelHost();
    // Without a view record the caller's state is left untouched.
    if (!selection.viewRecord) return FALSE;
    // Closed (0) and suspended (-1) both give FALSE; open (1) and the doubled reload request (2)
    // give TRUE.
    state->panelOnView = GetPropPanelLink().state > 0 && selection.viewWindow ? TRUE : FALSE;
    state->selectionValid = PropPanelSelectionAnswers();
    state->designChangeable = host.designAccess && host.designAccess(selection.viewWindow) ? TRUE : FALSE;
    state->selectionKind = selection.kind;
    // Stays 0 unless exactly one object is tracked, so AnswerOwn tests the selection kind together
    // with the object kind.
    state->objectKind = 0;
    ViewRecord* view = selection.viewRecord;
    if (ViewObjectEntry* object = TrackedObject())
      state->objectKind = static_cast<int>(SendObjectMessage(object, kObjectGetKind, 0, 0));
    state->viewKind = view->kindFlags;
    state->viewName = view->name;
    // Left as the caller set it while the panel data has not been made.
    if (const PropPanelData* data = GetPropPanelData()) state->gridSelection = data->gridSelection;
    return TRUE;
  }
  int AnswerOwn(PropQuery* query, const CaptionListState& state) override {
    if (state.selectionKind == kPropSelView) return AnswerGeneric(query, state);
    if (state.selectionKind == kPropSelSeveral)
      return AnswerNamed(query, state, IDS_OBJECT_SEVERAL, kPropSelSeveral);
    if (state.selectionKind == kPropSelGroup)
      return AnswerNamed(query, state, IDS_OBJECT_GROUP, kPropSelGroup);
    if (state.selectionKind == kPropSelPanel)
      return AnswerNamed(query, state, SelectedPanelNameId(), kPropSelPanel);
    // A field-bound object names its field the way its own list answerer does.
    if (state.selectionKind == kPropSelObject && state.objectKind == kObjectKindField)
      return AnswerFieldPropertyList(0, query);
    if (state.selectionKind == kPropSelObject && state.objectKind == kObjectKindPictureField)
      return AnswerPictureFieldList(0, query);
    // One object: its own name first, the view second, so that the header shows the selection.
    char name[128] = "";
    const PropPanelHost& host = GetPropPanelHost();
    // A missing callback, no tracked object, a FALSE answer or an empty name all fall through to
    // the generic list, so the header never shows a blank row.
    if (state.selectionKind == kPropSelObject && host.describeObject && TrackedObject() &&
        host.describeObject(TrackedObject(), name, sizeof name) && name[0]) {
      // Kept in a local because args holds only a pointer to its text, which must last until the
      // answer call returns.
      const CString caption = FormatViewCaption(state);
      const UINT ids[] = {0, 0};
      const WORD values[] = {kPropSelObject, kPropSelView};
      const LONG_PTR args[] = {reinterpret_cast<LONG_PTR>(name),
                               reinterpret_cast<LONG_PTR>(static_cast<LPCSTR>(caption))};
      return AnswerPanelListFromStringIds(query, 2, ids, values, args);
    }
    return AnswerGeneric(query, state);
  }
  int AnswerGeneric(PropQuery* query, const CaptionListState& state) override {
    const CString caption = FormatViewCaption(state);
    // The view offers the object or panel the header left it for, by the name that header gave.
    PropPanelData* data = GetPropPanelData();
    // With the view selected, a remembered object or panel is offered first under its stored name.
    // With headerKind 2 the rows carry the values 2 and 16, so the user can switch back.
    if (state.selectionKind == kPropSelView && data) {
      if (data->headerKind == kPropSelObject || data->headerKind == kPropSelPanel) {
        const UINT ids[] = {0, 0};
        const WORD values[] = {data->headerKind, kPropSelView};
        const LONG_PTR args[] = {reinterpret_cast<LONG_PTR>(data->headerName),
                                 reinterpret_cast<LONG_PTR>(static_cast<LPCSTR>(caption))};
        return AnswerPanelListFromStringIds(query, 2, ids, values, args);
      }
      // Any other remembered kind cannot be offered as a way back, so the choice is dropped and
      // the view stands alone.
      ForgetHeaderChoice();
    }
    const UINT ids[] = {0};
    const WORD values[] = {kPropSelView};
    const LONG_PTR args[] = {reinterpret_cast<LONG_PTR>(static_cast<LPCSTR>(caption))};
    return AnswerPanelListFromStringIds(query, 1, ids, values, args);
  }
};

// Has static lifetime because SetCaptionListPanel is given its address.
PanelCaptions g_captions;

}  // namespace

void InstallPropPanelFrontEnds() {
  InstallPropPanelSlots();
  FormatPanel format;
  format.selectionKind = TrackedKind;
  format.selectionTakesFormats = TakesFormats;
  SetFormatPanel(&format);
  SetCaptionListPanel(&g_captions);
}
