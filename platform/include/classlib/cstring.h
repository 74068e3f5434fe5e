// CString: a byte string in the Windows ANSI code page with value semantics. Never null: an
// empty string is "". Searches and case changes work byte by byte (the ANSI page's letters for
// case). Allocation failure throws the memory exception and leaves the string as it was.
#pragma once

#include <cstdarg>

#include "wintypes.h"

class CString {
 public:
  CString() noexcept;
  CString(const CString& stringSrc);
  CString(CString&& stringSrc) noexcept;
  CString(LPCSTR lpsz);  // null gives the empty string
  CString(LPCSTR lpch, int nLength);
  explicit CString(char ch, int nRepeat = 1);
  ~CString();

  int GetLength() const noexcept { return Header()->nDataLength; }
  BOOL IsEmpty() const noexcept { return GetLength() == 0; }
  void Empty();

  char GetAt(int nIndex) const;
  char operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, char ch);
  operator LPCSTR() const noexcept { return m_pchData; }

  CString& operator=(const CString& stringSrc);
  CString& operator=(CString&& stringSrc) noexcept;
  CString& operator=(LPCSTR lpsz);
  CString& operator=(char ch);

  CString& operator+=(const CString& string);
  CString& operator+=(LPCSTR lpsz);
  CString& operator+=(char ch);

  friend CString operator+(const CString& string1, const CString& string2);
  friend CString operator+(const CString& string, LPCSTR lpsz);
  friend CString operator+(LPCSTR lpsz, const CString& string);
  friend CString operator+(const CString& string, char ch);
  friend CString operator+(char ch, const CString& string);

  // The system collation (lstrcmp / lstrcmpi): < 0, 0 or > 0.
  int Compare(LPCSTR lpsz) const;
  int CompareNoCase(LPCSTR lpsz) const;

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  // The leading run of characters that are (not) in the set.
  CString SpanIncluding(LPCSTR lpszCharSet) const;
  CString SpanExcluding(LPCSTR lpszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  void TrimLeft();   // leading spaces, tabs and line ends
  void TrimRight();  // trailing ones

  // Byte index of the first (last) match, or -1.
  int Find(char ch) const;
  int Find(LPCSTR lpszSub) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR lpszCharSet) const;

  // printf-style formatting into this string.
  void Format(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR lpszFormat, va_list argList);

  // Direct access: the buffer holds at least nMinBufLength characters plus a terminator and stays
  // valid until the next change of the string. ReleaseBuffer(-1) takes the length up to the
  // terminator; ReleaseBuffer(n) cuts at n.
  LPSTR GetBuffer(int nMinBufLength);
  void ReleaseBuffer(int nNewLength = -1);
  LPSTR GetBufferSetLength(int nNewLength);
  void FreeExtra();

  // The string table entry of the program's module; FALSE (and the string unchanged) when missing.
  BOOL LoadString(UINT nID);

 private:
  struct Data {
    int nDataLength;
    int nAllocLength;
    // the characters follow
  };
  Data* Header() const noexcept { return reinterpret_cast<Data*>(m_pchData) - 1; }
  void AssignCopy(int nLength, LPCSTR lpsz);
  void ConcatInPlace(int nLength, LPCSTR lpsz);
  // A fresh buffer for nLength characters; the old one is freed only after the new one exists.
  static LPSTR AllocBuffer(int nLength);
  static void FreeBuffer(LPSTR pch) noexcept;
  static CString Concat(int nLength1, LPCSTR lpsz1, int nLength2, LPCSTR lpsz2);

  LPSTR m_pchData;
};

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCSTR s2);
bool operator==(LPCSTR s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCSTR s2);
bool operator!=(LPCSTR s1, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCSTR s2);
bool operator<(LPCSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCSTR s2);
bool operator>(LPCSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCSTR s2);
bool operator<=(LPCSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCSTR s2);
bool operator>=(LPCSTR s1, const CString& s2);
