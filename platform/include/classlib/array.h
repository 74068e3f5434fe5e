// The class library's growable arrays: CByteArray, CWordArray, CDWordArray, CUIntArray,
// CPtrArray, CObArray and CStringArray, all built on one template.
//
// New elements are zero (or empty strings). Growth reserves the grow-by count (or, when it is 0,
// an eighth of the size, at least 4 and at most 1024) beyond what is asked. Allocation failure
// throws the memory exception and leaves the array as it was. GetAt, SetAt, ElementAt and
// operator[] do not check the index outside debug builds.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "classlib/alloc.h"
#include "classlib/cstring.h"
#include "classlib/except.h"
#include "classlib/object.h"

namespace classlib {

template <class TYPE, class ARG_TYPE>
class ArrayImpl : public CObject {
 public:
  ArrayImpl() = default;
  ~ArrayImpl() override { DestroyAll(); }

  int GetSize() const { return m_nSize; }
  int GetUpperBound() const { return m_nSize - 1; }
  void SetSize(int nNewSize, int nGrowBy = -1);
  void FreeExtra();
  void RemoveAll() { SetSize(0); }

  TYPE GetAt(int nIndex) const {
    assert(nIndex >= 0 && nIndex < m_nSize);
    return m_pData[nIndex];
  }
  void SetAt(int nIndex, ARG_TYPE newElement) {
    assert(nIndex >= 0 && nIndex < m_nSize);
    m_pData[nIndex] = newElement;
  }
  TYPE& ElementAt(int nIndex) {
    assert(nIndex >= 0 && nIndex < m_nSize);
    return m_pData[nIndex];
  }
  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  void SetAtGrow(int nIndex, ARG_TYPE newElement);
  int Add(ARG_TYPE newElement) {
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Appends a copy of the source's elements; the index of the first of them.
  int Append(const ArrayImpl& src);
  void Copy(const ArrayImpl& src);

  void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
  void InsertAt(int nStartIndex, const ArrayImpl* pNewArray);
  void RemoveAt(int nIndex, int nCount = 1);

 protected:
  TYPE* m_pData = nullptr;
  int m_nSize = 0;
  int m_nMaxSize = 0;
  int m_nGrowBy = 0;

 private:
  // The pointer arrays store pointers, so their element is a pointer's size.
  static constexpr std::size_t kElementSize = sizeof(TYPE);  // NOLINT(bugprone-sizeof-expression)

  static TYPE* Allocate(int nCount) {
    if (nCount < 0 || static_cast<std::size_t>(nCount) > SIZE_MAX / 2 / kElementSize)
      AfxThrowMemoryException();
    return static_cast<TYPE*>(AfxAllocMemory(static_cast<std::size_t>(nCount) * kElementSize));
  }
  static void Construct(TYPE* p, int nCount) {
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
      std::memset(static_cast<void*>(p), 0, static_cast<std::size_t>(nCount) * kElementSize);
    } else {
      for (int i = 0; i < nCount; ++i) new (p + i) TYPE();
    }
  }
  static void Destroy(TYPE* p, int nCount) {
    if constexpr (!std::is_trivially_destructible_v<TYPE>) {
      for (int i = 0; i < nCount; ++i) p[i].~TYPE();
    }
  }
  // Moves the elements into a new block of nNewMax elements.
  void Reallocate(int nNewMax) {
    TYPE* pNew = Allocate(nNewMax);
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
      if (m_nSize)
        std::memcpy(static_cast<void*>(pNew), m_pData, static_cast<std::size_t>(m_nSize) * kElementSize);
    } else {
      for (int i = 0; i < m_nSize; ++i) {
        new (pNew + i) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
      }
    }
    AfxFreeMemory(m_pData);
    m_pData = pNew;
    m_nMaxSize = nNewMax;
  }
  void DestroyAll() {
    Destroy(m_pData, m_nSize);
    AfxFreeMemory(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }
};

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy) {
  assert(nNewSize >= 0);
  if (nNewSize < 0) nNewSize = 0;
  if (nGrowBy != -1) m_nGrowBy = nGrowBy;

  if (nNewSize == 0) {
    DestroyAll();
  } else if (nNewSize <= m_nMaxSize) {
    if (nNewSize > m_nSize) {
      Construct(m_pData + m_nSize, nNewSize - m_nSize);
    } else {
      Destroy(m_pData + nNewSize, m_nSize - nNewSize);
    }
    m_nSize = nNewSize;
  } else {
    int nGrow = m_nGrowBy;
    if (nGrow <= 0) nGrow = std::clamp(m_nSize / 8, 4, 1024);
    int nNewMax =
        m_nMaxSize == 0 ? nNewSize : std::max(nNewSize, m_nMaxSize + std::min(nGrow, INT_MAX - m_nMaxSize));
    Reallocate(nNewMax);
    Construct(m_pData + m_nSize, nNewSize - m_nSize);
    m_nSize = nNewSize;
  }
}

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  if (m_nSize == 0) {
    DestroyAll();
  } else {
    Reallocate(m_nSize);
  }
}

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement) {
  assert(nIndex >= 0);
  if (nIndex < 0) return;
  if (nIndex >= m_nSize) {
    // Taken first: the element may refer to storage that growing moves.
    TYPE value(newElement);
    SetSize(nIndex + 1);
    m_pData[nIndex] = std::move(value);
    return;
  }
  m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
int ArrayImpl<TYPE, ARG_TYPE>::Append(const ArrayImpl& src) {
  const int nOldSize = m_nSize;
  const int nSrcSize = src.m_nSize;
  SetSize(nOldSize + nSrcSize);
  for (int i = 0; i < nSrcSize; ++i) m_pData[nOldSize + i] = src.m_pData[i];
  return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::Copy(const ArrayImpl& src) {
  if (this == &src) return;
  SetSize(src.m_nSize);
  for (int i = 0; i < m_nSize; ++i) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount) {
  assert(nIndex >= 0 && nCount > 0);
  if (nIndex < 0 || nCount <= 0) return;
  TYPE value(newElement);
  const int nOldSize = m_nSize;
  if (nIndex >= nOldSize) {
    SetSize(nIndex + nCount);
  } else {
    SetSize(nOldSize + nCount);
    std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
  }
  for (int i = 0; i < nCount; ++i) m_pData[nIndex + i] = value;
}

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const ArrayImpl* pNewArray) {
  if (!pNewArray || pNewArray->m_nSize == 0) return;
  if (pNewArray == this) {
    ArrayImpl copy;
    copy.Copy(*this);
    InsertAt(nStartIndex, &copy);
    return;
  }
  InsertAt(nStartIndex, pNewArray->m_pData[0], pNewArray->m_nSize);
  for (int i = 1; i < pNewArray->m_nSize; ++i) m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void ArrayImpl<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount) {
  assert(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
  if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize) return;
  nCount = std::min(nCount, m_nSize - nIndex);
  std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
  Destroy(m_pData + m_nSize - nCount, nCount);
  m_nSize -= nCount;
}

}  // namespace classlib

// NOLINTBEGIN(bugprone-macro-parentheses): the class names stand as declarators and types
#define VELQ_DECLARE_ARRAY(class_name, TYPE, ARG_TYPE)            \
  class class_name : public classlib::ArrayImpl<TYPE, ARG_TYPE> { \
    DECLARE_SERIAL(class_name)                                    \
   public:                                                        \
    class_name() = default;                                       \
  };
// NOLINTEND(bugprone-macro-parentheses)

VELQ_DECLARE_ARRAY(CByteArray, BYTE, BYTE)
VELQ_DECLARE_ARRAY(CWordArray, WORD, WORD)
VELQ_DECLARE_ARRAY(CDWordArray, DWORD, DWORD)
VELQ_DECLARE_ARRAY(CUIntArray, UINT, UINT)
VELQ_DECLARE_ARRAY(CPtrArray, void*, void*)
VELQ_DECLARE_ARRAY(CObArray, CObject*, CObject*)
VELQ_DECLARE_ARRAY(CStringArray, CString, LPCSTR)

#undef VELQ_DECLARE_ARRAY
