// The resource of the database templates a new file starts from (resource data of zero-terminated
// names, each with its word list, read with utils/templatelist.h).
#pragma once

#define IDR_DATABASE_TEMPLATES 26200
