// The pages of the Define Style dialog. Each tab has a page object, made when its tab is first
// chosen, that shows the style being edited in its window and takes the window's values back: the
// Font and Label tabs on a modeless Font dialog (the data font or the label font with the effects,
// alignment, relief, colour and, for labels, the label placement), Lines & Colors, Picture and
// Background. The colour swatches and the alignment picker are the properties panel's windows
// (resource/styles/proppanelslots.h); without the panel the placeholders stay hidden.
#pragma once

#include "classlib/object.h"
#include "commdlg/fontdlg.h"
#include "datamgr/styles/styleclasses.h"
#include "resource/catalogue/dialogcatalogue_pages.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/listclasses.h"
#include "resource/styles/stylepages_ids.h"

class RDefineStyleDialog;

class RStylePage : public CObject {
 public:
  static constexpr int kSlots = 6;
  // The slots the font pages use: the text colour swatch, the label text colour swatch, the picker.
  enum { kTextColourSlot = 3, kLabelColourSlot = 4, kAlignmentSlot = 5 };
  explicit RStylePage(RDefineStyleDialog* owner) : m_owner(owner) {}
  RStylePage(const RStylePage&) = delete;
  RStylePage& operator=(const RStylePage&) = delete;
  // Frees the panel's slots the page took, so that the next dialog finds them free.
  ~RStylePage() override;
  // Takes the window's values into the style; answers the style.
  virtual RStyleSheet* SavePageToStyle(RStyleSheet* style) { return style; }
  // Shows the style in the window.
  virtual void LoadStyleIntoPage(RStyleSheet*) {}
  // The page's window, null when it could not be made.
  HWND Window() const { return m_window != nullptr ? m_window->m_hWnd : nullptr; }

  // The properties panel's slot numbers, -1 while no panel window is open for them.
  SHORT m_slots[kSlots] = {-1, -1, -1, -1, -1, -1};
  CWnd* m_window = nullptr;
  RDefineStyleDialog* m_owner;

 protected:
  // Opens the swatch over the placeholder of the page when it has none yet (the placeholder is hidden
  // either way), then shows the colour in it.
  void ShowColour(HWND page, int placeholder, int slot, COLORREF colour);
  // The colour of the swatch, and the flag that says the style gives it; without a swatch open the
  // colour is not shown, so it stays as it was.
  void TakeColour(int slot, WORD flag, DWORD* colour, WORD* setFlags) const;
};

// The Font dialog of a font page: modeless on the page's template, sizes 1 to 400, with the relief
// pictures in box 135 and the label placements in box 83.
class RNMFontDialog : public CWnd {
 public:
  enum { kSmallestSize = 1, kLargestSize = 400 };
  RNMFontDialog() = default;
  ~RNMFontDialog() override;
  BOOL Create(UINT templateId, CWnd* parent);

  LOGFONT m_logFont{};
  CHOOSEFONT m_choose{};
  RPictureComboBox m_relief;
};
LONG GetDialogFontWeight(const RNMFontDialog& dialog);
// 1 when the LOGFONT says italic, else 0.
int GetDialogFontItalic(const RNMFontDialog& dialog);
LONG SetDialogFontWeight(LONG value, RNMFontDialog* dialog);
// Stores the value's low byte.
void SetDialogFontItalic(int value, RNMFontDialog* dialog);

// The Font tab (caption 720) and the Label tab (722): one class, the tab telling which font.
class RStyleFontPage : public RStylePage {
 public:
  RStyleFontPage(RDefineStyleDialog* owner, WORD tabText);
  RStyleFontPage(const RStyleFontPage&) = delete;
  RStyleFontPage& operator=(const RStyleFontPage&) = delete;
  ~RStyleFontPage() override;
  RStyleSheet* SavePageToStyle(RStyleSheet* style) override;
  void LoadStyleIntoPage(RStyleSheet* style) override;

  WORD m_tabText;
  RNMFontDialog m_dialog;

 private:
  bool IsLabelTab() const { return m_tabText == IDS_STYLE_TAB_LABEL; }
};

// Lines & Colors (the border page of template 32680, on the object attributes) and Background
// (template 32679, on the panel attributes): the fill, pen and shadow swatches (slots 0 to 2), the
// border width and frame lists, the five borders; Lines & Colors adds "Read only" and "Borders
// enclose label".
class RStyleBorderPage : public RStylePage {
 public:
  enum { kFillSlot = 0, kPenSlot = 1, kShadowSlot = 2 };
  RStyleBorderPage(RDefineStyleDialog* owner, UINT templateId, int attributes);
  RStyleSheet* SavePageToStyle(RStyleSheet* style) override;
  void LoadStyleIntoPage(RStyleSheet* style) override;
  RBorderPage m_dialog;
  int m_attributes;  // RStyleSheet::kObjectAttributes or kPanelAttributes
};

class RStyleLinesPage : public RStyleBorderPage {
 public:
  explicit RStyleLinesPage(RDefineStyleDialog* owner);
};

// Picture: how a picture that does not fit is shown, and whether drawing is allowed.
class RStylePicturePage : public RStylePage {
 public:
  explicit RStylePicturePage(RDefineStyleDialog* owner);
  ~RStylePicturePage() override;
  RStyleSheet* SavePageToStyle(RStyleSheet* style) override;
  void LoadStyleIntoPage(RStyleSheet* style) override;
  RSubDialog m_dialog;
};

class RStyleBackgroundPage : public RStyleBorderPage {
 public:
  explicit RStyleBackgroundPage(RDefineStyleDialog* owner);
};
