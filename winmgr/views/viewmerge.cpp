#include "winmgr/views/viewmerge.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/matchtables.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/finds/macrofinds.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/transfer/importexport.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/namelist.h"
#include "winmgr/ole/macrosteplinks.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewmerge_ids.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewtabbar.h"

namespace {

// Open options of the document picked for the merge: a window of its own, no recent-file entry. Its
// tables are opened too: the window it opens in reads its first record, which a document read for
// its definitions alone has no layout for.
constexpr DWORD kMergeOpenOptions = 0x20000000;
// The status pane the document's state shows in.
constexpr WORD kDocumentStatusPane = 2;

// The mark a pseudo-table field carries from its reservation to its move: its number in the source
// (0 when it stays). It takes the second working word, as the reference passes in between use the
// first.
WORD& MergeNumber(FieldDescriptor& f) {
  return f.working[1];
}

// The two pseudo-tables the merge carries across, in their order.
TableDescriptor* PseudoTable(DocumentData* d, int which) {
  return which == 0 ? d->calcTable : d->pseudoTable;
}

// The number of source fields of the table that have no partner and will be appended.
WORD UnlinkedFieldCount(const TableDescriptor* t) {
  WORD n = 0;
  for (WORD i = 0; t && t->fields && i < t->fieldCount; ++i)
    if (t->fields[i].linkedField == 0) ++n;
  return n;
}

// Grows the target table's field array to hold count fields (zero-filled past the old ones); FALSE
// without memory, the old array kept.
BOOL GrowFieldArray(TableDescriptor* t, WORD count) {
  const WORD have = t->fields ? (t->fieldCount ? t->fieldCount : WORD{1}) : WORD{0};
  if (count <= have) return TRUE;
  void* block = t->fields;
  if (ResizeGlobalBlock(&block, DWORD{count} * sizeof(FieldDescriptor)) != 0) return FALSE;
  t->fields = static_cast<FieldDescriptor*>(block);
  std::memset(t->fields + have, 0, static_cast<DWORD>(count - have) * sizeof(FieldDescriptor));
  return TRUE;
}

// The view counter a view's kind is named by; a kind without one is named as a form.
ViewItemKind NamingKind(WORD kindFlags) {
  const int counter = ViewKindCounter(ViewKindOf(kindFlags));
  return counter < 0 ? ViewItemKind::kForm : static_cast<ViewItemKind>(counter);
}

void ShiftAttachedMacros(ViewObjectEntry* object, WORD shift) {
  for (WORD event = 0; event < kObjectMacroEvents; ++event) {
    const auto macro =
        static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedMacros, kObjectQueryFlag, event));
    if (macro == 0) continue;
    SendObjectMessage(object, kObjectAttachedMacros, kObjectSetFlag,
                      static_cast<LPARAM>(MAKELONG(LOWORD(macro + shift), event)));
  }
}

// A panel's named style and those of its bands and repeating panels, as the target numbers them.
void RenumberPanelStyles(BandLayout* layout, const std::vector<int>& styles, WORD depth) {
  // A damaged tree that loops ends where no real one can reach.
  if (!layout || depth > kMaxBandLayoutDepth) return;
  layout->namedStyle = MergedStyleId(layout->namedStyle, styles);
  for (WORD i = 0; i < layout->bandCount && i < kMaxBands; ++i)
    layout->bands[i].namedStyle = MergedStyleId(layout->bands[i].namedStyle, styles);
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    RenumberPanelStyles(layout->children[i], styles, static_cast<WORD>(depth + 1));
}

void RenumberViewStyles(ViewRecord* v, const std::vector<int>& styles) {
  ForEachViewObject(
      v, [&styles](WORD, ViewObjectEntry* o) { o->namedStyle = MergedStyleId(o->namedStyle, styles); });
  RenumberPanelStyles(v->mainLayout, styles, 0);
  for (BandLayout* area : v->pageAreaLayouts) RenumberPanelStyles(area, styles, 0);
}

void MergeView(HANDLE handle, DocumentData* target, CMapStringToString* map, WORD macroShift,
               const std::vector<int>* styles) {
  ViewRecord* v = LockViewRecord(handle);
  if (!v) return;
  const std::string before = v->name;
  if (DocumentViewNameTaken(target, v->name)) {
    const std::string made = MakeUniqueViewName(target, NamingKind(v->kindFlags));
    lstrcpyn(v->name, made.c_str(), kViewNameSize);
  }
  if (map) {
    try {
      map->SetAt(before.c_str(), v->name);
    } catch (CException* e) {
      // A name not recorded only leaves a macro's reference to the view by its old name.
      e->Delete();
    }
  }
  if (macroShift)
    ForEachViewObject(v, [macroShift](WORD, ViewObjectEntry* o) { ShiftAttachedMacros(o, macroShift); });
  if (styles) RenumberViewStyles(v, *styles);
  UnlockViewRecord(handle);
}

// The room the target needs before anything of it changes: the pseudo-tables' arrays grown for the
// source's unlinked fields and the macro array's room for the source's macros. FALSE without memory.
BOOL ReserveTargetRoom(DocumentData* source, DocumentData* target) {
  for (int which = 0; which < 2; ++which) {
    TableDescriptor* from = PseudoTable(source, which);
    TableDescriptor* into = PseudoTable(target, which);
    if (!from || !into) continue;
    const WORD added = UnlinkedFieldCount(from);
    if (added && !GrowFieldArray(into, static_cast<WORD>(into->fieldCount + added))) return FALSE;
  }
  if (!source->macros || source->macros->Count() == 0) return TRUE;
  if (!target->macros && GetDocumentParts().NewMacroArray(target->pool, &target->macros) != 0) return FALSE;
  return target->macros && target->macros->Reserve(target->macros->Count() + source->macros->Count());
}

// The source's named styles into the target's array (made for it when it has none); numbers as
// MergeNamedStyles gives them, empty when the source has no styles. FALSE without memory, the target's
// styles as they were.
BOOL MergeDocumentStyles(DocumentData* source, DocumentData* target, std::vector<int>* numbers) {
  numbers->clear();
  if (!source->styleSheet) return TRUE;
  if (!target->styleSheet && GetDocumentParts().CreateStyleSheet(target, &target->styleSheet) != 0)
    return FALSE;
  return !target->styleSheet || MergeNamedStyles(*source->styleSheet, target->styleSheet, numbers);
}

// Moves the source's views after the target's while the target holds fewer than the limit; the rest
// stay in the source's list, to go with it. The number left behind.
WORD MoveViews(DocumentData* source, DocumentData* target) {
  WORD count = target->views ? target->views->count : WORD{0};
  if (!source->views) return 0;
  HandleListNode* node = source->views->head;
  while (node && count < kMaxDocumentViews) {
    HandleListNode* next = node->next;
    auto handle = reinterpret_cast<HANDLE>(node->value);
    if (ViewRecord* v = LockViewRecord(handle)) {
      v->document = target;
      UnlockViewRecord(handle);
    }
    if (AddDocumentWindow(target, handle) < 0) {
      if (ViewRecord* v = LockViewRecord(handle)) {
        v->document = source;
        UnlockViewRecord(handle);
      }
      break;
    }
    HandleListRemoveAt(node, source->views);
    ++count;
    node = next;
  }
  return source->views->count;
}

}  // namespace

CMapStringToString* NewStringMap(WORD blockSize) {
  try {
    return new CMapStringToString(blockSize);
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

int CopyPseudoTableFields(DocumentData* source, DocumentData* target) {
  for (int which = 0; which < 2; ++which) {
    TableDescriptor* from = PseudoTable(source, which);
    TableDescriptor* into = PseudoTable(target, which);
    if (!from || !into) continue;
    for (WORD n = 0; from->fields && n < from->fieldCount; ++n) {
      FieldDescriptor& f = from->fields[n];
      if (f.linkedField != 0) continue;
      MergeNumber(f) = static_cast<WORD>(n + 1);
      f.linkedField = MakeFieldId(from->tableId, static_cast<WORD>(into->fieldCount + 1));
      ++into->fieldCount;
    }
  }
  return 0;
}

int MergeFormulaTables(DocumentData* source, DocumentData* target) {
  for (int which = 0; which < 2; ++which) {
    TableDescriptor* from = PseudoTable(source, which);
    TableDescriptor* into = PseudoTable(target, which);
    if (!from || !into || !GrowFieldArray(into, into->fieldCount)) continue;
    for (WORD n = 0; from->fields && n < from->fieldCount; ++n) {
      FieldDescriptor& f = from->fields[n];
      if (MergeNumber(f) == 0) continue;
      const WORD number = FieldNumber(f.linkedField);
      if (number == 0 || number > into->fieldCount) continue;
      FieldDescriptor& slot = into->fields[number - 1];
      FreeFieldDescriptorRecords(&slot);
      if (CopyField(f, &slot, target->pool)) {
        MergeNumber(slot) = 0;
        slot.linkedField = MakeFieldId(into->tableId, number);
        slot.fieldId = slot.linkedField;
      }
      FreeFieldDescriptorRecords(&f);
      std::memset(&f, 0, sizeof f);
    }
    LayoutTableRecord(into);
  }
  return 0;
}

int SetMergeContext(DocumentData* source, DocumentData* target, CMapStringToString* map,
                    const std::vector<int>* styleNumbers) {
  if (!source || !target || !source->views) return 0;
  const WORD shift = target->macros ? target->macros->Count() : WORD{0};
  DocumentParts& parts = GetDocumentParts();
  HANDLE before = parts.CurrentView();
  for (HandleListNode* n = source->views->head; n; n = n->next) {
    auto handle = reinterpret_cast<HANDLE>(n->value);
    parts.MakeViewCurrent(handle);
    MergeView(handle, target, map, shift, styleNumbers);
  }
  parts.MakeViewCurrent(before);
  return 0;
}

void AdaptMacroSteps(DocumentData* target, const CMapStringToString* map, Macro30* macro) {
  for (WORD i = 0; macro && i < macro->stepCount; ++i) AdaptMacroStep(target, map, GetMacroStep(macro, i));
}

int CopyMacrosToDocument(DocumentData* target, DocumentData* source, const CMapStringToString* map) {
  if (!target || !source || source != GetCurrentDocumentData() || !source->macros) return -1;
  if (!target->macros && GetDocumentParts().NewMacroArray(target->pool, &target->macros) != 0) return -1;
  bool lowMemory = false;
  for (WORD i = 0; i < source->macros->Count(); ++i) {
    Macro30* copy = NewMacro30();
    if (copy && !AssignMacro(source->macros->At(i), copy)) {
      DeleteMacro30(copy);
      copy = nullptr;
    }
    if (!copy) {
      lowMemory = true;
      continue;
    }
    AdaptMacroSteps(target, map, copy);
    char name[kMacroNameSize] = "";
    lstrcpyn(name, MacroName(copy), sizeof name);
    if (FindMacroByName(target, name) >= 0) {
      char unique[kMacroNameSize] = "";
      if (MakeUniqueMacroName(unique, name, *target->macros)) SetMacroName(copy, unique);
    }
    if (target->macros->Add(copy) < 0) {
      DeleteMacro30(copy);
      lowMemory = true;
    }
  }
  if (lowMemory) ShowMemoryMessage(kMemoryMessageFailed);
  return 0;
}

BOOL MergeDocumentViews(DocumentData* target, DocumentData* source) {
  if (!target || !source || target == source) return FALSE;
  CurrentDocumentScope current(source);
  FieldMatchEntry* entries = nullptr;
  WORD count = 0;
  const int matched = MatchTableDefinitions(target, 0, source, 0, &entries, &count, kMatchCalculatedFields);
  BOOL merged = FALSE;
  if (matched == -1000) {
    ShowMemoryMessage(kMemoryMessageFailed);
  } else {
    MappingRecord mapping{};
    mapping.entryCount = count;
    mapping.fieldMap = entries;
    const bool confirmed =
        matched == 0 ||
        RunFieldMappingDialog(source, target, kMappingDocumentFile | kMappingOmitKinds, &mapping);
    entries = static_cast<FieldMatchEntry*>(mapping.fieldMap);
    count = mapping.entryCount;
    if (confirmed) {
      const WORD viewCount = source->views ? source->views->count : WORD{0};
      LinkMappedFields(target, source, entries, count);
      PickTargetTables(source, target);
      std::vector<int> styles;
      if (!ReserveTargetRoom(source, target) || !MergeDocumentStyles(source, target, &styles)) {
        ShowMemoryMessage(kMemoryMessageFailed);
      } else {
        CMapStringToString* map = NewStringMap(viewCount);
        CopyPseudoTableFields(source, target);
        RemapDocumentFieldIds(source, source, kPassRemap);
        MergeFormulaTables(source, target);
        RenumberCodeBlocks(target);
        SetMergeContext(source, target, map, &styles);
        CopyMacroStoredFinds(target, source);
        CopyMacrosToDocument(target, source, map);
        delete map;
        const WORD left = MoveViews(source, target);
        RemapDocumentFieldIds(target, nullptr, kPassPrune);
        if (left)
          ShowMessage(IDS_VIEWS_NOT_MERGED, kMessageOk | kMessageIconExclamation, static_cast<int>(left));
        merged = TRUE;
      }
    }
  }
  FreeGlobalBlock(entries);
  return merged;
}

void MergeViewsFromDocument() {
  HWND remembered = CurrentViewWindow;
  DocumentData* target = GetCurrentDocumentData();
  if (!target) return;
  OpenRequest request{};
  HWND window = OpenDocumentFile(0, 0, kMergeOpenOptions, &request, nullptr);
  if (!window) return;
  SetCurrentView(window);
  DocumentData* source = GetCurrentDocumentData();
  const BOOL merged = source && source != target ? MergeDocumentViews(target, source) : FALSE;
  if (source && source != target) FreeDocumentData(source, TRUE);
  // The window's state forgets the document, so that closing it closes no document a second time.
  if (ViewState* state = GetCurrentViewState()) state->document = nullptr;
  SetCurrentDocument(nullptr);
  CloseViewWindow(window);
  DestroyWindow(window);
  SetCurrentView(remembered);
  SetCurrentDocument(target);
  if (!merged) return;
  PrepareDocumentKeys(target);
  target->modified = 1;
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  if (remembered) RefreshViewTabs(GetParent(remembered));
  UpdateStatusPane(kDocumentStatusPane);
  NotifyOleDocChanged(target, TRUE);
}
