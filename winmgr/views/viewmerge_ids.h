#pragma once

// The merge of another document's views.
#define IDS_VIEWS_NOT_MERGED 55690
