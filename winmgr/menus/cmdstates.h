// Whether a command is available and whether it shows a check mark, for menus and icon bars: one
// rule table over every command id, read against the terms of the active view gathered anew on
// every call.
#pragma once

#include "resource/styles/propertyids.h"
#include "wintypes.h"

// The values of the properties panel the text commands are checked by.
enum PanelProperty : UINT {
  kPanelLineSpacing = kPropLineSpacing,  // 0 single, 1 one and a half, 2 double
  kPanelBold = kPropBold,
  kPanelItalic = kPropItalic,
  kPanelUnderline = kPropUnderline,
  kPanelAlignment = kPropTextAlignment,  // in the order of IDM_ALIGN_LEFT to IDM_ALIGN_JUSTIFY
  kPanelStrikethrough = kPropStrikethrough,
};

// What the rules read. Without an active view window that shows a view every term about the view
// is false or 0.
struct CommandTerms {
  bool view = false;         // an active view window whose view state shows a view record
  WORD mode = 0;             // the view state's mode word
  bool record = false;       // a current view record
  WORD kind = 0;             // its kind word masked with 0x5970
  bool access = false;       // the design may be changed
  int selection = 0;         // selected objects of the view record
  bool focus = false;        // the view state has a focused object
  bool activeChild = false;  // the MDI client has an active child
  // An active view window holding a document but showing no view (a database file opened before
  // it has a view): the document's own commands (Close, Save, Save As, File Info) apply to it.
  bool documentWindow = false;
  // The document of the view.
  bool document = false;
  bool documentChanged = false;
  WORD documentFlags = 0;
  int viewCount = 0;
  int tableCount = 0;
  bool macroArray = false;
  bool allTablesClosed = false;
  bool allTablesReadOnly = false;  // every table of the document is read-only: no command changes data
  // The view state and the view record.
  bool undoRecord = false;
  WORD displayFlags = 0;
  bool pendingNewRecord = false;
  bool mainRecordAbsent = false;
  bool fastFormatSource = false;
  bool selectedPanel = false;
  int page = 0;
  int pageCount = 0;
  WORD scale = 16;  // 16 is 100 %
  bool zoomLargest = false;
  bool zoomSmallest = false;
  WORD bandFlags = 0;
  bool columnFlag = false;
  int repeatingPanels = 0;
  bool focusItem = false;
  WORD focusItemKind = 0;
  bool focusItemSecondField = false;
  bool storedFindWithCondition = false;
  bool wholeTableShown = true;        // not strict
  bool wholeTableShownStrict = true;  // strict
  bool oleVerbsOnBar = false;
  bool editRecordFree = false;
  bool previewPagesOk = false;
  // The objects' answers: message 39 (does it take command id) from the selected objects in design
  // or the focused one in browse, and from the view state's current object. Null answers 0.
  int (*objectsAccept)(UINT id) = nullptr;
  int (*currentAccepts)(UINT id) = nullptr;
  WORD focusedSheetAnswer = 0;  // the focused object's answer to message 92 with 0x4000
  bool answers68 = false;       // the single selected (design) or focused (browse) object answers 68
  bool selectedGroup = false;   // a selected object is a group (message 25 answers 102)
  bool selectedKind16 = false;  // a selected object lies in the repeated record body
  bool sortableField = false;   // the field concerned can be sorted on
  // Other subsystems.
  bool canPasteOleClipboard = false;
  bool pasteSpecialFormats = false;      // asked without the link flag
  bool pasteSpecialLinkFormats = false;  // asked with it
  bool canInsertObjects = false;
  bool oleLinks = false;
  // For the check marks.
  bool statusBarShown = false;
  bool mainBarShown = false;
  bool drawingBarShown = false;
  bool rulerShown = false;
  bool viewTabsShown = false;
  bool horizontalConstrained = false;
  bool snapOrGridLines = false;
  bool dataShownInDesign = false;
  bool fieldListShown = false;
  bool panelLabelsShown = false;
  bool viewStateOption = false;
  bool reportHeader = false;
  bool reportFooter = false;
  bool titlePage = false;
  bool copiedStyle = false;
  // A value of the properties panel by its number (PanelProperty); null answers 0.
  int (*panelValue)(UINT property) = nullptr;
};

// The terms as they stand for the frame's active view window.
CommandTerms GatherCommandTerms();

// `extra` is the high word an item carries beside its command id (0 for built-in items); a nonzero
// extra word is always enabled and never checked.
BOOL IsCommandEnabled(UINT id, WORD extra);
BOOL IsCommandChecked(UINT id, WORD extra = 0);
BOOL IsCommandEnabledFor(UINT id, WORD extra, const CommandTerms& terms);
BOOL IsCommandCheckedFor(UINT id, WORD extra, const CommandTerms& terms);

// Whether the clipboard holds something Paste can take in design: text, a bitmap, a metafile
// picture, a TIFF picture or the program's own object format "FS".
bool ClipboardOffersPaste();
