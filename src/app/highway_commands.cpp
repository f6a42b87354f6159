/*
 * Turns the text after each highway command into a Command, then runs it against the live engine.
 * A Parse function checks the form and fills path, words, value or number; the matching Run
 * function reads those same fields back, so the two must agree on what each slot holds. Run
 * functions throw CommandFailed when there is nothing to inspect or act on, and ExpectationFailed
 * when the thing is there but differs from what the script expects.
 */
#include "app/highway_commands.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/game_session.h"
#include "platform/cams/camera_brain.h"
#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/racing/player_vehicle_handler.h"

namespace app {

namespace {

// Splits on runs of whitespace, so a path put together again by Join has single spaces between its
// words.
std::vector<std::string> Split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Join(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (i > from ? " " : "") + words[i];
  return out;
}

// The whole text must be a finite number: "1.5x" leaves characters over and fails, and "inf"
// parses but is turned down by isfinite.
bool ToNumber(const std::string& text, double& v) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(v);
}

// Default stream precision gives six significant digits: 1234.5678 prints as 1234.57, while
// comparisons use the full value.
std::string Format(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}


// With several brains, the first one that has an active camera decides; nullptr when none has.
cams::VirtualCamera* LiveCamera(engine::Engine& e) {
  for (cams::CameraBrain* brain : e.FindObjectsOfType<cams::CameraBrain>())
    if (cams::VirtualCamera* live = brain->ActiveVirtualCamera()) return live;
  return nullptr;
}

}  // namespace

void ParseExpectPosition(const ArgumentReader& a, Command& c) {
  // Read from the end, because a path may contain spaces. "Big car local z > 200" has six words:
  // the last three are axis, operator and number, pathEnd is 3, "local" at index 2 lowers it to 2,
  // and the path is "Big car".
  const std::vector<std::string> w = Split(a.Rest());
  if (w.size() < 4) a.Fail("expect position needs PATH [local] AXIS OP NUMBER, e.g. expect position car z > 200");
  const std::string& number = w[w.size() - 1];
  const std::string& op = w[w.size() - 2];
  const std::string& axis = w[w.size() - 3];
  if (axis != "x" && axis != "y" && axis != "z") a.Fail("expect position: AXIS must be x, y or z, got " + Quote(axis));
  c.number = a.Comparison(op, number, "expect position");
  std::size_t pathEnd = w.size() - 3;
  // At least one word must remain for the path, so in "local z > 5" pathEnd is 1 and "local" is
  // the object's name, compared in world space.
  const bool local = pathEnd >= 2 && w[pathEnd - 1] == "local";
  if (local) --pathEnd;
  c.path = Join(w, 0, pathEnd);
  // RunExpectPosition reads these by index: space, axis, operator.
  c.words = {local ? "local" : "world", axis, op};
}

void ParseExpectCamera(const ArgumentReader& a, Command& c) { c.value = a.Need(); }

void ParseExpectEmission(const ArgumentReader& a, Command& c) {
  auto [path, color] = a.Assignment(a.Need());
  if (path.empty()) a.Fail(c.verb + " needs PATH = R G B A");
  const std::vector<std::string> parts = Split(color);
  if (parts.size() != 4) a.Fail(c.verb + " needs four numbers R G B A");
  for (const std::string& p : parts) {
    double v = 0;
    // v serves only this check; the words keep the text, which RunExpectEmission converts to
    // float.
    if (!ToNumber(p, v)) a.Fail(c.verb + ": " + Quote(p) + " is not a number");
  }
  c.path = path;
  c.words = parts;
}

void ParseExpectMesh(const ArgumentReader& a, Command& c) {
  auto [path, mesh] = a.Assignment(a.Need());
  if (path.empty()) a.Fail("expect mesh needs PATH = NAME");
  c.path = path;
  c.value = mesh;
}

void RunPosition(ScriptContext& s, const Command& c) {
  const engine::Vector3 p = s.Object(c.path).transform().position();
  s.out << Format(p.x) << ' ' << Format(p.y) << ' ' << Format(p.z) << '\n';
}

void RunExpectPosition(ScriptContext& s, const Command& c) {
  engine::GameObject& o = s.Object(c.path);
  const bool local = c.words[0] == "local";
  const engine::Vector3 p = local ? o.transform().localPosition : o.transform().position();
  // The parser lets only x, y and z through, so the last branch is z.
  const double actual = c.words[1] == "x" ? p.x : c.words[1] == "y" ? p.y : p.z;
  if (!CompareNumbers(actual, c.words[2], c.number))
    throw ExpectationFailed("expect position " + c.path + (local ? " local " : " ") + c.words[1] + " " + c.words[2] + " " +
                            Format(c.number) + ": it is " + Format(actual));
}

void RunCamera(ScriptContext& s, const Command&) {
  cams::VirtualCamera* live = LiveCamera(s.engine());
  s.out << (live ? live->gameObject().name() : "(none)") << '\n';
}

void RunExpectCamera(ScriptContext& s, const Command& c) {
  cams::VirtualCamera* live = LiveCamera(s.engine());
  const std::string name = live ? live->gameObject().name() : "";
  if (name != c.value)
    throw ExpectationFailed("expect camera " + c.value + ": the live camera is " + (live ? name : "none"));
}

void RunExpectEmission(ScriptContext& s, const Command& c) {
  auto* r = s.Object(c.path).GetComponentInChildren<engine::Renderer>(true);
  engine::Material* m = r ? r->sharedMaterial() : nullptr;
  if (!m) throw CommandFailed(Quote(c.path) + " has no renderer with a material");
  // Both commands share this function, and the verb picks the property.
  const char* property = c.verb == "expect color" ? "_Color" : "_EmissionColor";
  const engine::Color got = m->GetColor(property);
  // Parsed as float, the type compared exactly below: 0.1 as a double would differ from 0.1f.
  const engine::Color want{std::stof(c.words[0]), std::stof(c.words[1]), std::stof(c.words[2]), std::stof(c.words[3])};
  if (!(got == want))
    throw ExpectationFailed(c.verb + " " + c.path + ": it is " + Format(got.r) + " " + Format(got.g) + " " +
                            Format(got.b) + " " + Format(got.a) + " (material " + m->name + ")");
}

void RunExpectMesh(ScriptContext& s, const Command& c) {
  auto* r = s.Object(c.path).GetComponentInChildren<engine::Renderer>(true);
  if (!r) throw CommandFailed(Quote(c.path) + " has no renderer");
  // An empty mesh name is reported as a plain box.
  if (r->mesh != c.value)
    throw ExpectationFailed("expect mesh " + c.path + ": it is " + (r->mesh.empty() ? "a plain box" : Quote(r->mesh)));
}

void RunKillPlayer(ScriptContext& s, const Command&) {
  auto* player = s.engine().FindObjectOfType<racing::PlayerVehicleHandler>();
  if (!player) throw CommandFailed("no player car to kill");
  player->Kill();
}

}  // namespace app
