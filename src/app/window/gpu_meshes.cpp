/*
 * Copies meshes into GL buffers on first use and looks them up by address afterwards. Get stamps
 * each cached mesh with the current frame number, and EndFrame advances that number and now and
 * then sweeps out the stale ones. The unit box lives outside the map, so the sweep cannot take it.
 */
#include "app/window/gpu_meshes.h"

#include <cstddef>

namespace app::window {

namespace {

// Three floats, three floats, one byte and three of padding make 28 bytes, so the floats of the
// next vertex stay 4-byte aligned.
struct PackedVertex {
  float position[3];
  float normal[3];
  std::uint8_t slot;
  std::uint8_t padding[3];
};
static_assert(sizeof(PackedVertex) == 28, "the vertex layout the world programs read");

}  // namespace

GpuMeshes::GpuMeshes() {
  const auto box = engine::MeshBuilder("unit box").Box({0, 0, 0}, {1, 1, 1}, 0).Build();
  Upload(unitBox_, *box);
  unitBox_.mesh = box;
}

GpuMeshes::~GpuMeshes() {
  for (auto& [key, gpu] : meshes_) Release(gpu);
  Release(unitBox_);
}

void GpuMeshes::Release(GpuMesh& gpu) {
  if (gpu.vertexArray) glDeleteVertexArrays(1, &gpu.vertexArray);
  if (gpu.buffers[0]) glDeleteBuffers(2, gpu.buffers);
  // Zeroed handles make a second Release do nothing.
  gpu.vertexArray = 0;
  gpu.buffers[0] = gpu.buffers[1] = 0;
}

void GpuMeshes::Upload(GpuMesh& gpu, const engine::Mesh& mesh) {
  std::vector<PackedVertex> packed;
  packed.reserve(mesh.vertices.size());
  for (const engine::MeshVertex& v : mesh.vertices)
    packed.push_back({{v.position.x, v.position.y, v.position.z}, {v.normal.x, v.normal.y, v.normal.z}, v.slot, {}});
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(2, gpu.buffers);
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is recorded in the vertex array, so it must be made while that array
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
  glEnableVertexAttribArray(2);
  // Not normalized: slot 3 reaches the shader as 3.0, not as 3/255.
  glVertexAttribPointer(2, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, slot)));
  // Unbound so that a later index buffer binding elsewhere cannot alter this mesh's array.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  gpu.bounds = mesh.bounds();
}

const GpuMesh& GpuMeshes::Get(const std::shared_ptr<const engine::Mesh>& mesh) {
  if (!mesh) return unitBox_;
  // References into an unordered_map survive later insertions, so the result stays valid until
  // EndFrame erases the entry.
  auto [it, added] = meshes_.try_emplace(mesh.get());
  if (added) {
    Upload(it->second, *mesh);
    it->second.mesh = mesh;
  }
  it->second.lastUsed = frame_;
  return it->second;
}

void GpuMeshes::EndFrame() {
  ++frame_;
  // The map is swept once in 600 frames, so a mesh goes 601 to 1200 frames after its last use: one
  // last drawn at 599 survives the sweep at 600 and goes at 1200.
  if (frame_ % kKeepFrames != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app::window
