// The messages of deleting records in a view.
#pragma once

#define IDS_DELETE_RECORDS_QUESTION 32913
