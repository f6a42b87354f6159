#pragma once
// fork() for a test whose child runs the game's own code without exec (allocations, SQLite,
// OpenSSL, a task pool of its own). The child of a fork has only the thread that forked: a lock that
// another thread held at that moment (the allocator's, a library's) stays held for ever in the
// child, whose next use of it hangs. Such a child is sound only when the test process has no other
// thread when it forks, so ForkAlone forks only then and otherwise fails the test, naming the threads
// in the way (a server thread still running, a pool not yet joined).
//
// A child that only has to run a program needs none of this: it prepares everything before fork and
// makes only async-signal-safe calls after it (window_test::Process).
//
// Under ThreadSanitizer one more thread is the sanitizer's own (it starts with the first thread a
// test makes, and never ends). The sanitizer keeps its own state sound across fork, and itself stops
// a child that starts threads after a fork that left others behind.
#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The names (/proc/self/task/*/comm) of this process's threads other than the caller.
std::vector<std::string> OtherThreads();

// As fork(): the child's id in the parent, 0 in the child; -1 when fork failed or other threads run
// (then nothing is forked), with a test failure saying which.
pid_t ForkAlone();

}  // namespace test_support
