// Filling, querying and selecting items of list controls by window handle: one procedure serves
// the system combo box, the system list box, the wide list box and the tab box, the message set
// chosen by the window's class name. On top: table and field list fillers, the field-list painter
// and the list answers of the properties panel.
#pragma once

#include <cstdint>

#include "classlib/ctlwnd.h"
#include "platform/components/proptile/panelquery.h"
#include "utils/fieldfilter.h"
#include "utils/idarray.h"
#include "wintypes.h"

struct DocumentData;
class CStringList;
class MacroListSource;
class StyleListSource;

// Answers of the procedures on a control of another class, an empty search and no selection.
inline constexpr LONG kListOtherClass = -2;
inline constexpr LONG kListNoMatch = -3;

// Flags of FillTableList.
inline constexpr WORD kTableListAll = 1;          // IDS_ALL_TABLES (" All") first, item data 0
inline constexpr WORD kTableListFirstRepeat = 2;  // repeated tables once, named up to the last ':'

// Flags of FillFieldList: the field-list filter word (utils/fieldfilter.h).

// Table words of the pseudo-tables.
inline constexpr WORD kCalcTable = 0x7FFF;
inline constexpr WORD kSecondTable = 32766;
inline constexpr WORD kVariableTable = 32765;
inline constexpr WORD kNoTableFields = 0x7F00;

LONG GetSelectedItemData(HWND hWnd);
LONG GetWndSelectedItemData(CWnd* pWnd);
LONG GetControlSelectedItemData(CWnd* pWnd);
// 0, or -2 for another class; the set-top number is written only for list boxes.
int GetListControlMessages(HWND hWnd, UINT* pAdd, UINT* pSetData, UINT* pReset, UINT* pSetTop);
int AddResourceStringItem(HWND hWnd, UINT nStringId, UINT nAddMsg, UINT nSetDataMsg);
int FillListFromStringIds(HWND hWnd, UINT nFirstId, UINT nLastId);
int FindListItemByData(HWND hWnd, LONG data);
int FindListItemByDataInControl(LONG data, CWnd* pWnd);
int SelectListItemByData(HWND hWnd, LONG data);
int SelectItemsByData(HWND hWnd, LONG data);
void SelectComboItemByData(LONG data, BOOL bKeep, CComboBox* pCombo);
void SelectListBoxItemByData(LONG data, CListBox* pList);
int GetLongestItemTextLength(HWND hWnd);
int FillTableList(DocumentData* pDoc, HWND hWnd, WORD flags);
int FillFieldList(DocumentData* pDoc, WORD tableId, HWND hDlg, int nCtlId, DWORD flags);
int FillComboWithTables(const RTableIDArray* pTables, DocumentData* pDoc, CComboBox* pCombo);
void FillComboWithStrings(HWND hCombo, const CStringList* pStrings);
int FillListWithArrayNames(CListBox* pList, const StyleListSource* pStyles);
int FillMacroList(CListBox* pList, const MacroListSource* pMacros);
int FillMacroListTemporary(const MacroListSource* pMacros, HWND hList);
// The macro list 560 of a dialog refilled, with the macro of the index (-1: the one selected before)
// selected again.
void SelectMacroEntry(HWND hDlg, int macroIndex);
inline constexpr int kMacroListId = 560;

void DrawFieldListItem(HWND hWnd, const DRAWITEMSTRUCT* lpDIS);
// An item of an owner-drawn field list drawn as unavailable: its text in grey (italic with the flag)
// on the highlight colour when selected, else on the window colour. Nothing is drawn when its text
// cannot be had (the low-memory message is shown).
void DimFieldListItem(HWND hDlg, const DRAWITEMSTRUCT* lpDIS, BOOL italic);
void DrawDialogListItem(HWND hDlg, const DRAWITEMSTRUCT* lpDIS);
void SetListItemHeightFromFont(HWND hDlg, MEASUREITEMSTRUCT* lpMIS);
// A dialog's WM_DRAWITEM and WM_MEASUREITEM for its owner-drawn field lists: drawn or measured as above
// (TRUE); FALSE for any other message.
BOOL HandleFieldListDrawing(HWND hDlg, UINT msg, LPARAM lParam);
int GetListItemHeight(HWND hList);
int GetVisibleItemCount(HWND hList);
BOOL MayFreezeListRedraw(HWND hList, int nCount);

// ---- Properties-panel list answers ----

// The request record (PropQuery) and the list layout are the panel's own.
// 1 when the request carries a buffer of at least `needed` bytes; else stores the length needed,
// sets status 6 or 7 and answers 0.
int CheckQueryTextBuffer(DWORD needed, PropQuery* pQuery);

int AnswerPanelListFromControl(PropQuery* pQuery, HWND hWnd, BOOL bUseData);
int AnswerPanelListFromStrings(PropQuery* pQuery, int nCount, const LPCSTR* texts);
// Items with their values and picture values (a bitmap id in the high word, 0 none).
int AnswerPanelListWithPictures(PropQuery* pQuery, int nCount, const LPCSTR* texts, const DWORD* values,
                                const DWORD* pictures);
int AnswerPanelListFromStringIds(PropQuery* pQuery, int nCount, const UINT* ids, const WORD* values,
                                 const LONG_PTR* args);
// The caption the last string-id answer gave its first item (the panel's current caption).
LPCSTR GetPanelCaption();
