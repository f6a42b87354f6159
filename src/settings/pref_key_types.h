#pragma once
// The value type the game reads under each of its fixed keys. The store keeps every value as text
// and no type per key, so a value written as another type (a float under "Currency") would read as
// the default: tools that write the store check here first. Keys built from a car's name and the
// vehicle-physics package's tuning keys are not listed, and neither is a presence-only marker.
#include <optional>
#include <string_view>

enum class PrefValueType { Int, Float, String };

// The type the game reads key as; nullopt for a key it does not name here.
std::optional<PrefValueType> GameKeyType(std::string_view key);

// "an int", "a float", "a string": for messages.
const char* PrefValueTypeWithArticle(PrefValueType type);
