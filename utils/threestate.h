// Off, on or mixed: a style value that the selected objects disagree on, or that a style leaves
// alone, is mixed. The state is the low two bits of a word whose other bits belong to the owner.
#pragma once

#include "classlib/archive.h"
#include "classlib/object.h"
#include "wintypes.h"

class ThreeState : public CObject {
  DECLARE_SERIAL(ThreeState)
 public:
  enum : WORD { kOff = 0, kOn = 1, kMixed = 3 };
  ThreeState() = default;
  // 0 off, 1 on, any other value mixed.
  explicit ThreeState(int initial) : m_wFlags(initial == 0 ? kOff : initial == 1 ? kOn : kMixed) {}
  ThreeState(const ThreeState& other) : CObject(), m_wFlags(other.m_wFlags & 3u) {}
  // Copies the two state bits only.
  ThreeState& operator=(const ThreeState& other) {
    if (this != &other) m_wFlags = static_cast<WORD>((m_wFlags & ~3u) | (other.m_wFlags & 3u));
    return *this;
  }
  int Get() const { return m_wFlags & 3; }
  // Stored as one word: 0 off, 1 on, -1 mixed.
  void Serialize(CArchive& ar) override;
  // The stored word of the state.
  SHORT StoredWord() const;
  // Takes the state from the low two bits of a stored word, leaving the owner's bits. Older writers
  // left 2 there, which no comparison knows as a state: it reads as mixed.
  void TakeStoredWord(WORD stored);

  WORD m_wFlags = 0;
};

// TRUE when the two states are the same (mixed equals mixed).
BOOL ThreeStatesEqual(const ThreeState& a, const ThreeState& b);
