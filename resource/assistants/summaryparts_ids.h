// The strings of the report summary parts: a summary function's caption is its string id + 16.
#pragma once

#define IDS_SUMMARY_CAPTION_OFFSET 16
#define IDS_SUMMARY_CAPTION_AVERAGE 8717
#define IDS_SUMMARY_CAPTION_NPV 8724
