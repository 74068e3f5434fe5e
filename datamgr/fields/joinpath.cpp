#include "datamgr/fields/joinpath.h"

int IsOnJoinPath(const DocumentData* d, WORD r, WORD b, WORD c) {
  if (!d || !d->joinMatrix) return 0;
  const WORD n = d->tableCount;
  if (r < 1 || r > n) return 0;
  // A path through n tables has at most n - 1 steps; a damaged matrix cannot loop the walk.
  for (WORD steps = 0; steps < n && c >= 1 && c <= n; ++steps) {
    c = d->joinMatrix[DWORD{r - 1u} * n + (c - 1u)];
    if (c == 0) return 0;
    if (c == b) return 1;
  }
  return 0;
}
