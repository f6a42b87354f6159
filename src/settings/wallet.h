#pragma once
// The player's coin balance ("Currency" in the preferences store), changed in one way everywhere:
// read it, add or take off with Coins' saturating arithmetic, write it back as an int (so the
// int-change notification updates the balance labels) and commit at once.
//
// Every change of the balance is saved as it happens, as a purchase is: a process that is killed
// a moment later (a phone's system ends games without asking) keeps the coins it showed. Writes the
// caller made just before (the car's "Owned" flag, an upgrade's level) go in the same transaction,
// so write what was bought first and change the balance last.
//
// No check that a price is affordable: callers that sell something compare Balance() first.
// Main thread only, like the store.
class Wallet {
 public:
  // The stored balance; 0 when none is stored.
  static int Balance();
  // Balance() + amount, saturating at the int range, written and saved. False only when the save
  // failed (the store logs why; the write stays pending and the next save retries it).
  static bool Credit(int amount);
  // Balance() − price, saturating likewise, written and saved; the result as for Credit.
  static bool Debit(int price);

 private:
  static bool Write(int balance);
};
