// CString: characters in a block from the default pool, preceded by their length and capacity.
#include "classlib/cstring.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "classlib/alloc.h"
#include "classlib/except.h"
#include "kernelbridge.h"

namespace {

// The shared empty string: every empty CString points at its character, which stays '\0'.
struct NilString {
  // Repeats the layout of an allocated block: two ints, then the characters. A CString holds the
  // address of the characters and finds the lengths just before them, so the empty string needs no
  // special case when its length or capacity is read.
  int nDataLength;
  int nAllocLength;
  char chNil;
};
NilString g_nil = {0, 0, '\0'};
// Padding before chNil would make the step back from the characters land on the wrong ints.
static_assert(offsetof(NilString, chNil) == 2 * sizeof(int));

LPSTR NilData() {
  return &g_nil.chNil;
}

// Null counts as length 0. The limit of INT_MAX / 2 matches the one in Concat, where two lengths
// are added in an int.
int SafeLength(LPCSTR lpsz) {
  if (!lpsz) return 0;
  const std::size_t n = std::strlen(lpsz);
  if (n > static_cast<std::size_t>(INT_MAX / 2)) AfxThrowMemoryException();
  return static_cast<int>(n);
}

bool IsTrimSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

}  // namespace

// Length and capacity both start at nLength, and the characters are left unset except for the
// terminator, so the caller must fill them. A length of 0 or less yields the shared empty string,
// which must not be written to.
LPSTR CString::AllocBuffer(int nLength) {
  if (nLength <= 0) return NilData();
  // Header, text and terminator together must stay within INT_MAX.
  if (nLength > INT_MAX - static_cast<int>(sizeof(Data)) - 1) AfxThrowMemoryException();
  void* p = AfxAllocMemory(sizeof(Data) + static_cast<std::size_t>(nLength) + 1);
  Data* pData = new (p) Data{nLength, nLength};
  LPSTR pch = reinterpret_cast<LPSTR>(pData + 1);
  pch[nLength] = '\0';
  return pch;
}

void CString::FreeBuffer(LPSTR pch) noexcept {
  // The shared empty string is static storage and must never reach the allocator.
  if (pch != NilData()) AfxFreeMemory(reinterpret_cast<Data*>(pch) - 1);
}

CString::CString() noexcept : m_pchData(NilData()) {}

// Copies the characters into a block of its own; two strings never share one.
CString::CString(const CString& stringSrc) : CString(stringSrc.m_pchData, stringSrc.GetLength()) {}

CString::CString(CString&& stringSrc) noexcept : m_pchData(stringSrc.m_pchData) {
  // The source becomes a valid empty string, so its destructor does not free the block that moved.
  stringSrc.m_pchData = NilData();
}

CString::CString(LPCSTR lpsz) : CString(lpsz, SafeLength(lpsz)) {}

// A null pointer or a length of 0 or less gives the empty string. Zeros inside the given length
// are copied like other characters.
CString::CString(LPCSTR lpch, int nLength) : m_pchData(NilData()) {
  if (nLength > 0 && lpch) {
    m_pchData = AllocBuffer(nLength);
    std::memcpy(m_pchData, lpch, static_cast<std::size_t>(nLength));
  }
}

CString::CString(char ch, int nRepeat) : m_pchData(NilData()) {
  if (nRepeat > 0) {
    m_pchData = AllocBuffer(nRepeat);
    std::memset(m_pchData, ch, static_cast<std::size_t>(nRepeat));
  }
}

CString::~CString() {
  FreeBuffer(m_pchData);
}

void CString::Empty() {
  // The block is released, not kept for reuse, so pointers obtained earlier from this string
  // become invalid.
  FreeBuffer(m_pchData);
  m_pchData = NilData();
}

char CString::GetAt(int nIndex) const {
  assert(nIndex >= 0 && nIndex < GetLength());
  return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
  // An empty string has no valid index, since a write would change the character that all empty
  // strings share. Builds with NDEBUG drop the check, and the caller alone has to keep the range.
  assert(nIndex >= 0 && nIndex < GetLength());
  m_pchData[nIndex] = ch;
}

void CString::AssignCopy(int nLength, LPCSTR lpsz) {
  if (nLength <= 0) {
    Empty();
    return;
  }
  // lpsz may point into this string. The new block is therefore filled before the old one goes,
  // and the in-place branch uses memmove: assigning "abcdef" its own tail from index 2 gives
  // "cdef", length 4, capacity still 6.
  if (nLength > Header()->nAllocLength) {
    LPSTR pNew = AllocBuffer(nLength);
    std::memcpy(pNew, lpsz, static_cast<std::size_t>(nLength));
    FreeBuffer(m_pchData);
    m_pchData = pNew;
  } else {
    std::memmove(m_pchData, lpsz, static_cast<std::size_t>(nLength));
    Header()->nDataLength = nLength;
    m_pchData[nLength] = '\0';
  }
}

CString& CString::operator=(const CString& stringSrc) {
  if (this != &stringSrc) AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
  return *this;
}

CString& CString::operator=(CString&& stringSrc) noexcept {
  // Without this test a self-move would free the block and then keep pointing at it.
  if (this != &stringSrc) {
    FreeBuffer(m_pchData);
    m_pchData = stringSrc.m_pchData;
    stringSrc.m_pchData = NilData();
  }
  return *this;
}

CString& CString::operator=(LPCSTR lpsz) {
  AssignCopy(SafeLength(lpsz), lpsz);
  return *this;
}

CString& CString::operator=(char ch) {
  AssignCopy(1, &ch);
  return *this;
}

CString CString::Concat(int nLength1, LPCSTR lpsz1, int nLength2, LPCSTR lpsz2) {
  // Two lengths of at most INT_MAX / 2 add up without overflow.
  if (nLength1 > INT_MAX / 2 || nLength2 > INT_MAX / 2) AfxThrowMemoryException();
  CString result;
  const int nTotal = nLength1 + nLength2;
  if (nTotal > 0) {
    result.m_pchData = AllocBuffer(nTotal);
    // The tests keep memcpy away from a null pointer, which comes with length 0.
    if (nLength1 > 0) std::memcpy(result.m_pchData, lpsz1, static_cast<std::size_t>(nLength1));
    if (nLength2 > 0) std::memcpy(result.m_pchData + nLength1, lpsz2, static_cast<std::size_t>(nLength2));
  }
  return result;
}

void CString::ConcatInPlace(int nLength, LPCSTR lpsz) {
  if (nLength <= 0) return;
  const int nOld = GetLength();
  // The empty string has capacity 0, so an append to it always allocates and never writes into
  // shared storage. A new block fits exactly: appending single characters to a full string
  // reallocates each time, unless GetBuffer has reserved room.
  if (nOld + nLength > Header()->nAllocLength) {
    // lpsz may point into this string, so it is copied before the old buffer goes.
    *this = Concat(nOld, m_pchData, nLength, lpsz);
  } else {
    std::memmove(m_pchData + nOld, lpsz, static_cast<std::size_t>(nLength));
    Header()->nDataLength = nOld + nLength;
    m_pchData[nOld + nLength] = '\0';
  }
}

CString& CString::operator+=(const CString& string) {
  ConcatInPlace(string.GetLength(), string.m_pchData);
  return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
  ConcatInPlace(SafeLength(lpsz), lpsz);
  return *this;
}

CString& CString::operator+=(char ch) {
  ConcatInPlace(1, &ch);
  return *this;
}

CString operator+(const CString& string1, const CString& string2) {
  return CString::Concat(string1.GetLength(), string1.m_pchData, string2.GetLength(), string2.m_pchData);
}

CString operator+(const CString& string, LPCSTR lpsz) {
  return CString::Concat(string.GetLength(), string.m_pchData, SafeLength(lpsz), lpsz);
}

CString operator+(LPCSTR lpsz, const CString& string) {
  return CString::Concat(SafeLength(lpsz), lpsz, string.GetLength(), string.m_pchData);
}

CString operator+(const CString& string, char ch) {
  return CString::Concat(string.GetLength(), string.m_pchData, 1, &ch);
}

CString operator+(char ch, const CString& string) {
  return CString::Concat(1, &ch, string.GetLength(), string.m_pchData);
}

int CString::Compare(LPCSTR lpsz) const {
  return classlib::CompareText(m_pchData, lpsz ? lpsz : "");
}

int CString::CompareNoCase(LPCSTR lpsz) const {
  return classlib::CompareTextNoCase(m_pchData, lpsz ? lpsz : "");
}

CString CString::Mid(int nFirst) const {
  return Mid(nFirst, GetLength());
}

// Out-of-range arguments are clamped, not refused: on "hello", Mid(3, 10) gives "lo" and Mid(9, 2)
// an empty string.
CString CString::Mid(int nFirst, int nCount) const {
  const int nLength = GetLength();
  if (nFirst < 0) nFirst = 0;
  if (nFirst > nLength) nFirst = nLength;
  if (nCount < 0) nCount = 0;
  // Comparing with the remainder avoids nFirst + nCount, which could overflow. It needs nFirst
  // already clamped.
  if (nCount > nLength - nFirst) nCount = nLength - nFirst;
  return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const {
  return Mid(0, nCount);
}

CString CString::Right(int nCount) const {
  const int nLength = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount > nLength) nCount = nLength;
  return CString(m_pchData + nLength - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const {
  // strspn stops at the first zero, so text behind an embedded zero is not considered.
  return Left(static_cast<int>(std::strspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const {
  return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

void CString::MakeUpper() {
  classlib::UpperBuffer(m_pchData, static_cast<UINT>(GetLength()));
}

void CString::MakeLower() {
  classlib::LowerBuffer(m_pchData, static_cast<UINT>(GetLength()));
}

void CString::MakeReverse() {
  // For an empty string j starts at -1 and nothing is written.
  for (int i = 0, j = GetLength() - 1; i < j; ++i, --j) {
    const char ch = m_pchData[i];
    m_pchData[i] = m_pchData[j];
    m_pchData[j] = ch;
  }
}

void CString::TrimLeft() {
  const int nLength = GetLength();
  int nFirst = 0;
  while (nFirst < nLength && IsTrimSpace(m_pchData[nFirst])) ++nFirst;
  if (nFirst == 0) return;
  // The extra byte carries the terminator along: for two spaces and "ab", 3 bytes move.
  std::memmove(m_pchData, m_pchData + nFirst, static_cast<std::size_t>(nLength - nFirst) + 1);
  Header()->nDataLength = nLength - nFirst;
}

void CString::TrimRight() {
  int nLength = GetLength();
  // Returning early keeps the writes below away from the shared empty string.
  if (nLength == 0) return;
  while (nLength > 0 && IsTrimSpace(m_pchData[nLength - 1])) --nLength;
  Header()->nDataLength = nLength;
  m_pchData[nLength] = '\0';
}

int CString::Find(char ch) const {
  // Searches the stored length, so it looks past embedded zeros and does not report the
  // terminator. The overload for a substring uses strstr, which stops at the first zero.
  const void* p = std::memchr(m_pchData, ch, static_cast<std::size_t>(GetLength()));
  return p ? static_cast<int>(static_cast<LPCSTR>(p) - m_pchData) : -1;
}

int CString::Find(LPCSTR lpszSub) const {
  LPCSTR p = std::strstr(m_pchData, lpszSub ? lpszSub : "");
  return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const {
  for (int i = GetLength() - 1; i >= 0; --i) {
    if (m_pchData[i] == ch) return i;
  }
  return -1;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const {
  if (!lpszCharSet || !*lpszCharSet) return -1;
  LPCSTR p = std::strpbrk(m_pchData, lpszCharSet);
  return p ? static_cast<int>(p - m_pchData) : -1;
}

void CString::Format(LPCSTR lpszFormat, ...) {
  va_list argList;
  va_start(argList, lpszFormat);
  FormatV(lpszFormat, argList);
  va_end(argList);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
  va_list argCopy;
  // vsnprintf uses up its argument list, so the measuring pass works on a copy and the real pass
  // on the original.
  va_copy(argCopy, argList);
  const int nLength = std::vsnprintf(nullptr, 0, lpszFormat, argCopy);
  va_end(argCopy);
  // A formatting error leaves the string empty, just as an empty result does.
  if (nLength <= 0) {
    Empty();
    return;
  }
  LPSTR pNew = AllocBuffer(nLength);
  std::vsnprintf(pNew, static_cast<std::size_t>(nLength) + 1, lpszFormat, argList);
  // The old text is freed only after formatting, so it may itself be one of the arguments.
  FreeBuffer(m_pchData);
  m_pchData = pNew;
}

// Grows the capacity if needed and keeps the text. The stored length does not follow what the
// caller writes, so ReleaseBuffer has to come before other methods use the string. The pointer
// holds until the block is replaced or freed.
LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > Header()->nAllocLength) {
    const int nOld = GetLength();
    LPSTR pNew = AllocBuffer(nMinBufLength);
    std::memcpy(pNew, m_pchData, static_cast<std::size_t>(nOld) + 1);
    // AllocBuffer recorded the requested size as the length; this puts the real one back.
    reinterpret_cast<Data*>(pNew)[-1].nDataLength = nOld;
    FreeBuffer(m_pchData);
    m_pchData = pNew;
  }
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (m_pchData == NilData()) {
    g_nil.chNil = '\0';  // a caller may have written a terminator into the empty buffer
    return;
  }
  const int nAlloc = Header()->nAllocLength;
  // A negative length means "up to the terminator". The search ends at the capacity, so after
  // GetBuffer(10) ten characters without a zero give length 10, and the terminator goes into the
  // extra byte of the block.
  if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<std::size_t>(nAlloc)));
  if (nNewLength > nAlloc) nNewLength = nAlloc;
  Header()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
}

// Sets the length at once, so no ReleaseBuffer is needed if exactly that many characters are
// filled in. Characters beyond the old text are unset until then.
LPSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  GetBuffer(nNewLength);
  if (m_pchData != NilData()) {
    Header()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
  }
  return m_pchData;
}

void CString::FreeExtra() {
  if (GetLength() < Header()->nAllocLength) {
    // The copy gets a block of exactly the text's length, and the move frees the larger one. An
    // empty string with spare capacity returns to the shared one.
    CString copy(m_pchData, GetLength());
    *this = std::move(copy);
  }
}

BOOL CString::LoadString(UINT nID) {
  // String table entries are at most 255 characters in the resource format; a larger buffer
  // costs nothing and spares a second try.
  char buf[1024];
  const int n = classlib::LoadResourceString(nID, buf, static_cast<int>(sizeof(buf)));
  // On failure the string keeps its previous text.
  if (n <= 0) return FALSE;
  AssignCopy(n, buf);
  return TRUE;
}

namespace {

int CompareBytes(const CString& s1, LPCSTR s2) {
  return s1.Compare(s2);
}

bool Equal(const CString& s1, LPCSTR s2, int n2) {
  // Comparing lengths first settles unequal sizes cheaply and lets embedded zeros count, since
  // memcmp does not stop at them.
  return s1.GetLength() == n2 && std::memcmp(static_cast<LPCSTR>(s1), s2, static_cast<std::size_t>(n2)) == 0;
}

}  // namespace

bool operator==(const CString& s1, const CString& s2) {
  return Equal(s1, s2, s2.GetLength());
}
bool operator==(const CString& s1, LPCSTR s2) {
  // Null has length 0 here, so it equals an empty string.
  return Equal(s1, s2 ? s2 : "", SafeLength(s2));
}
bool operator==(LPCSTR s1, const CString& s2) {
  return s2 == s1;
}
bool operator!=(const CString& s1, const CString& s2) {
  return !(s1 == s2);
}
bool operator!=(const CString& s1, LPCSTR s2) {
  return !(s1 == s2);
}
bool operator!=(LPCSTR s1, const CString& s2) {
  return !(s2 == s1);
}
bool operator<(const CString& s1, const CString& s2) {
  return CompareBytes(s1, s2) < 0;
}
bool operator<(const CString& s1, LPCSTR s2) {
  return CompareBytes(s1, s2) < 0;
}
bool operator<(LPCSTR s1, const CString& s2) {
  // The operands are swapped because Compare belongs to the CString, so the sign test is reversed
  // too: s1 < s2 holds when s2 compares greater than s1. The other operators with LPCSTR on the
  // left do the same.
  return CompareBytes(s2, s1) > 0;
}
bool operator>(const CString& s1, const CString& s2) {
  return CompareBytes(s1, s2) > 0;
}
bool operator>(const CString& s1, LPCSTR s2) {
  return CompareBytes(s1, s2) > 0;
}
bool operator>(LPCSTR s1, const CString& s2) {
  return CompareBytes(s2, s1) < 0;
}
bool operator<=(const CString& s1, const CString& s2) {
  return CompareBytes(s1, s2) <= 0;
}
bool operator<=(const CString& s1, LPCSTR s2) {
  return CompareBytes(s1, s2) <= 0;
}
bool operator<=(LPCSTR s1, const CString& s2) {
  return CompareBytes(s2, s1) >= 0;
}
bool operator>=(const CString& s1, const CString& s2) {
  return CompareBytes(s1, s2) >= 0;
}
bool operator>=(const CString& s1, LPCSTR s2) {
  return CompareBytes(s1, s2) >= 0;
}
bool operator>=(LPCSTR s1, const CString& s2) {
  return CompareBytes(s2, s1) <= 0;
}
