#include "utils/threestate.h"

IMPLEMENT_SERIAL(ThreeState, CObject, 1)

SHORT ThreeState::StoredWord() const {
  const int bits = m_wFlags & 3;
  return static_cast<SHORT>(bits & 2 ? bits - 4 : bits);
}

void ThreeState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << StoredWord();
  } else {
    SHORT n = 0;
    ar >> n;
    m_wFlags = static_cast<WORD>((m_wFlags & ~3u) | (static_cast<WORD>(n) & 3u));
  }
}

BOOL ThreeStatesEqual(const ThreeState& a, const ThreeState& b) {
  return a.Get() == b.Get() ? TRUE : FALSE;
}
