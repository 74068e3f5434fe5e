// Copies of a field descriptor between document data sets, with or without the blocks it owns.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Copies the whole descriptor. Deep: every owned block duplicated in the pool (the two working
// counters cleared), a serial-number default first brought up to its sequence's current value in
// the source table when one is given. Shallow: the owned part of the copy cleared, so that nothing
// is shared. 1, or 0 without memory (the destination then zeroed).
int CopyFieldDescriptor(FieldDescriptor* source, FieldDescriptor* destination, BOOL deep,
                        const TableDescriptor* sourceTable, WORD pool);

// Clears the descriptor's owned part: its blocks (not freed: another descriptor holds them) and the
// two working counters.
void ClearFieldOwnedBlocks(FieldDescriptor* field);

// Brings a serial-number default's value up to the next value of the open table's sequence; other
// fields, closed tables and a sequence that cannot be read are left alone.
void RefreshSerialNumberOption(const TableDescriptor* table, FieldDescriptor* field);
