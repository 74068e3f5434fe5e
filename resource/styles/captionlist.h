// The caption list of the properties panel (request 44547): above its pages the panel lists the
// selected object's name and the view's caption. The answer depends on the panel, the selection and
// the view; what the panel and the design side answer themselves comes through CaptionListPanel.
#pragma once

#include "classlib/cstring.h"
#include "datamgr/documents/viewrecord.h"  // the view kind bits of the caption strings
#include "resource/framework/listhelpers.h"
#include "resource/styles/propertyids.h"  // kPropSettingsFor, the request answered here

// Selection kinds of the answer; its object kinds are the view objects' own (ObjectKind).
enum CaptionSelection {
  kSelTextRange = 1,
  kSelObject = 2,
  kSelGroup = 4,
  kSelKind8 = 8,
  kSelView = 16,
  kSelText = 32
};

struct CaptionListState {
  BOOL panelOnView = FALSE;     // the panel is open and attached to the current view window
  BOOL selectionValid = FALSE;  // for object selections: the object exists in the view's table
  BOOL designChangeable = FALSE;
  int selectionKind = 0;
  int objectKind = 0;
  BOOL checkBoxFlag = TRUE;  // the panel shows check boxes (else radio buttons)
  BOOL inGroup = FALSE;
  WORD viewKind = 0;
  CString viewName;
  // An embedded grid's selection (the grid-selection bits below), as the panel last noted it.
  WORD gridSelection = 0;
};

// The grid-selection bits: which of the grid's parts the selection covers, and whether it spans
// more than one row or column.
enum GridCaptionSelection : WORD {
  kGridSelColumns = 0x01,
  kGridSelRows = 0x02,
  kGridSelRange = 0x04,
  kGridSelHeader = 0x08,
  kGridSelSeveral = 0x10,
  kGridSelAll = 0x1F
};

// The panel and design side: their state and their own answers (the stand-in answers status 1).
class CaptionListPanel {
 public:
  virtual ~CaptionListPanel() = default;
  virtual BOOL GetState(CaptionListState* pState) = 0;
  // The answers of selection kinds 1, 4, 8 and 32, of text, rectangle, field, picture-field and
  // embedded-grid objects, of a report view, and the panel's generic answer.
  virtual int AnswerOwn(PropQuery* pQuery, const CaptionListState& state) = 0;
  virtual int AnswerGeneric(PropQuery* pQuery, const CaptionListState& state) = 0;
};
// Null: the stand-in (no panel open).
CaptionListPanel* SetCaptionListPanel(CaptionListPanel* pPanel);

// The string of the view caption by the view kind bits ("Form : %s" and so on).
UINT GetViewKindCaptionId(WORD viewKind);
// The view caption formatted with the view's name.
CString FormatViewCaption(const CaptionListState& state);
// The name of the string id (the first item, of the value given) and the view caption (value 16).
int AnswerNamed(PropQuery* pQuery, const CaptionListState& state, UINT nameId, WORD firstValue);
// Answers request 44547; always 0.
int AnswerCaptionListRequest(PropQuery* pQuery);
// The two-item answer of a check box or radio button object (the first value the selection kind).
int AnswerCheckBoxCaption(PropQuery* pQuery, const CaptionListState& state);
// The answer of an embedded grid: its selection's name and the view caption when the selection is
// a header, columns, or rows of a crosstab; else the panel's own answer.
int AnswerGridCaption(PropQuery* pQuery, const CaptionListState& state);
