// The style dialogs: "Define Style", whose tab box switches between its pages, made on first use,
// and the named styles dialog that lists a document's styles.
#pragma once

#include <string>
#include <vector>

#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/dialogs.h"
#include "resource/styles/catalogue_styles_ids.h"
#include "resource/styles/stylepages.h"
#include "wintypes.h"

inline constexpr UINT kDeleteStyleQuestion = 33399;  // "Are you sure you want to delete style "%s?""
inline constexpr int kStylePageCount = 5;

// "Define Style": five tabs, the font pages on tabs 0 and 2, a page class each on 1, 3 and 4. The
// pages show the style being edited (the caller's working copy) when they are made and give their
// values back to it at OK.
class RDefineStyleDialog : public RSuperDialog {
 public:
  enum { kTabBox = IDC_DEFINE_STYLE_TABS, kPageFrame = IDC_DEFINE_STYLE_PAGE_FRAME };
  explicit RDefineStyleDialog(CWnd* pParentWnd, int styleIndex = 0, RStyleSheet* style = nullptr);
  ~RDefineStyleDialog() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Shows the page of a tab, made when first needed; FALSE for a tab without a page.
  BOOL SwitchToPage(int tab);

  RStylePage* m_pages[kStylePageCount] = {};
  int m_currentPage = -1;
  DWORD m_position = 0xFFFFFFFF;  // (-1, -1)
  int m_styleIndex;
  RStyleSheet* m_style;  // null: nothing to show or take back
  int m_previewRebuilds = 0;

 protected:
  // The page of a tab with its window (null when it could not be made).
  virtual RStylePage* MakePage(int tab);
  // The sample after any change of the settings (the views' side draws it).
  virtual void RebuildPreview() { ++m_previewRebuilds; }
  void OnOK() override;
  void OnCancel() override;
};

// A document's named styles as the dialog edits them; the styles' side installs the real ones.
class NamedStyleList {
 public:
  virtual ~NamedStyleList() = default;
  virtual int Count() const = 0;
  virtual std::string Name(int index) const = 0;
  virtual void Delete(int index) = 0;
  // Whether the document lets its styles be edited (the Editable button).
  virtual bool AllowsEditing() const = 0;
};

class RNamedStylesDialog : public RModalDialog {
 public:
  enum {
    kStyleList = IDC_NAMED_STYLES_LIST,
    kNew = IDC_NAMED_STYLES_NEW,
    kModify = IDC_NAMED_STYLES_MODIFY,
    kDelete = IDC_NAMED_STYLES_DELETE,
    kEditable = IDC_NAMED_STYLES_EDITABLE
  };
  RNamedStylesDialog(HWND owner, NamedStyleList* styles)
      : RModalDialog(IDD_NAMED_STYLES, owner), m_styles(styles) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  NamedStyleList* m_styles;

 private:
  void Refill(int select);
  void UpdateButtons();
  void DeleteSelected();
};
