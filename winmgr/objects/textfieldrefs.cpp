/*
 * Rewrites the reference tags inside a text block in one pass: typed or old tags into stored ones,
 * stored ones into names or values, or field ids and formats remapped. The tags are found and
 * replaced in a string; when a text control is involved, each replacement is repeated there at the
 * same offsets, so the formatting around it survives. A plain block going to a new block needs no
 * control; other blocks pass through the shared edit window unless the caller brings its own. The
 * result ends in a new block, in the block itself, or just in the caller's window.
 */
#include "winmgr/objects/textfieldrefs.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/memovalues.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/objects/textwindow.h"

namespace {

constexpr WPARAM kRotationTurned = 2700;

WORD BlockFlags(LPCVOID block) {
  WORD flags = 0;
  std::memcpy(&flags, static_cast<const BYTE*>(block) + kTextFlagsOffset, sizeof flags);
  return flags;
}

void SetBlockFlags(LPVOID block, WORD flags) {
  std::memcpy(static_cast<BYTE*>(block) + kTextFlagsOffset, &flags, sizeof flags);
}

// The text after the header, up to its first NUL or the block's end.
std::string BlockText(LPCVOID block) {
  const DWORD size = GetSubmemSize(block);
  // A block holding just its header, or less, has no text; the test also keeps the subtraction
  // below from wrapping.
  if (size <= kTextBlockHeader) return {};
  const char* text = static_cast<const char*>(block) + kTextBlockHeader;
  const std::size_t room = size - kTextBlockHeader;
  const void* nul = std::memchr(text, 0, room);
  return std::string(text, nul ? static_cast<const char*>(nul) - text : room);
}

std::string WindowText(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
  std::string text(length + 1, '\0');
  const auto copied = static_cast<std::size_t>(
      SendMessage(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(std::min(copied, length));
  return text;
}

// The whole memo text of a memo field in the record, carriage returns taken out; false for a field
// that is no memo.
bool MemoText(DWORD fieldId, BYTE* record, std::string* text) {
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  if (!field || field->type != kMemoFieldType) return false;
  // From here the answer is true even without a record or a stored memo: the text is then empty,
  // and the tag is replaced by nothing.
  text->clear();
  DWORD length = 0;
  HGLOBAL memo = record ? GetMemoData(fieldId, record, &length) : nullptr;
  if (!memo) return true;
  if (const auto* bytes = static_cast<const char*>(GlobalLock(memo))) {
    const void* nul = std::memchr(bytes, 0, length);
    text->assign(bytes, nul ? static_cast<const char*>(nul) - bytes : length);
    GlobalUnlock(memo);
  }
  FreeFieldValueBlock(memo, fieldId, record);
  // Stripping works in place on a NUL-terminated buffer, hence the copy. "a\r\nb" goes in as 4
  // characters and comes back as "a\nb" with length 3.
  std::vector<char> work(text->begin(), text->end());
  work.push_back('\0');
  text->resize(static_cast<std::size_t>(StripCarriageReturns(work.data())));
  std::memcpy(text->data(), work.data(), text->size());
  return true;
}

// The working text and, when there is one, the window that mirrors each change.
class Rewriter {
 public:
  Rewriter(std::string text, HWND window) : text_(std::move(text)), window_(window) {}
  // Offsets count in the text as changed so far. String and window must change together, or the
  // next selection in the window would hit the wrong characters.
  void Replace(std::size_t at, std::size_t length, const std::string& with) {
    text_.replace(at, length, with);
    if (!window_) return;
    SendMessage(window_, kTcmSelect, at, static_cast<LPARAM>(at + length));
    if (with.empty())
      SendMessage(window_, WM_CLEAR, 0, 0);
    else
      SendMessage(window_, kTcmReplace, 1, reinterpret_cast<LPARAM>(with.c_str()));
  }
  std::string& Text() { return text_; }

 private:
  std::string text_;
  HWND window_;
};

// A line where an empty value stood goes, with its line feed, when nothing but tabs and carriage
// returns is left on it; a last line without line feed stays.
void DropEmptiedLines(Rewriter& rewriter, std::vector<std::size_t> marks) {
  // Marks ascend, so going from the last to the first keeps the earlier offsets valid while lines
  // are removed behind them.
  for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
    const std::string& text = rewriter.Text();
    if (*mark > text.size()) continue;
    const std::size_t feed = text.find('\n', *mark);
    if (feed == std::string::npos) continue;
    // Mark 0 is handled apart because 0 - 1 would wrap and make rfind search the whole text. For
    // "a\n\t\nb" with mark 3, the line feed before is at 1, start is 2 and feed is 3, which leaves
    // "a\nb".
    const std::size_t before = *mark == 0 ? std::string::npos : text.rfind('\n', *mark - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    // The search stops at the line feed itself at the latest, so a smaller result means other
    // content. Even a single space keeps the line.
    if (text.find_first_not_of("\t\r", start) < feed) continue;
    // Other marks on this line must be skipped afterwards: they would now point into the line that
    // moved up, and could remove it too.
    rewriter.Replace(start, feed + 1 - start, "");
    // Marks further on the same line are gone with it.
    while (mark + 1 != marks.rend() && *(mark + 1) >= start) ++mark;
  }
}

WORD PlaceholderModeOf(int mode) {
  switch (mode) {
    case kTextRefsTypedToStored:
    case kTextRefsOldDates:
      return kPlaceholderTypedToStored;
    case kTextRefsStoredToNames:
      return kPlaceholderStoredToDisplay;
    case kTextRefsValues:
      return kPlaceholderValue;
    case kTextRefsRemapIds:
      return kPlaceholderRemapIds;
    default:
      return kPlaceholderRemapFormat;
  }
}

// The remapping modes get the tag back unchanged, which the caller takes as nothing to replace.
// Without a context the page value is "0".
std::string PageTagText(int mode, const TextRefContext* context, const std::string& tag) {
  switch (mode) {
    case kTextRefsTypedToStored:
      return std::string("<<") + kStoredPageWord + ">>";
    case kTextRefsStoredToNames:
      return std::string("<<") + PageTagWord() + ">>";
    case kTextRefsValues:
      return std::to_string(context ? context->pageNumber : 0);
    default:
      return tag;
  }
}

// Walks the tags of the working text, replacing each as the mode asks; answers the flags.
WORD RewriteTags(Rewriter& rewriter, int mode, const TextRefContext* context) {
  const int form = mode == kTextRefsTypedToStored ? kTagDisplay
                   : mode == kTextRefsOldDates    ? kTagOld
                                                  : kTagStored;
  const WORD placeholderMode = PlaceholderModeOf(mode);
  LPARAM argument = 0;
  if (mode == kTextRefsValues && context) argument = reinterpret_cast<LPARAM>(context->record);
  if ((mode == kTextRefsRemapIds || mode == kTextRefsRemapFormats) && context)
    argument = reinterpret_cast<LPARAM>(context->map);
  // A remap without a map ends before any search, so not even kTextRefsFound is reported.
  if ((mode == kTextRefsRemapIds || mode == kTextRefsRemapFormats) && !argument) return 0;
  WORD flags = 0;
  std::vector<std::size_t> emptied;
  std::size_t at = 0;
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  int kind = kTagNone;
  while (at <= rewriter.Text().size() &&
         (kind = FindTextTag(rewriter.Text().c_str() + at, &start, &end, form)) != kTagNone) {
    // FindTextTag's pointers lead into the working string and are dead after a Replace, so offsets
    // and a copy of the tag are taken first.
    const LPCSTR base = rewriter.Text().c_str();
    const auto tagAt = static_cast<std::size_t>(start - base);
    const auto tagLength = static_cast<std::size_t>(end - start);
    const std::string tag(start, end);
    flags |= kTextRefsFound;
    // Moved past the tag before any of the skips below, otherwise the loop would find the same tag
    // forever.
    at = tagAt + tagLength;
    if (kind == kTagTooLong || (mode == kTextRefsOldDates && kind != kTagDate)) continue;
    std::string with;
    if (kind == kTagPage) {
      with = PageTagText(mode, context, tag);
    } else {
      char buffer[kPlaceholderTextRoom] = "";
      DWORD id = 0;
      // A memo is fetched whole instead of through the fixed-size buffer. For a field of another
      // type MemoText answers false and the ordinary conversion follows.
      if (mode == kTextRefsValues && kind == kTagField &&
          (id = ProcessFieldPlaceholder(tag.c_str(), 0, nullptr, 0, kPlaceholderStoredId, 0)) != 0 &&
          MemoText(id, context ? context->record : nullptr, &with)) {
        flags |= kTextRefResolved;
      } else if (ProcessFieldPlaceholder(tag.c_str(), 0, buffer, sizeof buffer, placeholderMode, argument) !=
                 0) {
        with = buffer;
        if (kind == kTagField) flags |= kTextRefResolved;
      } else {
        // A tag that can't be converted stays in the text as it stands.
        continue;
      }
      if (mode == kTextRefsValues && with.empty()) emptied.push_back(tagAt);
    }
    if (with == tag) continue;
    rewriter.Replace(tagAt, tagLength, with);
    // Continues behind the inserted text, so a value that itself contains "<<" is not read as a
    // tag. A tag at 5 of length 10 replaced by 3 characters moves the position from 15 to 8.
    at = tagAt + with.size();
  }
  // Done after the walk, since removing lines earlier would shift the recorded offsets and the
  // search position.
  if (mode == kTextRefsValues) DropEmptiedLines(rewriter, emptied);
  return flags;
}

}  // namespace

// Works in place and returns the new length, 0 for null. Just a carriage return directly before a
// line feed goes; a lone one stays.
int StripCarriageReturns(LPSTR text) {
  if (!text) return 0;
  char* to = text;
  for (const char* from = text; *from; ++from) {
    if (from[0] == '\r' && from[1] == '\n') continue;
    *to++ = *from;
  }
  *to = '\0';
  return static_cast<int>(to - text);
}

void LoadTextBlockIntoControl(LPCVOID block, HWND window) {
  if (!block || !window) return;
  const DWORD size = GetSubmemSize(block);
  // Sent for unrotated blocks as well, so a reused window does not keep the rotation of the text
  // before.
  SendMessage(window, kTcmSetRotation, BlockFlags(block) & kTextFlagRotated ? kRotationTurned : 0, 0);
  const DWORD length = size > kTextBlockHeader ? size - kTextBlockHeader : 0;
  SendMessage(window, kTcmLoad, length,
              reinterpret_cast<LPARAM>(static_cast<const BYTE*>(block) + kTextBlockHeader));
}

BOOL CopyControlTextIntoBlock(HWND window, LPVOID* block) {
  const auto length = static_cast<DWORD>(SendMessage(window, kTcmGetSize, 0, 0));
  // Block sizes are passed as a WORD; a larger text is refused before the block is touched.
  if (length + kTextBlockHeader > 0xFFFF) return FALSE;
  LPVOID grown = ReallocSubmem(*block, static_cast<WORD>(length + kTextBlockHeader), 0);
  if (!grown) return FALSE;
  *block = grown;
  SendMessage(window, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(static_cast<BYTE*>(grown) + kTextBlockHeader));
  // The body now holds what the control wrote out, so the block must be marked formatted, even if
  // it was plain before. The other flags are kept.
  SetBlockFlags(grown, static_cast<WORD>(BlockFlags(grown) | kTextFlagFormatted));
  return TRUE;
}

void EmptyTextControl(HWND window) {
  SendMessage(window, kTcmSelect, 0, -1);
  SendMessage(window, WM_CLEAR, 0, 0);
}

// With a window and no out, just the window changes and the block is left alone. With neither, the
// block is replaced through the shared window, and *block may point elsewhere afterwards.
WORD RewriteTextFieldRefs(LPVOID* block, HWND window, int mode, const TextRefContext* context, LPVOID* out) {
  // Cleared first, so a caller can tell a failure by null. The flags alone don't show it: they are
  // returned even when the new block was too large or could not be allocated.
  if (out) *out = nullptr;
  if (!block || !*block || GetSubmemSize(*block) < kTextBlockHeader) return 0;
  const bool formatted = (BlockFlags(*block) & kTextFlagFormatted) != 0;
  // A formatted text is rewritten in a window even when a new block is asked for: its runs would not
  // survive a rewrite of their bytes.
  HWND shared = nullptr;
  if (!window && (!out || formatted)) {
    shared = GetTextEditWindow();
    if (!shared) return 0;
    LoadTextBlockIntoControl(*block, shared);
    window = shared;
  }
  Rewriter rewriter(window ? WindowText(window) : BlockText(*block), window);
  const WORD flags = RewriteTags(rewriter, mode, context);
  if (out) {
    const std::string& text = rewriter.Text();
    // A plain text needs its characters and the closing NUL; a control reports the size of its own
    // form.
    const DWORD length = window ? static_cast<DWORD>(SendMessage(window, kTcmGetSize, 0, 0))
                                : static_cast<DWORD>(text.size() + 1);
    if (length + kTextBlockHeader <= 0xFFFF) {
      if (LPVOID made = AllocSubmem(0, static_cast<WORD>(length + kTextBlockHeader), GetSubmemPool(*block))) {
        // The header is carried over whole, so the new block keeps the source's flags; the source
        // itself is not changed.
        std::memcpy(made, *block, kTextBlockHeader);
        auto* body = static_cast<BYTE*>(made) + kTextBlockHeader;
        if (window)
          SendMessage(window, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(body));
        else
          std::memcpy(body, text.c_str(), text.size() + 1);
        *out = made;
      }
    }
  } else if (shared) {
    CopyControlTextIntoBlock(shared, block);
  }
  // Just the shared window is emptied, after its content was copied out; a window given by the
  // caller keeps the rewritten text.
  if (shared) EmptyTextControl(shared);
  return flags;
}
