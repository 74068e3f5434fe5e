/*
 * Answers an icon bar's question about a drop-down list: how many entries it has and which one is
 * current. AnswerIconBarList turns the two identifying words into a list kind, makes the active
 * view current, and hands over to one helper per kind. The helpers read the view state, the
 * document or the properties panel, and the font and style helpers also fill the hidden list boxes
 * with the entry texts. The word pairs and hidden lists have to be registered through the two
 * setters first, as until then no pair matches and those two lists stay empty.
 */
#include "winmgr/menus/iconbarlists.h"

#include <array>
#include <cstring>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/styleclasses.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/iconbar/orxicn05.h"
#include "platform/components/proptile/orxibx02.h"
#include "platform/components/proptile/panelquery.h"
#include "resource/framework/modalrunners.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "utils/handlelist.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewwindow.h"

namespace {

struct ListPair {
  WORD first;
  WORD second;
};
// Indexed by kind less 1. A pair of two zeros marks a slot that has not been registered.
std::array<ListPair, kIconListPairs> g_pairs{};
HWND g_hiddenLists[2] = {nullptr, nullptr};

// The zoom list's steps: the scale words of 50 %, 100 %, 131 %, 200 % and 400 %.
constexpr WORD kZoomScales[] = {8, 16, 21, 32, 64};
// The entry reported when the view's scale is not one of the steps: index 1, the 100 % step.
constexpr WORD kZoomOtherIndex = 1;
constexpr WORD kFourEntries = 4;
// A view state that shows no document's views (its flag word's bit).
constexpr WORD kStateWithoutViewList = 0x0010;
constexpr int kSetNameRoom = kIconBarSetNameRoom;

// Finds the kind by position, so a match in g_pairs[3] answers 4, the font list. Unset slots are
// passed over, which keeps a question with two zero words from matching one. If two kinds share a
// pair, the lower kind wins.
WORD KindOf(WORD first, WORD second) {
  for (WORD i = 0; i < kIconListPairs; ++i)
    if ((g_pairs[i].first != 0 || g_pairs[i].second != 0) && g_pairs[i].first == first &&
        g_pairs[i].second == second)
      return static_cast<WORD>(i + 1);
  return kIconListNone;
}

// A property of the selection as the properties panel has it: true with its number when answered.
bool AskProperty(WORD property, LONG* number) {
  PropQuery query{property, 0, 0, nullptr, 0};
  HandlePropPanelQuery(0, 0, kPanelGetValue, &query);
  if (query.status != kQueryAnswered) return false;
  *number = query.number;
  return true;
}

// Offers the steps in preview, or in design mode when the view is not a worksheet; otherwise the
// answer is 0. A scale word of 32 gives entry 3 of 5, while 20 matches no step and leaves entry 1.
WORD ZoomList(const ViewState* state, const ViewRecord* view, WORD* current) {
  const bool preview = (state->modeWord & kViewModePreview) != 0;
  const bool gridKind = view && (view->kindFlags & kViewWorksheet);
  if (!preview && !((state->modeWord & kViewModeDesign) && !gridKind)) return 0;
  *current = kZoomOtherIndex;
  for (size_t i = 0; i < std::size(kZoomScales); ++i)
    if (kZoomScales[i] == state->scaleWord) *current = static_cast<WORD>(i);
  return static_cast<WORD>(std::size(kZoomScales));
}

// Counts the views the user may pick, with hidden ones counted in design mode alone. The current
// index is a position among the counted views: with A, hidden B and current C, it is 1 of 2
// outside design mode and 2 of 3 in it.
WORD ViewList(const ViewState* state, WORD* current) {
  if (state->flagWord & kStateWithoutViewList) return 0;
  const DocumentData* d = state->document;
  if (!d || !d->views) return 0;
  const bool design = (state->modeWord & kViewModeDesign) != 0;
  WORD count = 0;
  for (const HandleListNode* node = d->views->head; node; node = node->next) {
    const auto handle = reinterpret_cast<HANDLE>(node->value);
    const ViewRecord* view = LockViewRecord(handle);
    const bool hidden = view && (view->kindFlags & kViewHidden);
    UnlockViewRecord(handle);
    if (hidden && !design) continue;
    if (handle == state->view) *current = count;
    ++count;
  }
  return count;
}

int CALLBACK AddFontFamily(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM list) {
  SendMessage(reinterpret_cast<HWND>(list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
  // A non-zero answer keeps the enumeration going.
  return 1;
}

WORD FontList(WORD* current) {
  LONG size = 0;
  LONG face = 0;
  // The font size serves as a test of whether the selection has a font at all: when the panel does
  // not answer for it, no fonts are offered.
  if (!g_hiddenLists[0] || !g_hiddenLists[1] || !AskProperty(kPropFontSize, &size)) return 0;
  if (AskProperty(kPropFontName, &face)) *current = HIWORD(face);
  HWND list = g_hiddenLists[1];
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  HDC dc = TextReferenceDC ? TextReferenceDC : GetDC(nullptr);
  EnumFontFamilies(dc, nullptr, &AddFontFamily, reinterpret_cast<LPARAM>(list));
  // A device context fetched here must be given back, but the shared TextReferenceDC must not be
  // released.
  if (dc != TextReferenceDC) ReleaseDC(nullptr, dc);
  return static_cast<WORD>(SendMessage(list, LB_GETCOUNT, 0, 0));
}

// A size of 12 gives entry 6 of 19. A size outside the table, such as 13, still offers the list
// but leaves *current as the caller set it.
WORD SizeList(WORD* current) {
  LONG size = 0;
  if (!AskProperty(kPropFontSize, &size)) return 0;
  for (size_t i = 0; i < std::size(kIconListSizePoints); ++i)
    if (kIconListSizePoints[i] == size) *current = static_cast<WORD>(i);
  return static_cast<WORD>(std::size(kIconListSizePoints));
}

WORD NamedStyleList(const ViewState* state, WORD* current) {
  const DocumentData* d = state->document;
  if (!d || !d->styleSheet || d->styleSheet->elements.empty() || !g_hiddenLists[0]) return 0;
  HWND list = g_hiddenLists[0];
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const RStyleSheet* style : d->styleSheet->elements)
    if (style)
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(style->name.m_text)));
  LONG chosen = 0;
  if (AskProperty(kPropNamedStyle, &chosen)) *current = static_cast<WORD>(chosen);
  return static_cast<WORD>(SendMessage(list, LB_GETCOUNT, 0, 0));
}

// Answers one more than the number of sets, so 3 sets give 4, and 0 when there is no block. A
// current index of -1 arrives in the WORD as 0xFFFF. The block belongs to this function once
// returned, so it is freed here.
WORD BarSetList(WORD* current) {
  HGLOBAL block = ListIconBarSets();
  if (!block) return 0;
  const auto* sets = static_cast<const IconBarSetList*>(GlobalLock(block));
  const WORD count = sets ? sets->count : WORD{0};
  if (sets) *current = static_cast<WORD>(sets->current);
  GlobalUnlock(block);
  GlobalFree(block);
  return static_cast<WORD>(count + 1);
}

}  // namespace

void SetIconBarListPair(WORD kind, WORD first, WORD second) {
  if (kind >= 1 && kind <= kIconListPairs) g_pairs[kind - 1u] = ListPair{first, second};
}

void SetIconBarHiddenLists(HWND first, HWND second) {
  g_hiddenLists[0] = first;
  g_hiddenLists[1] = second;
}

WORD AnswerIconBarList(WORD first, WORD second, WORD* current, WORD, WORD) {
  const WORD kind = KindOf(first, second);
  if (kind == kIconListNone || !current || !ActiveViewWindow) return 0;
  // The state and record read below are those of the current view, so the active window takes that
  // place and the earlier one is put back before returning.
  HWND remembered = CurrentViewWindow;
  SetCurrentView(ActiveViewWindow);
  WORD answer = 0;
  const ViewState* state = GetCurrentViewState();
  if (state) {
    switch (kind) {
      case kIconListZoom:
        answer = ZoomList(state, CurrentViewRecord(), current);
        break;
      case kIconListViews:
        answer = ViewList(state, current);
        break;
      case kIconListFourEntries:
        *current = 0;
        answer = kFourEntries;
        break;
      case kIconListFonts:
        answer = FontList(current);
        break;
      case kIconListSizes:
        answer = SizeList(current);
        break;
      case kIconListNamedStyles:
        answer = NamedStyleList(state, current);
        break;
      case kIconListBarSets:
        answer = BarSetList(current);
        break;
      default:
        // The status text is the caption of the view's grid, which no view offers yet.
        break;
    }
  }
  if (remembered) SetCurrentView(remembered);
  return answer;
}

HGLOBAL ListIconBarSets() {
  HWND manager = nullptr;
  WPARAM bar = 0;
  if (!GetIconBarId(kMainIconBar, &manager, &bar) || !manager || !IsWindow(manager)) return nullptr;
  char currentName[kSetNameRoom] = "";
  // Read before the walk below, because each step changes the set whose name the manager reports.
  SendMessage(manager, kIcnSetName, sizeof currentName, reinterpret_cast<LPARAM>(currentName));
  const bool shown = (SendMessage(manager, kIcnBarState, bar, 0) & kIcnStateShown) != 0;
  std::vector<std::array<char, kSetNameRoom>> names;
  SendMessage(manager, kIcnBeginSwitch, 0, 0);
  // The first name is taken before the first step, so there is at least one entry. The limit keeps
  // the number of names within the WORD count.
  do {
    std::array<char, kSetNameRoom> name{};
    SendMessage(manager, kIcnSetName, name.size(), reinterpret_cast<LPARAM>(name.data()));
    names.push_back(name);
  } while (SendMessage(manager, kIcnNextBarStep, 0, 0) != 0 && names.size() < 0xFFFF);
  SendMessage(manager, kIcnSwitchSet, 0, 0);
  // The header takes 4 bytes and each name 17, so three sets need 55 bytes.
  const auto size = static_cast<DWORD>(sizeof(IconBarSetList) + names.size() * kSetNameRoom);
  // Ownership of the block passes to the caller, which must free it with GlobalFree.
  HGLOBAL block = GlobalAlloc(GHND, size);
  auto* list = block ? static_cast<IconBarSetList*>(GlobalLock(block)) : nullptr;
  if (!list) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  list->count = static_cast<WORD>(names.size());
  list->current = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    std::memcpy(IconBarSetName(list, static_cast<WORD>(i)), names[i].data(), kSetNameRoom);
    // The first set with the matching name is kept, and a hidden bar leaves the index at -1.
    if (list->current < 0 && shown && std::strcmp(names[i].data(), currentName) == 0)
      list->current = static_cast<SHORT>(i);
  }
  GlobalUnlock(block);
  return block;
}
