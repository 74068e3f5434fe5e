/*
 * Lets the import and export step pages edit a specification without touching the step's own until
 * it is stored. Loading copies the step's record into the page, a setup run works on a further
 * copy that replaces the page's when accepted, and storing copies the page's record into the step.
 * One template does this for both kinds and reaches the matching record functions through
 * overloads. The choice between 410 and 420 is read from the buttons when storing and lives in bit
 * 0 of the step's flags.
 */
#include "resource/macros/transfersteppages.h"

#include "datamgr/documents/macrorecords.h"
#include "utils/message.h"

namespace {

// The set-up records' operations, by kind.
ImportSpec* NewSpec(ImportSpec*) {
  // The argument is never read: its type alone picks the overload, so the templates can pass a
  // null Spec pointer.
  return NewImportSpec();
}
ExportSpec* NewSpec(ExportSpec*) {
  return NewExportSpec();
}
int CopySpec(ImportSpec* target, const ImportSpec* source) {
  return CopyImportSpec(target, source);
}
int CopySpec(ExportSpec* target, const ExportSpec* source) {
  return CopyExportSpec(target, source);
}
void FreeSpec(ImportSpec* spec) {
  FreeImportSpec(spec);
}
void FreeSpec(ExportSpec* spec) {
  FreeExportSpec(spec);
}

// A new record holding a copy of the source, or null (nothing kept) when either cannot be had.
template <class Spec>
Spec* DuplicateSpec(const Spec* source) {
  Spec* copy = NewSpec(static_cast<Spec*>(nullptr));
  if (copy != nullptr && CopySpec(copy, source) != 0) {
    FreeSpec(copy);
    copy = nullptr;
  }
  return copy;
}

// The page's copy becomes a copy of the source, made when missing; a copy that cannot be had leaves
// the page without one.
template <class Spec>
void TakeCopy(Spec** held, const Spec* source) {
  if (*held == nullptr) *held = NewSpec(static_cast<Spec*>(nullptr));
  // A record whose copying failed is freed, not kept, so a non-null pointer means that the last
  // copying succeeded.
  if (*held != nullptr && CopySpec(*held, source) != 0) {
    FreeSpec(*held);
    *held = nullptr;
  }
}

template <class Spec>
void DropCopy(Spec** held) {
  // The pointer is cleared after freeing, so a second call does nothing; the Export page relies on
  // this, as its own destructor and then the base's both drop the copy.
  if (*held != nullptr) FreeSpec(*held);
  *held = nullptr;
}

bool OptionsSetNow(const MacroStep* step) {
  return step != nullptr && (step->flags & 1) != 0;
}

SHORT DefineImport(ImportSpec* working) {
  return ImportFromDatabase(working, 1);
}
SHORT DefineExport(ExportSpec* working) {
  return ExportData(working, 0);
}

}  // namespace

template <class Spec>
RSpecStepPage<Spec>::~RSpecStepPage() {
  DropCopy(&m_spec);
}

template <class Spec>
BOOL RSpecStepPage<Spec>::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kStepAskWhenRun || id == kStepSetNow)) {
    RefreshMacroStepText(this);
    return TRUE;
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

template <class Spec>
void RSpecStepPage<Spec>::LoadSpec(MacroStep* step) {
  CheckOnly(kStepAskWhenRun, kStepSetNow, 10, OptionsSetNow(step) ? kStepSetNow : kStepAskWhenRun);
  // The cast relies on the step being of this page's kind.
  const Spec* stepSpec = step != nullptr ? static_cast<const Spec*>(step->params.get()) : nullptr;
  if (OptionsSetNow(step) && stepSpec != nullptr) {
    TakeCopy(&m_spec, stepSpec);
  } else {
    DropCopy(&m_spec);
  }
  m_edited = 0;
}

template <class Spec>
int RSpecStepPage<Spec>::StoreSpec(MacroStep* step, int firstResult) {
  int result = firstResult;
  if (step == nullptr) return result;
  // Without a window there is no button to ask, and the choice reads as 410.
  const WORD chosen = m_hWnd != nullptr && ::IsDlgButtonChecked(m_hWnd, kStepSetNow) == BST_CHECKED ? 1 : 0;
  if (chosen != (step->flags & 1)) result = 1;
  // Refused before anything in the step is changed.
  if (chosen == 1 && m_spec == nullptr) return -1;
  if (chosen == 1 && m_edited != 0) {
    result = 1;
    // Copied into a new record first, so that a failure leaves the step's own as it was.
    Spec* copy = DuplicateSpec(static_cast<const Spec*>(m_spec));
    if (copy == nullptr) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return -1;
    }
    // The step takes over the new record, and the deleter carries the page's step type so that the
    // right kind is freed later. The page keeps m_spec as its own.
    step->params = StepParams(copy, StepParamsDelete{MacroStepTypeOfPage(this)});
  }
  if (chosen == 0) FreeMacroStepParams(step);
  // Bit 0 alone is replaced: flags 6 with choice 1 become 7, and 7 with choice 0 go back to 6.
  step->flags = static_cast<WORD>((step->flags & ~1) | chosen);
  return result;
}

template <class Spec>
void RSpecStepPage<Spec>::EditSpec(SHORT (*run)(Spec* working)) {
  CheckOnly(kStepAskWhenRun, kStepSetNow, 10, kStepSetNow);
  Spec* working = NewSpec(static_cast<Spec*>(nullptr));
  if (working == nullptr) return;
  // The dialog starts from the page's present set-up, or from a new record when the page has none.
  if (m_spec != nullptr && CopySpec(working, m_spec) != 0) {
    FreeSpec(working);
    return;
  }
  m_edited = static_cast<WORD>(run(working));
  // A declined run (0) leaves the page's copy as it was. If an accepted one cannot be copied, the
  // page ends without a specification and StoreSpec then refuses 420.
  if (m_edited != 0) TakeCopy(&m_spec, static_cast<const Spec*>(working));
  FreeSpec(working);
}

// The template's bodies stand in this source file, so both kinds are instantiated here for code
// elsewhere to link with.
template class RSpecStepPage<ImportSpec>;
template class RSpecStepPage<ExportSpec>;

// ---- Import ----

BOOL RImportStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kImportEditSetup || id == kImportDefineFile)) {
    EditImportStepSetup(this);
    return TRUE;
  }
  return RSpecStepPage::OnCommand(wParam, lParam);
}

int RImportStepPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  return StoreImportStep(this, step);
}

void RImportStepPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  LoadImportStep(this, step);
}

void LoadImportStep(RImportStepPage* page, MacroStep* step) {
  page->LoadSpec(step);
}

int StoreImportStep(RImportStepPage* page, MacroStep* step) {
  // An accepted setup counts as a change even if 410 is chosen again afterwards: with step flags 0
  // and m_edited 1 the Import page gives 1, where the Export page, starting at 0, gives 0.
  return page->StoreSpec(step, page->m_edited != 0 ? 1 : 0);
}

void EditImportStepSetup(RImportStepPage* page) {
  page->EditSpec(DefineImport);
}

// ---- Export ----

RExportStepPage::~RExportStepPage() {
  DestroyExportStepPage(this);
}

BOOL RExportStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kExportEdit) {
    EditExportStep(this);
    return TRUE;
  }
  return RSpecStepPage::OnCommand(wParam, lParam);
}

int RExportStepPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  return StoreExportStep(this, step);
}

void RExportStepPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  LoadExportStep(this, step);
}

void LoadExportStep(RExportStepPage* page, MacroStep* step) {
  page->LoadSpec(step);
}

int StoreExportStep(RExportStepPage* page, MacroStep* step) {
  return page->StoreSpec(step, 0);
}

void EditExportStep(RExportStepPage* page) {
  page->EditSpec(DefineExport);
  RefreshMacroStepText(page);
}

void DestroyExportStepPage(RExportStepPage* page) {
  DropCopy(&page->m_spec);
}
