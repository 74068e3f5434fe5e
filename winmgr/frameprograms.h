// Small routines behind some of the frame's commands: the start-up dialog, showing the icon bars and
// moving to the next bar, starting the outside programs named in ORVEX.INI, and the groupware
// replication commands.
#pragma once

#include "resource/framework/dialogs.h"
#include "resource/framework/listclasses.h"
#include "wintypes.h"

inline constexpr UINT kStartupDialogTemplate = 32400;
inline constexpr UINT kHideStartupScreenKey = 581;  // "iHideStartupScreen"
inline constexpr UINT kExistingFileText = 9000;     // "an Existing File..."
inline constexpr UINT kDatabaseTemplatesResource = 26200;
inline constexpr UINT kStartupBitmap = 27497;

// "Welcome to Orvex Velquist": open a recent or existing file, or create one from a template.
class RStartupDialog : public RDialog {
 public:
  enum {
    kOpenButton = 61,
    kNewButton = 62,
    kRecentCombo = 65,
    kTemplateList = 66,
    kDontShowCheck = 70,
    kPictureFrame = 75,
  };
  explicit RStartupDialog(CWnd* pParentWnd);
  ~RStartupDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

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

// Command 1550: the dialog's result; 0 (nothing shown) while "iHideStartupScreen" is set.
INT_PTR RunStartupDialog(HWND owner);
// Command 1542 (null) and the icon-bar code (a set name): the icon-bar manager's answer.
LRESULT ShowIconBars(LPCSTR set);
// Command 1541.
void ShowNextIconBar();
// Commands 1630 to 1637: WinExec's answer (above 32 when started); 33358 names a program not found.
UINT LaunchOtherProgram(UINT commandId);
// The display name's string id and the ORVEX.INI key's string id of a program command (0 for an id
// outside 1630 to 1637).
UINT OtherProgramNameId(UINT commandId);
UINT OtherProgramKeyId(UINT commandId);
// Command 1616: 1 when a replication ran; 0 when no groupware client could be bound (reported).
int ReplicateFromFrame();
// Command 1617 runs ReplicateDatabase(0, 1, 0, 0); 0 without a groupware client.
int ReplicateDatabase(void* document, int interactive, DWORD options, LPCSTR server);
void ReleaseGroupwareLibraries();

// Routes the frame commands above; false for any other id.
bool OnFrameProgramCommand(HWND frame, UINT id, LRESULT* result);
