// Pages of the property dialogs and assistants: border, label font, mailing label layout.
#pragma once

#include "classlib/cstring.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/listclasses.h"
#include "resource/styles/propertyids.h"
#include "wintypes.h"

inline constexpr UINT kFirstFrameChoice = 32200;  // to 32207
inline constexpr UINT kLastFrameChoice = 32207;
inline constexpr UINT kFirstLineWidth = 395;  // " Hairline" to " 12 point" (401)
inline constexpr int kDefaultLineWidthEntry = 2;
// The line widths in sixteenths of a twip, in the order of the texts: kLineWidths, kLineWidthCount.

// The border page: frame choices and owner-drawn line widths, the two lists kept in step.
class RBorderPage : public RSubDialog {
 public:
  enum { kWidthCombo = IDC_BORDER_WIDTH, kFrameCombo = IDC_BORDER_FRAME };
  explicit RBorderPage(UINT templateId = IDD_BORDER_PAGE) : m_templateId(templateId) {}
  ~RBorderPage() override;
  BOOL CreatePage(CWnd* pParent) { return Create(m_templateId, pParent); }
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Paints one entry of the line widths.
  void DrawLineWidthEntry(const DRAWITEMSTRUCT* dis);

  RComboBox m_frameCombo;
  UINT m_templateId;
};

// The mailing label layout page: the picture of the label order follows the two buttons.
class RLabelLayoutPage : public RSubDialog {
 public:
  enum {
    kLeftToRight = IDC_LABEL_LAYOUT_LEFT_TO_RIGHT,
    kTopToBottom = IDC_LABEL_LAYOUT_TOP_TO_BOTTOM,
    kDownPicture = IDC_LABEL_LAYOUT_DOWN_PICTURE,
    kAcrossPicture = IDC_LABEL_LAYOUT_ACROSS_PICTURE
  };
  // Makes the page window at once.
  explicit RLabelLayoutPage(CWnd* pParent);
  ~RLabelLayoutPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBITMAP m_bitmap = nullptr;
};
