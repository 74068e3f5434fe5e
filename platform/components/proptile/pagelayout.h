// The properties panel's page layouts: resources of type 300 in the host's module that say which pages
// a selection shows (the page-set table) and what each page holds (its labels and the controls bound
// to property ids). A layout is a run of records, each a tag byte, a 16-bit data length and the data,
// all little-endian: a header (format version, the layout's length less 2), then the body (one page or
// the page-set table), then an end record. A page record's data ends with its control records.
//
// The reader turns the bytes into the structs below. It trusts nothing: every field is bounds-checked
// against the record holding it and every record against the resource, so that a damaged or truncated
// layout is refused whole and never read past.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

// The resource type of the layouts.
inline constexpr WORD kPageLayoutType = 300;
// The id of the page-set table, of the header page shown above every page set, and the first id of
// the value slots' colour wells and four-button pickers.
inline constexpr WORD kPageSetTableId = 32399;
inline constexpr WORD kHeaderPageId = 32398;
inline constexpr WORD kSlotLayoutFirstId = 32360;
inline constexpr WORD kExtraSlotLayoutFirstId = 32330;
// The layout format the reader knows, and the width of every page in page units.
inline constexpr WORD kPageLayoutVersion = 2;
inline constexpr WORD kPageUnitsWide = 710;

enum PageLayoutTag : BYTE {
  kLayoutTagHeader = 1,
  kLayoutTagEnd = 2,
  kLayoutTagPageSetTable = 3,
  kLayoutTagPageSetEntry = 10,
  kLayoutTagPage = 12,
  kLayoutTagControl = 13,
  kLayoutTagRule = 14,
  kLayoutTagAction = 15,
};

// A control's type word.
enum LayoutControlType : WORD {
  kLayoutPlain = 0,
  kLayoutPictureButtons = 6,
  kLayoutComboBox = 32,
  kLayoutDropDownList = 33,
  kLayoutPictureListType = 73,
};

// A control's class: a label or push button has no value of its own; a bound control shows and sets
// its property.
enum LayoutControlClass : BYTE {
  kLayoutStatic = 131,
  kLayoutBound = 135,
};

// What a control is; the data behind the kind byte depends on it.
enum LayoutControlKind : BYTE {
  kLayoutEdit = 40,
  kLayoutRadioGroup = 41,
  kLayoutPushButton = 42,
  kLayoutCheckList = 43,
  kLayoutCheckBox = 44,
  kLayoutLabel = 45,
  kLayoutDropDown = 47,
  kLayoutColourOrButtons = 49,  // a colour well (type plain) or a picture-button group (type 6)
  kLayoutPictureList = 55,
  kLayoutChooser = 56,
};

// The page-set items: the header page, a tab shown as a picture, a tab with a caption.
enum PageSetItemType : WORD {
  kPageSetHeader = 4,
  kPageSetCaptionTab = 5,
  kPageSetPictureTab = 10,
};

// What the reader makes of a layout.
enum PageLayoutStatus {
  kLayoutRead = 0,
  kLayoutMissing,    // no such resource in the module
  kLayoutTruncated,  // a record or field runs past its holder, or the length word past the resource
  kLayoutNoHeader,   // the first record is not a header of the version the reader knows
  kLayoutBadRecord,  // a record where it cannot stand, or a fixed field with another value
  kLayoutNoEnd,      // the records stop without an end record
};

// One item of a list held in the layout: a check list's or drop-down list's caption and number (a
// property id for a check list, the value the item stands for in a drop-down list), or a picture
// list's value and bitmap.
struct LayoutListItem {
  std::string caption;
  DWORD value = 0;
  WORD bitmap = 0;
};

// One button of a radio-button group.
struct LayoutRadioButton {
  SHORT x = 0, y = 0, width = 0, height = 0;
  WORD value = 0;
  std::string caption;
  DWORD style = 0;
};

// A rule tying a control's enabling to a radio button of the group holding the rule: a '=' rule
// applies when the group's value is buttonValue, a '>' rule when it is any other; an 'N' action then
// enables the control bound to propertyId, a 'J' action disables it. The summary page ties its count
// to "Every" and its table list to "Records grouped by:" this way.
struct LayoutRule {
  char test = 0;
  WORD buttonValue = 0;
  char action = 0;
  WORD propertyId = 0;
};

struct LayoutControl {
  WORD type = kLayoutPlain;
  BYTE controlClass = kLayoutStatic;
  WORD propertyId = 0;
  SHORT x = 0, y = 0, width = 0, height = 0;
  DWORD style = 0;
  std::string caption;
  std::string secondText;
  BYTE kind = kLayoutLabel;
  // Edits, check lists and drop-down lists: the two words behind the five zero bytes.
  WORD words[2] = {0, 0};
  // Check lists, drop-down lists (none: the list is asked of the host) and picture lists.
  std::vector<LayoutListItem> items;
  // Radio-button groups.
  std::vector<LayoutRadioButton> buttons;
  std::vector<LayoutRule> rules;
  // Picture-button groups: the strip of button pictures and how many buttons it holds.
  WORD bitmap = 0;
  WORD buttonCount = 0;
  // Picture lists: the height of an item in page units.
  WORD itemHeight = 0;
};

struct LayoutPage {
  WORD id = 0;
  WORD width = 0;
  WORD height = 0;
  std::vector<LayoutControl> controls;
};

struct PageSetItem {
  WORD type = kPageSetHeader;
  DWORD pageId = 0;
  WORD bitmap = 0;      // picture tabs
  std::string caption;  // caption tabs
};

struct PageSetEntry {
  WORD key = 0;
  std::vector<PageSetItem> items;
  BYTE firstTab = 1;  // 1 is the first tab
  WORD width = 0;
  WORD height = 0;
};

struct PageLayout {
  WORD version = 0;
  WORD lengthWord = 0;  // the header's length: the layout's bytes less 2
  // A page layout holds one page, the page-set table none.
  std::vector<LayoutPage> pages;
  bool hasPageSets = false;
  WORD tableId = 0;
  std::vector<PageSetEntry> pageSets;
};

// Reads the layout in the size bytes at data (only those: the header's length may not claim more).
// On any status but kLayoutRead *out is left empty.
PageLayoutStatus ReadPageLayout(const BYTE* data, DWORD size, PageLayout* out);
// Reads layout id of the module's type-300 resources.
PageLayoutStatus LoadPageLayout(HINSTANCE module, WORD id, PageLayout* out);

// The page set of a key in a read page-set table; null when the table has none.
const PageSetEntry* FindPageSet(const PageLayout& table, WORD key);
