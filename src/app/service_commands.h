#pragma once
// The parse and run functions of the script commands that answer the sandbox services; their rows
// are in the command table (script_commands.cpp), documented with the rest in script.h:
//   store approve | store cancel | store fail REASON | store init-fail REASON
//   ads primary finished|skipped|failed|none | ads secondary loaded|empty|reward
//   push MESSAGE_ID key=value ...
#include <string>
#include <vector>

#include "app/script.h"

namespace app {

void ParsePurchaseFailure(const ArgumentReader& a, Command& c);
void ParseInitFailure(const ArgumentReader& a, Command& c);
void ParsePrimaryFill(const ArgumentReader& a, Command& c);
void ParseSecondaryOutcome(const ArgumentReader& a, Command& c);
void ParsePush(const ArgumentReader& a, Command& c);

void RunStoreApprove(ScriptContext& s, const Command& c);
void RunStoreCancel(ScriptContext& s, const Command& c);
void RunStoreFail(ScriptContext& s, const Command& c);
void RunStoreInitFail(ScriptContext& s, const Command& c);
void RunPrimaryAds(ScriptContext& s, const Command& c);
void RunSecondaryAds(ScriptContext& s, const Command& c);
void RunPush(ScriptContext& s, const Command& c);

// The words store fail and store init-fail accept, in the order of their enums.
std::vector<std::string> PurchaseFailureNames();
std::vector<std::string> InitFailureNames();

}  // namespace app
