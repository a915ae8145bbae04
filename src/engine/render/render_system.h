#pragma once
// Drawing: once a frame every enabled renderer is collected, sorted and cut into batches, and each camera
// draws the batches it sees. Consecutive items with the same material, texture and property block are
// one draw call. Headless (no graphics context) the collecting, sorting and batching still run, so that
// visibility and the figures hold, but nothing is sent to a GPU.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/vertex.h"
#include "engine/scene/app.h"

namespace kavel {
class Renderer;
class Material;
class MaterialPropertyBlock;
class Camera;
}  // namespace kavel

namespace kavel::render {

struct FrameStats {
  int items = 0;      ///< renderers that drew something
  int batches = 0;    ///< runs of items that share a draw call, over all cameras
  int drawCalls = 0;  ///< calls actually sent to the GPU (0 headless)
  int vertices = 0;
  int cameras = 0;
};

class RenderSystem : public System {
 public:
  RenderSystem();
  ~RenderSystem() override;
  std::vector<Phase> Phases() const override { return {Phase::Draw}; }
  void Run(Phase phase) override;

  /// Collects, sorts and batches the scenes' renderers, without drawing.
  void Prepare();
  /// Renderers of the last Prepare, back to front: world ones, then screen-space ones.
  const std::vector<const Renderer*>& drawOrder() const { return order_; }
  const FrameStats& stats() const { return stats_; }

  /// Saves the frame being drawn as a PNG once it is drawn (before it is shown).
  void RequestScreenshot(std::string path);
  /// The drawn picture: RGBA, bottom row first, opaque. Empty without a graphics context.
  Image ReadPixels() const;

 private:
  struct Item;
  struct Batch;
  struct Gpu;
  void Collect();
  void BuildBatches(int cullingMask, bool screen, std::vector<Batch>& out) const;
  void Draw();
  void DrawBatches(const std::vector<Batch>& batches, const float* viewProjection);

  std::vector<Item> items_;
  std::vector<uint32_t> sorted_;  ///< indices into items_, back to front
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> itemIndices_;  ///< each item's triangles, in collection order
  std::vector<uint32_t> indices_;      ///< the same in draw order: what the GPU reads
  std::vector<const Renderer*> order_;
  std::vector<std::string> screenshots_;
  FrameStats stats_;
  std::unique_ptr<Gpu> gpu_;
};

/// The running App's render system.
RenderSystem& Renderers();
/// Saves the next drawn frame to a PNG (the debug panel, walkthrough pictures). Nothing is saved
/// headless; that is logged once.
void SaveScreenshot(std::string path);

}  // namespace kavel::render

namespace kavel::render {
/// Waits until the GPU has finished what was sent (for measuring). Nothing without a context.
void FinishDrawing();
}  // namespace kavel::render
