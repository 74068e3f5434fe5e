/*
 * Answers the properties panel's requests and routes them to the getters and setters that fit what
 * is selected. A request enters through HandlePropPanelQuery: value requests are split between the
 * dialogs' slots, the list answerers and GetSelectionProperty, while sets go to a slot or to
 * SetSelectionProperty. Both selection routines first check that the tracked selection still
 * belongs to the current view, then choose a procedure by selection kind and by object or view
 * kind. They share the installed host callbacks, the panel data built by InitPropPanelData and the
 * link's state. For several objects or a group, the page-set key has to be asked first, because
 * that answer stores the setter and list answerer used later.
 */
#include "resource/styles/proppanel.h"

#include <cstring>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "platform/components/proptile/pagelayout.h"
#include "resource/styles/captionlist.h"
#include "resource/styles/checkboxproperties.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel_ids.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/textproperties.h"
#include "resource/styles/viewproperties.h"
#include "user.h"
#include "utils/components.h"

namespace {

PropPanelHost g_host;
// Owned here: InitPropPanelData creates it and FreePropPanelData deletes it. It is null outside
// that span, so the routines that serve requests test it before use.
PropPanelData* g_data = nullptr;
// By index: 0 the field chooser, 1 the picture position, 2 the format page.
DLGPROC g_procedures[3] = {};

// The redisplay command the frame gets before a set made over a mixed selection, and its lParam.
constexpr WORD kRedisplayCommand = 1540;
constexpr LPARAM kRedisplay = 1;
// What a text object answers to the menu-command message when its text takes the panel in browse.
constexpr WPARAM kTextPanelCommand = 5056;
// The view modes under which nothing is answered.
constexpr WORD kModeBlocksPanel = kViewModeFind | kViewModeEntryOrder;
// A kind answer this wide is none of the kinds.
constexpr LRESULT kWidestKind = 0xFFFF;
// The answer the panel's fixed request gets.
constexpr LONG kFixedAnswer = 255;
// The argument of the chart's in-place activation.
constexpr LPARAM kActivateInPlace = 1;

int DefaultAnswer(PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}

// The entry of the tracked selection's object, null when the index is not one of the shown page's
// entries or the entry has no handler.
ViewObjectEntry* TrackedEntry(const PropPanelSelection& selection) {
  ViewRecord* view = selection.viewRecord;
  // Page and object numbers count from 1. With three pages, currentPage 3 reads pages[2], while 0
  // or 4 answers null.
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable* page = &view->pages[view->currentPage - 1];
  if (!page->entries || selection.index < 1 || selection.index > page->count) return nullptr;
  ViewObjectEntry* entry = &page->entries[selection.index - 1];
  return entry->handler ? entry : nullptr;
}

// These kinds must lead to an entry of the shown page before anything is answered. The other
// kinds, several objects among them, pass without one.
bool SelectsObject(WORD kind) {
  return kind == kPropSelObject || kind == kPropSelGroup || kind == kPropSelText;
}

// Whether the tracked selection may be answered and changed now.
bool SelectionAnswers(const PropPanelSelection& selection) {
  if (!selection.viewWindow || !selection.viewState || !selection.viewRecord) return false;
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  // The tracked record is compared with the current view's before TrackedEntry follows it, so a
  // selection left over from another view is turned down by its address alone.
  if (!state || !view || view != selection.viewRecord) return false;
  ViewObjectEntry* entry = SelectsObject(selection.kind) ? TrackedEntry(selection) : nullptr;
  if (SelectsObject(selection.kind) && !entry) return false;
  const WORD mode = state->modeWord;
  // The blocking modes win over design, grid and browse alike, so this test comes before those.
  if (mode & kModeBlocksPanel) return false;
  // Text being edited in browse takes the panel when its object says so.
  const bool browseText = (mode & kViewModeBrowse) && selection.kind == kPropSelText &&
                          selection.index != 0 &&
                          SendObjectMessage(entry, kObjectCommandState, 0, kTextPanelCommand) != 0;
  if (!(mode & (kViewModeDesign | kViewModeGrid)) && !browseText) return false;
  // Text edited in browse needs no design access. Everything else does, and with no designAccess
  // callback installed it gets no answer.
  return browseText || (g_host.designAccess && g_host.designAccess(selection.viewWindow));
}

// An answer outside 0 to 0xFFFF becomes 0 instead of being cut down: 0x10006 would otherwise turn
// into 6 and pass for a different kind.
WORD KindOf(ViewObjectEntry* entry) {
  const LRESULT kind = SendObjectMessage(entry, kObjectGetKind, 0, 0);
  return kind < 0 || kind > kWidestKind ? 0 : static_cast<WORD>(kind);
}

// Null makes GetSelectionProperty answer that the property does not apply. Charts have no entry
// because they are dealt with before this lookup. A kind added here needs its partner in
// ObjectSetter, or its values would show but every set would be answered as not applicable.
PropQueryProc ObjectGetter(WORD kind) {
  switch (kind) {
    case kObjectKindText:
      return GetTextObjectProperty;
    case kObjectKindRectangle:
      return GetBaseObjectProperty;
    case kObjectKindEllipse:
      return GetEllipseProperty;
    case kObjectKindRoundRect:
      return GetRoundRectProperty;
    case kObjectKindLine:
      return GetLineProperty;
    case kObjectKindIllustration:
      return GetIllustrationProperty;
    case kObjectKindOle:
      return GetOleObjectProperty;
    case kObjectKindField:
      return GetFieldObjectProperty;
    case kObjectKindPictureField:
      return GetPictureFieldProperty;
    case kObjectKindMacroButton:
      return GetMacroButtonProperty;
    case kObjectKindCheckBox:
      return CheckBoxGetter;
    case kObjectKindEmbeddedGrid:
      return GetEmbeddedGridProperty;
    default:
      return nullptr;
  }
}

PropQueryProc ObjectSetter(WORD kind) {
  switch (kind) {
    case kObjectKindText:
      return TextObjectSetter;
    case kObjectKindRectangle:
      return SetObjectProperty;
    case kObjectKindEllipse:
      return EllipseSetter;
    case kObjectKindRoundRect:
      return RoundRectSetter;
    case kObjectKindLine:
      return LineSetter;
    case kObjectKindField:
      return SetFieldObjectPanelProperty;
    case kObjectKindCheckBox:
      return CheckButtonsSetter;
    case kObjectKindPictureField:
      return SetPictureFieldProperty;
    case kObjectKindMacroButton:
      return SetMacroButtonProperty;
    case kObjectKindIllustration:
      return SetIllustrationProperty;
    case kObjectKindOle:
      return OleObjectSetter;
    case kObjectKindEmbeddedGrid:
      return EmbeddedGridSetter;
    default:
      return nullptr;
  }
}

// Takes the record's whole flag word and lets ViewKindOf pick the kind out of it. Worksheets and
// crosstabs share one getter, and ViewSetter pairs them the same way.
PropQueryProc ViewGetter(WORD kindFlags) {
  switch (ViewKindOf(kindFlags)) {
    case kViewForm:
      return GetFormViewProperty;
    case kViewReport:
      return GetReportViewProperty;
    case kViewMailingLabels:
      return GetLabelsViewProperty;
    case kViewFormLetter:
      return GetLetterViewProperty;
    case kViewWorksheet:
    case kViewCrosstab:
      return GetWorksheetViewProperty;
    case kViewChart:
      return ChartViewGetter;
    default:
      return nullptr;
  }
}

PropQueryProc ViewSetter(WORD kindFlags) {
  switch (ViewKindOf(kindFlags)) {
    case kViewForm:
      return SetFormViewProperty;
    case kViewReport:
      return SetReportViewProperty;
    case kViewMailingLabels:
      return LabelsViewSetter;
    case kViewFormLetter:
      return LetterViewSetter;
    case kViewWorksheet:
    case kViewCrosstab:
      return SetGridViewProperty;
    case kViewChart:
      return ChartViewSetter;
    default:
      return nullptr;
  }
}

// A chart selected while the panel is open closes the panel and is activated in place; the panel
// comes back when the selection moves on.
void SuspendForChart(const PropPanelSelection& selection, ViewObjectEntry* chart) {
  PropPanelLink& link = GetPropPanelLink();
  // Only a state above kPanelClosed goes on to close the panel and activate the chart.
  if (link.state <= kPanelClosed) return;
  if (g_host.closePanel) g_host.closePanel();
  link.suspendedIndex = selection.index;
  link.suspendedView = selection.viewRecord;
  SendObjectMessage(chart, kObjectClick, 0, kActivateInPlace);
  // Written last: a kPanelDropped request arriving during the closing or the activation sets the
  // state to kPanelClosed, which would wipe out an earlier write.
  link.state = kPanelSuspended;
}

void Call(void (*routine)()) {
  if (routine) routine();
}

// The choosers' windows the pages hand over by setting their properties: nothing of the design
// changes with them.
bool HandsOverChooser(const PropQuery* query) {
  return (query->property >= kPropFieldChooser && query->property <= kPropGroupedByChooser) ||
         query->property == kPropPicturePositionChooser;
}

// Skips the host's change notice for properties 2 to 5 and 36, the chooser hand-overs. A set of 3
// therefore notifies nobody, while a set of 6 calls the routine.
void CallAfterSet(void (*routine)(), const PropQuery* query) {
  if (!HandsOverChooser(query)) Call(routine);
}

// The value slot (or extra slot) a property id names, -1 for none.
int SlotOf(WORD property, WORD first, WORD last) {
  // For the range 2000 to 2010, property 2003 gives slot 3 and 2011 gives -1.
  return property >= first && property <= last ? property - first : -1;
}

// The list answerer of the field-bound kinds, null for another.
PropQueryProc FieldKindListAnswerer(WORD kind) {
  switch (kind) {
    case kObjectKindField:
    case kObjectKindMacroButton:
      return AnswerFieldPropertyList;
    case kObjectKindPictureField:
      return AnswerPictureFieldList;
    default:
      return nullptr;
  }
}

// The list answerer of one object of the kind; null for the kinds whose lists are still to come.
PropQueryProc ObjectListAnswerer(WORD kind) {
  // Kinds not named here fall through to the field-bound table. A null from there leads
  // AnswerPropPanelListQuery to answer not applicable with number 0.
  switch (kind) {
    case kObjectKindText:
      return AnswerTextPropertyList;
    case kObjectKindRectangle:
    case kObjectKindEllipse:
    case kObjectKindRoundRect:
    case kObjectKindLine:
    case kObjectKindIllustration:
    case kObjectKindOle:
      return AnswerBaseObjectList;
    default:
      return FieldKindListAnswerer(kind);
  }
}

// The list answerer of several objects or a group by the kind chosen for them.
PropQueryProc SeveralListAnswerer(WORD listKind) {
  const PropQueryProc field = FieldKindListAnswerer(listKind);
  // Never null, so a selection of several objects has a list answerer once its page-set key has
  // been answered.
  return field ? field : AnswerMultipleSelectionList;
}

// List requests: the caption list, the chosen list answerer of several objects or a group, one
// object's by its kind, the edited text's.
int AnswerPropPanelListQuery(PropQuery* query) {
  // Taken before the selection is looked at, so the header's list is still answered when the
  // selection itself may not be.
  if (query->property == kPropSettingsFor) return AnswerCaptionListRequest(query);
  const PropPanelSelection& selection = TrackedPropSelection();
  PropQueryProc answerer = nullptr;
  if (SelectionAnswers(selection)) {
    // For several objects or a group the answerer is the one GetSelectionProperty stored at the
    // page-set key, not one worked out afresh, so the lists match the kind chosen then.
    if ((selection.kind == kPropSelSeveral || selection.kind == kPropSelGroup) && g_data)
      answerer = g_data->listAnswerer;
    else if (selection.kind == kPropSelObject)
      answerer = ObjectListAnswerer(KindOf(TrackedEntry(selection)));
    else if (selection.kind == kPropSelText)
      answerer = AnswerTextPropertyList;
    else if (selection.kind == kPropSelPanel)
      answerer = AnswerPanelPropertyList;
    else if (selection.kind == kPropSelView)
      answerer = AnswerViewPropertyList;
  }
  if (answerer) return answerer(0, query);
  query->status = kQueryNotApplicable;
  query->number = 0;
  return 0;
}

// Slots come first and do not depend on the selection. For the rest, the incoming status tells a
// list request from a value request, so the caller has to set it before asking.
void AnswerValue(PropQuery* query) {
  PropPanelData* data = g_data;
  const int slot = SlotOf(query->property, kPropFirstSlot, kPropLastSlot);
  const int extra = SlotOf(query->property, kPropFirstExtraSlot, kPropLastExtraSlot);
  if (slot >= 0 || extra >= 0) {
    const LONG value = !data ? 0 : slot >= 0 ? data->slots.value[slot] : data->extraSlots.value[extra];
    // The cast brings the sign back. ApplyValue passes a slot value of -1 on as 65535, and a slot
    // holding 65535 reads back here as -1. Without panel data a slot reads as 0.
    query->number = static_cast<SHORT>(value);
    query->status = kQueryAnswered;
    return;
  }
  if (query->status == kQueryAsksList) {
    AnswerPropPanelListQuery(query);
    return;
  }
  GetSelectionProperty(0, query);
}

// Posted rather than sent, so the owner gets the command from its message queue and not in the
// middle of the panel's set request. An owner already destroyed is passed over.
void NotifySlotOwner(HWND owner, WORD command) {
  if (owner && IsWindow(owner)) PostMessage(owner, WM_COMMAND, command, 0);
}

void ApplyValue(PropQuery* query) {
  const int slot = SlotOf(query->property, kPropFirstSlot, kPropLastSlot);
  const int extra = SlotOf(query->property, kPropFirstExtraSlot, kPropLastExtraSlot);
  if (slot >= 0 || extra >= 0) {
    query->status = kQueryAnswered;
    const auto value = static_cast<LONG>(LOWORD(query->number));
    if (slot >= 0) {
      // The value is stored before the owner is notified, so that the owner finds the new value
      // when it handles the command.
      SetPropPanelSlotValue(slot, value);
      if (g_data) NotifySlotOwner(g_data->slots.owner[slot], g_data->slots.command[slot]);
    } else {
      SetPropPanelExtraSlotValue(extra, value);
      if (g_data) NotifySlotOwner(g_data->extraSlots.owner[extra], g_data->extraSlots.command[extra]);
    }
    return;
  }
  SetSelectionProperty(0, query);
  // A setter that changed what the pages show doubled the state (or asked for it): reload once.
  PropPanelLink& link = GetPropPanelLink();
  // The request is taken before the state is tested, which uses it up even when the panel is
  // neither open nor suspended. With the tests the other way round, it would linger and reload the
  // panel after some later, unrelated set.
  if (TakePropPanelReloadRequest() && (link.state == kPanelOpenState || link.state == kPanelSuspended))
    link.state *= 2;
  // A doubled state lies beyond kPanelOpenState on the positive side or beyond kPanelSuspended on
  // the negative side, and its sign tells which of the two to put back.
  if (link.state > kPanelOpenState || link.state < kPanelSuspended) {
    // Put back before updateSelection runs, so a set arriving during the refresh does not find the
    // state still doubled and refresh again. A state doubled more than once also ends in a single
    // refresh.
    link.state = link.state > 0 ? kPanelOpenState : kPanelSuspended;
    if (g_host.updateSelection) g_host.updateSelection(TRUE, TRUE);
  }
}

void AnswerLayout(PanelLayoutRequest* request) {
  // The number starts as kPageSetNoPanel, so a getter that leaves it alone yields the page without
  // a panel.
  PropQuery query{kPropPageSetKey, 0, kQueryNotApplicable, nullptr, kPageSetNoPanel};
  // More than a read: this key refreshes the stored procedures for several objects, and with a
  // chart selected it can close and suspend the panel.
  GetSelectionProperty(0, &query);
  request->module = GetModuleHandle(nullptr);
  request->tableId = kPageSetTableId;
  request->key = static_cast<WORD>(query.number);
}

// Pairs kPanelListIds[i] with lists[i], the same pairing InitPropPanelData creates the windows by.
// An unknown id, or no panel data, gives null.
HWND HiddenListById(WORD controlId) {
  if (!g_data) return nullptr;
  for (int i = 0; i < kPanelHiddenLists; ++i)
    if (kPanelListIds[i] == controlId) return g_data->lists[i];
  return nullptr;
}

// Text commands go through the panel's own request handler, so their sets get the same reload
// handling and host notices as sets made in the panel.
int TextCommandRequest(WORD requestType, PropQuery* query) {
  return static_cast<int>(HandlePropPanelQuery(0, 0, requestType, query));
}

// The property side's hooks into the panel: its hidden lists, the text commands' requests, and the
// getters and setters of the field-bound kinds for a selection of several objects.
void InstallPropertyLinks() {
  SetPropPanelHiddenLists(&HiddenListById);
  SetTextCommandRequests(&TextCommandRequest);
  // Static storage keeps these pairs valid after the function returns, since only their addresses
  // are handed over.
  static constexpr KindPropertyProcs kField{&GetFieldObjectProperty, &SetFieldObjectPanelProperty};
  static constexpr KindPropertyProcs kCheckBox{&CheckBoxGetter, &CheckButtonsSetter};
  static constexpr KindPropertyProcs kPicture{&GetPictureFieldProperty, &SetPictureFieldProperty};
  static constexpr KindPropertyProcs kMacroButton{&GetMacroButtonProperty, &SetMacroButtonProperty};
  SetKindPropertyProcs(kObjectKindField, &kField);
  SetKindPropertyProcs(kObjectKindCheckBox, &kCheckBox);
  // Check-box groups use the same pair as single check boxes.
  SetKindPropertyProcs(kObjectKindButtonGroup, &kCheckBox);
  SetKindPropertyProcs(kObjectKindPictureField, &kPicture);
  SetKindPropertyProcs(kObjectKindMacroButton, &kMacroButton);
}

void RemovePropertyLinks() {
  SetPropPanelHiddenLists(nullptr);
  SetTextCommandRequests(nullptr);
  // Has to name the same kinds as InstallPropertyLinks. A kind added only there would stay
  // installed after the panel data is gone.
  for (WORD kind : {kObjectKindField, kObjectKindCheckBox, kObjectKindPictureField, kObjectKindMacroButton,
                    kObjectKindButtonGroup})
    SetKindPropertyProcs(kind, nullptr);
}

}  // namespace

BOOL PropPanelSelectionAnswers() {
  return SelectionAnswers(TrackedPropSelection()) ? TRUE : FALSE;
}

// One link for the whole program, handed out by reference: callers change its state in place.
PropPanelLink& GetPropPanelLink() {
  static PropPanelLink link;
  return link;
}

// The callbacks are copied, so the caller's structure need not outlive the call. Null puts back a
// default-built host. Calls through the host test the callback first, so a member may be left
// null.
void SetPropPanelHost(const PropPanelHost* host) {
  g_host = host ? *host : PropPanelHost{};
}

const PropPanelHost& GetPropPanelHost() {
  return g_host;
}

BOOL GetPropPanelEntry(WORD ordinal, PanelEntryProc* entry) {
  *entry = nullptr;
  // The module is checked before the ordinal is looked up, and the entry was nulled beforehand, so
  // a caller that gets FALSE holds null and no stale address.
  HMODULE library = GetPropPanelLink().library;
  if (!IsLoadedModule(library)) return FALSE;
  *entry = reinterpret_cast<PanelEntryProc>(GetComponentEntry(library, ordinal));
  return *entry ? TRUE : FALSE;
}

// Goes through ordinal 1 of the panel's library. The 0 given when the library is not loaded cannot
// be told from a 0 the panel itself answers.
LRESULT SendPropPanelCommand(WORD command, LPARAM argument) {
  PanelEntryProc entry = nullptr;
  return GetPropPanelEntry(1, &entry) ? entry(command, argument) : 0;
}

PropPanelData* GetPropPanelData() {
  return g_data;
}

// Only remembers the procedures. InitPropPanelData copies them into members that are still empty,
// so this call has to come first; a later one does not replace a procedure the data already holds.
void SetPropPanelProcedures(DLGPROC fieldChooser, DLGPROC picturePosition, DLGPROC formatPage) {
  g_procedures[0] = fieldChooser;
  g_procedures[1] = picturePosition;
  g_procedures[2] = formatPage;
}

// May be called repeatedly: each part is made only while it is missing, so a later call adds what
// an earlier one could not, such as the hidden lists before the main frame exists. Only a failed
// allocation of the data itself answers 0.
BOOL InitPropPanelData() {
  if (!g_data) {
    g_data = new (std::nothrow) PropPanelData();
    if (!g_data) return 0;
  }
  PropPanelData& data = *g_data;
  InstallPropertyLinks();
  if (!data.font) {
    LOGFONT font{};
    // Eight points at 96 dots per inch: -768 / 72 is cut to -10. The negative sign asks for a
    // character height instead of a cell height.
    font.lfHeight = -8 * 96 / 72;
    LoadString(GetModuleHandle(nullptr), IDS_PANEL_FONT_FACE, font.lfFaceName, sizeof font.lfFaceName);
    data.font = CreateFontIndirect(&font);
  }
  if (!data.fieldChooser) data.fieldChooser = g_procedures[0];
  if (!data.picturePosition) data.picturePosition = g_procedures[1];
  if (!data.formatPage) data.formatPage = g_procedures[2];
  if (!data.palette && g_host.makePalette) data.palette = g_host.makePalette();
  if (!data.colourTable && g_host.makeColourTable) data.colourTable = g_host.makeColourTable();
  HWND frame = g_host.mainFrame ? g_host.mainFrame() : nullptr;
  // The first list stands for the whole set, which is created in one go once there is a frame to
  // own it.
  if (frame && !data.lists[0]) {
    // Row i describes the window that gets control id kPanelListIds[i], so the rows and that table
    // must keep the same order.
    static constexpr struct {
      LPCSTR windowClass;
      DWORD style;
    } kKinds[kPanelHiddenLists] = {{"COMBOBOX", CBS_DROPDOWNLIST},
                                   {"COMBOBOX", CBS_DROPDOWNLIST},
                                   {"LISTBOX", 0},
                                   {"LISTBOX", 0},
                                   {"LISTBOX", static_cast<DWORD>(LBS_SORT)},
                                   {"LISTBOX", static_cast<DWORD>(LBS_SORT)}};
    // For a child window the menu argument carries the control id. WS_VISIBLE is left out, which
    // keeps the lists hidden.
    for (int i = 0; i < kPanelHiddenLists; ++i)
      data.lists[i] = CreateWindow(kKinds[i].windowClass, "", WS_CHILD | kKinds[i].style, 0, 0, 10, 10, frame,
                                   reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kPanelListIds[i])),
                                   GetModuleHandle(nullptr), nullptr);
  }
  return 1;
}

void FreePropPanelData() {
  PropPanelData* data = g_data;
  if (!data) return;
  // The links go first, so the property side can no longer reach the lists and procedures released
  // below.
  RemovePropertyLinks();
  DestroyHiddenFormatPage();
  // Choosers of pages still standing get their own procedures back.
  auto restore = [](HWND chooser, WNDPROC procedure) {
    // The saved procedures live in the panel data, so they have to be put back before it is
    // deleted. Windows already destroyed are skipped.
    if (chooser && procedure && IsWindow(chooser))
      SetWindowLongPtr(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  };
  for (int i = 0; i < kPanelFieldChoosers; ++i) restore(data->fieldChoosers[i], data->chooserProcedures[i]);
  restore(data->positionChooser, data->positionChooserProcedure);
  if (data->font) DeleteObject(data->font);
  if (data->palette) DeleteObject(data->palette);
  // The host that made the table also frees it, so the host must stay installed until this has
  // run.
  if (data->colourTable && g_host.freeColourTable) g_host.freeColourTable(data->colourTable);
  // Windows destroys child windows together with their parent, so lists whose frame has already
  // gone are skipped.
  for (HWND list : data->lists)
    if (list && IsWindow(list)) DestroyWindow(list);
  // Cleared before the delete, so GetPropPanelData does not hand out freed memory.
  g_data = nullptr;
  delete data;
}

// The request decides what type the record is cast to, so the two must match. A null record is
// ignored where one is needed. The return value is 1 for every request, unknown ones too; results
// travel only in the record.
LONG HandlePropPanelQuery(WORD, WORD, WORD request, void* record) {
  PropPanelLink& link = GetPropPanelLink();
  switch (request) {
    case kPanelDropped:
      link.client = -1;
      link.openHandle = 0;
      link.state = kPanelClosed;
      break;
    case kPanelAsksClose:
      Call(g_host.closePanel);
      break;
    case kPanelAsksSettingsFile: {
      // Written only when it fits the buffer the record gives.
      auto* text = static_cast<PanelTextRequest*>(record);
      // The terminating zero has to fit as well: strlen leaves it out while sizeof counts it, so a
      // name of 12 characters needs a size of at least 13.
      if (text && text->buffer && text->size > std::strlen(kPanelSettingsFile))
        std::memcpy(text->buffer, kPanelSettingsFile, sizeof kPanelSettingsFile);
      break;
    }
    case kPanelHelp:
      Call(g_host.showHelpContents);
      break;
    case kPanelGetValue:
      if (record) AnswerValue(static_cast<PropQuery*>(record));
      break;
    case kPanelSetValue:
      if (record) ApplyValue(static_cast<PropQuery*>(record));
      break;
    case kPanelWhichLayout:
      if (record) AnswerLayout(static_cast<PanelLayoutRequest*>(record));
      break;
    case kPanelAskFixed:
      if (record) static_cast<PropQuery*>(record)->number = kFixedAnswer;
      break;
    default:
      break;
  }
  return 1;
}

int GetSelectionProperty(WORD, PropQuery* query) {
  const PropPanelSelection& selection = TrackedPropSelection();
  if (!SelectionAnswers(selection)) return DefaultAnswer(query);
  switch (selection.kind) {
    case kPropSelSeveral:
    case kPropSelGroup: {
      // Runs before the choice is read, because asking the page-set key is what makes
      // GetMultipleSelectionProperty choose. Other properties leave the stored procedures as they
      // were.
      GetMultipleSelectionProperty(0, query);
      if (query->property == kPropPageSetKey && g_data) {
        const MultipleSelectionChoice& choice = GetMultipleSelectionChoice();
        g_data->getter = choice.getter;
        g_data->setter = choice.setter;
        g_data->listAnswerer = SeveralListAnswerer(choice.listKind);
      }
      return 0;
    }
    case kPropSelObject: {
      ViewObjectEntry* entry = TrackedEntry(selection);
      const WORD kind = KindOf(entry);
      // Tested for whichever property is asked, so the first query that meets a chart while the
      // panel is open suspends it.
      if (kind == kObjectKindChart) {
        SuspendForChart(selection, entry);
        return DefaultAnswer(query);
      }
      PropQueryProc getter = ObjectGetter(kind);
      return getter ? getter(0, query) : DefaultAnswer(query);
    }
    case kPropSelPanel:
      return GetViewPageProperty(0, query);
    case kPropSelView: {
      PropQueryProc getter = ViewGetter(selection.viewRecord->kindFlags);
      return getter ? getter(0, query) : DefaultAnswer(query);
    }
    case kPropSelText:
      return GetTextObjectProperty(0, query);
    default:
      return DefaultAnswer(query);
  }
}

int SetSelectionProperty(WORD, PropQuery* query) {
  const PropPanelSelection& selection = TrackedPropSelection();
  if (!SelectionAnswers(selection)) {
    query->status = kQueryNotApplicable;
    return 0;
  }
  // On entry this status marks a set made over differing values. The command is posted, so it
  // waits in the frame's queue and does not run ahead of the setter below.
  if (query->status == kQueryMixed) {
    HWND frame = g_host.mainFrame ? g_host.mainFrame() : nullptr;
    if (frame) PostMessage(frame, WM_COMMAND, kRedisplayCommand, kRedisplay);
  }
  switch (selection.kind) {
    case kPropSelSeveral:
    case kPropSelGroup:
      // Without panel data or a stored setter, the set falls back to the setter chosen when the
      // snapshot was taken.
      if (g_data && g_data->setter)
        g_data->setter(0, query);
      else
        SetMultipleSelectionProperty(0, query);
      CallAfterSet(g_host.objectChanged, query);
      return 0;
    case kPropSelObject: {
      ViewObjectEntry* entry = TrackedEntry(selection);
      SelectObjectPanelOrigin(&entry->placement);
      PropQueryProc setter = ObjectSetter(KindOf(entry));
      if (setter)
        setter(0, query);
      else
        query->status = kQueryNotApplicable;
      CallAfterSet(g_host.objectChanged, query);
      return 0;
    }
    case kPropSelPanel:
      SetViewPageProperty(0, query);
      CallAfterSet(g_host.panelChanged, query);
      return 0;
    case kPropSelView: {
      PropQueryProc setter = ViewSetter(selection.viewRecord->kindFlags);
      // With no setter, the comma expression marks the query not applicable and yields 1, and
      // viewChanged is then not called. With a setter, viewChanged receives its result, or 1 when
      // the query came back not applicable.
      int result = setter ? setter(0, query) : (query->status = kQueryNotApplicable, 1);
      // A property the view does not take changed nothing to lay out or save.
      if (query->status == kQueryNotApplicable) result = 1;
      if (setter && g_host.viewChanged) g_host.viewChanged(result);
      return 0;
    }
    case kPropSelText:
      TextObjectSetter(0, query);
      // Text changed in browse does not reach textChanged; only design mode does. The view state
      // was already found non-null by SelectionAnswers.
      if (GetCurrentViewState()->modeWord & kViewModeDesign) Call(g_host.textChanged);
      return 0;
    default:
      query->status = kQueryNotApplicable;
      return 0;
  }
}
