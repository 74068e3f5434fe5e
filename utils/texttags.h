// Tags in texts users write (text objects, form letters, macro steps, mail): "<<", an inner text, ">>"
// standing for a field's value, today's date, the time or the page number. Stored texts name a field by
// its id in hexadecimal (form 0); the user sees and types names and the date, time and page words
// (form 1); texts of earlier versions know only the date word "DATE" (form 2).
#pragma once

#include "wintypes.h"

class CString;

enum TextTagKind : int {
  kTagNone = 0,
  kTagDate = 1,
  kTagPage = 2,
  kTagField = 3,
  kTagTime = 4,
  kTagTooLong = 5,  // more than 254 characters from the first "<" to the first ">" of ">>"
};

enum TextTagForm : int { kTagStored = 0, kTagDisplay = 1, kTagOld = 2 };

// Loads the date, page and time words from the string table (640, 641, 642) into their buffers, so
// that translated programs use their own words. Until it runs the words are "DATE", "#" and "TIME".
void LoadTextTagWords();
BOOL IsDateWord(LPCSTR text);
BOOL IsTimeWord(LPCSTR text);

// The next tag at or after the text: on success *start points at its "<<" and *end just after ">>".
int FindTextTag(LPCSTR text, LPCSTR* start, LPCSTR* end, int form);

// Rewrites the string in place: mode 1 typed names to stored codes, 2 stored codes to names, 3 stored
// codes to the field values of the record (no record: as mode 2). Date, time, page and over-long tags
// are copied unchanged. A typed name that names no field keeps its tag as typed and is counted in
// *unresolved (when given) so that the caller can tell the user; in mode 3 an unknown field, a blank
// value or a view in design mode removes the tag from the shown text. Always 1.
int ConvertTextTags(CString& text, const BYTE* record, int mode, int* unresolved = nullptr);

// The per-object map that numbers repeated uses of one field with other display formats: a pool block
// of 10-byte entries {field id 32, instance 16, use count 16 (0 free), display key 16}.
inline constexpr WORD kIdMapEntrySize = 10;
// With an instance: the display key of the entry with that field and instance; with 0: the instance of
// the entry with that field and display key. The high word is the field id's table part; the low word
// is 0xFFFF when no entry matches. *index (when given) receives the entry's index.
DWORD LookupIdMapEntry(LPCVOID map, DWORD fieldId, WORD instance, WORD displayKey, int* index);
// The instance for the field and display key: an existing entry's use count is raised; otherwise a new
// entry takes the first free slot or the block grows by 10 entries (a first block is made in the pool).
// 0 when memory ran out.
WORD AddFieldInstance(LPVOID* holder, WORD pool, DWORD fieldId, WORD displayKey, WORD instance);
// 1 when the field has no entry; the smallest instance in use less 1 when that is 2 or more; else the
// largest in use plus 1.
WORD NewInstanceNumber(LPCVOID map, DWORD fieldId);
// Lowers the use count of the matching entry; at 0 the entry is cleared and free.
void ReleaseFieldInstance(LPVOID map, DWORD fieldId, WORD instance);

// Text-control messages of the view's text editor.
inline constexpr UINT kTextGetSelection = 1132;      // lParam: DWORD[2] start, end
inline constexpr UINT kTextSetSelection = 1158;      // wParam start, lParam end
inline constexpr UINT kTextReplaceSelection = 1193;  // lParam: the new text

// In the control's selection, renumbers the field, date and time tags of the display form for the
// display key, keeping the object's map (*mapHolder, in the pool) current. 0.
int RemapTextTags(HWND control, LPVOID* mapHolder, WORD displayKey, WORD pool);
// Replaces the tag's instance suffix (from its "-", or its end when it has none, to the end of its
// inner text) by "-" and the new instance (2 or more), or deletes it (1). tagPosition is the tag's
// position in the control; tagText its text from "<<"; tagEnd the position just after its ">>".
// Answers the change of the text length.
int RewriteTagInstance(HWND control, DWORD tagPosition, LPCSTR tagText, LPCSTR tagEnd, WORD newInstance,
                       WORD oldInstance);

// Text blocks of text objects: version word 1, flag word, 12 reserved bytes, the text from byte 16.
inline constexpr WORD kTextBlockHeader = 16;
inline constexpr WORD kTextFlagTabs = 0x04;
inline constexpr WORD kTextFlagOldFieldTags = 0x02;
inline constexpr WORD kTextFlagRewritten = 0x10;
inline constexpr WORD kTextFlagOldTags = 0x20;
// Once a block is current the view code reads the same flag word so: 0x10 the text is the text
// control's formatted text, 0x20 it holds references, 0x40 it is turned by 90 or 270 degrees; the
// laid-out text's extent (a POINT in logical units) is at offset 4.
inline constexpr WORD kTextFlagFormatted = kTextFlagRewritten;
inline constexpr WORD kTextFlagHasRefs = kTextFlagOldTags;
inline constexpr WORD kTextFlagRotated = 0x40;
inline constexpr WORD kTextFlagsOffset = 2;
inline constexpr WORD kTextExtentOffset = 4;
// Replaces an old text block (its zero-terminated text) by a version-1 block in the same pool, the
// flags telling of old-form tags, old field tags and tabs. 0, or kOutOfMemory (the old block kept).
int UpgradeTextBlock(LPVOID* block);
// For a version-1 block with old-form tags not yet rewritten: every old date tag becomes the stored
// date tag with instance 1 and the object's date format. 0, kOutOfMemory (the block unchanged), or 1 when the
// block must instead have its field references rewritten by the view code.
int ConvertOldDateTags(LPVOID* block, WORD dateFormat);

// The date and time words of the tags (strings 640 and 642 once LoadTextTagWords ran).
LPCSTR DateTagWord();
LPCSTR TimeTagWord();
// The page-number word users type (string 641 once LoadTextTagWords ran); the stored form is "#".
LPCSTR PageTagWord();
inline constexpr char kStoredPageWord[] = "#";
