// The caption list request of the properties panel.
#include "resource/styles/captionlist.h"

#include <cstdio>

#include "kernel.h"
#include "resource/framework/lists_ids.h"
#include "utils/message.h"

namespace {

// Stands in while no panel is installed, so g_panel is never null. Its GetState refuses, which
// makes AnswerCaptionListRequest answer not applicable.
class NoPanel : public CaptionListPanel {
 public:
  BOOL GetState(CaptionListState*) override { return FALSE; }
  int AnswerOwn(PropQuery* pQuery, const CaptionListState&) override { return NotApplicable(pQuery); }
  int AnswerGeneric(PropQuery* pQuery, const CaptionListState&) override { return NotApplicable(pQuery); }
  // Length and value are cleared with the status, so no pointer from an earlier answer stays in
  // the query. It is static because AnswerCaptionListRequest also uses it while a real panel is
  // installed.
  static int NotApplicable(PropQuery* pQuery) {
    pQuery->status = kQueryNotApplicable;
    pQuery->length = 0;
    pQuery->value = nullptr;
    return 0;
  }
};

NoPanel g_noPanel;
CaptionListPanel* g_panel = &g_noPanel;

// Covers the kinds whose name follows from the kind alone. The answer 0 means the caller has to
// decide further, and it fails the caller's if.
UINT ObjectNameId(int kind) {
  switch (kind) {
    case kObjectKindEllipse:
      return IDS_OBJECT_ELLIPSE;
    case kObjectKindRoundRect:
      return IDS_OBJECT_ROUNDED_RECTANGLE;
    case kObjectKindLine:
      return IDS_OBJECT_LINE;
    case kObjectKindMacroButton:
      return IDS_OBJECT_MACRO_BUTTON;
    case kObjectKindIllustration:
      return IDS_OBJECT_ILLUSTRATION;
    case kObjectKindOle:
      return IDS_OBJECT_OLE;
    default:
      return 0;
  }
}

}  // namespace

// The three arrays run in parallel: entry 0 is the object's name, entry 1 pairs string id 0 with
// the caption's characters. args holds a bare pointer into caption, so caption has to live until
// the call returns.
int AnswerNamed(PropQuery* pQuery, const CaptionListState& state, UINT nameId, WORD firstValue) {
  const CString caption = FormatViewCaption(state);
  const UINT ids[] = {nameId, 0};
  const WORD values[] = {firstValue, 16};
  const LONG_PTR args[] = {0, reinterpret_cast<LONG_PTR>(static_cast<LPCSTR>(caption))};
  return AnswerPanelListFromStringIds(pQuery, 2, ids, values, args);
}

CaptionListPanel* SetCaptionListPanel(CaptionListPanel* pPanel) {
  CaptionListPanel* old = g_panel == &g_noPanel ? nullptr : g_panel;
  g_panel = pPanel ? pPanel : &g_noPanel;
  return old;
}

UINT GetViewKindCaptionId(WORD viewKind) {
  // The cases match whole bit combinations, not single bits: 272 is 256 + 16, so a form letter is
  // not taken for a form (16), and 6144 is 4096 + 2048, so a crosstab is not taken for a worksheet
  // (2048).
  switch (viewKind & kViewKindMask) {
    case 16:
      return IDS_CAPTION_FORM;
    case 32:
      return IDS_CAPTION_REPORT;
    case 64:
      return IDS_CAPTION_LABELS;
    case 272:
      return IDS_CAPTION_FORM_LETTER;
    case 2048:
      return IDS_CAPTION_WORKSHEET;
    case 6144:
      return IDS_CAPTION_CROSSTAB;
    case 16416:
      return IDS_CAPTION_CHART;
    default:
      return IDS_CAPTION_VIEW;
  }
}

CString FormatViewCaption(const CaptionListState& state) {
  char format[256] = "";
  LoadStringChecked(GetViewKindCaptionId(state.viewKind), format, sizeof format);
  char text[512];
  // The loaded string is the format itself and gets one string argument, so a caption string may
  // hold one %s and no other conversion. Longer results are cut at 511 characters.
  std::snprintf(text, sizeof text, format, static_cast<LPCSTR>(state.viewName));
  return CString(text);
}

int AnswerCheckBoxCaption(PropQuery* pQuery, const CaptionListState& state) {
  const bool group = state.selectionKind == kSelGroup && state.inGroup;
  const UINT id = state.checkBoxFlag ? (group ? IDS_OBJECT_CHECK_BOX_GROUP : IDS_OBJECT_CHECK_BOX)
                                     : (group ? IDS_OBJECT_RADIO_BUTTON_GROUP : IDS_OBJECT_RADIO_BUTTON);
  return AnswerNamed(pQuery, state, id, static_cast<WORD>(state.selectionKind));
}

int AnswerGridCaption(PropQuery* pQuery, const CaptionListState& state) {
  const WORD flags = state.gridSelection;
  // Compared with the full constant, so a view with only some of its bits is no crosstab.
  const bool crosstab = (state.viewKind & kViewCrosstab) == kViewCrosstab;
  const bool gridAnswers =
      (flags & (kGridSelHeader | kGridSelColumns)) != 0 || ((flags & kGridSelRows) && crosstab);
  // With all five bits set gridAnswers is true as well, so the second test is what sends a full
  // selection to the panel.
  if (!gridAnswers || (flags & kGridSelAll) == kGridSelAll) return g_panel->AnswerOwn(pQuery, state);
  const bool several = (flags & kGridSelSeveral) != 0;
  // The later bits name the selection over the earlier ones.
  UINT id = IDS_GRID_SELECTION_CELL;
  // Example: flags 0x13 (several, rows, columns) first gives the columns name, then the rows name
  // replaces it, and the first value is 19.
  if (flags & kGridSelColumns) id = several ? IDS_GRID_SELECTION_COLUMNS : IDS_GRID_SELECTION_COLUMN;
  if (flags & kGridSelRows) id = several ? IDS_GRID_SELECTION_ROWS : IDS_GRID_SELECTION_ROW;
  if (flags & kGridSelRange) id = several ? IDS_GRID_SELECTION_RANGE : IDS_GRID_SELECTION_CELL;
  if (flags & kGridSelHeader) id = IDS_PANEL_HEADER;
  return AnswerNamed(pQuery, state, id, static_cast<WORD>(flags & kGridSelAll));
}

int AnswerCaptionListRequest(PropQuery* pQuery) {
  CaptionListState state;
  // The three flags start as FALSE, so a panel that leaves one unset gets not applicable.
  if (!g_panel->GetState(&state) || !state.panelOnView || !state.selectionValid || !state.designChangeable)
    return NoPanel::NotApplicable(pQuery);
  switch (state.selectionKind) {
    case kSelTextRange:
    case kSelGroup:
    case kSelKind8:
    case kSelText:
      return g_panel->AnswerOwn(pQuery, state);
    case kSelObject:
      // The kinds with a fixed name are settled first; 2 is the value of kSelObject.
      if (const UINT id = ObjectNameId(state.objectKind)) return AnswerNamed(pQuery, state, id, 2);
      if (state.objectKind == kObjectKindCheckBox) return AnswerCheckBoxCaption(pQuery, state);
      if (state.objectKind == kObjectKindEmbeddedGrid) return AnswerGridCaption(pQuery, state);
      switch (state.objectKind) {
        case kObjectKindText:
        case kObjectKindRectangle:
        case kObjectKindField:
        case kObjectKindPictureField:
          return g_panel->AnswerOwn(pQuery, state);
        default:
          return NoPanel::NotApplicable(pQuery);
      }
    case kSelView:
      // The mask drops unrelated bits before the comparison, so they cannot hide a report.
      if ((state.viewKind & kViewKindMask) == kViewReport) return g_panel->AnswerOwn(pQuery, state);
      return g_panel->AnswerGeneric(pQuery, state);
    default:
      return NoPanel::NotApplicable(pQuery);
  }
}
