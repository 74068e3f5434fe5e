// Pages of the property dialogs and assistants: border, label font, mailing label layout.
#pragma once

#include "classlib/cstring.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/listclasses.h"
#include "wintypes.h"

inline constexpr UINT kFirstFrameChoice = 32200;  // to 32207
inline constexpr UINT kLastFrameChoice = 32207;
inline constexpr UINT kFirstLineWidth = 395;  // " Hairline" to " 12 point" (401)
inline constexpr int kLineWidthCount = 7;
inline constexpr int kDefaultLineWidthEntry = 2;
// The line widths in sixteenths of a twip, in the order of the texts.
inline constexpr int kLineWidths[kLineWidthCount] = {76, 160, 320, 640, 960, 1920, 3840};

// The border page: frame choices (combo 94) and owner-drawn line widths (combo 92).
class RBorderPage : public RSubDialog {
 public:
  enum { kWidthCombo = 92, kFrameCombo = 94 };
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
  enum { kLeftToRight = 332, kTopToBottom = 333, kDownPicture = 334, kAcrossPicture = 335 };
  // Makes the page window at once.
  explicit RLabelLayoutPage(CWnd* pParent);
  ~RLabelLayoutPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBITMAP m_bitmap = nullptr;
};
