// Controls of the named styles and Define Style dialogs (resource/styles/catalogue_styles.rc; the
// templates are resource/catalogue/catalogue_ids.h's), shared by the script and the code.
#pragma once

#define IDC_NAMED_STYLES_LIST 101
#define IDC_NAMED_STYLES_NEW 103
#define IDC_NAMED_STYLES_MODIFY 104
#define IDC_NAMED_STYLES_DELETE 105
#define IDC_NAMED_STYLES_EDITABLE 106

#define IDC_DEFINE_STYLE_TABS 46
#define IDC_DEFINE_STYLE_PAGE_FRAME 47  // the pages are placed inside it
