// The character tables of the Sheetrix worksheet files (RCDATA).
#pragma once

#define IDR_SHEETRIX_EXPORT_TABLE 26988
#define IDR_SHEETRIX_WK1_TABLE 26989
#define IDR_SHEETRIX_GROUP_TABLES 26990
