#include "app/highway_commands.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/cams/camera_brain.h"
#include "platform/engine/renderer.h"
#include "platform/racing/player_vehicle_handler.h"

namespace app {

namespace {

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

bool ToNumber(const std::string& text, double& v) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(v);
}

std::string Format(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

engine::GameObject* Resolve(engine::Engine& e, const std::string& path) {
  return path.find('/') != std::string::npos ? e.FindPath(path) : e.FindAny(path);
}

bool Compare(double actual, const std::string& op, double wanted) {
  if (op == "<") return actual < wanted;
  if (op == "<=") return actual <= wanted;
  if (op == "=") return actual == wanted;
  if (op == ">=") return actual >= wanted;
  return actual > wanted;
}

cams::VirtualCamera* LiveCamera(engine::Engine& e) {
  for (cams::CameraBrain* brain : e.FindObjectsOfType<cams::CameraBrain>())
    if (cams::VirtualCamera* live = brain->ActiveVirtualCamera()) return live;
  return nullptr;
}

}  // namespace

bool ParseHighwayCommand(const std::string& verb, const std::string& rest, Command& c,
                         const std::function<void(const std::string&)>& fail) {
  if (verb == "position") {
    if (rest.empty()) fail("position needs a PATH");
    c.verb = "position";
    c.path = rest;
    return true;
  }
  if (verb == "camera") {
    if (!rest.empty()) fail("camera takes no arguments");
    c.verb = "camera";
    return true;
  }
  if (verb == "kill") {
    if (rest != "player") fail("kill needs \"player\"");
    c.verb = "kill player";
    return true;
  }
  if (verb != "expect") return false;
  const auto space = rest.find(' ');
  const std::string kind = rest.substr(0, space);
  const std::string arg = space == std::string::npos ? "" : rest.substr(space + 1);
  if (kind == "camera") {
    if (arg.empty()) fail("expect camera needs a NAME");
    c.verb = "expect camera";
    c.value = arg;
    return true;
  }
  if (kind == "position") {
    const std::vector<std::string> w = Split(arg);
    if (w.size() < 4) fail("expect position needs PATH [local] AXIS OP NUMBER, e.g. expect position car z > 200");
    const std::string& number = w[w.size() - 1];
    const std::string& op = w[w.size() - 2];
    const std::string& axis = w[w.size() - 3];
    if (axis != "x" && axis != "y" && axis != "z") fail("expect position: AXIS must be x, y or z, got \"" + axis + "\"");
    if (op != "<" && op != "<=" && op != "=" && op != ">=" && op != ">")
      fail("expect position: OP must be <, <=, =, >= or >, got \"" + op + "\"");
    if (!ToNumber(number, c.number)) fail("expect position: NUMBER must be a number, got \"" + number + "\"");
    std::size_t pathEnd = w.size() - 3;
    const bool local = pathEnd >= 2 && w[pathEnd - 1] == "local";
    if (local) --pathEnd;
    if (pathEnd == 0) fail("expect position needs a PATH");
    c.verb = "expect position";
    c.path = Join(w, 0, pathEnd);
    c.words = {local ? "local" : "world", axis, op};
    return true;
  }
  if (kind == "emission") {
    const auto eq = arg.find(" = ");
    if (eq == std::string::npos) fail("expect emission needs PATH = R G B A");
    const std::vector<std::string> parts = Split(arg.substr(eq + 3));
    if (parts.size() != 4) fail("expect emission needs four numbers R G B A");
    for (const std::string& p : parts) {
      double v = 0;
      if (!ToNumber(p, v)) fail("expect emission: \"" + p + "\" is not a number");
    }
    c.verb = "expect emission";
    c.path = arg.substr(0, eq);
    c.words = parts;
    return true;
  }
  return false;
}

std::optional<HighwayOutcome> RunHighwayCommand(const Command& c, engine::Engine& e, std::ostream& out) {
  using Kind = HighwayOutcome::Kind;
  auto object = [&](const std::string& path) { return Resolve(e, path); };
  if (c.verb == "position") {
    engine::GameObject* o = object(c.path);
    if (!o) return HighwayOutcome{Kind::CommandFailed, "no object \"" + c.path + "\""};
    const engine::Vector3 p = o->transform().position();
    out << Format(p.x) << ' ' << Format(p.y) << ' ' << Format(p.z) << '\n';
    return HighwayOutcome{};
  }
  if (c.verb == "expect position") {
    engine::GameObject* o = object(c.path);
    if (!o) return HighwayOutcome{Kind::CommandFailed, "no object \"" + c.path + "\""};
    const bool local = c.words[0] == "local";
    const engine::Vector3 p = local ? o->transform().localPosition : o->transform().position();
    const double actual = c.words[1] == "x" ? p.x : c.words[1] == "y" ? p.y : p.z;
    if (!Compare(actual, c.words[2], c.number))
      return HighwayOutcome{Kind::ExpectationFailed, "expect position " + c.path + (local ? " local " : " ") + c.words[1] +
                                                         " " + c.words[2] + " " + Format(c.number) + ": it is " +
                                                         Format(actual)};
    return HighwayOutcome{};
  }
  if (c.verb == "camera" || c.verb == "expect camera") {
    cams::VirtualCamera* live = LiveCamera(e);
    const std::string name = live ? live->gameObject().name() : "";
    if (c.verb == "camera") {
      out << (live ? name : "(none)") << '\n';
      return HighwayOutcome{};
    }
    if (name != c.value)
      return HighwayOutcome{Kind::ExpectationFailed,
                            "expect camera " + c.value + ": the live camera is " + (live ? name : "none")};
    return HighwayOutcome{};
  }
  if (c.verb == "expect emission") {
    engine::GameObject* o = object(c.path);
    if (!o) return HighwayOutcome{Kind::CommandFailed, "no object \"" + c.path + "\""};
    auto* r = o->GetComponentInChildren<engine::Renderer>(true);
    engine::Material* m = r ? r->sharedMaterial() : nullptr;
    if (!m) return HighwayOutcome{Kind::CommandFailed, "\"" + c.path + "\" has no renderer with a material"};
    const engine::Color got = m->GetColor("_EmissionColor");
    const engine::Color want{std::stof(c.words[0]), std::stof(c.words[1]), std::stof(c.words[2]), std::stof(c.words[3])};
    if (!(got == want))
      return HighwayOutcome{Kind::ExpectationFailed, "expect emission " + c.path + ": it is " + Format(got.r) + " " +
                                                         Format(got.g) + " " + Format(got.b) + " " + Format(got.a)};
    return HighwayOutcome{};
  }
  if (c.verb == "kill player") {
    auto* player = e.FindObjectOfType<racing::PlayerVehicleHandler>();
    if (!player) return HighwayOutcome{Kind::CommandFailed, "no player car to kill"};
    player->Kill();
    return HighwayOutcome{};
  }
  return std::nullopt;
}

}  // namespace app
