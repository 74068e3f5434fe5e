// The style dialogs: "Define Style", which edits one of the document's named styles on a copy of
// its array with a tab box of pages made on first use, and "Named Styles", which lists the
// document's styles to make, copy, edit, delete and apply them.
#pragma once

#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/dialogs.h"
#include "resource/styles/catalogue_styles_ids.h"
#include "resource/styles/stylepages.h"
#include "wintypes.h"

inline constexpr UINT kDeleteStyleQuestion = IDS_DELETE_STYLE_QUESTION;
inline constexpr int kStylePageCount = 5;

// What the style dialogs need of the views, installed by the window side (SetNamedStyleHost). Each
// may be left null: the least form is noted at each.
struct NamedStyleHost {
  // Whether the current view has selected objects. None: FALSE.
  BOOL (*hasSelectedObjects)() = nullptr;
  // The style id the selected objects share, -1 when none is selected or their styles differ.
  // None: -1.
  LONG (*selectionStyleId)() = nullptr;
  // Gives the selected objects the style. None: nothing.
  void (*applyToSelection)(LONG styleId) = nullptr;
  // The styles of the indexes changed from before to edited: every object of the document's views
  // that follows one of them takes the change and is redrawn. None: nothing.
  void (*restyleObjects)(const RStyleArray& before, const RStyleArray& edited, const int* changed,
                         int count) = nullptr;
};
// Copies the answers (null: none).
void SetNamedStyleHost(const NamedStyleHost* host);
const NamedStyleHost& GetNamedStyleHost();

// The document's array of named styles (null when it has none).
RStyleArray* CurrentDocumentStyles();

// "Define Style": the name box (the style being edited), the based-on box, five tabs (the font pages
// on tabs 0 and 2, a page each on 1, 3 and 4) and OK. The dialog works on a copy of the document's
// array and a working copy of the style; the pages show the working style when they are made or the
// name box chooses another, and give their values back to it. OK saves it into the copy, re-styles
// the objects whose styles changed and gives the copy to the document. DoModal answers the index of
// the style edited last, -1 when cancelled.
class RDefineStyleDialog : public RSuperDialog {
 public:
  enum {
    kNameBox = IDC_DEFINE_STYLE_NAME,
    kBasedOnBox = IDC_DEFINE_STYLE_BASED_ON,
    kTabBox = IDC_DEFINE_STYLE_TABS,
    kPageFrame = IDC_DEFINE_STYLE_PAGE_FRAME
  };
  // The style id of one of the document's styles, -1 for the style the selected objects share. With
  // a style given the dialog edits that one in place instead of a copy of the document's.
  explicit RDefineStyleDialog(CWnd* pParentWnd, LONG styleId = -1, RStyleSheet* style = nullptr);
  ~RDefineStyleDialog() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Shows the page of a tab, made when first needed; FALSE for a tab without a page.
  BOOL SwitchToPage(int tab);

  RStylePage* m_pages[kStylePageCount] = {};
  int m_currentPage = -1;
  DWORD m_position = 0xFFFFFFFF;    // (-1, -1)
  int m_styleIndex;                 // in the copied array, -1 when the style is not one of the document's
  RStyleSheet* m_style;             // the working style; null: nothing to show or take back
  RStyleArray* m_styles = nullptr;  // the copy of the document's array, the dialog's until OK
  int m_previewRebuilds = 0;

 protected:
  // The page of a tab with its window (null when it could not be made).
  virtual RStylePage* MakePage(int tab);
  // The sample after any change of the settings (the views' side draws it).
  virtual void RebuildPreview() { ++m_previewRebuilds; }
  void OnOK() override;
  void OnCancel() override;

 private:
  // Every made page gives its values to the working style, and the working style goes into the copy.
  void SaveWorkingStyle();
  // The style of the index becomes the working one; the boxes and the made pages show it.
  void ShowStyle(int index);
  // The based-on box: "(None)" and the styles the edited one may be based on, its parent selected.
  void FillBasedOnBox();
  void OnNameChosen();

  RStyleSheet m_working;
  RStyleSheet* m_callerStyle;
};

// "Named Styles" (template 32416) over the current document's styles: the list (each item's data
// the style id), Done, New..., Copy..., Edit..., Delete and Apply.
class RNamedStylesDialog : public RModalDialog {
 public:
  enum {
    kStyleList = IDC_NAMED_STYLES_LIST,
    kNew = IDC_NAMED_STYLES_NEW,
    kCopy = IDC_NAMED_STYLES_COPY,
    kEdit = IDC_NAMED_STYLES_EDIT,
    kDelete = IDC_NAMED_STYLES_DELETE,
    kApply = IDC_NAMED_STYLES_APPLY
  };
  explicit RNamedStylesDialog(HWND owner) : RModalDialog(IDD_NAMED_STYLES, owner) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // Runs Define Style on the style; TRUE when it ended with OK.
  virtual BOOL RunDefineStyle(int index);

 private:
  // The list again, the item of the style of that index selected (-1: none).
  void Refill(int selectIndex);
  // The same, the item at that place selected (the one before when it is past the end).
  void RefillAt(int place);
  void UpdateButtons();
  // The index of the selected style, -1 when none.
  int SelectedIndex() const;
  void AddAndDefine(RStyleSheet* style, const char* copied);
  void NewStyle();
  void CopySelected();
  void EditSelected();
  void DeleteSelected();
};
