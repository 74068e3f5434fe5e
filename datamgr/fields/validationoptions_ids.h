// String ids of the validation rules' names, in the order they are described.
#pragma once

#define IDS_RULE_FILLED_IN 9537
#define IDS_RULE_UNIQUE 9538
#define IDS_RULE_RANGE 9539
#define IDS_RULE_VALUE_LIST 9540
#define IDS_RULE_EXISTING_FIELD 9541  // "In Existing Field: %s" (the other field's name)
#define IDS_RULE_FORMULA 9542
