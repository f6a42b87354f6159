#pragma once
// The player's coin balance ("Currency" in the preferences store), changed in one way everywhere:
// read it, add or take off with Coins' saturating arithmetic, write it back as an int (so the
// int-change notification updates the balance labels) and, when asked, commit at once.
//
// No check that a price is affordable: callers that sell something compare Balance() first.
// Main thread only, like the store.
class Wallet {
 public:
  enum class Commit { Later, Now };

  // The stored balance; 0 when none is stored.
  static int Balance();
  // Balance() + amount, saturating at the int range, written. With Commit::Now also saved; false
  // only when that save failed (the store logs why). Later leaves it to the next save.
  static bool Credit(int amount, Commit commit = Commit::Later);
  // Balance() − price, saturating likewise, written; Commit as for Credit.
  static bool Debit(int price, Commit commit = Commit::Later);

 private:
  static bool Write(int balance, Commit commit);
};
