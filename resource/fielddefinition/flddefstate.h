// The shared state of the Field Definition dialog: the caller's request, the running dialog's record
// (one at a time, reached through a program-wide pointer while it runs), the working copies of the
// current row's options, the option panels' table and protocol, and the row routines that write an
// accepted row into the edited document.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "resource/fielddefinition/express.h"
#include "user.h"

struct DatabaseTemplate;

// The request a caller fills in before running the dialog.
inline constexpr WORD kFieldDefinitionNewDatabase = 0x0001;
struct FieldDefinitionRequest {
  DocumentData* document = nullptr;  // the working copy being edited
  DWORD* fieldId = nullptr;          // in: the field shown first (0 or kNoField: none); out: the current one
  WORD tableId = 0;                  // the table shown first
  WORD flags = 0;                    // kFieldDefinitionNewDatabase
  DocumentData* liveDocument = nullptr;  // the document the copy was made from (null: none)
  WORD templateNumber = 0;               // 1-based database template applied at once when creating, 0 none
};

// Option panels, by index.
inline constexpr int kPanelDefaultValue = 0;
inline constexpr int kPanelValidation = 1;
inline constexpr int kPanelPixelane = 2;
inline constexpr int kPanelVariable = 3;
inline constexpr int kPanelDefineFormula = 4;
inline constexpr int kPanelDefineSummary = 5;
inline constexpr int kPanelNoOptions = 6;
inline constexpr int kPanelCount = 7;
inline constexpr int kNoPanel = -1;

// Tab boxes of the dialog, one per panel group.
inline constexpr WORD kTabBoxFieldOptions = 106;
inline constexpr WORD kTabBoxPixelane = 113;
inline constexpr WORD kTabBoxVariable = 114;
inline constexpr WORD kTabBoxNoOptions = 115;
inline constexpr WORD kTabBoxFormula = 117;

struct OptionPanelEntry {
  int index;
  WORD templateId;
  WORD tabBox;
  WORD tab;
  WORD changeBit;  // what a saved change of the panel means to the row (0: none)
};
inline constexpr OptionPanelEntry kOptionPanels[kPanelCount] = {
    {kPanelDefaultValue, 32689, kTabBoxFieldOptions, 0, 2},
    {kPanelValidation, 32690, kTabBoxFieldOptions, 1, 4},
    {kPanelPixelane, 32682, kTabBoxPixelane, 0, 16},
    {kPanelVariable, 32681, kTabBoxVariable, 0, 8},
    {kPanelDefineFormula, 32617, kTabBoxFormula, 0, 32},
    {kPanelDefineSummary, 32616, kTabBoxFormula, 1, 64},
    {kPanelNoOptions, 32688, kTabBoxNoOptions, 0, 0},
};

// The panel protocol: messages the dialog sends the current panel.
inline constexpr UINT kPanelLoad = 1044;      // lParam the panel's parameter block: fill the panel
inline constexpr UINT kPanelValidate = 1045;  // nonzero when valid (a fault is reported by the panel)
inline constexpr UINT kPanelDiscard = 1046;   // drop unsaved contents and hide
inline constexpr UINT kPanelCommit = 1047;    // save as the panel's OK would, and hide
// What a panel sends the dialog: WM_COMMAND with this id and the change bit as notification code
// after saving a change; the message replacing the current row's Formula / Options text (wParam the
// kind, lParam the text).
inline constexpr WORD kFieldOptionsCommitted = 126;
inline constexpr UINT kSetOptionsCellText = 127;
// Sends the panel's dialog kFieldOptionsCommitted with the panel's change bit: the dialog applies the
// row and sets the last-commit word from that.
void ReportPanelChange(HWND panel, WORD changeBit);
// A panel's OK that saved nothing: accepted (the row goes on) or refused (the user stays on the row,
// the fault shown). Sets the running dialog's last-commit word; nothing while none runs.
void NotePanelCommit(bool accepted);
// Kinds of kSetOptionsCellText: a default-value description (the dialog owns and frees the text) or a
// validation description (the sender keeps it); any other kind is set as given.
inline constexpr WPARAM kOptionsTextDefaultValue = 2;
inline constexpr WPARAM kOptionsTextValidation = 4;

// Type ids of the grid's Data Type column: the string ids of the type names.
inline constexpr WORD kTypeIdNumeric = 144;
inline constexpr WORD kTypeIdText = 145;
inline constexpr WORD kTypeIdDate = 146;
inline constexpr WORD kTypeIdTime = 147;
inline constexpr WORD kTypeIdBoolean = 148;
inline constexpr WORD kTypeIdMemo = 149;
inline constexpr WORD kTypeIdCalculated = 150;
inline constexpr WORD kTypeIdPixelane = 151;
inline constexpr WORD kTypeIdVariable = 152;

// Grid columns.
inline constexpr int kColumnName = 0;
inline constexpr int kColumnType = 1;
inline constexpr int kColumnSize = 2;
inline constexpr int kColumnOptions = 3;
inline constexpr int kFieldNameLimit = 32;
inline constexpr int kFixedTextRoom = 31;

// Flags of FieldDefinitionState.
inline constexpr WORD kFdRepaintGrid = 0x0004;
inline constexpr WORD kFdCellEdited = 0x0008;
inline constexpr WORD kFdRowModified = 0x0020;
inline constexpr WORD kFdRearranging = 0x0080;
inline constexpr WORD kFdPaintSuspended = 0x0100;
inline constexpr WORD kFdRowChange = 0x0200;

// Field orders of the order list (103) and their document order bits.
inline constexpr WORD kOrderDefault = 0;
inline constexpr WORD kOrderFieldName = 1;
inline constexpr WORD kOrderDataType = 2;
inline constexpr WORD kOrderCustom = 3;

// The field flag bits the dialog keeps in its flag copy.
inline constexpr WORD kFieldFlagCopyMask = 0x3BFF;
inline constexpr WORD kFieldUsedInJoin = 0x0020;

// Parameter blocks handed to the panels with kPanelLoad.
// The formula and summary pages' request (resource/fielddefinition/express.h); its running-summary record is
// freed when the dialog ends.
using FormulaPanelBlock = FormulaDialogRequest;
struct VariablePanelBlock {
  DocumentData** document;
  BYTE** variableOptions;  // a 16-bit field type, then the initial value text
};
struct PixelanePanelBlock {
  WORD allowOle;
  char* objectType;  // a copy of the default object type text (null: none)
  WORD pool;         // the document's memory pool
  WORD state;        // 1 changed, 2 no insertable object class
  WORD reserved;
};

// The working copies of the current row's field options, in the document's pool: made when a row
// becomes current, handed to the field when the row is committed, freed when the row is left.
struct FieldEditState {
  HWND dialog = nullptr;
  void* summaryCopy = nullptr;  // the field's 16-byte summary record
  DocumentData* document = nullptr;
  FormulaRecordHead* formulaCopy = nullptr;
  DefaultValueHead* defaultValueCopy = nullptr;
  void* fieldOptionsCopy = nullptr;    // validation
  char* pictureOptionsCopy = nullptr;  // a Pixelane field's default object type text
  BYTE* variableOptionsCopy = nullptr;
  DWORD* requestFieldId = nullptr;
  WORD tableId = 0xFFFF;  // -1 before the first table is loaded
  WORD selectedTemplate = 0;
  WORD flagCopy = 0;       // the current field's marks masked with kFieldFlagCopyMask
  WORD optionsEdited = 0;  // a panel reported a saved change
  WORD lastCommitSucceeded = 1;
  DocumentData* liveDocument = nullptr;
};

// The running dialog's record. The first members are what the list fillers read
// (resource/fielddefinition/fielddefinitionlists.h).
struct FieldDefinitionState {
  HGLOBAL templateResource = nullptr;  // the loaded template list
  const BYTE* templates = nullptr;
  const BYTE* templatesEnd = nullptr;
  HWND fieldGrid = nullptr;
  DocumentData* document = nullptr;
  WORD tableId = 0;
  DatabaseTemplate* templateList = nullptr;  // LoadDatabaseTemplates' chain
  int currentPanel = kNoPanel;
  HWND panels[kPanelCount] = {};
  DLGPROC panelProcs[kPanelCount] = {};
  char fixedText[kFixedTextRoom] = {};  // "Fixed", as the Size column shows it
  int visibleRows = 0;                  // visible row count minus one
  WORD editCount = 0;
  WORD shownTabBox = 0;
  int previousRow = -1;
  int currentRow = -1;
  int currentColumn = 0;
  int fieldOrder = -1;
  int tableSelection = -1;
  WORD typeId = kTypeIdText;
  WORD flags = 0;
  FieldEditState* edit = nullptr;
  FormulaPanelBlock formulaBlock = {};
  VariablePanelBlock variableBlock = {};
  PixelanePanelBlock pixelaneBlock = {};
};

// The running dialog's record, null while no Field Definition dialog runs.
FieldDefinitionState* GetFieldDefinitionState();

// The row routines (resource/fielddefinition/flddefrows.cpp). They reach the grid and the flags through
// GetFieldDefinitionState().

// Checks and applies the current row when it is marked modified (the change bits chosen from the
// current panel, changeBits for the no-options panel). Nonzero on success or when nothing was to do.
BOOL CommitFieldRow(HWND dialog, FieldEditState* edit, WORD changeBits);
// Fills the field descriptor template from the current row; nonzero when it is complete (a fault is
// reported first).
BOOL BuildFieldTemplateFromRow(HWND dialog, FieldDescriptor* out);
// Adds the current row's field to the edited document; nonzero on success.
BOOL AddFieldFromRow(FieldEditState* edit, WORD changeBits);
// Applies the current row to its field in the edited document; nonzero on success.
BOOL ChangeFieldFromRow(FieldEditState* edit, WORD changeBits);
// Loads working copies of the field's options (none for 0 or kNoField) and its flag copy.
void LoadFieldEditState(FieldEditState* edit, DWORD fieldId);
// Frees the working copies and clears them.
void FreeFieldEditCopies(FieldEditState* edit);
// The Size column's text for the field of the table ("Fixed", "20", "10.2").
void FormatFieldSizeText(DocumentData* document, WORD tableId, const FieldDescriptor* field, LPSTR out,
                         int size);
