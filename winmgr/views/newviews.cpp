#include "winmgr/views/newviews.h"

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/assistants/formtemplates_ids.h"
#include "resource/assistants/textparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "user.h"
#include "utils/message.h"
#include "utils/rstring.h"
#include "utils/settings.h"
#include "utils/templatereaders.h"
#include "winmgr/grids/chartlink.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/views/chartpartplacing.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/layoutgrid.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/reportoptions.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace {

constexpr WORD kFirstTable = 1;
// The default form is counted once as it is built and once more as the default.
constexpr WORD kDefaultFormCounts = 2;
// The bit a form letter adds to a form's.
constexpr WORD kLetterBit = kViewFormLetter & ~kViewForm;
// "iDefaultPanelLabels": panel labels for every new view, or for new reports only (the default).
constexpr WORD kPanelLabelsEveryView = 1;
constexpr WORD kPanelLabelsReports = 2;

bool IsPlainForm(WORD kind) {
  return (kind & kViewForm) && !(kind & kLetterBit);
}

void CountView(DocumentData* d, WORD kind, WORD times) {
  const int counter = ViewKindCounter(kind);
  if (d && counter >= 0)
    d->viewNameCounters[counter] = static_cast<WORD>(d->viewNameCounters[counter] + times);
}

// The main layout's line count and layout flags as one word (the flags in its high byte).
void SetLayoutWord(BandLayout* layout, WORD word) {
  layout->lineCount = LOBYTE(word);
  layout->layoutFlags = HIBYTE(word);
}

// The default form is the form layouts' "Standard" record: a title, then every field of the first
// table in rows across the body.
constexpr int kDefaultFormLayout = 1;

// The first table's fields in their order, hidden ones left out.
void AddFirstTableFields(const DocumentData* d, RFieldIDArray* fields) {
  const TableDescriptor* t = GetTableDescriptor(d, kFirstTable);
  for (WORD n = 0; t && t->fields && n < t->fieldCount; ++n)
    if (!(t->fields[n].fieldFlags & kFieldHidden))
      AddFieldId(MakeFieldId(kFirstTable, static_cast<WORD>(n + 1)), fields);
}

// Each entry of the layout becomes its part and is placed with the scales from the layout's extent
// to the view's body, or to the screen's work area when the layout fits the window.
void PlaceDefaultFormParts(ViewRecord* v, const DocumentData* d) {
  try {
    RFormLayoutReader reader;
    reader.Skip(kDefaultFormLayout);
    if (!reader.HasEntry()) return;
    // Each part takes the named style the first style record gives its kind.
    const RGroupListReader styles(IDR_FORM_STYLES);
    ResourceRect extent{};
    reader.GetEntryRect(extent);
    const ViewPoint cell = GetLayoutGridCell(v, extent, reader.TestEntryBit2() == kLayoutFitsWindow);
    if (cell.x <= 0 || cell.y <= 0) return;
    const LONG xScale = cell.x;
    const LONG yScale = cell.y;
    for (const BYTE* entry = reader.GetEntryData(); ReadLE16(entry) != 0; entry += kLayoutEntrySize) {
      const WORD kind = ReadLE16(entry);
      const bool body = kind == kPartFields || kind == kPartColumnarFields || kind == kPartBlankBody;
      RBodyPartAssistant bodyPart(kind, AssistantEntry{kind, 0});
      RTitlePartAssistant title(kind, AssistantEntry{kind, 0}, v->name);
      RAssistantPart plain(kind, AssistantEntry{kind, 0});
      RAssistantPart& part = body ? bodyPart : kind == kPartTitle ? title : plain;
      for (size_t i = 0; i < 4; ++i) part.m_rect[i] = static_cast<SHORT>(ReadLE16(entry + 2 + 2 * i));
      part.m_option = ReadLE16(entry + 12);
      part.m_style = StyleOfKind(styles, kind);
      title.m_target = part.m_option;
      if (body) AddFirstTableFields(d, &bodyPart.m_fields);
      WORD placed = 0;
      part.PlaceOnView(&placed, xScale, yScale);
    }
  } catch (CException* e) {
    e->Delete();
  }
}

// The parts of an assistant's item, placed in list order on the current view with the scales from the
// item's area to the view's body (or to the screen's work area when the layout fills the window).
void PlaceItemParts(ViewRecord* v, ViewDefinitionItem* item) {
  ItemArea area{};
  item->GetArea(&area);
  const ResourceRect extent{area.left, area.top, area.right, area.bottom};
  const ViewPoint cell = GetLayoutGridCell(v, extent, item->GetScreenLayout() != 0);
  // A layout without width or height places nothing: there is no scale to place it with.
  if (cell.x <= 0 || cell.y <= 0) return;
  item->builtView = v;
  for (int i = 0; i < item->parts.GetSize(); ++i) {
    RAssistantPart* part = GetPartAt(item->parts, i);
    WORD placed = 0;
    if (part != nullptr) part->PlaceOnView(&placed, cell.x, cell.y);
  }
}

HANDLE MakeDefaultForm() {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return nullptr;
  HANDLE view = CreateViewRecord(d, kViewForm, nullptr);
  if (!view) return nullptr;
  if (ViewRecord* v = LockViewRecord(view)) {
    v->mainLayout->tableId = d->tableCount ? kFirstTable : kNoTableAlt;
    SetLayoutWord(v->mainLayout, kLayoutMain << 8);
    UnlockViewRecord(view);
  }
  CountView(d, kViewForm, kDefaultFormCounts);
  const ViewState* state = GetCurrentViewState();
  if (state && state->document == d && state->window) {
    HWND window = state->window;
    SetViewWindowView(window, view);
    SetCurrentView(window);
  }
  RebuildPanelTable(view);
  if (ViewRecord* v = LockViewRecord(view)) {
    const CurrentViewScope scope(v);
    PlaceDefaultFormParts(v, d);
    UnlockViewRecord(view);
  }
  RebuildPanelTable(view);
  return view;
}

// A worksheet or crosstab is shown in grid mode by its grid, made when the view is first shown; the
// embedded grid object over the body holds no grid of its own.
void FillGridView(ViewRecord* v, WORD kind) {
  if (ViewState* state = GetCurrentViewState()) state->modeWord = kViewModeBrowse | kViewModeGrid;
  SetLayoutWord(v->mainLayout, 0);
  v->kindFlags = kind;
  SetViewColumns(v, 0);
  const LongRect body = v->bodyRect;
  BuildViewObjectWith(kObjectKindEmbeddedGrid, ObjectPlacement{kPlacementRepeatedBody, 0, v->mainLayout},
                      kEmbeddedGridCreateAtRect, reinterpret_cast<LPARAM>(&body), nullptr, nullptr);
  v->currentPanel = 0;
}

}  // namespace

void ApplyDefaultPanelLabels(ViewRecord* view) {
  const WORD setting = ReadIniInt(IDS_KEY_DEFAULT_PANEL_LABELS, kPanelLabelsReports);
  if (setting == kPanelLabelsEveryView ||
      (setting == kPanelLabelsReports && ViewKindOf(view->kindFlags) == kViewReport))
    view->kindFlags |= kViewPanelLabels;
}

HANDLE FillNewView(WORD kind, WORD option, const ViewSpecification*) {
  if (IsPlainForm(kind)) return MakeDefaultForm();
  ViewRecord* v = CurrentViewRecord();
  HANDLE view = CurrentViewHandle;
  if (!v || !v->mainLayout) return nullptr;
  DocumentData* d = v->document;
  if (kind & kViewWorksheet) {
    FillGridView(v, kind);
  } else if (kind == kViewChart) {
    // A chart is filled by the chart engine from its specification; there is none yet.
  } else if ((kind & kViewFormLetter) == kViewFormLetter) {
    SetLayoutWord(v->mainLayout, kLayoutMain << 8);
    v->kindFlags |= kind;
    CountView(d, kViewFormLetter, 1);
  } else {
    // A report or labels view without a specification: one column, no layout of parts yet.
    SetLayoutWord(v->mainLayout, 0);
    v->kindFlags = kind;
    SetViewColumns(v, 0);
    CountView(d, kViewReport, 1);
    if (!ApplyReportOption(v, option)) return nullptr;
  }
  ApplyDefaultPanelLabels(v);
  return view;
}

HANDLE CreateAndShowView(HWND window, LPCSTR name, WORD kind, WORD option, const ViewSpecification* spec) {
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  DocumentData* d = state ? state->document : nullptr;
  UnlockViewState(handle);
  HANDLE view = d ? CreateViewRecord(d, kind, nullptr) : nullptr;
  if (!view) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  if (ViewRecord* v = LockViewRecord(view)) {
    lstrcpyn(v->name, name, sizeof v->name);
    UnlockViewRecord(view);
  }
  SetViewWindowView(window, view);
  SetCurrentView(window);
  RebuildPanelTable(view);
  // A report whose summaries-only option was cancelled is gone again.
  if (!FillNewView(kind, option, spec) && option == kReportOptionSummariesOnly) return nullptr;
  ActivateViewWindow(window, 0, 1);
  InvalidateRect(window, nullptr, TRUE);
  return view;
}

HANDLE BuildViewFromSpec(ViewDefinitionItem* item) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = item != nullptr ? item->document : nullptr;
  if (!state || !state->window || !d || state->document != d) return nullptr;
  HWND window = state->window;
  if (!CommitViewChanges(2, 0, 0)) return nullptr;
  const WORD kind = item->GetViewKind();
  // A chart view is the chart engine's to fill: without it there is no chart view.
  if (kind == kViewChart && !LoadChartEngine()) return nullptr;
  // The view is built in design; the window then goes back to the mode it was in.
  const WORD mode = state->modeWord;
  state->modeWord = static_cast<WORD>((mode & ~kViewModeBrowse) | kViewModeDesign);
  HANDLE view = CreateViewRecord(d, kind, nullptr);
  if (!view) {
    state->modeWord = mode;
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  if (ViewRecord* v = LockViewRecord(view)) {
    lstrcpyn(v->name, GetStringText(item->name), sizeof v->name);
    const SHORT main = item->GetMainTable();
    v->mainLayout->tableId = main > 0 ? static_cast<WORD>(main) : d->tableCount ? kFirstTable : kNoTableAlt;
    if (kind & kViewForm) {
      // A form's record body, and a letter's, is its main layout's.
      SetLayoutWord(v->mainLayout, kLayoutMain << 8);
    } else if (kind & kViewWorksheet) {
      // A worksheet's grid shows one record a row; the view has one column.
      SetLayoutWord(v->mainLayout, 0);
      SetViewColumns(v, 0);
      v->kindFlags |= kind;
    } else {
      // A report lays its records out in one column of its own.
      SetLayoutWord(v->mainLayout, 0);
      SetViewColumns(v, 0);
    }
    UnlockViewRecord(view);
  }
  CountView(d, kind, 1);
  SetViewWindowView(window, view);
  SetCurrentView(window);
  RebuildPanelTable(view);
  if (ViewRecord* v = LockViewRecord(view)) {
    const CurrentViewScope scope(v);
    if (kind == kViewChart) {
      item->builtView = v;
      CreateChartViewObject(item);
    } else {
      PlaceItemParts(v, item);
    }
    item->builtView = nullptr;
    ApplyDefaultPanelLabels(v);
    UnlockViewRecord(view);
  }
  RebuildPanelTable(view);
  ActivateViewWindow(window, 0, 1);
  if (kind & kViewWorksheet) {
    // A worksheet shows its grid in browse.
    SetViewMode(kViewModeBrowse, TRUE);
    SendMessage(window, WM_COMMAND, kGridModeCommand, 1);
  } else if (!(kind & kLetterBit)) {
    // A letter stays in design, its text open for the letter to be typed.
    SetViewMode(static_cast<WORD>(mode & kViewModeRestoredMask), TRUE);
  }
  InvalidateRect(window, nullptr, TRUE);
  return view;
}

void InstallViewSpecBuilder() {
  SetViewSpecBuilder(&BuildViewFromSpec);
}

HANDLE MakeDefaultView(HWND window, WORD kind) {
  HANDLE handle = GetViewStateHandle(window);
  ViewState* state = LockViewState(handle);
  if (!state) return nullptr;
  // The window is bound to its new document before any view is made in it.
  DocumentData* d = GetCurrentDocumentData();
  state->document = d;
  UnlockViewState(handle);
  SetCurrentView(window);
  if (kind == kViewForm) return FillNewView(kViewForm, 0, nullptr);
  if (kind != kViewWorksheet || !d) return nullptr;
  const std::string name = MakeUniqueViewName(d, ViewItemKind::kWorksheet);
  state = LockViewState(handle);
  const WORD mode = state->modeWord;
  state->modeWord = kViewModeDesign;
  UnlockViewState(handle);
  HANDLE view = CreateAndShowView(window, name.c_str(), kViewWorksheet, 0, nullptr);
  if ((state = LockViewState(handle)) != nullptr) {
    state->modeWord = mode;
    UnlockViewState(handle);
  }
  return view;
}
