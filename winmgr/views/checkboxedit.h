// The editing of a check box or radio button while browsing: its "FSChk" window made over the mark
// with the state the record's value gives, and the value stored when the edit ends (a check box's
// checked or unchecked value, a radio button's checked value only when it was turned on; nothing
// when cancelled or unchanged). Installed as the objects' editCheckBox call.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "winmgr/objects/objectviewcalls.h"
#include "wintypes.h"

// The flags of object message 15 (kEditCreate starts, kEditTake ends, kEditDiscard cancels) with the
// field edit context.
LRESULT CheckBoxObjectEdit(ViewObjectEntry* object, DWORD flags, LPARAM context,
                           const CheckBoxEditRequest& request);
// Puts the check box's calls (its mark's size and drawing, its editing) into the objects' calls.
void InstallCheckBoxCalls(ObjectViewCalls* calls);
