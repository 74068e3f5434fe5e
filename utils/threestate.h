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
  // Stored as a signed word of the two bits sign-extended, so mixed is written as -1; reading keeps
  // the low two bits of the word read.
  void Serialize(CArchive& ar) override;
  // The stored word of the state.
  SHORT StoredWord() const;

  WORD m_wFlags = 0;
};

// TRUE when the two states are the same (mixed equals mixed).
BOOL ThreeStatesEqual(const ThreeState& a, const ThreeState& b);
