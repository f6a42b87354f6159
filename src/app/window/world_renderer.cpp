/*
 * Turns boxes into one flat list of coloured screen triangles on the CPU and hands it to SDL, with
 * no depth buffer. Each frame Draw takes the camera pose, clears the target, gathers the boxes and
 * calls BuildWorldTriangles, which culls faces, sorts the rest, then shades, clips and projects
 * them in sorted order. Later triangles paint over earlier ones, so the order of the output list
 * alone decides what hides what.
 */
#include "app/window/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace app::window {

namespace {

using engine::Vector3;

// Corner indices of each face, counter-clockwise seen from outside (bit 0 = +x, 1 = +y, 2 = +z).
constexpr std::array<std::array<int, 4>, 6> kFaces{{
    {0, 4, 6, 2},  // -x
    {1, 3, 7, 5},  // +x
    {0, 1, 5, 4},  // -y
    {2, 6, 7, 3},  // +y
    {0, 2, 3, 1},  // -z
    {4, 5, 7, 6},  // +z
}};

// Holds indices into the box list and kFaces, so the sort moves 12 bytes a face and no corners or
// colours.
struct FaceRef {
  float depth;
  std::uint32_t box;
  std::uint32_t face;
};

Vector3 Normalized(Vector3 v) {
  const float m = v.Magnitude();
  return m > 0 ? v / m : v;
}

// The clamp comes before the cast because a float outside the byte's range has no defined
// conversion. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The face's points in view space (x right, y up, z forward).
struct ViewPoint {
  float x, y, z;
};

ViewPoint ToView(const CameraPose& pose, Vector3 p) {
  const Vector3 d = p - pose.position;
  return {Vector3::Dot(d, pose.right), Vector3::Dot(d, pose.up), Vector3::Dot(d, pose.forward)};
}

}  // namespace

void BuildWorldTriangles(const std::vector<DrawBox>& boxes, const CameraPose& pose, int width, int height,
                         std::vector<SDL_Vertex>& out) {
  out.clear();
  // Kept between calls, one per thread, to reuse its capacity, hence the clear before each fill.
  thread_local std::vector<FaceRef> faces;
  faces.clear();
  const Vector3 light = Normalized({0.4f, 1.0f, -0.6f});
  for (std::uint32_t b = 0; b < boxes.size(); ++b) {
    const auto& c = boxes[b].corners;
    for (std::uint32_t f = 0; f < kFaces.size(); ++f) {
      const auto& q = kFaces[f];
      const Vector3 centre = (c[q[0]] + c[q[1]] + c[q[2]] + c[q[3]]) * 0.25f;
      // The corner order in kFaces makes this product point outward. The test needs just its sign,
      // so it is not normalised yet; a zero-area face gives 0 and is dropped too.
      const Vector3 normal = Vector3::Cross(c[q[1]] - c[q[0]], c[q[3]] - c[q[0]]);
      if (Vector3::Dot(normal, centre - pose.position) >= 0) continue;  // turned away (or edge-on)
      faces.push_back({Vector3::Dot(centre - pose.position, pose.forward), b, f});
    }
  }
  std::sort(faces.begin(), faces.end(), [](const FaceRef& a, const FaceRef& b) { return a.depth > b.depth; });

  // Pixels per unit of x / z: height 720 and a 60 degree field of view give 360 / tan(30°), about
  // 623.5.
  const float focal = static_cast<float>(height) * 0.5f / std::tan(pose.verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
  const float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.5f;
  for (const FaceRef& ref : faces) {
    const DrawBox& box = boxes[ref.box];
    const auto& q = kFaces[ref.face];
    const auto& c = box.corners;
    const Vector3 normal = Normalized(Vector3::Cross(c[q[1]] - c[q[0]], c[q[3]] - c[q[0]]));
    const float shade = 0.35f + 0.65f * std::max(0.0f, Vector3::Dot(normal, light));
    SDL_Color colour{Channel(box.color.r * shade + box.emission.r * 0.2f),
                     Channel(box.color.g * shade + box.emission.g * 0.2f),
                     Channel(box.color.b * shade + box.emission.b * 0.2f), Channel(box.color.a)};

    // Clip the quad against the near plane (Sutherland–Hodgman on one plane): at most 5 points.
    std::array<ViewPoint, 8> clipped{};
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      const ViewPoint a = ToView(pose, c[q[i]]);
      const ViewPoint b = ToView(pose, c[q[(i + 1) % 4]]);
      const bool aIn = a.z >= pose.nearClip, bIn = b.z >= pose.nearClip;
      if (aIn) clipped[n++] = a;
      if (aIn != bIn) {
        // The edge crosses the plane, so a.z and b.z differ and the division is defined. With
        // nearClip 0.5, a.z 0.1 and b.z 0.9, t is 0.5.
        const float t = (pose.nearClip - a.z) / (b.z - a.z);
        clipped[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, pose.nearClip};
      }
    }
    // A face wholly in front of the near plane leaves no points. Kept points have z of at least
    // nearClip, which must be positive for the divide below.
    if (n < 3) continue;
    std::array<SDL_FPoint, 8> screen{};
    for (int i = 0; i < n; ++i)
      screen[i] = {cx + clipped[i].x / clipped[i].z * focal, cy - clipped[i].y / clipped[i].z * focal};
    // Fans out from point 0: 5 points give 3 triangles, 9 vertices.
    for (int i = 1; i + 1 < n; ++i)
      for (int k : {0, i, i + 1}) out.push_back({screen[k], colour, {0, 0}});
  }
}

void WorldRenderer::Draw(SDL_Renderer* renderer, const engine::Engine& e, int width, int height) {
  const CameraPose pose = MainCameraPose(e);
  SDL_SetRenderDrawColor(renderer, Channel(pose.background.r), Channel(pose.background.g), Channel(pose.background.b), 255);
  SDL_RenderClear(renderer);
  CollectBoxes(e, boxes_);
  BuildWorldTriangles(boxes_, pose, width, height, vertices_);
  if (vertices_.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

}  // namespace app::window
