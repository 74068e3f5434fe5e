// The field picker: the modeless "Add Field" window of design mode, from whose list the user drags
// fields onto the view. It lists a table's fields, or only the fields a field definition has just
// added so that they can be placed at once; one picker belongs to each view state.
#pragma once

#include "resource/framework/dialogs.h"
#include "resource/framework/dragsource.h"
#include "utils/idarray.h"
#include "wintypes.h"

struct DocumentData;
struct ViewState;

// The picker's modes: a table's fields, or the new fields alone.
inline constexpr WORD kPickerAllFields = 0;
inline constexpr WORD kPickerNewFields = 1;

class RFieldPickerDlg : public RDialog {
  DECLARE_DYNAMIC(RFieldPickerDlg)
 public:
  // With new fields the picker starts listing them alone, else all fields. The window is made by
  // Create; once destroyed the object deletes itself and leaves the state's reference empty.
  RFieldPickerDlg(ViewState* state, const RFieldIDArray* newFields);
  ~RFieldPickerDlg() override;
  RFieldPickerDlg(const RFieldPickerDlg&) = delete;
  RFieldPickerDlg& operator=(const RFieldPickerDlg&) = delete;

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // New fields are refused (all fields) while none is kept.
  void SetPickerMode(WORD mode);
  // Cuts the window below the buttons the mode uses.
  void SizeForMode(WORD mode);
  WORD GetPickerMode() const { return m_mode; }
  // Shows or hides the window when that changes what is shown.
  void SetShown(BOOL shown);
  BOOL IsShown() const { return m_shown; }
  // Lists the fields in the new-fields mode, the view's mode (1 design, 2 browse, as SetViewMode takes
  // it) kept to go back to when the picker closes.
  void ShowNewFields(const RFieldIDArray& fields, WORD returnMode);
  // The table of the field chosen in the combo, its fields listed and the field selected; a picker
  // whose list is empty closes.
  void SelectField(DWORD fieldId);
  const RFieldIDArray& NewFields() const { return m_newFields; }
  RDragSrcListBox& FieldList() { return m_list; }

 protected:
  void PostNcDestroy() override;

 private:
  void FillTables();
  void FillFields();
  void OnFieldListChange();
  void OnClose();
  void DefineField();

  BOOL m_autoOpen = FALSE;
  RFieldIDArray m_newFields;
  WORD m_mode = kPickerAllFields;
  WORD m_returnMode = 0;
  RDragSrcListBox m_list;
  ViewState* m_state = nullptr;
  BOOL m_shown = FALSE;
  DECLARE_MESSAGE_MAP()
};

// With FALSE destroys the current view state's picker and clears the state's reference; with TRUE makes
// one when there is none and shows it in design or grid mode (outside the preview). The picker, null
// when there is none.
void* MakeOrDestroyFieldPicker(BOOL show);
// TRUE when the picker's window is visible.
BOOL IsFieldPickerShown(const void* picker);
// FALSE hides the current state's picker; TRUE makes it on first use and shows it as above.
RFieldPickerDlg* OpenFieldPicker(BOOL show);

// After a field definition: the fields it marked new (in every table, the calculated fields and the
// second pseudo-table) are listed alone in the picker, the view put into design first; without new
// fields a picker of new fields forgets them and selects the field given. The new marks are cleared.
void NoteNewFields(DocumentData* document, DWORD selectField);

// What the picker's Field Definition button runs (the windows above install it): the field defined
// or chosen, 0 or kNoField for none.
using PickerFieldDefinition = DWORD (*)(DWORD fieldId, WORD tableId);
PickerFieldDefinition SetPickerFieldDefinition(PickerFieldDefinition run);
// The question the picker of new fields asks as it closes: TRUE for "&Browse"; *dontAsk set when the
// user asked not to be asked again. The window tests replace it.
using PickerBrowseQuestion = BOOL (*)(HWND owner, BOOL* dontAsk);
PickerBrowseQuestion SetPickerBrowseQuestion(PickerBrowseQuestion ask);

// A view state flag: the picker of new fields closes without asking whether to go on browsing.
inline constexpr WORD kViewNoPickerQuestion = 0x0020;
