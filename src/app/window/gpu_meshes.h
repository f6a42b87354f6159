#pragma once
// The GPU copies of the scene's meshes: each engine::Mesh is uploaded once, the first time a
// renderer shows it, and kept while renderers keep showing it (the cache holds the mesh, so its
// address cannot be reused by another while it is here). A mesh not drawn for kKeepFrames frames
// is released, so a scene's meshes go some seconds after the scene.
//
// Vertex layout: position (3 floats), normal (3 floats), material slot (1 unsigned byte) at
// attribute locations 0, 1, 2 — the layout every world program declares.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/engine/mesh.h"

namespace app::window {

struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint buffers[2] = {0, 0};  // vertices, indices
  GLsizei indexCount = 0;
  engine::Bounds bounds;  // round every vertex, in the mesh's space
  std::uint64_t lastUsed = 0;
  std::shared_ptr<const engine::Mesh> mesh;
};

class GpuMeshes {
 public:
  static constexpr std::uint64_t kKeepFrames = 600;
  GpuMeshes();
  ~GpuMeshes();
  GpuMeshes(const GpuMeshes&) = delete;
  GpuMeshes& operator=(const GpuMeshes&) = delete;

  // The GPU mesh of mesh (null: the unit box, -1..1 on each axis, in slot 0).
  const GpuMesh& Get(const std::shared_ptr<const engine::Mesh>& mesh);
  // Once a frame: releases meshes unused for a while.
  void EndFrame();
  std::size_t size() const { return meshes_.size(); }

 private:
  void Upload(GpuMesh& gpu, const engine::Mesh& mesh);
  static void Release(GpuMesh& gpu);

  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  GpuMesh unitBox_;
  std::uint64_t frame_ = 0;
};

}  // namespace app::window
