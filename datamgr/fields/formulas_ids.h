// Ids of the formulas' strings (datamgr/fields/formulas.rc).
#pragma once

#define IDS_SAMPLE_FIELD 305      // "Sample"
#define IDS_NO_FIELD_KEYWORD 306  // "NO_FIELD_REFERENCE"
