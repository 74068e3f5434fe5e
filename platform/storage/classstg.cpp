// Class and format stamps: the storage's class id, and the stream "\1CompObj" with the user type
// and clipboard format.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/atom.h"
#include "storage_private.h"

namespace {

// The octal escape ends before the C, so the name is byte 1 followed by "CompObj".
constexpr char kCompObjName[] = "\1CompObj";
// The header's fixed words: a byte-order mark with version 1, then the writer's version.
constexpr DWORD kCompObjMark = 0xFFFE0001;
constexpr DWORD kCompObjVersion = 0x00000A03;
// The clipboard format is a standard format's number, not a name.
constexpr DWORD kFormatNumber = 0xFFFFFFFF;
constexpr DWORD kFormatNumberAlso = 0xFFFFFFFE;
// Formats from here up are registered by name and their numbers can differ between sessions, so
// the stamp stores the name and reading it registers the name again.
constexpr WORD kFirstRegisteredFormat = 0xC000;
// A user type or format name longer than this is no stamp this layer wrote or would take.
constexpr DWORD kLongestText = 4096;

void PutLE32(std::vector<BYTE>& out, DWORD v) {
  BYTE b[4];
  WriteLE32(b, v);
  out.insert(out.end(), b, b + 4);
}

// Appends the 16-byte form that ReadClassStm takes apart: the first three fields little-endian,
// Data4 byte for byte. A Data1 of 0x00020900 becomes 00 09 02 00.
void PutGuid(std::vector<BYTE>& out, const CLSID& id) {
  BYTE b[16];
  WriteLE32(b, id.Data1);
  WriteLE16(b + 4, id.Data2);
  WriteLE16(b + 6, id.Data3);
  std::memcpy(b + 8, id.Data4, 8);
  out.insert(out.end(), b, b + 16);
}

// A length (terminator included, 0 for none) and the text with its terminator.
void PutText(std::vector<BYTE>& out, LPCSTR text) {
  if (text == nullptr) {
    PutLE32(out, 0);
    return;
  }
  // An empty text is not written like a null one: it gives length 1 and its terminator, where null
  // gives length 0 and no bytes.
  size_t n = std::strlen(text) + 1;
  PutLE32(out, static_cast<DWORD>(n));
  out.insert(out.end(), text, text + n);
}

// Reads fields from front to back. at_ never exceeds the vector's size, so subtracting it cannot
// wrap, and a step that would pass the end returns false and leaves at_ in place. Only a reference
// is held, so the vector must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::vector<BYTE>& data) : data_(data) {}
  bool Skip(size_t n) {
    if (data_.size() - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool Long(DWORD* v) {
    if (data_.size() - at_ < 4) return false;
    *v = ReadLE32(data_.data() + at_);
    at_ += 4;
    return true;
  }
  bool Text(DWORD length, std::string* text) {
    // The length comes from the stream, so it is tested before anything is copied. The text ends
    // at its first null, or at length if there is none, but at_ passes the full length: "Doc"
    // stored with length 4 gives three characters and moves at_ by 4.
    if (length > kLongestText || data_.size() - at_ < length) return false;
    const char* p = reinterpret_cast<const char*>(data_.data() + at_);
    *text = std::string(p, strnlen(p, length));
    at_ += length;
    return true;
  }

 private:
  const std::vector<BYTE>& data_;
  size_t at_ = 0;
};

HRESULT ReadWhole(IStream* stream, std::vector<BYTE>* data) {
  STATSTG st{};
  if (HRESULT hr = stream->Stat(&st, STATFLAG_NONAME); FAILED(hr)) return hr;
  // Bounds the allocation below to 16384 bytes. A stamp with both texts at their limit needs 28 +
  // 4 + 4096 + 4 + 4096 = 8228 bytes up to the end of the format name, so it fits.
  if (st.cbSize.QuadPart > std::uint64_t{4} * kLongestText) return STG_E_DOCFILECORRUPT;
  data->resize(st.cbSize.QuadPart);
  ULONG got = 0;
  if (HRESULT hr = stream->Read(data->data(), static_cast<ULONG>(data->size()), &got); FAILED(hr)) return hr;
  // After a short read this cuts off the zero fill, which the reader would otherwise take for
  // fields.
  data->resize(got);
  return S_OK;
}

}  // namespace

HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid) {
  if (storage == nullptr) return STG_E_INVALIDPOINTER;
  return storage->SetClass(clsid);
}

HRESULT ReadClassStg(IStorage* storage, CLSID* clsid) {
  if (storage == nullptr || clsid == nullptr) return STG_E_INVALIDPOINTER;
  STATSTG st{};
  // STATFLAG_NONAME asks for no name, so there is none to free. If Stat fails, the caller gets
  // CLSID_NULL along with the error.
  HRESULT hr = storage->Stat(&st, STATFLAG_NONAME);
  *clsid = SUCCEEDED(hr) ? st.clsid : CLSID_NULL;
  return hr;
}

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid) {
  if (stream == nullptr) return STG_E_INVALIDPOINTER;
  std::vector<BYTE> bytes;
  PutGuid(bytes, clsid);
  ULONG written = 0;
  HRESULT hr = stream->Write(bytes.data(), 16, &written);
  return FAILED(hr) ? hr : written == 16 ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid) {
  if (stream == nullptr || clsid == nullptr) return STG_E_INVALIDPOINTER;
  BYTE b[16];
  ULONG got = 0;
  if (HRESULT hr = stream->Read(b, 16, &got); FAILED(hr)) return hr;
  // A short read counts as a failure even without an error code, and *clsid is not touched until
  // all 16 bytes are there.
  if (got != 16) return STG_E_READFAULT;
  clsid->Data1 = ReadLE32(b);
  clsid->Data2 = ReadLE16(b + 4);
  clsid->Data3 = ReadLE16(b + 6);
  std::memcpy(clsid->Data4, b + 8, 8);
  return S_OK;
}

// Builds the whole stamp in memory before CreateStream, so a failed class lookup or an unknown
// format name leaves an existing stream as it was. With user type "Doc" and format 0 the stamp has
// 28 bytes of header, 8 of text, 4 for the format and 4 for the program identifier: 44 in all.
HRESULT WriteFmtUserTypeStg(IStorage* storage, CLIPFORMAT format, LPCSTR userType) {
  if (storage == nullptr) return STG_E_INVALIDPOINTER;
  CLSID clsid = CLSID_NULL;
  if (HRESULT hr = ReadClassStg(storage, &clsid); FAILED(hr)) return hr;
  std::vector<BYTE> out;
  PutLE32(out, kCompObjMark);
  PutLE32(out, kCompObjVersion);
  PutLE32(out, 0xFFFFFFFF);
  PutGuid(out, clsid);
  PutText(out, userType);
  if (format == 0) {
    PutLE32(out, 0);
  } else if (format >= kFirstRegisteredFormat) {
    char name[256];
    if (GlobalGetAtomName(format, name, sizeof name) == 0) return E_INVALIDARG;
    PutText(out, name);
  } else {
    PutLE32(out, kFormatNumber);
    PutLE32(out, format);
  }
  // No program identifier.
  PutLE32(out, 0);
  IStream* stream = nullptr;
  HRESULT hr =
      storage->CreateStream(kCompObjName, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  hr = stream->Write(out.data(), static_cast<ULONG>(out.size()), &written);
  stream->Release();
  return FAILED(hr) ? hr : written == out.size() ? S_OK : STG_E_MEDIUMFULL;
}

// Both outputs are optional and are cleared first, so a missing or malformed stamp leaves 0 and
// null. The caller frees the user type with CoTaskMemFree.
HRESULT ReadFmtUserTypeStg(IStorage* storage, CLIPFORMAT* format, LPSTR* userType) {
  if (format != nullptr) *format = 0;
  if (userType != nullptr) *userType = nullptr;
  if (storage == nullptr) return STG_E_INVALIDPOINTER;
  IStream* stream = nullptr;
  HRESULT hr = storage->OpenStream(kCompObjName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
  if (FAILED(hr)) return hr;
  std::vector<BYTE> data;
  hr = ReadWhole(stream, &data);
  stream->Release();
  if (FAILED(hr)) return hr;
  Reader in(data);
  DWORD length = 0;
  std::string type;
  std::string formatName;
  DWORD marker = 0;
  DWORD number = 0;
  // The 28 bytes are three 4-byte words and the 16-byte class id, passed over without being looked
  // at.
  if (!in.Skip(28) || !in.Long(&length) || !in.Text(length, &type) || !in.Long(&marker)) {
    return STG_E_DOCFILECORRUPT;
  }
  // Both values exceed kLongestText, so they must be recognised before the marker is taken as a
  // name's length.
  if (marker == kFormatNumber || marker == kFormatNumberAlso) {
    if (!in.Long(&number)) return STG_E_DOCFILECORRUPT;
  } else if (marker != 0 && !in.Text(marker, &formatName)) {
    return STG_E_DOCFILECORRUPT;
  }
  if (format != nullptr) {
    *format = !formatName.empty() ? GlobalAddAtom(formatName.c_str()) : static_cast<CLIPFORMAT>(number);
  }
  if (userType != nullptr) {
    *userType = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<ULONG>(type.size() + 1)));
    // A stamp without a user type gives an allocated empty string here, so null means failure.
    if (*userType == nullptr) return E_OUTOFMEMORY;
    std::memcpy(*userType, type.c_str(), type.size() + 1);
  }
  return S_OK;
}
