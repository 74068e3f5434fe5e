// The built-in label sheets.
#pragma once

#define IDR_LABEL_SHEETS 26997
