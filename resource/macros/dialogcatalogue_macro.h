// The step pages of the Define Macro dialog: one page class per kind of macro step, each a child
// dialog that shows a step's settings and copies them back into the step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/dialogs.h"
#include "resource/macros/catalogue_macro_ids.h"
#include "wintypes.h"

struct ExprList;
class MacroListSource;
// Frees a step's sort list.
struct SortListDelete {
  void operator()(ExprList* list) const;
};

// Frees the record a step owns by the type it was made for: an ImportSpec (Import), an ExportSpec
// (Export) or a print record (Print).
struct StepParamsDelete {
  SHORT type = -1;
  void operator()(void* record) const;
};
using StepParams = std::unique_ptr<void, StepParamsDelete>;

// What the pages read and write of a macro step. The macros themselves are not built yet; this
// record holds the step's fields the pages feed (the strings are made on first use).
struct MacroStep {
  WORD flags = 0;  // the option word; bit 0 for Import, Export, Print: options set now
  WORD action = 0;
  LONG number = 0;
  DWORD fieldId = 0;
  std::unique_ptr<std::string> text;        // first string: a name, a title, a file
  std::unique_ptr<std::string> secondText;  // second string: a message text, a database name
  std::unique_ptr<std::string> mailSettings;
  // A Sort step's keys (flags bit 0: sort now); a Find Special step's key list.
  std::unique_ptr<ExprList, SortListDelete> sortList;
  SHORT type = -1;            // the step type (datamgr/documents/macrorecords.h kStep...), -1 empty
  WORD storedFind = 0;        // a Find step's stored find, one reference held; 0 none
  std::string findView;       // the view a Find step's find was defined on
  WORD findSpecialKind = 0;   // a Find Special step's kind, 0 none
  SHORT noneFoundMacro = -1;  // a Find Special step's macro run when nothing is found, -1 none
  StepParams params;          // the record the step owns by its type, null none
};

struct PRINTDLG;
// Frees a Print step's record: its device-mode and device-names blocks when present, then the record
// (a default-pool block). Never null.
void FreePrintDlgRecord(PRINTDLG* record);
// A Print step's record in the Print dialog's form with the defaults a new one has (the program's
// Print template, pages 1 to 32767, one copy), and a fresh one of those (a default-pool block; null
// after the memory message).
void ResetPrintDlg(PRINTDLG* record);
PRINTDLG* NewPrintDlg();
// The target takes the source's fields and copies of its device-mode and device-names blocks (those
// the target held are freed first); FALSE after the memory message when a copy cannot be had.
BOOL CopyPrintDlgRecord(PRINTDLG* target, const PRINTDLG* source);

// Frees the step's parameter record (by its type) and lets go of its stored find; both cleared.
void FreeMacroStepParams(MacroStep* step);
// Makes params own the record for a step of the type.
void SetMacroStepParams(MacroStep* step, void* record);

inline constexpr UINT kDefaultPageTitle = 8347;
inline constexpr UINT kDefaultMessageTitle = 8301;  // "Title"
inline constexpr UINT kDefaultMessageText = 8302;   // "Text"
inline constexpr int kPageTitleRoom = 40;
inline constexpr int kMessageTextLimit = 1000;
// The file-name edit and its Browse button on the pages that name a file.
inline constexpr int kStepFileName = IDC_STEP_FILE_NAME;
inline constexpr int kStepFileBrowse = IDC_STEP_FILES;

class RMacroStepPage : public RSubDialog {
 public:
  explicit RMacroStepPage(UINT templateId) : m_templateId(templateId) {}
  ~RMacroStepPage() override;

  // The page window inside its host.
  BOOL CreatePage(CWnd* pParent) { return Create(m_templateId, pParent); }

  // Copies the controls into the step: nonzero when it changed, -1 when the input is invalid.
  virtual int SavePageToStep(MacroStep* step, RMacroStepPage* page);
  // Shows the step (null: a new step, the page's defaults).
  virtual void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page);
  virtual void PageOperation3() {}
  // The page's title into a buffer of 40 characters.
  virtual void GetPageTitle(LPSTR buffer);

  UINT m_templateId;

  // Browse on a page that names a file: its radio button checked first (FileChoiceButton), the plain
  // Open dialog over the name in the file-name edit, the chosen path written there and the step rebuilt.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void BrowseForStepFile();

 protected:
  // The button of the page's first group that Browse checks on a page naming a file; 0 none.
  virtual int FileChoiceButton() const { return 0; }
  // Helpers of the pages: a control's text, a check, the first checked button of a range.
  std::string ControlText(int id) const;
  void CheckOnly(int first, int last, int step, int id);
  int CheckedButton(int first, int last) const;
};

class RTabToFieldPage : public RMacroStepPage {
 public:
  RTabToFieldPage() : RMacroStepPage(IDD_STEP_TAB_TO_FIELD) {}
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class RGoToRecordPage : public RMacroStepPage {
 public:
  RGoToRecordPage() : RMacroStepPage(IDD_STEP_GO_TO_RECORD) {}
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class REditFieldPage : public RMacroStepPage {
 public:
  REditFieldPage() : RMacroStepPage(IDD_STEP_EDIT_FIELD) {}
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class RZoomPage : public RMacroStepPage {
 public:
  RZoomPage() : RMacroStepPage(IDD_STEP_ZOOM) {}
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  // The step's zoom code 0 (in), 1 (actual size) or 2 (out); any other code shows "Zoom &in".
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

// Print: the Print dialog asked for when the macro runs (bit 0 of the flags clear), or options set now
// on the page's own record; the record goes into the step only after "&Edit Print..." ended with OK.
class RPrintStepPage : public RMacroStepPage {
 public:
  RPrintStepPage();
  ~RPrintStepPage() override;
  RPrintStepPage(const RPrintStepPage&) = delete;
  RPrintStepPage& operator=(const RPrintStepPage&) = delete;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
  // "&Set Print options now..." and "&Edit Print...": the Print dialog on the page's record (options
  // set now); the edited flag tells whether it ended with OK.
  void ChoosePrinterForMacroStep();
  PRINTDLG* m_print;
  WORD m_edited = 0;
};

// Close the Current Velquist File: bit 0 of the flags disconnects from the server.
class RCloseStepPage : public RMacroStepPage {
 public:
  RCloseStepPage() : RMacroStepPage(IDD_STEP_CLOSE) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class RSaveFilePage : public RMacroStepPage {
 public:
  RSaveFilePage() : RMacroStepPage(IDD_STEP_SAVE_FILE) {}
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;

 protected:
  int FileChoiceButton() const override { return IDC_STEP_SAVE_AS; }
};

class RDeleteRecordsPage : public RMacroStepPage {
 public:
  RDeleteRecordsPage() : RMacroStepPage(IDD_STEP_DELETE_RECORDS) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
  // Typing a file name means deleting a file: "F&ile:" is checked whatever was before.
  void SelectFileTarget();

 protected:
  int FileChoiceButton() const override { return IDC_STEP_DELETE_FILE; }
};

class RShowMessagePage : public RMacroStepPage {
 public:
  RShowMessagePage() : RMacroStepPage(IDD_STEP_SHOW_MESSAGE) {}
  BOOL OnInitDialog() override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class RReplicatePage : public RMacroStepPage {
 public:
  RReplicatePage() : RMacroStepPage(IDD_STEP_REPLICATE) {}
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
  // The names entered through "&Options...".
  std::string m_server;
  std::string m_database;
  BOOL m_changed = FALSE;
};

class RDialPage : public RMacroStepPage {
 public:
  RDialPage() : RMacroStepPage(IDD_STEP_DIAL) {}
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  // The current document's tables, the step's table chosen (the first for the main table's
  // pseudo-table or a new step), its fields and the step's field selected.
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

class RSendMailPage : public RMacroStepPage {
 public:
  RSendMailPage() : RMacroStepPage(IDD_STEP_SEND_MAIL) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  // The settings entered with "&Edit Send Mail..." (the mail dialog is the mail component's); bit 2 of
  // the flags: options set now, clear: the Send Mail dialog opens when the macro runs.
  std::unique_ptr<std::string> m_settings;
  WORD m_mailFlags = 0;
  BOOL m_settingsChanged = FALSE;
};

class RSwitchViewsPage : public RMacroStepPage {
 public:
  RSwitchViewsPage() : RMacroStepPage(IDD_STEP_SWITCH_VIEWS) {}
  BOOL OnInitDialog() override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

// Find Special: the dialog opened when the macro runs or its options set now (and edited).
inline constexpr int kFindSpecialAsk = IDC_STEP_OPEN_WHEN_RUN;
inline constexpr int kFindSpecialSetNow = IDC_STEP_SET_NOW;
inline constexpr int kEditFindSpecial = IDC_STEP_OPTIONS;

class RFindDuplicatesPage : public RMacroStepPage {
 public:
  RFindDuplicatesPage() : RMacroStepPage(IDD_STEP_FIND_DUPLICATES) {}
  ~RFindDuplicatesPage() override;
  RFindDuplicatesPage(const RFindDuplicatesPage&) = delete;
  RFindDuplicatesPage& operator=(const RFindDuplicatesPage&) = delete;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Asked when run: the step's kind and keys dropped. Set now: the page's kind, and a copy of the
  // page's keys when they differ from the step's; -1 for set now without a kind, or when the step
  // holds keys the page has not. Then the macro run when nothing is found.
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
  // The kind and key list set now or edited (the page's own), and whether they were set.
  WORD m_kind = 0;
  ExprList* m_keys = nullptr;
  WORD m_optionsSet = 0;  // "&Edit Find Special..." ended with OK since the step was loaded
};

// What the pages ask of the program around them; the window side installs the answers (null: none).
struct MacroPageHost {
  // The current document's menu bar names, its view names and the current view's name.
  std::vector<std::string> (*menuBarNames)() = nullptr;
  std::vector<std::string> (*viewNames)() = nullptr;
  std::string (*currentViewName)() = nullptr;
  // "Customize Menus" for the current document.
  INT_PTR (*customizeMenus)() = nullptr;
  // The current step's line in the step list, rebuilt from a step the page was stored into.
  void (*describeStep)(const MacroStep& step) = nullptr;
};
void SetMacroPageHost(const MacroPageHost& host);
const MacroPageHost& GetMacroPageHost();

class RMenuSwitchPage : public RMacroStepPage {
 public:
  enum { kBarCombo = IDC_STEP_MENU_BARS, kCustomize = IDC_STEP_MENU_CUSTOMIZE };
  RMenuSwitchPage() : RMacroStepPage(IDD_STEP_MENU_SWITCH) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;

 private:
  void FillBars();
};

class RSetValuePage : public RMacroStepPage {
 public:
  enum { kFieldList = IDC_STEP_SET_VALUE_FIELDS, kValue = IDC_STEP_SET_VALUE_VALUE };
  RSetValuePage() : RMacroStepPage(IDD_STEP_SET_VALUE) {}
  BOOL OnInitDialog() override;
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;
};

// Fills the function-key combo of Define Macro: "None" and "F1" to "F12" less the keys the document's
// other macros use (by exact name), the edited macro's own key selected ("None" without one).
void FillFunctionKeyList(HWND dialog, const MacroListSource* macros, LPCSTR editedName, WORD editedKey);

// Makes the page of a template (any of the IDD_STEP_ templates); null for another id.
RMacroStepPage* CreateMacroStepPage(UINT templateId);
// The page template of a step type (the page without options for a type that has none).
UINT MacroStepPageTemplate(SHORT type);
// The step type a page edits, -1 when the page's template names none.
SHORT MacroStepTypeOfPage(const RMacroStepPage* page);
// Stores the page into a fresh step of its type and, when the page answered 0 or 1, has that step
// described in the step list; the fresh step's parameters are then freed.
void RefreshMacroStepText(RMacroStepPage* page);

// A document's macro list as the Define Macro dialog edits it. The macros are not built yet: a
// list here is the macros' names, enough for the dialog's lists and its copy-and-restore.
class MacroNameList {
 public:
  MacroNameList() = default;
  MacroNameList(const MacroNameList&) = default;
  virtual ~MacroNameList() = default;
  std::vector<std::string> names;
};
// The document side of the Define Macro dialog: its macro list and count.
class MacroListOwner {
 public:
  virtual ~MacroListOwner() = default;
  virtual MacroNameList* MacroList() = 0;
  // Installs the list (taking ownership) with the count kept in the document's record.
  virtual void SetMacroList(MacroNameList* list, int count) = 0;
};

inline constexpr UINT kAbandonMacroQuestion = 32813;  // "Abandon changes to the current macro?"
inline constexpr UINT kInvalidStepQuestion = 33094;   // "Current macro step not valid.  Discard ..."
inline constexpr int kMacroStepKinds = 28;

// "Define Macro": edits a copy of the document's macro list; Cancel puts the original back.
class RDefineMacroDialog : public RSuperDialog {
 public:
  enum {
    kMacroCombo = IDC_DEFINE_MACRO_NAME,
    kInsert = IDC_DEFINE_MACRO_INSERT,
    kHidden = IDC_DEFINE_MACRO_PAGE_MARK
  };
  // macro: the one to edit, -1 for a new one.
  RDefineMacroDialog(MacroListOwner* document, int macro, CWnd* pParentWnd);
  ~RDefineMacroDialog() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The page of the current step shown in the option area with the step loaded (none for the empty
  // step); the page shown before is hidden.
  void ShowStepPage();
  // The page shown, or null.
  RMacroStepPage* CurrentPage() const { return m_shown; }
  // The step list moved to another row: the shown page is stored into the step left (a page that
  // cannot be written asks whether to discard it; Cancel stays), then the row's step becomes the
  // current one and its page is shown; the last row always stays an empty one. 0 keeps the old row.
  LRESULT MoveToStepRow(int row);

  MacroListOwner* m_document;
  MacroNameList* m_saved = nullptr;  // the list taken aside
  int m_savedCount = 0;
  int m_macro;
  RMacroStepPage* m_pages[kMacroStepKinds] = {};
  std::vector<MacroStep> m_steps;  // the steps of the macro being edited
  int m_currentStep = 0;
  WORD m_key = 0;  // the edited macro's function key: 0 none, 1 to 12 for F1 to F12
  BOOL m_changed = FALSE;
  BOOL m_restored = FALSE;

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  RMacroStepPage* m_shown = nullptr;
};
