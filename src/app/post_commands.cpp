/*
 * Renders a blank 4 by 4 image through the engine's post-processing stack and joins the effect
 * names the stack then reports with ", ", or gives "none". Printing and expecting share this one
 * string.
 */
#include "app/post_commands.h"

#include <ostream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/post/image.h"
#include "platform/post/post_process_stack.h"

namespace app {

namespace {

std::string EffectsRunNow(engine::Engine& e) {
  auto& stack = e.Extension<post::PostProcessStack>();
  const post::Image frame(4, 4);
  post::Image out;
  stack.Render(frame, out);
  std::string names;
  for (const std::string* name : stack.LastRun()) names += (names.empty() ? "" : ", ") + *name;
  return names.empty() ? "none" : names;
}

}  // namespace

void ParseExpectPost(const ArgumentReader& a, Command& c) {
  c.value = a.Rest();
  if (c.value.empty()) a.Fail("expect post needs EFFECTS, e.g. expect post Bloom, Sharpen (or none)");
}

void RunPost(ScriptContext& s, const Command&) { s.out << EffectsRunNow(s.engine()) << '\n'; }

void RunExpectPost(ScriptContext& s, const Command& c) {
  const std::string now = EffectsRunNow(s.engine());
  // The match is on exact text, so another order, or "Bloom,Sharpen" without the space, fails.
  if (now != c.value) throw ExpectationFailed("expect post " + c.value + ": the stack runs " + now);
}

}  // namespace app
