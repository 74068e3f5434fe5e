// Small routines behind some of the frame's commands: the start-up dialog, showing the icon bars and
// moving to the next bar, starting the outside programs named in ORVEX.INI, and the groupware
// replication commands.
#pragma once

#include "resource/framework/dialogs.h"
#include "resource/framework/listclasses.h"
#include "winmgr/commands/frameprograms_ids.h"
#include "wintypes.h"

// "Welcome to Orvex Velquist": open a recent or existing file, or create one from a template.
class RStartupDialog : public RDialog {
 public:
  explicit RStartupDialog(CWnd* pParentWnd);
  ~RStartupDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // "&Open:" keeps the new-file list's choice aside and clears it; "Create a &new file:" brings the
  // kept choice back (the first without one); choosing in that list means a new file.
  void ChooseOpenFile();
  void ChooseNewFile();
  void SelectNewFileKind();

  RStartupCombo m_combo;
  BOOL m_busy = FALSE;

 protected:
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  void OnRecentChosen();
  void OnPaintPicture();
  void FillTemplates();
  void FillRecentFiles();
};

// The start-up dialog while it runs, else null.
extern RStartupDialog* RunningStartupDialog;

// IDM_STARTUP_DIALOG: the dialog's result; 0 (nothing shown) while "iHideStartupScreen" is set.
INT_PTR RunStartupDialog(HWND owner);
// Cancels the start-up dialog when it is up (a document is being opened into a window).
void CloseStartupDialog();
// IDM_SHOW_ICON_BARS (null) and the icon-bar code (a set name): the icon-bar manager's answer.
LRESULT ShowIconBars(LPCSTR set);
// IDM_NEXT_ICON_BAR.
void ShowNextIconBar();
// IDM_FIRST_OTHER_PROGRAM to IDM_LAST_OTHER_PROGRAM: WinExec's answer (above 32 when started);
// IDS_ERR_COMPONENT names a program not found.
UINT LaunchOtherProgram(UINT commandId);
// The display name's string id and the ORVEX.INI key's string id of a program command (0 for an id
// outside those commands).
UINT OtherProgramNameId(UINT commandId);
UINT OtherProgramKeyId(UINT commandId);
// IDM_NEW_REPLICA: 1 when a replication ran; 0 when no groupware client could be bound (reported).
int ReplicateFromFrame();
// IDM_REPLICATE runs ReplicateDatabase(0, 1, 0, 0); 0 without a groupware client.
int ReplicateDatabase(void* document, int interactive, DWORD options, LPCSTR server);
void ReleaseGroupwareLibraries();

// Routes the frame commands above; false for any other id.
bool OnFrameProgramCommand(HWND frame, UINT id, LRESULT* result);
