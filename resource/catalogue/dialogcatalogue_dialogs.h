// Modal dialogs of the catalogue built on RModalDialog: copying a view to the clipboard, sending mail,
// replication with the groupware server, choosing the main database, the file information and the
// macro list.
#pragma once

#include <string>
#include <vector>

#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/dialogs.h"
#include "utils/idarray.h"
#include "wintypes.h"

// The first control id from first to last that is a window, enabled and checked; 0 when none.
int FirstCheckedButton(HWND dialog, int first, int last);

// The data choices of the data combo: string ids 713 ("All databases") down to 709 ("No databases"); the
// choice number of an entry is 714 less its id.
inline constexpr UINT kFirstDataChoice = 713;
inline constexpr UINT kLastDataChoice = 709;
inline constexpr UINT kCurrentRecordChoice = 711;
inline constexpr UINT kFoundSetChoice = 712;
// Fills the combo: all views included leave out "Current Record" and "Found Set", a view without a
// current record leaves out "Current Record"; keepAll keeps all five. The drop-down shows them all.
void FillDataChoices(HWND combo, BOOL allViews, BOOL hasCurrentRecord, BOOL keepAll);
// The choice number of the entry chosen in the combo, 0 when none.
int ChosenDataChoice(HWND combo);

// "Copy View to Clipboard".
class RCopyViewDialog : public RModalDialog {
 public:
  enum {
    kIncludeData = IDC_COPY_VIEW_INCLUDE_DATA,
    kCurrentViewOnly = IDC_COPY_VIEW_CURRENT_VIEW,
    kAllViews = IDC_COPY_VIEW_ALL_VIEWS,
    kDataCombo = IDC_DATA_CHOICES
  };
  explicit RCopyViewDialog(HWND owner) : RModalDialog(IDD_COPY_VIEW, owner) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  WORD m_result = 0;
  WORD m_options = 0;
  BOOL m_hasCurrentRecord = FALSE;  // the current view's current record (no views yet: none)

 protected:
  void OnOK() override;
};

// "Send Mail".
class RSendMailDialog : public RModalDialog {
 public:
  enum {
    kAttachFile = IDC_SEND_MAIL_ATTACH,
    kDataCombo = IDC_DATA_CHOICES,
    kSnapshot = IDC_SEND_MAIL_SNAPSHOT,
    kAllViews = IDC_SEND_MAIL_ALL_VIEWS,
    kCurrentViewOnly = IDC_SEND_MAIL_CURRENT_VIEW
  };
  explicit RSendMailDialog(HWND owner, WORD flags = 0) : RModalDialog(IDD_SEND_MAIL, owner), m_flags(flags) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  WORD m_flags;  // bit 5: all five data choices always
  WORD m_options = 0;
  WORD m_data = 0;
  BOOL m_hasCurrentRecord = FALSE;

 protected:
  void OnOK() override;

 private:
  void Refill();
};

// "Replicate with Hubrix Server".
class RReplicateDialog : public RModalDialog {
 public:
  explicit RReplicateDialog(HWND owner) : RModalDialog(IDD_REPLICATE, owner) {}
  BOOL OnInitDialog() override;
  // What the last replication chose; the dialog opens on it and OK stores the new choice.
  DWORD m_options = 0;
  std::string m_server;
  std::string m_database;

 protected:
  void OnOK() override;
};

// "New Hubrix Replica": locations and databases come from the groupware client.
class RNewReplicaDialog : public RModalDialog {
 public:
  explicit RNewReplicaDialog(HWND owner) : RModalDialog(IDD_NEW_REPLICA, owner) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnOK() override;

 private:
  void ShowSelectedEntry();
};

// "Define Main Database": one table of the list, each item's data the table id in its high word; the
// table chosen before is selected again.
class RChooseDatabaseDlg : public RModalDialog {
 public:
  enum { kTableList = IDC_CHOOSE_DATABASE_MAIN };
  RChooseDatabaseDlg(UINT nIDTemplate, HWND owner, WORD* pChosen, const RTableIDArray& tables);
  ~RChooseDatabaseDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  WORD GetChosenTable() const { return m_chosen; }

  WORD m_chosen = 0;
  WORD* m_pValue;
  RTableIDArray m_tables;

 protected:
  void OnOK() override;
};

// The main table of an item that shows fields, from the distinct real tables (1 to 255) of its
// fields: with none, the item keeps its own table unless that is 0 or above 255, when the view's main
// table (1 when there is none) stands in; with one, that table; with several, the one chosen in
// "Define Main Database" (the item's own table when the choice is cancelled).
WORD ChooseMainTable(const std::vector<DWORD>& fieldIds, WORD itemTable, WORD viewMainTable, HWND owner);

class RTabbedDialog;
// The table an assistant's page of that kind implies (RTabbedDialog::DefaultTableForKind: the page's
// last real field's table, else its table choice, else 1 for kinds 1 and 28 and 2 for kind 3; 1
// without a page of the kind; kind 3 never takes kind 1's table but the next, or 1 after the last);
// -1 when an exception ended the look.
int GetAssistantDefaultTable(RTabbedDialog* assistant, WORD pageKind);

// What "Velquist File Info" shows and stores: the file name, the author, description and keywords,
// the times and revisions, the document's tables, views and macros, the variable fields
// with their option flags (bit 1 set for a selected entry) and the route's recipients.
struct FileInfoRecord {
  std::string fileName;
  std::string author;
  std::string text1;  // description
  std::string text2;  // keywords
  struct Field {
    std::string name;
    WORD flags = 0;
    bool exists = true;
    std::string value = {};  // shown after a tab when not blank
    DWORD id = 0;
  };
  std::vector<Field> fields;
  std::string createdDate, createdTime, revisedDate, revisedTime;
  DWORD revisions = 0;
  std::vector<std::string> tables, views, macros;
  std::vector<std::string> route;  // in the order shown
  bool routeEnabled = false;
  bool changed = false;
};

class RFileInfoDialog : public RModalDialog {
 public:
  enum {
    kFileName = IDC_FILE_INFO_NAME,
    kAuthor = IDC_FILE_INFO_AUTHOR,
    kText1 = IDC_FILE_INFO_DESCRIPTION,
    kText2 = IDC_FILE_INFO_KEYWORDS,
    kCreatedDate = IDC_FILE_INFO_CREATED_DATE,
    kCreatedTime = IDC_FILE_INFO_CREATED_TIME,
    kRevisedDate = IDC_FILE_INFO_REVISED_DATE,
    kRevisedTime = IDC_FILE_INFO_REVISED_TIME,
    kRevisions = IDC_FILE_INFO_REVISIONS,
    kTableList = IDC_FILE_INFO_DATABASES,
    kViewList = IDC_FILE_INFO_VIEWS,
    kMacroList = IDC_FILE_INFO_MACROS,
    kTableCount = IDC_FILE_INFO_DATABASE_COUNT,
    kViewCount = IDC_FILE_INFO_VIEW_COUNT,
    kMacroCount = IDC_FILE_INFO_MACRO_COUNT,
    kFieldList = IDC_FILE_INFO_VARIABLE_FIELDS,
    kRouteList = IDC_FILE_INFO_ROUTE_STEPS,
    kEditRoute = IDC_FILE_INFO_EDIT_ROUTE,
    kRouteLabel = IDC_FILE_INFO_ROUTE_LABEL
  };
  RFileInfoDialog(HWND owner, FileInfoRecord* record)
      : RModalDialog(IDD_FILE_INFO, owner), m_record(record) {}
  BOOL OnInitDialog() override;
  FileInfoRecord* m_record;

 protected:
  void OnOK() override;
};

// "Macros": the document's macros.
class RMacrosDialog : public RModalDialog {
 public:
  enum { kMacroList = IDC_MACROS_LIST, kEdit = IDC_MACROS_EDIT };
  // macro: the one the dialog was opened for, -1 for none.
  RMacrosDialog(HWND owner, int macro = -1) : RModalDialog(IDD_MACROS, owner), m_macro(macro) {}
  BOOL OnInitDialog() override;
  int m_macro;
};
