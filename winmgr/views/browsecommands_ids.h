// The messages of the browse commands.
#pragma once

#define IDS_IMPORT_IN_PREVIEW 55604
#define IDS_EXPORT_IN_PREVIEW 55605
#define IDS_DELETE_FOUND_SET_QUESTION 32914
#define IDS_FIND_OPERATOR_FIRST 3800
