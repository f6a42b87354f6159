#pragma once
// CPU shaders: a named list of passes, each a function that fills a band of the destination's rows
// from the source image and the floats of a property sheet. A pass writes only rows
// [rowBegin, rowEnd) of destination and reads only source and the sheet, so bands of one draw may
// run on different threads (a pass that blends onto its target, as an additive GPU pass does, also
// reads its own rows of destination, and says so). Source and destination are never one image;
// they have the same size unless the draw was sized (CommandList), when the pass maps destination
// pixels onto the source itself.
#include <string>
#include <string_view>
#include <vector>

#include "platform/post/image.h"

namespace post {

class PropertySheet;

using ShaderPass = void (*)(const PropertySheet& sheet, const Image& source, Image& destination, int rowBegin,
                            int rowEnd);

struct Shader {
  std::string name;  // e.g. "Hidden/Nightlane/PostProcessing/Sharpen"
  std::vector<ShaderPass> passes;
};

// The shaders a build ships, found by their full name.
class ShaderLibrary {
 public:
  // Replaces a shader of the same name.
  void Add(Shader shader);
  // Null when no shader has that name.
  const Shader* Find(std::string_view name) const;

 private:
  std::vector<Shader> shaders_;
};

}  // namespace post
