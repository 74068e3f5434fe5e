// Dialog templates: reading the compiled DIALOG and DIALOGEX layouts, and writing DIALOG ones.
#include "platform/user/control_private.h"

namespace user {
namespace {

class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  void AlignTo4() { pos_ = (pos_ + 3) & ~static_cast<size_t>(3); }
  WORD Word() {
    if (!Need(2)) return 0;
    WORD v = ReadLE16(data_ + pos_);
    pos_ += 2;
    return v;
  }
  DWORD Dword() {
    if (!Need(4)) return 0;
    DWORD v = ReadLE32(data_ + pos_);
    pos_ += 4;
    return v;
  }
  BYTE Byte() {
    if (!Need(1)) return 0;
    return data_[pos_++];
  }
  std::string Text() {
    std::string s;
    while (ok_) {
      BYTE c = Byte();
      if (!ok_ || c == 0) break;
      s += static_cast<char>(c);
    }
    return s;
  }
  // A text, or 0xFF 0xFF and an ordinal.
  void NameOrOrdinal(std::string* text, WORD* ordinal, bool* isOrdinal) {
    if (Need(2) && data_[pos_] == 0xFF && data_[pos_ + 1] == 0xFF) {
      pos_ += 2;
      *ordinal = Word();
      if (isOrdinal) *isOrdinal = true;
      return;
    }
    *text = Text();
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || pos_ + n > size_) ok_ = false;
    return ok_;
  }
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

const char* ClassForOrdinal(WORD ord) {
  switch (ord) {
    case 0x80:
      return "BUTTON";
    case 0x81:
      return "EDIT";
    case 0x82:
      return "STATIC";
    case 0x83:
      return "LISTBOX";
    case 0x84:
      return "SCROLLBAR";
    case 0x85:
      return "COMBOBOX";
    default:
      return nullptr;
  }
}

}  // namespace

bool ParseDialogTemplate(const BYTE* data, size_t size, DlgTemplate* out) {
  if (!data) return false;
  Reader r(data, size);
  bool ex = size >= 4 && ReadLE16(data) == 1 && ReadLE16(data + 2) == 0xFFFF;
  DlgTemplate t;
  if (ex) {
    r.Dword();  // version and signature
    r.Dword();  // help id
    t.exStyle = r.Dword();
    t.style = r.Dword();
  } else {
    t.style = r.Dword();
    t.exStyle = r.Dword();
  }
  WORD count = r.Word();
  t.x = static_cast<short>(r.Word());
  t.y = static_cast<short>(r.Word());
  t.cx = static_cast<short>(r.Word());
  t.cy = static_cast<short>(r.Word());
  r.NameOrOrdinal(&t.menu, &t.menuOrdinal, nullptr);
  r.NameOrOrdinal(&t.cls, &t.clsOrdinal, nullptr);
  t.caption = r.Text();
  if (t.style & DS_SETFONT) {
    t.pointSize = r.Word();
    if (ex) {
      t.weight = r.Word();
      t.italic = r.Byte();
      r.Byte();  // character set
    }
    t.face = r.Text();
  }
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.AlignTo4();
    DlgItemTemplate it;
    if (ex) {
      r.Dword();  // help id
      it.exStyle = r.Dword();
      it.style = r.Dword();
    } else {
      it.style = r.Dword();
      it.exStyle = r.Dword();
    }
    it.x = static_cast<short>(r.Word());
    it.y = static_cast<short>(r.Word());
    it.cx = static_cast<short>(r.Word());
    it.cy = static_cast<short>(r.Word());
    it.id = ex ? r.Dword() : r.Word();
    WORD clsOrd = 0;
    bool clsIsOrd = false;
    r.NameOrOrdinal(&it.cls, &clsOrd, &clsIsOrd);
    if (clsIsOrd) {
      const char* name = ClassForOrdinal(clsOrd);
      if (!name) return false;
      it.cls = name;
    }
    r.NameOrOrdinal(&it.title, &it.titleOrdinal, &it.hasTitleOrdinal);
    WORD extra = r.Word();
    for (WORD k = 0; k < extra && r.ok(); ++k) r.Byte();
    t.items.push_back(std::move(it));
  }
  if (!r.ok()) return false;
  *out = std::move(t);
  return true;
}

DlgTemplateWriter::DlgTemplateWriter(DWORD style, short x, short y, short cx, short cy,
                                     const std::string& caption, WORD pointSize, const std::string& face) {
  Dword(style | (face.empty() ? 0 : DS_SETFONT));
  Dword(0);
  Word(0);  // item count, counted as items are added
  Word(static_cast<WORD>(x));
  Word(static_cast<WORD>(y));
  Word(static_cast<WORD>(cx));
  Word(static_cast<WORD>(cy));
  Text("");
  Text("");
  Text(caption);
  if (!face.empty()) {
    Word(pointSize);
    Text(face);
  }
}

void DlgTemplateWriter::AddItem(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classOrdinal,
                                const std::string& title) {
  while (bytes_.size() % 4) bytes_.push_back(0);
  Dword(style);
  Dword(0);
  Word(static_cast<WORD>(x));
  Word(static_cast<WORD>(y));
  Word(static_cast<WORD>(cx));
  Word(static_cast<WORD>(cy));
  Word(id);
  Word(0xFFFF);
  Word(classOrdinal);
  Text(title);
  Word(0);
  WriteLE16(bytes_.data() + 8, static_cast<WORD>(ReadLE16(bytes_.data() + 8) + 1));
}

void DlgTemplateWriter::Word(WORD v) {
  BYTE b[2];
  WriteLE16(b, v);
  bytes_.insert(bytes_.end(), b, b + 2);
}

void DlgTemplateWriter::Dword(DWORD v) {
  BYTE b[4];
  WriteLE32(b, v);
  bytes_.insert(bytes_.end(), b, b + 4);
}

void DlgTemplateWriter::Text(const std::string& s) {
  bytes_.insert(bytes_.end(), s.begin(), s.end());
  bytes_.push_back(0);
}

}  // namespace user
