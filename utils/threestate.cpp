#include "utils/threestate.h"

IMPLEMENT_SERIAL(ThreeState, CObject, 1)

SHORT ThreeState::StoredWord() const {
  const int bits = m_wFlags & 3;
  return static_cast<SHORT>(bits == kOff || bits == kOn ? bits : -1);
}

void ThreeState::TakeStoredWord(WORD stored) {
  const WORD bits = stored & 3u;
  const WORD state = bits == kOff || bits == kOn ? bits : WORD{kMixed};
  m_wFlags = static_cast<WORD>((m_wFlags & ~3u) | state);
}

void ThreeState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << StoredWord();
  } else {
    SHORT n = 0;
    ar >> n;
    TakeStoredWord(static_cast<WORD>(n));
  }
}

BOOL ThreeStatesEqual(const ThreeState& a, const ThreeState& b) {
  return a.Get() == b.Get() ? TRUE : FALSE;
}
