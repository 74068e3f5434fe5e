// What the label code needs of the view windows' mailing-label views: the Mailing Label Options
// dialog (template 32598) and the label layout. The view windows install theirs at start-up; until
// then the dialog cannot be had and no label is laid out, so nothing changes.
#pragma once

#include "utils/measures.h"
#include "wintypes.h"

struct ViewObjectTable;

// A label sheet's definition, as the dialog returns it and the "CustomLabel%d" entries keep it: the
// lengths are in the `Measure` unit of mapMode.
struct LabelDefinition {
  WORD first;
  WORD columns;  // one less than the labels across
  WORD rows;
  WORD feedFlag;  // 1: the labels come on sheets (the sheet rectangle is in force)
  WORD mapMode;
  SHORT width;
  SHORT height;
  SHORT leftMargin;
  SHORT topMargin;
  SHORT horizGap;
  SHORT vertGap;
};

// What the dialog hands back on OK.
struct MailingLabelChoice {
  WORD labelNumber;
  WORD across;  // equal to the definition's columns
  LabelDefinition definition;
};

// The members of a mailing-label view's state that its label sheet sets.
struct LabelViewState {
  WORD* labelNumber;  // the view's label number
  WORD across;
  WORD labelWord;
  WORD flags;  // kLabelSheetInForce
  LogicalRect sheet[2];
  ViewObjectTable* objects;  // the current page's objects, entries numbered from 1
};
inline constexpr WORD kLabelSheetInForce = 0x80;

struct MailingLabelViews {
  // Runs the dialog over the view: TRUE after OK with the choice. None: FALSE.
  BOOL (*runOptionsDialog)(HWND owner, LabelViewState* view, MailingLabelChoice* choice) = nullptr;
  // Lays the labels out from the definition and gives one label's rectangle. None: FALSE, no layout.
  BOOL (*layoutLabels)(LabelViewState* view, const LabelDefinition* definition, LogicalRect* label) = nullptr;
};
// Copies the answers (null: none).
void SetMailingLabelViews(const MailingLabelViews* views);
const MailingLabelViews& GetMailingLabelViews();
