// The page is empty until the record sets fill it: it leaves the default sorts as they came.
#include "datamgr/finds/orderpage.h"

INT_PTR CALLBACK OrderPageProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}
