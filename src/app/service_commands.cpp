// The script commands that answer the sandbox services: the store, the two ad networks and push
// messages (their rows are in script_commands.cpp).
#include "app/service_commands.h"

#include <map>

#include "app/game_session.h"
#include "platform/services/push_local_client.h"
#include "platform/services/sandbox_ads.h"
#include "platform/services/sandbox_store.h"

namespace app {
namespace {

// Turns the words of the store, ads and push commands into typed outcomes, then applies those
// outcomes to the session's sandbox services. The parse functions reject bad words before anything
// runs and leave the result in the Command's outcome or words; the run functions read it back
// without checking it again. Each run function therefore depends on being paired in its table row
// with the parse function that stores the matching type. Answers that need something pending, a
// waiting purchase or a showing video, throw CommandFailed when there is none.
void NeedWaiting(bool answered, const Command& c) {
  if (!answered) throw CommandFailed(c.verb + ": no purchase is waiting");
}

}  // namespace

void ParsePurchaseFailure(const ArgumentReader& a, Command& c) {
  std::optional<services::PurchaseFailureReason> reason = services::ParsePurchaseFailureReason(a.Rest());
  // Choice() is called for its exception, not its index. This relies on the row's choices holding
  // no word that the reason parser refuses; otherwise Choice() would return and the next line
  // would read an empty optional.
  if (!reason) a.Choice();  // fails naming the reasons
  c.outcome = *reason;
}

void ParseInitFailure(const ArgumentReader& a, Command& c) {
  std::optional<services::InitializationFailureReason> reason = services::ParseInitializationFailureReason(a.Rest());
  if (!reason) a.Choice();
  c.outcome = *reason;
}

void ParsePrimaryFill(const ArgumentReader& a, Command& c) {
  // Entries follow the order of the choices in the ads primary row, because the index from
  // Choice() selects one directly. Reordering either list alone would silently change what a word
  // means.
  static const std::optional<services::ShowResult> kFills[] = {services::ShowResult::Finished, services::ShowResult::Skipped,
                                                               services::ShowResult::Failed, std::nullopt};
  c.outcome = PrimaryAdFill{kFills[a.Choice()]};
}

void ParseSecondaryOutcome(const ArgumentReader& a, Command& c) {
  // Same order as the ads secondary row's choices: "empty" is index 1 and gives Empty.
  static const SecondaryAdOutcome kOutcomes[] = {SecondaryAdOutcome::Loaded, SecondaryAdOutcome::Empty,
                                                 SecondaryAdOutcome::Reward};
  c.outcome = kOutcomes[a.Choice()];
}

void ParsePush(const ArgumentReader& a, Command& c) {
  std::string rest = a.Need();
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    std::size_t start = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    // The test drops the empty word that trailing spaces would otherwise add.
    if (i > start) c.words.push_back(rest.substr(start, i - start));
  }
  // Word 0 is the message id and needs no "=". For "push m-1 offer=coins" only "offer=coins" is
  // checked. An empty value, as in "offer=", passes, but a value cannot contain a space because
  // the split has already cut it there.
  for (std::size_t w = 1; w < c.words.size(); ++w)
    if (c.words[w].find('=') == std::string::npos) a.Fail("push data must be key=value, got " + Quote(c.words[w]));
}

void RunSecondaryAds(ScriptContext& s, const Command& c) {
  services::SandboxRewardedVideo& video = s.session.secondaryAds();
  switch (std::get<SecondaryAdOutcome>(c.outcome)) {
    case SecondaryAdOutcome::Loaded: video.CompleteLoad(services::SandboxRewardedVideo::LoadOutcome::Video); break;
    case SecondaryAdOutcome::Empty: video.CompleteLoad(services::SandboxRewardedVideo::LoadOutcome::Nothing); break;
    case SecondaryAdOutcome::Reward:
      // FinishShowing() has to succeed before the wait below; with no video showing the command
      // ends here with status 2.
      if (!video.FinishShowing()) throw CommandFailed("ads secondary reward: no video is showing");
      video.WaitIdle();  // the next line sees the reward's effects
      break;
  }
}

void RunPush(ScriptContext& s, const Command& c) {
  std::map<std::string, std::string> data;
  for (std::size_t i = 1; i < c.words.size(); ++i) {
    // ParsePush has made sure that an "=" exists. The split is at the first one, so "a=b=c" gives
    // key "a" and value "b=c".
    auto eq = c.words[i].find('=');
    // A repeated key keeps its last value.
    data[c.words[i].substr(0, eq)] = c.words[i].substr(eq + 1);
  }
  s.session.push().Deliver(c.words[0], data);
}

void RunStoreApprove(ScriptContext& s, const Command& c) { NeedWaiting(s.session.sandboxStore().Approve(), c); }

void RunStoreCancel(ScriptContext& s, const Command& c) { NeedWaiting(s.session.sandboxStore().Cancel(), c); }

void RunStoreFail(ScriptContext& s, const Command& c) {
  NeedWaiting(s.session.sandboxStore().Fail(std::get<services::PurchaseFailureReason>(c.outcome)), c);
}

void RunStoreInitFail(ScriptContext& s, const Command& c) {
  s.session.sandboxStore().InitFail(std::get<services::InitializationFailureReason>(c.outcome));
}

void RunPrimaryAds(ScriptContext& s, const Command& c) {
  // An empty result is passed on as it is and means that no video is ready.
  s.session.primaryAds().SetFill(std::get<PrimaryAdFill>(c.outcome).result);
}

std::vector<std::string> PurchaseFailureNames() {
  std::vector<std::string> out;
  // The reasons are numbered from 0 to Unknown, the last.
  for (int i = 0; i <= static_cast<int>(services::PurchaseFailureReason::Unknown); ++i)
    out.emplace_back(services::ToString(static_cast<services::PurchaseFailureReason>(i)));
  return out;
}

std::vector<std::string> InitFailureNames() {
  std::vector<std::string> out;
  // The bound is the AppNotKnown reason, so one numbered after it would be absent from the
  // choices, and with them from Tab completion and the error text, until the bound is moved.
  for (int i = 0; i <= static_cast<int>(services::InitializationFailureReason::AppNotKnown); ++i)
    out.emplace_back(services::ToString(static_cast<services::InitializationFailureReason>(i)));
  return out;
}

}  // namespace app
