// Ids of the program's font dialog, "Text Style" (resource/styles/textstyledialog.rc): the Font
// dialog's standard controls, the alignment buttons of the style pages, and the 3-D effect buttons.
#pragma once

#define IDD_TEXT_STYLE 32725

#define IDC_TEXTSTYLE_RELIEF_GROUP 130
#define IDC_TEXTSTYLE_FLAT 131
#define IDC_TEXTSTYLE_RAISED 132
#define IDC_TEXTSTYLE_LOWERED 133
