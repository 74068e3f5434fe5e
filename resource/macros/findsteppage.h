// The Find step page of the Define Macro dialog (template 32441) and the find-mode round trip behind
// its Edit Find and New Find buttons: the macro dialog steps aside, the view takes the find requests
// in find mode under a find bar whose OK or Cancel brings the user back, and the find defined becomes
// the step's stored find. Also the Find Special page's Edit Find Special.
#pragma once

#include <string>

#include "resource/macros/dialogcatalogue_macro.h"

// The Find page's controls.
inline constexpr int kFindStepPerform = 500;  // perform the stored find when the macro runs
inline constexpr int kFindStepRefresh = 540;  // the last of the five choices 500 to 540
inline constexpr int kFindStepEdit = 550;
inline constexpr int kFindStepNew = 560;
inline constexpr int kFindStepNoRecordsCheck = 570;
inline constexpr int kFindStepMacroCombo = 580;

// The view commands the round trip sends: to browse mode, to design mode.
inline constexpr UINT kBrowseModeCommand = 4322;
inline constexpr UINT kDesignModeCommand = 4321;

class RFindStepPage : public RMacroStepPage {
 public:
  RFindStepPage() : RMacroStepPage(IDD_STEP_FIND) {}
  ~RFindStepPage() override;
  RFindStepPage(const RFindStepPage&) = delete;
  RFindStepPage& operator=(const RFindStepPage&) = delete;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The choice (500 to 540), the stored find and the view it was defined on; -1 for performing a
  // stored find the step does not have.
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;

  WORD m_storedFind = 0;     // the step's find as the page holds it (one reference), 0 none
  std::string m_findView;    // the view the find was defined on
  std::string m_returnView;  // the view to come back to after find mode
  WORD m_savedMode = 0;      // the view's mode word when find mode was entered
};

// 560 and 580 with 500 only, 550 only with 500 and a stored find; then the step's line is rebuilt.
void UpdateFindStepControls(RFindStepPage* page);
// Find mode entered for the page on a copy of stored find n (0: a new, empty find).
void EnterFindForStep(WORD storedFind, RFindStepPage* page);
// Buttons 550 and 560.
void EditFindStep(RFindStepPage* page);
void NewFindStep(RFindStepPage* page);
// The find bar's OK (accepted) or Cancel: an accepted find that commits and survives the prune
// becomes the page's (the old one released); find mode is left in every case, the standard find bar
// put back, the view to return to shown, design mode posted again when it was left, and the macro
// dialog shown again.
void FindStepDefined(RFindStepPage* page, BOOL accepted);

// The Find Special page's 510 and 520: the Find Special dialog without running the find; the kind and
// keys chosen are the page's, and 510 stays checked only when the page has a kind.
void DefineFindSpecialStep(RFindDuplicatesPage* page);
