// Controls and strings of the named styles and Define Style dialogs (resource/styles/catalogue_styles.rc;
// the templates are resource/catalogue/catalogue_ids.h's), shared by the script and the code.
#pragma once

#define IDC_NAMED_STYLES_LIST 101
#define IDC_NAMED_STYLES_COPY 102
#define IDC_NAMED_STYLES_NEW 103
#define IDC_NAMED_STYLES_EDIT 104
#define IDC_NAMED_STYLES_DELETE 105
#define IDC_NAMED_STYLES_APPLY 106

#define IDC_DEFINE_STYLE_BASED_ON 45
#define IDC_DEFINE_STYLE_TABS 46
#define IDC_DEFINE_STYLE_PAGE_FRAME 47  // the pages are placed inside it
#define IDC_DEFINE_STYLE_NAME 180

#define IDS_DELETE_STYLE_QUESTION 33399
