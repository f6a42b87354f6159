#pragma once
// Declarations of the engine's main types, for headers that only hold pointers or references to
// them (as <iosfwd> is for streams).

namespace engine {
class Component;
class Engine;
class GameObject;
}  // namespace engine
