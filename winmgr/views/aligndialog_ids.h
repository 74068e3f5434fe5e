#pragma once

// The Align dialog: its sample, the two targets and the horizontal and vertical choices.
#define IDD_ALIGN 32418
#define IDC_ALIGN_SAMPLE 101
#define IDC_ALIGN_EACH_OTHER 106
#define IDC_ALIGN_GRID 107
#define IDC_ALIGN_H_NONE 111
#define IDC_ALIGN_H_LEFT 112
#define IDC_ALIGN_H_CENTRE 113
#define IDC_ALIGN_H_RIGHT 114
#define IDC_ALIGN_H_DISTRIBUTE 115
#define IDC_ALIGN_V_NONE 121
#define IDC_ALIGN_V_TOP 122
#define IDC_ALIGN_V_CENTRE 123
#define IDC_ALIGN_V_BOTTOM 124
#define IDC_ALIGN_V_DISTRIBUTE 125
#define IDS_BAD_ALIGNMENT_WORD 33256
