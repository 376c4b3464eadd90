#pragma once
// Record access inside the engine: loading, write-back and positioning.
#include <cstdint>

#include "table/open_table.h"

namespace runtime {

// Reads the current record into recordBuffer unless it is loaded.
// Raises the read error on failure and returns false.
bool loadRecord(OpenTable& table);

// Marks the loaded record changed; its stored bytes are kept for a write that
// stops part-way.
void markChanged(OpenTable& table);

// Writes the pending changed record, if any, in one positional write. A
// table with a row-version field first gets the advanced counter written to
// that field's descriptor, the only header bytes the engine changes.
// Raises the write error on failure and returns false; the record stays pending.
bool writeBack(OpenTable& table);

// Goes to record n, after the write-back. Nothing happens when it fails.
void goToRecord(OpenTable& table, uint64_t n);

// Fills recordBuffer with the blank record.
void blankRecord(OpenTable& table);

}  // namespace runtime
