// The Import and Export step pages of the Define Macro dialog: a step either opens the import's or
// export's dialog when the macro runs (410) or carries a specification set up now (420). The page
// works on its own copy of the step's set-up; the step's and the page's are never the same record.
#pragma once

#include "datamgr/transfer/importexport.h"
#include "resource/macros/dialogcatalogue_macro.h"

// The pages' controls.
inline constexpr int kStepAskWhenRun = 410;
inline constexpr int kStepSetNow = 420;
inline constexpr int kImportEditSetup = 500;
inline constexpr int kImportDefineFile = 510;
inline constexpr int kExportEdit = 400;

// The part both pages share: the page's copy of a specification and the result of the last setup run
// since the last load (nonzero: accepted).
template <class Spec>
class RSpecStepPage : public RMacroStepPage {
 public:
  explicit RSpecStepPage(UINT templateId) : RMacroStepPage(templateId) {}
  ~RSpecStepPage() override;
  RSpecStepPage(const RSpecStepPage&) = delete;
  RSpecStepPage& operator=(const RSpecStepPage&) = delete;
  // 410 and 420 rebuild the step's line.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  Spec* m_spec = nullptr;
  WORD m_edited = 0;

  // Selects 410 or 420 and takes a copy of a step's specification when its options are set, else
  // drops the page's copy; the edited flag goes to 0.
  void LoadSpec(MacroStep* step);
  // The step gets the page's choice (and, once edited, a copy of its specification): 1 changed, 0
  // unchanged, -1 refused (420 without a specification, or no memory for the step's copy).
  // firstResult: what the result starts at when the step is no different.
  int StoreSpec(MacroStep* step, int firstResult);
  // Selects 420 and runs the setup on a working copy; an accepted one is copied into the page's.
  void EditSpec(SHORT (*run)(Spec* working));
};

class RImportStepPage : public RSpecStepPage<ImportSpec> {
 public:
  RImportStepPage() : RSpecStepPage(IDD_STEP_IMPORT) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class RExportStepPage : public RSpecStepPage<ExportSpec> {
 public:
  RExportStepPage() : RSpecStepPage(IDD_STEP_EXPORT) {}
  ~RExportStepPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

// The pages' operations (step may be null).
void LoadImportStep(RImportStepPage* page, MacroStep* step);
void LoadExportStep(RExportStepPage* page, MacroStep* step);
// The result starts at the edited flag on the Import page and at 0 on the Export page; without a step
// it is that start.
int StoreImportStep(RImportStepPage* page, MacroStep* step);
int StoreExportStep(RExportStepPage* page, MacroStep* step);
// Buttons 500 and 510: the import's definition (ImportFromDatabase with define 1) on a working copy.
void EditImportStepSetup(RImportStepPage* page);
// Button 400: the export's dialog (ExportData without running) on a working copy, then the step's
// line is rebuilt.
void EditExportStep(RExportStepPage* page);
// The Export page's destructor: its copy freed.
void DestroyExportStepPage(RExportStepPage* page);
