// The Form Assistant's tables: the form layouts and the form styles.
#pragma once

#define IDR_FORM_LAYOUTS 26500
#define IDR_FORM_STYLES 26400
// The other view assistants' tables (resource/assistants/viewtemplates.rc).
#define IDR_REPORT_LAYOUTS 26499
#define IDR_LETTER_LAYOUTS 26497
#define IDR_WORKSHEET_LAYOUTS 26496
#define IDR_CROSSTAB_LAYOUTS 26495
#define IDR_CHART_LAYOUTS 26492
#define IDR_CHART_LAYOUTS_NO_STEP 26491
#define IDR_REPORT_STYLES 26399
#define IDR_LETTER_STYLES 26397
#define IDR_WORKSHEET_STYLES 26396
#define IDR_CROSSTAB_STYLES 26395
#define IDR_CHART_STYLES 26394
