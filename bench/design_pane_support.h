// The pane of the design-mode benchmarks: a window of the size given with a class DC mapped as the
// view DC is (15 twips a pixel), made the current view window and DC, a view state in plain design
// at 100 % and a form's view record with one page, all current until the pane goes.
#pragma once

#include "bench/layout_view_support.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/panels.h"

namespace bench {

inline constexpr int kDesignTwipsPerPixel = 15;
inline constexpr LONG kDesignUnitsPerPixel = 16 * kDesignTwipsPerPixel;

class DesignPane {
 public:
  DesignPane(const char* className, WNDPROC procedure, int width, int height) {
    InstallPanelServices();
    WNDCLASS wc{};
    // A class DC, as the view pane's.
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = procedure;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className;
    RegisterClass(&wc);
    pane_ = CreateWindow(className, "Form", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                         nullptr, nullptr);
    dc_ = GetDC(pane_);
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, kDesignTwipsPerPixel, kDesignTwipsPerPixel, nullptr);
    SetViewportExtEx(dc_, 1, 1, nullptr);
    CurrentViewWindow = pane_;
    CurrentViewDC = DrawingDC = TextReferenceDC = dc_;
    TwipsPerPixel = kDesignTwipsPerPixel;
    state_.scaleWord = kViewScaleFull;
    state_.modeWord = kViewModeDesign;
    state_.displayFlags = kViewNoDataInDesign;
    SetCurrentViewState(&state_);
    handle_ = NewViewRecord(&view_);
    view_->kindFlags = kViewForm;
    MakeOnePage(view_);
    SetCurrentViewRecord(view_);
  }
  ~DesignPane() {
    SetCurrentViewRecord(nullptr);
    SetCurrentViewState(nullptr);
    CurrentViewWindow = nullptr;
    CurrentViewDC = DrawingDC = TextReferenceDC = nullptr;
    ReleaseDC(pane_, dc_);
    DestroyWindow(pane_);
  }
  DesignPane(const DesignPane&) = delete;
  DesignPane& operator=(const DesignPane&) = delete;

  HWND Window() const { return pane_; }
  HDC Dc() const { return dc_; }
  ViewState& State() { return state_; }
  ViewRecord* View() const { return view_; }

 private:
  HWND pane_ = nullptr;
  HDC dc_ = nullptr;
  ViewState state_{};
  HANDLE handle_ = nullptr;
  ViewRecord* view_ = nullptr;
};

}  // namespace bench
