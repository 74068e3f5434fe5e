// Ids of the chart axis fields dialog (resource/views/chartaxisfields.rc).
#pragma once

#define IDD_CHART_AXIS_FIELDS 32726
#define IDC_AXIS_TABLES 101
#define IDC_AXIS_FIELDS 102
