#pragma once
// Drawing: once a frame every enabled renderer is collected, sorted and cut into batches, and each camera
// draws the batches it sees. Consecutive items with the same material, texture and property block are
// one draw call. Headless (no graphics context) the collecting, sorting and batching still run, so that
// visibility and the figures hold, but nothing is sent to a GPU.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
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
struct LayerLights;
class Shader;
}  // namespace kavel::render

namespace kavel::render {

struct FrameStats {
  int items = 0;      ///< renderers that drew something
  int batches = 0;    ///< runs of items that share a draw call, over all cameras
  int drawCalls = 0;  ///< calls actually sent to the GPU (0 headless)
  int vertices = 0;
  int cameras = 0;
  int lights = 0;    ///< enabled two-dimensional lights (0: nothing is lit)
  int litItems = 0;  ///< items on a sorting layer that some light reaches
};

/// Geometry handed in for one frame by something that is not a Renderer component (world text, the
/// canvases). It is drawn in the frame it is handed in, by the render system's run in the draw phase, and
/// then forgotten: hand it in earlier in that phase (at an order below 0). What it points to must stay
/// valid until then.
struct MeshRequest {
  /// The component that draws it. A world request sorts where that component stands in the hierarchy,
  /// inside its sorting groups, by the layer and order below. One whose owner is not met walking the loaded
  /// scenes is not drawn, as a renderer there would not be.
  ThingId owner;
  std::span<const Vertex> vertices;
  std::span<const uint32_t> indices;   ///< three per triangle; an index past the vertices drops its triangle
  glm::mat4 transform{1};              ///< to world units, or to screen pixels for a screen request
  glm::vec4 tint{1};                   ///< multiplies every vertex colour
  std::shared_ptr<Texture> texture;    ///< drawn as "_MainTex"; null takes the material's, else white
  std::shared_ptr<Material> material;  ///< null: the default sprite material
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  /// Screen pixels, origin bottom left: drawn after everything else (screen-space renderers included), in
  /// the order the requests were handed in.
  bool screenSpace = false;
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

  /// Hands in geometry for this frame (see MeshRequest).
  void Submit(MeshRequest request);

  /// Saves the frame being drawn as a PNG once it is drawn (before it is shown).
  void RequestScreenshot(std::string path);
  /// The drawn picture: RGBA, bottom row first, opaque. Empty without a graphics context.
  Image ReadPixels() const;

 private:
  struct Item;
  struct Batch;
  struct Gpu;
  void Collect();
  void BuildWalk();
  struct WalkStep {
    enum Kind : uint8_t { kPushGroup, kPopGroup, kOwner, kDraw } kind;
    Component* component;  ///< valid until the hierarchy changes, which rebuilds the walk
  };
  std::vector<WalkStep> walk_;
  uint64_t walkVersion_ = 0;
  std::unordered_set<const TypeInfo*> requestOwnerTypes_;
  void AddItem(Item& it, uint32_t firstVertex, int layer, const MeshRequest* request);
  /// Puts the sprite's rectangle of its texture into its block, for a shader that asks for it.
  static void HandSpriteRect(Renderer& r);
  void BuildBatches(int cullingMask, bool screen, std::vector<Batch>& out) const;
  void Draw();
  /// Tells the listeners of watched renderers whose visibility changed in this frame's Prepare.
  void TellVisibility();
  void Watch(Renderer* renderer);
  void DrawBatches(const std::vector<Batch>& batches, const float* viewProjection);

  std::vector<Item> items_;
  std::vector<uint32_t> sorted_;  ///< indices into items_, back to front
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> itemIndices_;  ///< each item's triangles, in collection order
  std::vector<uint32_t> indices_;      ///< the same in draw order: what the GPU reads
  std::vector<const Renderer*> order_;
  std::vector<MeshRequest> requests_;
  /// Renderers whose objects hold a VisibilityListener, and those still to be told they became invisible.
  std::vector<Ref<Renderer>> watched_;
  uint64_t requestFrame_ = 0;  ///< the frame the requests were handed in
  std::vector<std::string> screenshots_;
  FrameStats stats_;
  std::vector<LayerLights> lights_;    ///< per sorting layer, gathered while some light is enabled
  std::shared_ptr<Shader> litSprite_;  ///< the default sprite shader's lit twin, found on first use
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
