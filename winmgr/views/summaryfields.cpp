/*
 * Adds summary fields for the selected objects of a report, and finds the panel to which a summary
 * field belongs in preview. Adding goes over each selected object's layout and makes one field
 * object on each of its summary bands. Finding either reads the panel from the field's own summary
 * definition or key, or walks the fields its formula refers to, each of which is looked up the
 * same way. That recursion shares one static list of the fields under way, which stops formulas
 * that refer back to themselves.
 */
#include "winmgr/views/summaryfields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/panelfields.h"
#include "datamgr/fields/summarykeys.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/relayout.h"

namespace {

// The width, in characters, of a summary field made by the command.
constexpr WORD kSummaryFieldCharacters = 10;
// The formula flags that leave a summary field without a panel: simple summaries, under analysis
// (circular), chained.
constexpr WORD kNoPanelFormula = kFormulaSimpleSummaries | kFormulaUnderAnalysis | kFormulaChained;
// The high word of a field id that marks a summary key, looked up through GetSummaryKeyEntry.
constexpr WORD kKeyTable = 32765;
// FindNextPanelWithField steps through the panels from after this one.
constexpr WORD kBeforeFirstPanel = 255;

// The band's summary panel: one above or below the record line.
bool IsSummaryBand(const BandEntry& band) {
  return IsHorizontalBand(band.summaryFlags);
}

bool MakeSummaryField(ViewObjectEntry* record, const ViewRecord& view, DWORD summary, const LongRect& rect) {
  InitViewObject(record);
  // The handler must be set before the create message is sent, since that message is what builds
  // the field. Without a handler, or when creation answers 0, the caller skips the band.
  SetObjectHandler(kObjectKindField, record);
  if (!record->handler) return false;
  LongRect bounds = rect;
  FieldObjectCreation creation{summary, 0, &bounds, 0, view.defaults, kNoNamedStyle, nullptr};
  creation.labelAttributes.font = view.labelFont;
  record->attributes = view.defaults;
  return SendObjectMessage(record, kObjectCreate, kSummaryFieldCharacters,
                           reinterpret_cast<LPARAM>(&creation)) != 0;
}

// The fields on the path of the walk now under way: a field met again refers to itself.
std::vector<DWORD>& FieldsBeingWalked() {
  static std::vector<DWORD> walked;
  return walked;
}

struct PanelWalk {
  WORD result = 0;
};

SHORT VisitFormulaField(BYTE* reference, ExprContext context) {
  auto* walk = reinterpret_cast<PanelWalk*>(context);
  // A panel already found is dropped when another field follows it, whatever that field's own
  // panel. Fields giving 0 then 4 leave 4; a field giving 4 and then any other leaves 0, with -1
  // answered to the walk.
  if (walk->result != 0) {
    walk->result = 0;
    return -1;
  }
  DWORD id = 0;
  // The id starts one byte into the reference and may be unaligned, so it is copied out bytewise.
  std::memcpy(&id, reference + 1, sizeof id);
  walk->result = FindFieldPanelInView(id);
  return 0;
}

WORD PanelOfSummaryFormula(DocumentData* document, DWORD fieldId, const FieldDescriptor* field,
                           HANDLE shown) {
  // A definition settles the answer alone: its panel when it belongs to the view shown, else 0,
  // without trying the summary key.
  if (const auto* definition = static_cast<const SummaryDefinition*>(field->blockChain))
    return definition->view == shown ? definition->second : WORD{0};
  if (HIWORD(fieldId) != kKeyTable) return 0;
  const VariableEntry* key = GetSummaryKeyEntry(document, fieldId);
  if (!key || key->view != shown) return 0;
  ViewRecord* view = CurrentViewRecord();
  // The key's panel counts only if the view really has the field on it, so the panels holding the
  // field are stepped through until one matches.
  for (WORD panel = FindNextPanelWithField(fieldId, view, kBeforeFirstPanel); panel != 0;
       panel = FindNextPanelWithField(fieldId, view, panel))
    if (panel == key->panel) return panel;
  return 0;
}

}  // namespace

int AddSummaryFields(WORD command) {
  ViewRecord* view = CurrentViewRecord();
  ViewObjectTable* page = CurrentObjectPage();
  if (!view || !page || !(view->kindFlags & kViewReport)) return 0;
  DocumentData* document = GetCurrentDocumentData();
  // Rectangles are stored against the panels' origins: with the origin at 0 they pass unchanged.
  const LongRect origin{0, 0, 0, 0};
  SetPanelOrigin(&origin);
  // The selected objects first: the summaries made go to the head of the chain as they are added.
  std::vector<WORD> selected;
  // The step count ends the walk after as many objects as the page holds, even if the chain should
  // loop.
  for (WORD index = page->drawHead, steps = 0; index != 0 && steps++ < page->count;) {
    const ViewObjectEntry* entry = ObjectPageEntry(page, index);
    if (!entry) break;
    if (entry->handler && entry->selected) selected.push_back(index);
    index = entry->next;
  }
  bool added = false;
  for (WORD index : selected) {
    ViewObjectEntry* object = ObjectPageEntry(CurrentObjectPage(), index);
    if (!object) continue;
    const auto field =
        static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
    // Both 0 and kNoField mean that the object has no field to summarise, so it is passed over.
    if (field == 0 || field == kNoField) continue;
    const DWORD summary = GetAutoCalcField(document, command, field);
    if (summary == 0) continue;
    // Placement and rectangle are copied before anything is added, so the loop below does not go
    // through the object's entry again once AddViewObject has changed the page.
    const ObjectPlacement own = object->placement;
    const LongRect rect = object->rect;
    const BandLayout* layout = own.layout;
    // Each summary band gets its own field at the object's rectangle: a layout with one band above
    // and one below the records gives two fields for one selected object.
    for (WORD b = 0; layout && b < layout->bandCount; ++b) {
      const BandEntry& band = layout->bands[b];
      if (!IsSummaryBand(band)) continue;
      ViewObjectEntry record{};
      if (!MakeSummaryField(&record, *view, summary, rect)) continue;
      const ObjectPlacement into{band.bandId, own.layoutIndex, own.layout};
      const WORD made = LOWORD(AddViewObject(record, 0, into));
      // Index 0 means that the object was not added, so the record made above is still ours and
      // must be destroyed here.
      if (made == 0) {
        SendObjectMessage(&record, kObjectDestroy, 0, 0);
        continue;
      }
      added = true;
      if (ViewObjectEntry* entry = ObjectPageEntry(CurrentObjectPage(), made)) {
        SelectObjectPanelOrigin(&entry->placement);
        CallObjectInViewDC(entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
      }
    }
  }
  const ViewState* state = GetCurrentViewState();
  // A new layout is needed only when something was added and design mode shows data.
  if (added && state && !(state->displayFlags & kViewNoDataInDesign)) RelayoutView();
  return added ? 1 : 0;
}

WORD FindFieldPanelInView(DWORD fieldId) {
  DocumentData* document = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  const FieldDescriptor* field = document ? GetFieldDescriptor(document, fieldId) : nullptr;
  const FormulaRecord* formula = field ? field->formula : nullptr;
  // Only a formula that contains summaries and carries none of the three excluding flags can have
  // a panel; outside preview the answer is 0 as well.
  if (!formula || !(formula->flags & kFormulaSummaries) || (formula->flags & kNoPanelFormula)) return 0;
  if (!state || !(state->modeWord & kViewModePreview)) return 0;
  if (formula->summarySize != 0) return PanelOfSummaryFormula(document, fieldId, field, state->view);
  std::vector<DWORD>& walked = FieldsBeingWalked();
  // If A refers to B and B back to A, the path holds A and B when A is met again, and that second
  // meeting answers 0 instead of recursing without end.
  if (std::find(walked.begin(), walked.end(), fieldId) != walked.end()) return 0;
  walked.push_back(fieldId);
  PanelWalk walk;
  EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(formula)), &VisitFormulaField,
              reinterpret_cast<ExprContext>(&walk));
  // The list is the current path and no record of all fields seen, so the field must come off
  // again; otherwise a later lookup of it would wrongly answer 0.
  walked.pop_back();
  return walk.result;
}
