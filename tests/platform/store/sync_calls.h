#pragma once
// How many fsync and fdatasync calls this test program has made, SQLite's included: sync_calls.cpp
// defines both functions in the program, so every caller reaches them before the C library's (which
// they then call). A durable write is a sync; a test compares the count before and after a step.
namespace store_test {

long SyncCalls();
// The next count fsync calls fail with EIO (a disk that cannot write), doing nothing.
void FailNextSyncs(int count);

}  // namespace store_test
