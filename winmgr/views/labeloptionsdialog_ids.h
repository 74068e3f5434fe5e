// The Mailing Label Options dialog of a label view: the layout page takes the place of its frame.
#pragma once

#define IDD_LABEL_OPTIONS 32598
#define IDC_LABEL_OPTIONS_PAGE_PLACE 305
