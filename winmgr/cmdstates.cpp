#include "winmgr/cmdstates.h"

#include <algorithm>
#include <iterator>

#include "user.h"
#include "winmgr/iconbars.h"
#include "winmgr/startup.h"
#include "winmgr/statusbar.h"

namespace {

constexpr WORD kForm = 0x10;
constexpr WORD kReport = 0x20;
constexpr WORD kWorksheet = 0x800;
constexpr WORD kCrosstab = 0x1800;
constexpr WORD kChart = 0x4020;

// The terms with the mode word taken apart.
struct T {
  const CommandTerms& t;
  bool design() const { return t.mode & 0x1; }
  bool browse() const { return (t.mode & 0x2) && !(t.mode & 0x1); }
  bool find() const { return t.mode & 0x4; }
  bool grid() const { return t.mode & 0x20; }
  bool preview() const { return t.mode & 0x40; }
  bool macro() const { return t.mode & 0x10; }
  bool db8() const { return design() && (t.mode & 0x8); }
  bool sheet() const { return t.kind == kWorksheet || t.kind == kCrosstab; }
  bool sheetType() const { return t.kind & kWorksheet; }
  bool designNonSheet() const { return design() && !sheetType(); }
  int objects(UINT id) const { return t.objectsAccept ? t.objectsAccept(id) : 0; }
  int current(UINT id) const { return t.currentAccepts ? t.currentAccepts(id) : 0; }
  int panel(UINT property) const { return t.panelValue ? t.panelValue(property) : 0; }
};

using Rule = bool (*)(UINT id, const T& x);

struct Row {
  WORD first;
  WORD last;
  Rule rule;
};

// Undo, Cut and Copy.
bool UndoCutCopy(UINT id, const T& x) {
  if (!x.grid() || x.find()) {
    if (x.browse() && !x.find()) return x.t.focus || id == 4203;
    if (x.design()) return id == 4201 ? x.t.undoRecord : x.t.selection > 0;
    return false;
  }
  if (id != 4201 && x.t.kind == kCrosstab && (x.t.displayFlags & 0x40)) return false;
  return id == 4203 || x.objects(id) != 0;
}

// Paste, Select All, Copy to File, Paste from File and Clear.
bool PasteFamily(UINT id, const T& x) {
  if (!x.t.view || x.db8()) return false;
  if (x.objects(id)) return true;
  switch (id) {
    case 4204:
      return x.design() && x.t.kind != kCrosstab && ClipboardOffersPaste();
    case 4205:
      return (!x.macro() && x.design()) ||
             (x.t.record && x.t.kind != kForm && x.t.kind != kReport && !x.preview());
    case 4207:
      return x.design() && x.t.kind != kCrosstab && !x.macro();
    default:
      return false;
  }
}

bool PasteSpecial(UINT, const T& x) {
  if (x.t.kind == kCrosstab || x.t.canPasteOleClipboard || !x.t.view || x.db8()) return false;
  int answer = 0;
  if (!x.design()) {
    answer = x.t.focus ? x.objects(4212) : 0;
    if (answer == 0) return false;
  }
  return x.design() || answer == 2 ? x.t.pasteSpecialLinkFormats : x.t.pasteSpecialFormats;
}

bool InsertObject(UINT, const T& x) {
  if (x.sheet()) return false;
  bool ok = x.browse() ? x.t.view && !x.db8() && x.t.focus && x.objects(4213)
                       : x.t.view && x.design() && !x.db8() && !x.t.focus;
  return ok && x.t.canInsertObjects;
}

bool SortCommands(UINT, const T& x) {
  if (!x.t.view || x.macro() || x.find()) return false;
  if (x.browse() && !x.preview() && x.t.focus && x.t.sortableField) return true;
  return (x.design() || x.browse()) && !(x.t.bandFlags & 0x01) && x.t.selection == 1 && x.t.sortableField;
}

bool DesignMenu(const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.db8();
}

bool NoMacroNoFind(UINT, const T& x) {
  return x.t.view && !x.macro() && !x.find();
}

bool NoMacro(UINT, const T& x) {
  return x.t.view && !x.macro();
}

bool DesignEditing(UINT, const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.find() && !x.preview() && !x.db8();
}

bool DesignNoSheet(UINT, const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.sheet();
}

bool DesignNoSheetRecord(UINT, const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.sheet() && x.t.record;
}

bool NotDesignedNoMacroNoFind(UINT, const T& x) {
  return x.t.view && !x.designNonSheet() && !x.macro() && !x.find();
}

bool SelectionCommands(UINT, const T& x) {
  return DesignMenu(x) && x.t.record && x.t.selection > 0;
}

bool ObjectCommands(UINT id, const T& x) {
  return x.t.view && !x.find() && !x.macro() && !x.db8() && x.t.record &&
         ((x.design() && x.t.selection == 0) || x.objects(id));
}

bool ViewCreating(UINT, const T& x) {
  return x.t.view && !x.macro() && x.t.document && !(x.t.documentFlags & 0x8) && x.t.viewCount < 100;
}

bool CurrentObjectCommands(UINT id, const T& x) {
  return x.t.view && (x.design() || (x.t.record && x.t.focus && x.current(id))) && !x.macro() && !x.db8();
}

bool FillField(UINT, const T& x) {
  return x.t.view && !x.design() && !x.find() && !x.macro() && !x.preview() && x.t.focus && x.objects(4415) &&
         x.t.editRecordFree;
}

bool SheetFocus(UINT, const T& x) {
  return x.t.view && !x.preview() && x.sheet() && (x.t.focusedSheetAnswer & 1);
}

// Every command id with a rule, in ascending order; ids not listed are always enabled.
constexpr Row kRules[] = {
    {850, 850,
     [](UINT, const T& x) {
       return x.t.view && x.design() && !x.macro() && x.t.macroArray && x.t.record && x.t.selection > 0 &&
              x.objects(6000);
     }},
    {851, 851, [](UINT, const T&) { return false; }},
    {852, 852, [](UINT, const T& x) { return x.t.view && x.t.record; }},
    {853, 856, ObjectCommands},
    {857, 857, [](UINT, const T& x) { return !x.macro(); }},
    {941, 941, NoMacroNoFind},
    {942, 942, NoMacro},
    {1001, 1002, [](UINT, const T& x) { return !x.macro(); }},
    {1003, 1003, [](UINT, const T& x) { return x.t.view && !x.macro() && !x.find() && x.t.documentChanged; }},
    {1004, 1004, NoMacroNoFind},
    {1008, 1009, NoMacroNoFind},
    {1010, 1010, DesignEditing},
    {1011, 1011, NoMacroNoFind},
    {1012, 1012, NoMacro},
    {1013, 1013, [](UINT, const T& x) { return !x.macro(); }},
    {1014, 1015, NoMacro},
    {1017, 1017, NoMacroNoFind},
    {1030, 1030, [](UINT, const T& x) { return x.t.view && !x.find(); }},
    {1210, 1210, [](UINT, const T& x) { return x.t.view && !x.macro() && !x.db8() && !x.find(); }},
    {1330, 1330, DesignNoSheet},
    {1530, 1530, NoMacro},
    {1543, 1543, DesignEditing},
    {1901, 1901, [](UINT, const T& x) { return !x.macro() && x.t.activeChild; }},
    {3405, 3405,
     [](UINT, const T& x) {
       return x.t.view && x.design() && x.t.record && (x.t.kind & kReport) && x.t.columnFlag &&
              !(x.t.displayFlags & 0x40);
     }},
    {3424, 3424, DesignNoSheetRecord},
    {4006, 4006,
     [](UINT, const T& x) {
       return x.t.view && !x.find() && !x.macro() &&
              (x.design() ||
               (x.browse() && !x.preview() && x.t.record && x.t.document && !x.t.allTablesClosed));
     }},
    {4007, 4007,
     [](UINT, const T& x) { return x.t.view && x.browse() && !x.preview() && !x.find() && !x.macro(); }},
    {4018, 4018, [](UINT, const T& x) { return x.t.view && !x.macro() && !x.find() && !x.grid(); }},
    {4201, 4203, UndoCutCopy},
    {4204, 4207, PasteFamily},
    {4208, 4208, DesignEditing},
    {4209, 4209,
     [](UINT, const T& x) {
       return x.t.view && x.design() && !x.macro() && !(x.t.documentFlags & 0x8) && x.t.viewCount > 1;
     }},
    {4211, 4211, PasteFamily},
    {4212, 4212, PasteSpecial},
    {4213, 4213, InsertObject},
    {4214, 4214,
     [](UINT, const T& x) {
       return x.t.view && ((x.design() && !x.db8()) || (x.browse() && !x.find() && !x.preview())) &&
              x.t.oleLinks;
     }},
    {4215, 4215,
     [](UINT, const T& x) {
       return x.t.view && !x.db8() && x.t.record && (x.design() ? x.t.selection == 1 : x.t.focus) &&
              x.t.answers68;
     }},
    {4240, 4250, DesignNoSheetRecord},
    {4252, 4252, FillField},
    {4253, 4253, SheetFocus},
    {4256, 4256, NotDesignedNoMacroNoFind},
    {4321, 4322, NoMacro},
    {4323, 4323,
     [](UINT, const T& x) {
       return x.t.view && x.t.record && (x.t.kind & kForm) && x.t.page < x.t.pageCount;
     }},
    {4324, 4324,
     [](UINT, const T& x) {
       return x.t.view && !x.macro() && !x.find() && x.t.record &&
              (!(x.browse() && x.preview()) || x.t.previewPagesOk);
     }},
    {4325, 4325,
     [](UINT, const T& x) { return x.t.view && x.t.record && (x.t.kind & kForm) && x.t.page > 1; }},
    {4326, 4326,
     [](UINT, const T& x) {
       return x.t.view && !(x.browse() && !x.preview()) && !x.find() && !x.t.zoomLargest &&
              !(x.design() && x.sheet());
     }},
    {4327, 4327, [](UINT, const T& x) { return x.t.view && x.t.scale != 16 && !(x.design() && x.sheet()); }},
    {4328, 4328,
     [](UINT, const T& x) {
       return x.t.view && !(x.browse() && !x.preview()) && !x.find() && !x.t.zoomSmallest &&
              !(x.design() && x.sheet());
     }},
    {4331, 4331, DesignNoSheet},
    {4335, 4335, DesignNoSheet},
    {4341, 4341,
     [](UINT, const T& x) {
       return x.t.record && (x.design() || x.grid()) && x.t.kind != kWorksheet && !x.preview();
     }},
    {4342, 4342,
     [](UINT, const T& x) { return x.t.record && (x.design() || (x.grid() && !x.preview() && x.t.access)); }},
    {4343, 4343,
     [](UINT, const T& x) {
       return x.t.view && (x.design() || x.find()) && x.t.record && (x.t.kind & kReport);
     }},
    {4346, 4346, DesignNoSheet},
    {4398, 4399, SortCommands},
    {4401, 4401, [](UINT, const T& x) { return x.t.view && !x.designNonSheet(); }},
    {4403, 4403,
     [](UINT, const T& x) {
       return x.t.view && !x.design() && !x.macro() && !x.find() && !x.t.wholeTableShownStrict;
     }},
    {4404, 4404, NotDesignedNoMacroNoFind},
    {4405, 4405,
     [](UINT, const T& x) {
       return x.t.view && !x.designNonSheet() && !x.find() && !x.macro() && !x.preview();
     }},
    {4406, 4407,
     [](UINT id, const T& x) {
       return x.t.view && !x.designNonSheet() && !x.find() && !x.macro() && !x.preview() &&
              x.t.kind != kChart && (x.t.pendingNewRecord || !x.t.mainRecordAbsent) &&
              (!x.sheetType() || x.current(id));
     }},
    {4408, 4408,
     [](UINT, const T& x) {
       return x.t.view && !x.macro() && !x.find() && !(x.designNonSheet() && (x.t.bandFlags & 0x01));
     }},
    {4409, 4412, [](UINT, const T& x) { return x.t.view && !x.design(); }},
    {4414, 4414,
     [](UINT, const T& x) { return x.t.view && x.browse() && !x.find() && x.t.storedFindWithCondition; }},
    {4415, 4415, FillField},
    {4416, 4416,
     [](UINT, const T& x) {
       return x.t.view && !x.design() && !x.find() && !x.macro() && !x.preview() && !x.t.pendingNewRecord &&
              x.t.kind != kChart;
     }},
    {4417, 4417,
     [](UINT, const T& x) {
       return x.t.view && x.browse() && !x.t.wholeTableShown && !x.find() && !x.macro() && !x.preview();
     }},
    {4419, 4420, NotDesignedNoMacroNoFind},
    {4435, 4435,
     [](UINT, const T& x) {
       return x.t.view && !x.preview() && !x.find() && x.t.kind == kCrosstab && x.t.record &&
              !(x.t.documentFlags & 0x8);
     }},
    {4439, 4442,
     [](UINT id, const T& x) { return x.t.view && !x.preview() && x.sheetType() && x.current(id); }},
    {4443, 4443, SheetFocus},
    {4501, 4503, ViewCreating},
    {4504, 4504, DesignEditing},
    {4505, 4505, DesignNoSheet},
    {4506, 4506, [](UINT, const T& x) { return DesignMenu(x) && x.t.kind == kReport; }},
    {4507, 4507,
     [](UINT, const T& x) { return x.t.view && x.design() && !x.macro() && (x.t.focusItemKind & 0x100); }},
    {4508, 4508,
     [](UINT, const T& x) {
       return DesignMenu(x) && x.t.record && (x.t.kind & kForm) && x.t.repeatingPanels < 10 &&
              x.t.tableCount > 1;
     }},
    {4509, 4509,
     [](UINT, const T& x) {
       return x.t.view && x.design() && !x.macro() && (x.t.focusItemKind == 16 || x.t.focusItemKind == 17) &&
              x.t.focusItemSecondField;
     }},
    {4510, 4512, [](UINT, const T& x) { return DesignMenu(x) && (x.t.kind & kReport); }},
    {4513, 4513, ViewCreating},
    {4520, 4523, ViewCreating},
    {4524, 4525, [](UINT, const T& x) { return x.t.view && x.design() && !(x.t.displayFlags & 0x40); }},
    {4526, 4526, ViewCreating},
    {4601, 4604, SelectionCommands},
    {4605, 4605,
     [](UINT, const T& x) {
       return DesignMenu(x) && x.t.record && x.t.selection >= 2 &&
              !((x.t.displayFlags & 0x80) && x.t.selectedKind16);
     }},
    {4606, 4606, [](UINT, const T& x) { return DesignMenu(x) && x.t.record && x.t.selectedGroup; }},
    {4607, 4607, SelectionCommands},
    {4608, 4608, [](UINT, const T& x) { return DesignMenu(x); }},
    {4609, 4609, CurrentObjectCommands},
    {4610, 4610, [](UINT, const T& x) { return DesignMenu(x) && x.t.record && x.current(4610); }},
    {4613, 4614, CurrentObjectCommands},
    {5538, 5538, ObjectCommands},
    {5539, 5541, SelectionCommands},
    {5542, 5542,
     [](UINT, const T& x) { return DesignMenu(x) && x.t.record && (x.t.selection > 0 || x.t.focusItem); }},
    {5543, 5544, ObjectCommands},
    {5545, 5545,
     [](UINT, const T& x) {
       return x.t.view && x.t.record && !x.find() && !x.macro() && !x.db8() && x.t.access;
     }},
    {5547, 5547, [](UINT, const T& x) { return DesignMenu(x) && x.t.record; }},
    {5548, 5548, [](UINT, const T& x) { return DesignMenu(x); }},
    {5549, 5549,
     [](UINT, const T& x) {
       return x.t.view && (x.design() || (x.grid() && x.t.access)) && !x.macro() && !x.find() &&
              !x.preview() && !x.db8() &&
              (x.t.fastFormatSource || x.t.selectedPanel || (x.t.selection == 1 && x.objects(5549)));
     }},
    {7000, 7000,
     [](UINT, const T& x) {
       return x.t.view && ((x.design() && !x.db8()) || (x.browse() && !x.find() && !x.preview())) &&
              x.t.oleVerbsOnBar;
     }},
};

const Row* FindRule(UINT id) {
  const Row* end = std::end(kRules);
  const Row* row =
      std::lower_bound(std::begin(kRules), end, id, [](const Row& r, UINT value) { return r.last < value; });
  return row == end || id < row->first ? nullptr : row;
}

}  // namespace

bool ClipboardOffersPaste() {
  static const UINT ownFormat = RegisterClipboardFormat("FS");
  for (UINT format : {static_cast<UINT>(CF_BITMAP), static_cast<UINT>(CF_TIFF),
                      static_cast<UINT>(CF_METAFILEPICT), static_cast<UINT>(CF_TEXT), ownFormat}) {
    if (format != 0 && IsClipboardFormatAvailable(format)) return true;
  }
  return false;
}

// View windows carry no view state yet: only the frame's own terms can hold.
CommandTerms GatherCommandTerms() {
  CommandTerms terms;
  terms.activeChild = MDIClientWindow && SendMessage(MDIClientWindow, WM_MDIGETACTIVE, 0, 0) != 0;
  terms.statusBarShown = SetStatusBarShown(-1) != 0;
  terms.mainBarShown = IsIconBarShown(0) != 0;
  terms.drawingBarShown = IsIconBarShown(1) != 0;
  return terms;
}

BOOL IsCommandEnabledFor(UINT id, WORD extra, const CommandTerms& terms) {
  if (extra != 0) return 1;
  const Row* row = FindRule(id);
  return row == nullptr || row->rule(id, T{terms});
}

BOOL IsCommandEnabled(UINT id, WORD extra) {
  return IsCommandEnabledFor(id, extra, GatherCommandTerms());
}

BOOL IsCommandCheckedFor(UINT id, WORD extra, const CommandTerms& terms) {
  if (extra != 0) return 0;
  const T x{terms};
  const bool view = terms.view;
  const bool designOrGrid = x.design() || x.grid();
  switch (id) {
    case 1529:
      return terms.statusBarShown;
    case 1542:
      return terms.mainBarShown;
    case 1543:
      return terms.drawingBarShown;
    case 1330:
      return view && x.design() && terms.rulerShown;
    case 1530:
      return view && terms.viewTabsShown;
    case 3405:
      return view && x.design() && terms.horizontalConstrained;
    case 4260:
      return view && !x.panel(1284) && !x.panel(1285) && !x.panel(1286) && !x.panel(1305);
    case 4261:
      return view && x.panel(1284) != 0;
    case 4262:
      return view && x.panel(1286) != 0;
    case 4263:
      return view && x.panel(1285) != 0;
    case 4270:
      return view && x.panel(1305) != 0;
    case 4264:
    case 4265:
    case 4266:
    case 4267:
      return view && x.panel(1291) == static_cast<int>(id - 4264);
    case 4268:
      return view && x.panel(73) == 0;
    case 4271:
      return view && x.panel(73) == 1;
    case 4269:
      return view && x.panel(73) == 2;
    case 4321:
      return view && x.design() && !x.macro();
    case 4322:
      return view && !x.design() && !x.macro();
    case 4324:
      return view && x.preview();
    case 4331:
    case 4335:
      return view && x.design() && terms.snapOrGridLines && !x.sheet();
    case 4341:
      return view && designOrGrid && terms.kind != kWorksheet && terms.dataShownInDesign;
    case 4342:
      return view && designOrGrid && !x.preview() && terms.fieldListShown;
    case 4343:
      return view && (x.design() || x.find()) && terms.panelLabelsShown;
    case 4346:
      return view && x.design() && terms.viewStateOption && !x.sheet();
    case 4505:
      return view && x.design() && (terms.mode & 0x8);
    case 4510:
      return view && x.design() && terms.reportHeader;
    case 4511:
      return view && x.design() && terms.reportFooter;
    case 4512:
      return view && x.design() && terms.titlePage;
    case 5549:
      return view && x.design() && terms.copiedStyle;
    default:
      return 0;
  }
}

BOOL IsCommandChecked(UINT id, WORD extra) {
  return IsCommandCheckedFor(id, extra, GatherCommandTerms());
}
