// The numbers of the common dialogs that resource scripts share with code: the standard control ids
// of the file dialogs, the layer's own templates and its pictures. Only #defines, so that a script
// can include it.
#pragma once

// The module the layer's templates, strings and pictures belong to (GetModuleHandle).
#define COMMDLG_MODULE "COMMDLG"

// ---- The standard controls of the file dialogs ----
#define IDC_FILEDLG_HELP 1038
#define IDC_FILEDLG_READONLY 1040
#define IDC_FILEDLG_PATH 1088
#define IDC_FILEDLG_TYPE_LABEL 1089
#define IDC_FILEDLG_NAME_LABEL 1090
#define IDC_FILEDLG_DRIVE_LABEL 1091
#define IDC_FILEDLG_FILES 1120
#define IDC_FILEDLG_DIRECTORIES 1121
#define IDC_FILEDLG_TYPES 1136
#define IDC_FILEDLG_DRIVES 1137
#define IDC_FILEDLG_NAME 1152

// The layer's own templates: one file list selection, several.
#define IDD_FILEDLG 1536
#define IDD_FILEDLG_MULTI 1537

// The pictures of the directory list and the drive box: a strip of 16 x 16 cells, the drive at x 0,
// the open folder at x 16, the closed folder at x 32; pure blue is transparent. Programs drawing their
// own list items take their folders from the same cells.
#define IDB_FILEDLG_PICTURES 576
#define FILEDLG_CELL_SIZE 16
#define FILEDLG_CELL_DRIVE 0
#define FILEDLG_CELL_OPEN 16
#define FILEDLG_CELL_CLOSED 32
#define FILEDLG_TRANSPARENT RGB(0, 0, 255)

// High word of a directory list item's data.
#define FILEDLG_DIR_OPEN 1
#define FILEDLG_DIR_CLOSED 2

// ---- The standard controls of the Print and Print Setup dialogs ----
// Print Setup: the orientation radio buttons, their group and the orientation picture.
#define IDC_PRINTDLG_PORTRAIT 1056
#define IDC_PRINTDLG_LANDSCAPE 1057
#define IDC_PRINTDLG_ORIENTATION_GROUP 1072
#define IDC_PRINTDLG_ORIENTATION_PICTURE 1084
// Print Setup: the printer's name.
#define IDC_PRINTDLG_PRINTER 1088
// Print: the page range radios, the range edits and the copies edit.
#define IDC_PRINTDLG_ALL 1056
#define IDC_PRINTDLG_SELECTION 1057
#define IDC_PRINTDLG_PAGES 1058
#define IDC_PRINTDLG_FROM 1152
#define IDC_PRINTDLG_TO 1153
#define IDC_PRINTDLG_COPIES 1154
// Print: the button that opens Print Setup.
#define IDC_PRINTDLG_SETUP 1024

// The layer's own templates.
#define IDD_PRINTDLG 1538
#define IDD_PRINTSETUPDLG 1544

// ---- The standard controls of the Font dialog ----
#define IDC_FONTDLG_STRIKEOUT 1040
#define IDC_FONTDLG_UNDERLINE 1041
#define IDC_FONTDLG_EFFECTS 1072
#define IDC_FONTDLG_SAMPLE_GROUP 1073
#define IDC_FONTDLG_FACE_LABEL 1088
#define IDC_FONTDLG_STYLE_LABEL 1089
#define IDC_FONTDLG_SIZE_LABEL 1090
#define IDC_FONTDLG_COLOUR_LABEL 1091
#define IDC_FONTDLG_SAMPLE 1092
#define IDC_FONTDLG_FACE 1136
#define IDC_FONTDLG_STYLE 1137
#define IDC_FONTDLG_SIZE 1138
#define IDC_FONTDLG_COLOUR 1139
