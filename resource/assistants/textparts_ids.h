// The strings of the assistants' text parts.
#pragma once

#define IDS_PAGE_NUMBER_TEXT 35999
