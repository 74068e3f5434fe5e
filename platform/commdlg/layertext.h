// The common dialogs' own module, its texts and the registered messages the dialogs send their hooks.
#pragma once

#include <string>

#include "commdlg.h"
#include "platform/commdlg/commdlg_ids.h"

namespace commdlg {

enum RegisteredKind { kFileOk, kShareViolation, kHelp };

// The number RegisterWindowMessage gives the message's name; 0 when it could not be registered.
UINT RegisteredMessage(RegisteredKind kind);

// The module COMMDLG.
HINSTANCE LayerInstance();
// What CommDlgExtendedError answers: the last dialog's failure, 0 after a choice or a cancel.
extern DWORD gLastError;
// A text of the module's string table; empty when missing.
std::string LayerText(UINT id);
// The text with its "%s" replaced by the name.
std::string WithName(const std::string& text, const std::string& name);

}  // namespace commdlg
