// A shown form on which text objects are made and edited in place, for the text objects' tests.
#pragma once

#include "datamgr/documents/tests/viewobjects_testing.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"

namespace formtest {

// Twelve points, in twentieths of a point.
inline constexpr DWORD kTwelvePoints = 240;

class TextObjectForm : public ShownForm {
 protected:
  // A text two inches by half an inch in twelve points; with text, holding it.
  ViewObjectEntry* Text(LPCSTR text = nullptr, DWORD size = kTwelvePoints) {
    SetCurrentView(child_);
    CurrentViewRecord()->defaults.font.size = size;
    const LongRect rect{kInch, kInch, 3 * kInch, kInch + kInch / 2};
    const TextObjectCreation creation{rect, text};
    const WORD index = text ? Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation))
                            : MakeAt(kObjectKindText, 0, rect);
    ViewObjectEntry* o = Object(index);
    if (o) SelectObjectPanelOrigin(&o->placement);
    return o;
  }
  HWND StartEdit(ViewObjectEntry* o) {
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&o->placement);
    if (SendObjectMessage(o, kObjectEndEditing, kTextEditStart, 0) != 1) return nullptr;
    HWND window = TextObjectEditWindow(o);
    if (window) SetFocus(window);
    return window;
  }
  void EndEdit(ViewObjectEntry* o) {
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&o->placement);
    SendObjectMessage(o, kObjectEndEditing, kTextEditEnd, 0);
  }
};

}  // namespace formtest
