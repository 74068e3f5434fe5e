// The Join dialog made modeless over a document for the tests, as the frame's command shows it.
#pragma once

#include <gtest/gtest.h>

#include "datamgr/documents/docblocks.h"
#include "kernel.h"
#include "resource/joins/njoindlg.h"
#include "user/testing.h"

namespace joindialogtest {

// Builds the join path matrix, shows the dialog over the document from table 1 and answers it and its
// canvas (both null after a failed assertion).
inline void OpenJoinDialog(DocumentData* document, JoinDialogRequest* request, HWND* dialog, HWND* canvas) {
  ASSERT_EQ(BuildJoinPathMatrix(document), 1);
  *request = JoinDialogRequest{document, 1, FALSE, 0};
  *dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_JOIN), nullptr, JoinDlgProc,
                              reinterpret_cast<LPARAM>(request));
  ASSERT_NE(*dialog, nullptr);
  ShowWindow(*dialog, SW_SHOW);
  UserPumpUntilIdle();
  *canvas = GetDlgItem(*dialog, IDC_JOIN_CANVAS);
  ASSERT_NE(*canvas, nullptr);
}

}  // namespace joindialogtest
