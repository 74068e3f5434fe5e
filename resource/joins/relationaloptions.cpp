/*
 * Edits the insert and delete choices of a join's two tables through four check boxes standing for
 * bits of two option words that belong to the caller. The runner builds the request on its own
 * stack and hands its address to the dialog, which keeps it as a window property so that later
 * messages can find it. Opening the dialog fills the table names into the template's texts and
 * sets the boxes from the words. Only OK writes the boxes back, so Cancel has nothing to undo.
 */
#include "resource/joins/relationaloptions.h"

#include <string>

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

// A longer control text is cut by GetDlgItemText to 255 characters and the terminator before the
// names go in; the filled text is a std::string without that limit.
constexpr int kTemplateTextRoom = 256;

// Answers null until WM_INITDIALOG has set the property, and commands may come before that, so the
// result is checked before use.
RelationalOptionsRequest* RequestOf(HWND dialog) {
  return static_cast<RelationalOptionsRequest*>(GetProp(dialog, PropertyAtomName(kWindowDatumAtom)));
}

// The template's "%s" marks take the names in order; a name is never read as a format.
std::string FillNames(const char* text, LPCSTR first, LPCSTR second) {
  std::string out;
  LPCSTR names[] = {first, second};
  int next = 0;
  for (const char* p = text; *p; ++p) {
    // With A and B, "%s in %s" becomes "A in B"; a third mark would be copied as it stands, since
    // there are two names.
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      LPCSTR name = names[next++];
      out += name ? name : "";
      // Steps onto the 's'; the loop's own increment then passes it.
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void FillText(HWND dialog, int id, LPCSTR first, LPCSTR second) {
  char text[kTemplateTextRoom] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  SetDlgItemText(dialog, id, FillNames(text, first, second).c_str());
}

void CheckBit(HWND dialog, int id, WORD options, WORD bit) {
  CheckDlgButton(dialog, id, (options & bit) ? BST_CHECKED : BST_UNCHECKED);
}

// Changes the one bit and leaves the word's others alone. The cast brings the inverted value back
// to a WORD, because ~ works on an int.
void StoreBit(HWND dialog, int id, WORD* options, WORD bit) {
  if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
    *options |= bit;
  else
    *options &= static_cast<WORD>(~bit);
}

void InitDialog(HWND dialog, RelationalOptionsRequest* r) {
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  SetProp(dialog, PropertyAtomName(kWindowDatumAtom), r);
  // The first table's boxes name the second as the table whose record must match, and the reverse.
  FillText(dialog, IDC_RELOPT_INSERT_FIRST, r->secondName, nullptr);
  FillText(dialog, IDC_RELOPT_INSERT_FIRST_TEXT, r->firstName, nullptr);
  FillText(dialog, IDC_RELOPT_DELETE_FIRST, r->secondName, r->firstName);
  FillText(dialog, IDC_RELOPT_INSERT_SECOND, r->firstName, nullptr);
  FillText(dialog, IDC_RELOPT_INSERT_SECOND_TEXT, r->secondName, nullptr);
  FillText(dialog, IDC_RELOPT_DELETE_SECOND, r->firstName, r->secondName);
  CheckBit(dialog, IDC_RELOPT_INSERT_FIRST, *r->firstOptions, kJoinInsert);
  CheckBit(dialog, IDC_RELOPT_DELETE_FIRST, *r->firstOptions, kJoinDelete);
  CheckBit(dialog, IDC_RELOPT_INSERT_SECOND, *r->secondOptions, kJoinInsert);
  CheckBit(dialog, IDC_RELOPT_DELETE_SECOND, *r->secondOptions, kJoinDelete);
}

}  // namespace

extern "C" INT_PTR CALLBACK RelationalOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<RelationalOptionsRequest*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      RelationalOptionsRequest* r = RequestOf(dialog);
      if (LOWORD(wParam) == IDOK && r) {
        StoreBit(dialog, IDC_RELOPT_INSERT_FIRST, r->firstOptions, kJoinInsert);
        StoreBit(dialog, IDC_RELOPT_DELETE_FIRST, r->firstOptions, kJoinDelete);
        StoreBit(dialog, IDC_RELOPT_INSERT_SECOND, r->secondOptions, kJoinInsert);
        StoreBit(dialog, IDC_RELOPT_DELETE_SECOND, r->secondOptions, kJoinDelete);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // The property holds only an address, so nothing is freed here; the request goes with the
      // runner's stack frame.
      RemoveProp(dialog, PropertyAtomName(kWindowDatumAtom));
      return FALSE;
    default:
      return FALSE;
  }
}

int RunRelationalOptionsDialog(LPCSTR firstName, LPCSTR secondName, WORD* firstOptions, WORD* secondOptions) {
  if (!firstOptions || !secondOptions) return 0;
  RelationalOptionsRequest request{firstName, secondName, firstOptions, secondOptions};
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_RELATIONAL_OPTIONS), ActiveOwnerWindow(),
                     RelationalOptionsDlgProc, reinterpret_cast<LPARAM>(&request));
  // A negative answer means the dialog did not run, which is told apart from the silent 0 of
  // Cancel.
  if (answer < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return answer == 1 ? 1 : 0;
}
