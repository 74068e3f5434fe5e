// The first instance's tables, window classes and main frame.
#include "winmgr/frame/startup.h"

#include <cstdint>
#include <cstring>

#include "datamgr/builtin/opentable.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/errorfields.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/clockformulas.h"
#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/formuladependencies.h"
#include "datamgr/fields/reconcile.h"
#include "datamgr/fields/scratchtables.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/finds/findconditioninstall.h"
#include "datamgr/finds/findinstall.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/hostprocs.h"
#include "datamgr/records/joinedits.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tablewrites.h"
#include "datamgr/tables/copying/copytables.h"
#include "datamgr/tables/copying/fileconversion.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/fielddefinition/choosekeyfield.h"
#include "resource/fielddefinition/express.h"
#include "resource/filedialogs/designpassword.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/filedialogs/importsetup.h"
#include "resource/filedialogs/newdatabasedialogs.h"
#include "resource/filedialogs/savedialogs.h"
#include "resource/filedialogs/tablepassword.h"
#include "resource/finds/findspecial.h"
#include "resource/framework/dialogkeys.h"
#include "resource/framework/gauge.h"
#include "resource/framework/grid.h"
#include "resource/framework/groupbox3d.h"
#include "resource/framework/listclasses.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/optionbutton.h"
#include "resource/framework/progress.h"
#include "resource/framework/tabbox.h"
#include "resource/framework/widelistbox.h"
#include "resource/logins/logindialogs.h"
#include "resource/preferences/databasepages.h"
#include "resource/preferences/tableop.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/proppanel.h"
#include "resource/views/documentaccess.h"
#include "resource/views/fieldvaluesource.h"
#include "utils/errreport.h"
#include "utils/handlelist.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/strings.h"
#include "utils/windows/windowservices.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/commands/fielddefinitioncommand.h"
#include "winmgr/commands/frameprograms.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/grids/gridanswers.h"
#include "winmgr/grids/inplaceeditors.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/contextmenus.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/documentmenubars.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/objects/directionsectors.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/ole/olelinks.h"
#include "winmgr/program/starttrace.h"
#include "winmgr/program/winmgr_ids.h"
#include "winmgr/views/checkboxwindow.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldpicker.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridtextheights.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/picturefilters.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/picturewindow.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/viewfinds.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"
#include "winmgr/views/viewwndproc.h"

namespace {

ExprSettings* g_exprSettings = nullptr;
// 15: no picture filter library was found; 1: filters loaded.
int g_pictureFilterState = 0;

// A step of start-up that a test may make fail.
bool Fails(const char* step) {
  TraceStartupStep(step);
  return StartupStepFails(step);
}

// "FSReg", "FSFld" and "FSHd": copies of the system edit class ("FSFld" under the field editor's
// procedure). Until the window layer has an edit class they are plain windows with the default
// procedure.
BOOL RegisterEditClasses(HINSTANCE instance) {
  WNDCLASS edit{};
  if (!GetClassInfo(nullptr, "EDIT", &edit)) edit.lpfnWndProc = DefWindowProc;
  FieldEditBaseProc = edit.lpfnWndProc;
  edit.hInstance = instance;
  edit.hbrBackground = nullptr;
  const UINT baseStyle = edit.style;
  const char* names[] = {"FSReg", "FSFld", "FSHd"};
  for (const char* name : names) {
    edit.lpszClassName = name;
    const bool hidden = std::strcmp(name, "FSHd") == 0;
    edit.style = hidden ? baseStyle | CS_CLASSDC : baseStyle;
    // The hidden window of a view closes that view as it goes; a field's editor leaves on its keys.
    edit.lpfnWndProc = hidden ? HiddenViewWndProc : FieldEditBaseProc;
    if (std::strcmp(name, "FSFld") == 0) edit.lpfnWndProc = FieldEditWndProc;
    WNDCLASS existing;
    if (!RegisterClass(&edit) && !GetClassInfo(instance, name, &existing)) return FALSE;
  }
  // The check box and picture field windows are edited in beside them.
  InstallPictureDrawingWindow();
  return RegisterFieldWindowClasses(instance);
}

// The kind of the current view as the icon bars tell their modes apart: a worksheet or crosstab
// browses with its own bar, a report, chart or letter is designed with its own.
WORD CurrentIconViewKind() {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return kIconViewForm;
  switch (ViewKindOf(view->kindFlags)) {
    case kViewReport:
      return kIconViewReport;
    case kViewChart:
      return kIconViewReportChart;
    case kViewFormLetter:
      return kIconViewLetter;
    case kViewWorksheet:
      return kIconViewWorksheet;
    case kViewCrosstab:
      return kIconViewCrosstab;
    default:
      return kIconViewForm;
  }
}

// The view windows reach the frame's bars, menu and start-up dialog through these.
void InstallViewFrameServices() {
  ViewFrameServices services;
  services.refreshStatusPane = &RefreshStatusBarField;
  services.redrawStatusBar = &RefreshStatusBar;
  services.buildStatusPanes = [](WORD key) { SetStatusBarMode(key & 0x0FFF, (key & 0x1000) ? TRUE : FALSE); };
  services.closeStartupDialog = &CloseStartupDialog;
  services.selectIconBars = [](WORD mode) { SelectIconBarsForMode(mode, CurrentIconViewKind(), FALSE); };
  services.noDocumentMenu = [] { SwitchFrameMenu(nullptr); };
  services.restoreFrameCaption = [] {
    if (IsStatusHintShown()) ResetFrameTitle();
  };
  services.screenBands = [] {
    RECT bands = GetDockedIconBarBands();
    bands.bottom += GetStatusBarHeight();
    return bands;
  };
  services.statusBarHeight = &GetStatusBarHeight;
  SetViewFrameServices(&services);
  SetStatusViewSource(&ActiveViewStatus);
  DesignFrameCalls design;
  design.selectTool = &SelectTool;
  design.showContextMenu = &ShowContextMenu;
  SetDesignFrameCalls(&design);
  SetTextEditContextMenu(&ShowContextMenu);
  SetGridContextMenu(&ShowContextMenu);
  SetPickerFieldDefinition([](DWORD fieldId, WORD tableId) {
    const DWORD defined = RunFieldDefinitionCommand(fieldId, tableId, 0);
    if (defined) NoteNewFields(GetCurrentDocumentData(), defined);
    return defined;
  });
}

// The data side's long operations turn the hourglass on and off in pairs.
void ShowDataHourglass(BOOL on) {
  if (on)
    ShowHourglass();
  else
    HideHourglass();
}

// The name of a keyed copy is asked in the New Database dialog over the table's request, its
// connection shown first; the copy stays on the table's connection.
int AskNewDatabaseName(OpenRequest* request) {
  ServerConnection* shown = request->connection;
  return RunSaveDatabaseDialog(request, &shown);
}

// The database an opened import file is converted into, its name proposed.
int AskConvertTarget(OpenRequest* request, LPSTR documentPath, ServerConnection** connection) {
  constexpr WORD kOptions = kOptionNewFile | kOptionPreselect | kNewDatabaseConvertTitle;
  return RunNewDatabaseDialog(kPurposeDatabases, kOptions, request, documentPath, connection);
}

}  // namespace

int TestFileSharing() {
  if (StartupStepFails("TestFileSharing")) return kNoFileSharing;
  char name[260];
  if (GetTempFileName(0, "VEL", 0, name) == 0) return kEngineCreateFailed;
  OFSTRUCT record{};
  HFILE file = OpenFile(name, &record, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) return kEngineCreateFailed;
  int result = 0;
  const UINT error = DosLockFile(file, 0, 1);
  if (error != 0) {
    result = error == 1 ? kNoFileSharing : kEngineFileError;
  } else {
    DosUnlockFile(file, 0, 1);
  }
  _lclose(file);
  OpenFile(name, &record, OF_DELETE);
  return result;
}

SHORT InitDatabaseTypes(HINSTANCE instance, DatabaseType** table, WORD* count) {
  *table = nullptr;
  *count = 0;
  if (GetDatabaseTypeCount() != 0) EndDatabaseTypes();
  SHORT status = BuildDatabaseTypeTable(instance, table, count);
  if (status != 0) return status;
  // The connect step offers the command line's "/USER=" and "/PWD=" before any dialog.
  SetCommandLineLogin(&LoginUserName, &LoginPassword);
  ExprHostProcs* hostProcs = nullptr;
  status = EXPRINIT(instance, &g_exprSettings, &hostProcs, 1);
  if (status != 0) {
    FreeDatabaseTypes();
    *table = nullptr;
    *count = 0;
    return status;
  }
  hostProcs->isLastRecord = QueryIsLastRecord;
  hostProcs->isTableRelated = QueryTableRelated;
  hostProcs->fieldCode = GetCalcFieldCode;
  // The formula library reads and writes numbers, dates and times with the machine's separators.
  SetIntlExprSettings(g_exprSettings);
  // A repeated start finds the settings read already (the answer is then 0): only a missing record
  // fails.
  LoadIntlSettings();
  if (!GetIntlSettings()) {
    EXPREXIT();
    FreeDatabaseTypes();
    *table = nullptr;
    *count = 0;
    return -1;
  }
  return 0;
}

void EndDatabaseTypes() {
  if (g_exprSettings) {
    SetIntlExprSettings(nullptr);
    EXPREXIT();
    g_exprSettings = nullptr;
  }
  // Every unused login is logged out before its driver ends.
  FreeConnectionList();
  FreeDatabaseTypes();
  FreeIntlSettings();
  DatabaseTypes = nullptr;
  DatabaseTypeCount = 0;
}

BOOL CompileClockFormulas() {
  char texts[2][32];
  if (!LoadString(ProgramInstance, IDS_FORMULA_TODAY, texts[0], sizeof texts[0]) ||
      !LoadString(ProgramInstance, IDS_FORMULA_CURRTIME, texts[1], sizeof texts[1]))
    return FALSE;
  void* block = CompileClockBlock(texts[0], texts[1]);
  if (!block) return FALSE;
  ClockFormulas = block;
  SetFieldFormatClockFormulas(block);
  SetClockFormulas(block);
  return TRUE;
}

void FreeClockFormulas() {
  SetFieldFormatClockFormulas(nullptr);
  SetClockFormulas(nullptr);
  if (ClockFormulas) FreeGlobalBlock(ClockFormulas);
  ClockFormulas = nullptr;
}

BOOL InitProgramTables(HINSTANCE instance) {
  BOOL result = 1;
  if (Fails("InitDatabaseTypes") || InitDatabaseTypes(instance, &DatabaseTypes, &DatabaseTypeCount) != 0)
    result = 0;
  TraceStartupStep("CompileClockFormulas");
  CompileClockFormulas();
  if (Fails("CreatePropertyAtoms") || !(PropertyAtoms = CreatePropertyAtoms())) result = 0;
  // The classes of the view windows, rulers, grids and controls come with their own parts.
  if (Fails("RegisterWindowClasses") || !RegisterFrameClasses(instance)) result = 0;
  if (Fails("InitPropPanelData") || !InitPropPanelData()) result = 0;
  if (Fails("BuildDefaultMenus") || !BuildDefaultMenus(instance)) result = 0;
  TraceStartupStep("RegisterDocumentFileType");
  RegisterDocumentFileType();
  if (Fails("RegisterEditClasses") || !RegisterEditClasses(instance)) result = 0;
  // The control classes dialog templates name, and the keyboard of dialogs that host pages.
  if (!RegisterHListBoxClasses(instance) || !RegisterGroupBox3DClass(instance) ||
      !RegisterOptionButtonClass(instance) || !RegisterGasGaugeClass(instance) || !RegisterTabBoxClass())
    result = 0;
  // The grid's class too; its failure is left to CreateGridWindow, which tries again.
  RegisterGridClass();
  // The Welcome dialog's recent-file list shows its commands' hints in the frame's title bar.
  SetStartupComboHintProc(
      [](UINT command) { PaintCaptionHint(static_cast<UINT>(GetMenuHelpId(command, 0, nullptr)), nullptr); });
  InstallDialogKeyboard();
  // The common services reach the windows, the built-in components and the text control through it.
  InstallWindowServices();
  // The error reporter puts the hourglass away while it reports, and back afterwards.
  SetHourglassCountSetter(SetHourglassCount);
  // Tables whose companion file holds passwords ask the user for one.
  SetTablePasswordPrompt(&AskTablePassword);
  // A type that requires key fields asks for them when a table is created; a table opened without
  // one may be copied with a key.
  SetChooseKeyFieldRunner(&RunChooseKeyFieldDialog);
  SetNewDatabaseNameAsker(&AskNewDatabaseName);
  SetKeyedCopyMaker(&MakeKeyedCopyOfServerTable);
  // Server types that ask for a login show their connect dialogs.
  SetConnectDialogRunner(&RunLoginDialog);
  // The dialogs' table and field lists read the current document.
  InstallDocumentAccess();
  // Typed field references name the current document's fields; the record side shows their values.
  InstallDocumentFieldServices();
  InstallFieldDisplayText();
  // The file dialogs answer the document side's open and the framework's file-dialog hooks.
  InstallFileDialogs();
  InstallFindSpecialDialog();
  InstallImportSetupDialog();
  InstallFieldValueSource();
  InstallTableOptionsPages();
  InstallDatabasePages();
  InstallSaveDialogs();
  // A document's design password is asked through its prompt.
  InstallDesignPasswordPrompt();
  // The Field Definition dialog runs in its dialog style, prints and opens its help through the window side.
  InstallFieldDefinitionServices();
  InstallFormulaEditor();
  // Documents open into view windows; the last one going leaves the bars of the empty frame.
  if (!InstallViewWindowHost(instance)) result = 0;
  SetEmptyFrameHook(&SetIconBarsForEmptyFrame);
  InstallViewFrameServices();
  SetDocumentOpener(GetDocumentFileOpener());
  const DocumentFieldWork fieldWork{
      &ReconcileDocumentTables, &PrepareDocumentKeys,
      [](DocumentData* d, WORD table) { return BuildCalculationOrder(d, table, nullptr); }};
  SetDocumentFieldWork(&fieldWork);
  // Save As copies the tables into their new files; restructures show the hourglass.
  InstallTableCopying();
  // A text file or worksheet opened is converted into a database the user names in "Convert To".
  InstallFileConversion();
  SetConvertTargetDialog(&AskConvertTarget);
  // The document's menu bars, styles and grid specifications, and their object-stream classes.
  InstallWindowDocumentParts();
  // Customize Menus and the Menu Switch page work on the current document's bars.
  InstallCurrentDocumentMenuBars();
  // Every object kind's handler, through which the reader takes a view's objects.
  InstallObjectKinds();
  // The picture field, the illustration and the OLE object draw through the view windows' picture data.
  InstallPictureObjectKinds();
  // A grid embedded in a form shows its live grid or its definition through the grid windows.
  InstallEmbeddedGridKind();
  // The double lines take their strokes' sides from the direction sectors.
  InitDirectionSectors();
  // The data side's questions about a worksheet's or crosstab's grid reach the grid windows.
  InstallGridAnswers();
  InstallGridViewHost();
  // Rows are sized from their fonts' text heights on the view's DCs.
  InstallGridTextHeights();
  SetGridCommandStateQuery([](UINT id) { return IsCommandEnabled(id, 0); });
  // A grid's cells are edited in place by the grid windows' editors.
  InstallCellEditorFactory();
  // The properties panel's link, its value slots and caption list.
  InstallPropPanelHost();
  // The engine's finds and record lists reach the views' record sets.
  InstallRecordSetServices();
  // Finds and sorts show their progress, and are cancelled, in the progress window.
  static const FindProgressHooks kFindProgress{&ShowProgressDialog, &SetProgressStage, &StepProgressDialog,
                                               &EndProgressDialog};
  SetFindProgressHooks(&kFindProgress);
  SetFindHourglassHook(&ShowDataHourglass);
  // Documents free and compact their stored finds, and conditions size calculated values, through them.
  InstallFindServices();
  // Finds over several tables of a view walk its join tree.
  InstallMultiTableFind();
  // Rows whose values are nowhere are read again from their tables; the cursors step back by a record.
  InstallNavigation();
  InstallTableWrites();
  // A document table given a scratch table of its own gets its file made from its fields.
  InstallScratchTableServices();
  // The typed find rules are checked on condition sets.
  InstallFindConditions();
  // Messages about a field name it.
  InstallErrorFieldLookup();
  // Calculated fields paired in joins give their values for a new joined record's keys.
  InstallJoinEdits();
  return result;
}

void SetUpDefaultLogins() {
  WORD index = 0;
  char name[33];
  char path[144];
  char method[10];
  if (FindDatabaseType(&index, 2, 0)) {
    ReadIniString(IDS_KEY_PARADOX_USER, "", name, sizeof name);
    ReadIniString(IDS_KEY_PARADOX_NET_PATH, "", path, sizeof path);
    ReadIniString(IDS_KEY_PARADOX_SHARING, "", method, 7);
    if (name[0] && path[0])
      CallDBLogin(index, reinterpret_cast<LPARAM>(name), reinterpret_cast<LPARAM>(path),
                  lstrcmpi(method, "PDOX3+") == 0 ? 1 : 2, 0, 0);
  }
  if (!FindDatabaseType(&index, 1, 0) && !FindDatabaseType(&index, 7, 0)) return;
  ReadIniString(IDS_KEY_DBASE_SHARING, "", method, sizeof method);
  char none[16];
  char dbase4[16];
  LoadString(ProgramInstance, IDS_DBASE_SHARING_NONE, none, sizeof none);
  LoadString(ProgramInstance, IDS_DBASE_SHARING_DBASE4, dbase4, sizeof dbase4);
  char login[16];
  if (lstrcmpi(method, none) == 0) {
    WriteIniInt(IDS_KEY_DBASE_SHARE, 0);
    WriteIniString(IDS_KEY_DBASE_SHARING, dbase4);
    lstrcpyn(login, none, sizeof login);
  } else {
    if (method[0] == '\0') {
      lstrcpyn(method, dbase4, sizeof method);
      WriteIniString(IDS_KEY_DBASE_SHARING, method);
    }
    lstrcpyn(login, method, sizeof login);
  }
  const LPARAM optimise = ReadIniInt(IDS_KEY_DBASE_OPT, 1) == 0 ? 1 : 0;
  const LPARAM shareLocal = ReadIniLong(IDS_KEY_DBASE_SHARE_LOCAL, 0);
  CallDBLogin(index, reinterpret_cast<LPARAM>(login), optimise, 0, shareLocal, 0);
}

// Without any picture filter library only metafiles can be shown: said once, and start-up goes on.
BOOL LoadPictureFilters() {
  if (LoadPictureFilterLibraries()) {
    g_pictureFilterState = 1;
    return TRUE;
  }
  g_pictureFilterState = 15;
  ShowMessage(IDS_NO_PICTURE_FILTERS, kMessageOk | kMessageIconAsterisk);
  return FALSE;
}

void DeletePicturePalette() {
  UnloadPictureFilterLibraries();
  g_pictureFilterState = 0;
}

BOOL CreateMainFrame(HINSTANCE instance) {
  ShowMemoryMessage(kMemoryMessagePrepare);
  InstallMessageDialogs();
  char title[80];
  LoadString(instance, IDS_PRODUCT_TITLE, title, sizeof title);
  if (Fails("CreateFrameWindow")) return 0;
  HWND frame = CreateWindow("FilerWClass", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                            GetDefaultMenuBar(), instance, nullptr);
  if (!frame) return 0;
  MainFrameWindow = frame;
  // Without icon bars the program still runs: the managers undo themselves and the frame has none.
  if (!Fails("CreateIconBarManagers")) CreateIconBarManagers(frame);
  SetIconBarsForEmptyFrame();
  OpenRegistrationDatabase();
  SetupDefaultPrinter(1, 1);
  RegisterClipboardFormats();
  ClearViewGlobals();
  LoadPictureFilters();
  if (Fails("AllocScratchBuffer") || !AllocScratchBuffer()) return 0;
  SetUpDefaultLogins();
  if (!CreateViewStateList()) return 0;
  ActivateViewWindow(nullptr, 1, 1);
  return 1;
}
