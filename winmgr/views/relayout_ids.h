// The messages of laying a view out.
#pragma once

#define IDS_MUST_PREVIEW_SUMMARY 33072
