// The Mailing Label Assistant (template 32667): the view's name and two tabbed pages, Basics (the
// fields of a table put into the slots of an address layout, the label type) and Options (the label
// layout page); OK builds the new mailing-labels view from both.
#pragma once

#include <memory>

#include "datamgr/documents/documentdata.h"
#include "resource/assistants/addressslots.h"
#include "utils/templatereaders.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelobjects.h"
#include "wintypes.h"

// The Basics page: its address layouts and the fields placed in their slots, the layout shown (-2
// before the first is chosen) and the slot pressed (in layout order).
struct LabelFieldsPage {
  HWND window = nullptr;
  DocumentData* document = nullptr;
  std::unique_ptr<RAddressLayoutReader> reader;
  int shownLayout = -2;
  // The slots of the layout shown, the pressed one holding the place of the next field; the marker
  // beside the pressed slot.
  RAddressSlots slots;
  HWND marker = nullptr;
  LabelLayoutPage* options = nullptr;  // shows the label type chosen
};

struct LabelAssistant {
  DocumentData* document = nullptr;
  HWND window = nullptr;
  LabelFieldsPage fields;
  LabelLayoutPage options{};
  char name[kViewNameSize] = "";
};

// The Basics page's first state: the tables and the first table's fields, the address layouts (the
// first shown), and the label types (the custom sheets, then the program's) with the first chosen
// and shown on the Options page; without the program's sheets message 32769 is shown.
void InitLabelFieldsPage(LabelFieldsPage* page);
// The label type chosen shown on the Options page (a type without lengths shows nothing).
void ApplyLabelTypeSelection(LabelFieldsPage* page);
// The selected fields put into the slots from the pressed one on, in layout order and round from
// the last; the slot after the last filled is pressed then.
void AddLabelFields(LabelFieldsPage* page);
// The pressed slot's field taken out.
void RemoveLabelField(LabelFieldsPage* page);
// The slot of the number pressed: its field shown beside, the marker beside it, Remove enabled while
// it holds one.
void PressLabelSlot(LabelFieldsPage* page, int number);

// The assistant's dialog procedure (its parameter the LabelAssistant) and OK's checks: the name
// not taken (32795), a field placed (32794), both through BeepOrMessageBox, and the layout fitting.
extern "C" INT_PTR CALLBACK LabelAssistantProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL LabelAssistantOk(LabelAssistant* assistant);
// What OK hands the view: the label view's definition (the reader stays the assistant's).
LabelViewSpec LabelAssistantSpec(const LabelAssistant& assistant);

// "&Mailing Label...": runs the assistant over the window's document and builds the view from it
// in the window; the new view, null when cancelled or without memory.
HANDLE RunMailingLabelAssistant(HWND window);
