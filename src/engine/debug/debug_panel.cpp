#include "engine/debug/debug_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/platform/events.h"
#include "engine/platform/services.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::debug {

namespace {

struct PanelState {
  std::vector<std::weak_ptr<OptionContainer>> containers;
  bool open = false;
  std::vector<std::string> keysDown;  ///< this frame's
  std::vector<std::string> keysUp;    ///< this frame's
};
AppStatic<PanelState> g_panel{PanelState()};

/// Which corner square a point (pixels, y up) falls in: 0 to 3, or -1 for none.
int CornerOf(glm::vec2 p, glm::ivec2 screen) {
  float side = kCornerSize * static_cast<float>(screen.y);
  bool left = p.x<side, right = p.x> screen.x - side;
  bool bottom = p.y<side, top = p.y> screen.y - side;
  if (!(left || right) || !(bottom || top)) return -1;
  return (right ? 1 : 0) + (top ? 2 : 0);
}

/// Draws the panel with Dear ImGui and hands its triangles to the render system as screen geometry.
/// Input: F1 and the corner taps open it; while open, the pointer events feed ImGui, one change of the
/// button a frame (a click that goes down and up within one frame still reads as a click), and the events
/// of fingers that went down on the panel are taken out of the queue before the game reads them.
class DebugPanelSystem final : public System {
 public:
  ~DebugPanelSystem() override {
    if (context_) ImGui::DestroyContext(context_);
  }
  std::vector<Phase> Phases() const override { return {Phase::Input, Phase::Draw}; }
  void Run(Phase phase) override {
    if (phase == Phase::Input)
      Input();
    else
      Draw();
  }

 private:
  struct MouseState {
    glm::vec2 position;  ///< ImGui's pixels: y down
    bool down;
  };

  void Input() {
    platform::EventQueue& q = platform::Events();
    PanelState& panel = *g_panel;
    panel.keysDown.clear();
    panel.keysUp.clear();
    for (const platform::KeyEvent& k : q.keys) {
      if (!k.down) {
        panel.keysUp.push_back(k.key);
        continue;
      }
      panel.keysDown.push_back(k.key);
      if (k.key == "F1") panel.open = !panel.open;
    }
    glm::ivec2 screen = platform::ScreenSize();
    drawn_ = false;
    if (panel.open) {
      Feed(q, screen);
    } else {
      pending_.clear();
      captured_.clear();
    }
    // What reached the panel is gone from the queue by now: a tap on it never counts as a corner tap.
    CornerTaps(q, screen);
  }

  void CornerTaps(const platform::EventQueue& q, glm::ivec2 screen) {
    PanelState& panel = *g_panel;
    double now = app().clock().unscaledTime;
    for (const platform::PointerEvent& p : q.pointers) {
      if (p.phase != platform::PointerPhase::Down) continue;
      int corner = CornerOf(p.position, screen);
      if (corner >= 0 && corner == tapCorner_ && now - lastTap_ <= kCornerTapSeconds) {
        ++tapCount_;
      } else {
        tapCount_ = corner >= 0 ? 1 : 0;
      }
      tapCorner_ = corner;
      lastTap_ = now;
      if (tapCount_ == 3) {
        panel.open = !panel.open;
        tapCount_ = 0;
        tapCorner_ = -1;
        log::Info("Debug options panel {}", panel.open ? "opened" : "closed");
      }
    }
  }

  void Feed(platform::EventQueue& q, glm::ivec2 screen) {
    EnsureContext(screen);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
    io.DeltaTime = std::max(app().clock().unscaledDeltaTime, 1e-4f);
    for (const platform::PointerEvent& p : q.pointers) {
      glm::vec2 pos(p.position.x, static_cast<float>(screen.y) - p.position.y);
      if (p.phase == platform::PointerPhase::Down) mouseDown_ = true;
      if (p.phase == platform::PointerPhase::Up || p.phase == platform::PointerPhase::Cancel)
        mouseDown_ = false;
      bool down = mouseDown_;
      // Moves collapse into the last state; a change of the button waits its own frame.
      if (!pending_.empty() && pending_.back().down == down)
        pending_.back().position = pos;
      else
        pending_.push_back({pos, down});
    }
    if (!pending_.empty()) {
      io.MousePos = ImVec2(pending_.front().position.x, pending_.front().position.y);
      io.MouseDown[0] = pending_.front().down;
      pending_.erase(pending_.begin());
    }
    ImGui::NewFrame();
    Build();
    ImGui::Render();
    drawn_ = true;
    // Fingers that go down over the panel belong to it until they lift.
    bool over = io.WantCaptureMouse;
    for (const platform::PointerEvent& p : q.pointers)
      if (p.phase == platform::PointerPhase::Down && over) captured_.insert(p.id);
    std::set<int> lifted;
    std::erase_if(q.pointers, [&](const platform::PointerEvent& p) {
      if (!captured_.contains(p.id)) return false;
      if (p.phase == platform::PointerPhase::Up || p.phase == platform::PointerPhase::Cancel)
        lifted.insert(p.id);
      return true;
    });
    for (int id : lifted) captured_.erase(id);
  }

  void EnsureContext(glm::ivec2 screen) {
    if (context_) return;
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the panel is written anywhere
    io.LogFilename = nullptr;
    // Big enough to touch: about a twentieth of the screen's height per row on a phone.
    float scale = std::max(1.f, std::round(static_cast<float>(screen.y) / 720.f * 1.5f * 2.f) / 2.f);
    ImFontConfig font;
    font.SizePixels = 13.f * scale;
    io.Fonts->AddFontDefault(&font);
    ImGui::GetStyle().ScaleAllSizes(scale);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    atlas_.width = w;
    atlas_.height = h;
    atlas_.channels = 4;
    // Rows as ImGui gives them, top first: the texture's first row is then at v = 0, where ImGui wants
    // its top.
    atlas_.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
  }

  void Build() {
    // Run after the walk: an option may change the containers (a refresh replaces its buttons).
    std::function<void()> action;
    std::vector<const Option*> shown = ShownOptions();
    // Categories with a window of their own, beside the panel, so that the panel stays short and a list
    // has room for a page.
    std::vector<std::string> apart;
    for (const Option* o : shown)
      if (o->apart && std::find(apart.begin(), apart.end(), o->category) == apart.end())
        apart.push_back(o->category);
    auto inWindow = [&](const std::string* category) {
      std::vector<const Option*> out;
      for (const Option* o : shown) {
        bool isApart = std::find(apart.begin(), apart.end(), o->category) != apart.end();
        if (category ? o->category == *category : !isApart) out.push_back(o);
      }
      return out;
    };
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    int index = 0;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
    ImGui::Begin("Debug Options", nullptr, kFlags);
    Options(inWindow(nullptr), true, index, action);
    float x = ImGui::GetWindowPos().x + ImGui::GetWindowSize().x + 10;
    ImGui::End();
    for (const std::string& category : apart) {
      ImGui::SetNextWindowPos(ImVec2(x, 10), ImGuiCond_Always);
      ImGui::Begin(category.c_str(), nullptr, kFlags);
      Options(inWindow(&category), false, index, action);
      x = ImGui::GetWindowPos().x + ImGui::GetWindowSize().x + 10;
      ImGui::End();
    }
    if (action) action();
  }

  /// Lays out options in their order: a heading where a category starts (with `headings`), and a list
  /// (a run of listed options) longer than kPageRows a page at a time, with a pager below.
  void Options(const std::vector<const Option*>& shown, bool headings, int& index,
               std::function<void()>& action) {
    std::string category = "\x01";  // none shown yet
    for (size_t first = 0; first < shown.size();) {
      size_t end = first + 1;
      while (end < shown.size() && shown[end]->category == shown[first]->category &&
             shown[end]->listed == shown[first]->listed)
        ++end;
      if (shown[first]->category != category) {
        category = shown[first]->category;
        if (headings) {
          ImGui::Separator();
          if (!category.empty()) ImGui::TextDisabled("%s", category.c_str());
        }
      }
      size_t count = end - first;
      int pages = shown[first]->listed ? static_cast<int>((count + kPageRows - 1) / kPageRows) : 1;
      size_t from = first, to = end;
      int dummy = 0;
      int& page = pages > 1 ? pages_[category] : dummy;
      if (pages > 1) {
        page = std::clamp(page, 0, pages - 1);
        from = first + static_cast<size_t>(page) * kPageRows;
        to = std::min(end, from + kPageRows);
      }
      for (size_t i = from; i < to; ++i) {
        ImGui::PushID(index++);
        Show(*shown[i], action);
        ImGui::PopID();
      }
      if (pages > 1) {
        ImGui::PushID(index++);
        // The pager stands in the same place on every page, so that a finger can page on without moving.
        for (size_t i = to - from; i < kPageRows; ++i) ImGui::Dummy(ImVec2(0, ImGui::GetFrameHeight()));
        if (ImGui::Button("<") && page > 0) --page;
        ImGui::SameLine();
        if (ImGui::Button(">") && page + 1 < pages) ++page;
        ImGui::SameLine();
        ImGui::Text("%d / %d", page + 1, pages);
        ImGui::PopID();
      }
      first = end;
    }
  }

  void Show(const Option& o, std::function<void()>& action) {
    switch (o.kind) {
      case Option::Kind::Button:
        if (ImGui::Button(o.name.c_str())) action = o.press;
        break;
      case Option::Kind::Number: {
        float v = o.getNumber ? o.getNumber() : 0.f;
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 16);
        if (ImGui::SliderFloat(o.name.c_str(), &v, o.min, o.max, "%.2f") && o.setNumber)
          action = [set = o.setNumber, v] { set(v); };
        break;
      }
      case Option::Kind::Toggle: {
        bool v = o.getToggle && o.getToggle();
        if (ImGui::Checkbox(o.name.c_str(), &v) && o.setToggle) action = [set = o.setToggle, v] { set(v); };
        break;
      }
      case Option::Kind::Text: {
        std::string text = o.getText ? o.getText() : std::string();
        ImGui::Text("%s: %s", o.name.c_str(), text.c_str());
        break;
      }
    }
  }

  void Draw() {
    if (!drawn_ || !context_) return;
    ImDrawData* dd = ImGui::GetDrawData();
    if (!dd || !dd->Valid) return;
    if (!texture_ || textureGeneration_ != platform::GraphicsGeneration()) {
      texture_ = render::Texture::FromImage(atlas_, true);
      textureGeneration_ = platform::GraphicsGeneration();
    }
    float height = dd->DisplaySize.y;
    lists_.resize(static_cast<size_t>(dd->CmdListsCount));
    for (int n = 0; n < dd->CmdListsCount; ++n) {
      const ImDrawList* list = dd->CmdLists[n];
      List& out = lists_[static_cast<size_t>(n)];
      out.vertices.clear();
      out.indices.clear();
      for (const ImDrawVert& v : list->VtxBuffer) {
        ImU32 c = v.col;
        out.vertices.push_back({glm::vec3(v.pos.x, height - v.pos.y, 0), glm::vec2(v.uv.x, v.uv.y),
                                glm::vec4((c & 255) / 255.f, ((c >> 8) & 255) / 255.f,
                                          ((c >> 16) & 255) / 255.f, ((c >> 24) & 255) / 255.f)});
      }
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback || cmd.ClipRect.z <= cmd.ClipRect.x || cmd.ClipRect.w <= cmd.ClipRect.y)
          continue;
        for (unsigned i = 0; i < cmd.ElemCount; ++i)
          out.indices.push_back(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
      }
      render::MeshRequest r;
      r.vertices = out.vertices;
      r.indices = out.indices;
      r.texture = texture_;
      r.screenSpace = true;
      render::Renderers().Submit(std::move(r));
    }
  }

  struct List {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
  };
  ImGuiContext* context_ = nullptr;
  std::map<std::string, int> pages_;  ///< the page each category's list shows
  render::Image atlas_;
  std::shared_ptr<render::Texture> texture_;
  uint64_t textureGeneration_ = 0;
  std::vector<List> lists_;
  std::vector<MouseState> pending_;
  std::set<int> captured_;
  bool mouseDown_ = false;
  bool drawn_ = false;
  int tapCorner_ = -1;
  int tapCount_ = 0;
  double lastTap_ = -1e9;
};

// After the canvases hand in their geometry (so the panel lies over them), before the render system.
KAVEL_SYSTEM(DebugPanelSystem, -20);

}  // namespace

void AddContainer(const std::shared_ptr<OptionContainer>& container) {
  auto& list = g_panel->containers;
  std::erase_if(list, [](const std::weak_ptr<OptionContainer>& w) { return w.expired(); });
  for (const auto& w : list)
    if (w.lock() == container) return;
  list.push_back(container);
}

void RemoveContainer(const OptionContainer* container) {
  std::erase_if(g_panel->containers, [&](const std::weak_ptr<OptionContainer>& w) {
    auto c = w.lock();
    return !c || c.get() == container;
  });
}

std::vector<const Option*> ShownOptions() {
  std::vector<const Option*> all;
  for (const auto& w : g_panel->containers)
    if (auto c = w.lock())
      for (const Option& o : c->options()) all.push_back(&o);
  std::stable_sort(all.begin(), all.end(),
                   [](const Option* a, const Option* b) { return a->sort < b->sort; });
  // Each category gathers where its first option falls.
  std::vector<std::string> order;
  for (const Option* o : all)
    if (std::find(order.begin(), order.end(), o->category) == order.end()) order.push_back(o->category);
  std::stable_sort(all.begin(), all.end(), [&](const Option* a, const Option* b) {
    return std::find(order.begin(), order.end(), a->category) <
           std::find(order.begin(), order.end(), b->category);
  });
  return all;
}

const Option* FindOption(std::string_view name) {
  for (const Option* o : ShownOptions())
    if (o->name == name) return o;
  return nullptr;
}

bool KeyPressed(std::string_view key) {
  const auto& keys = g_panel->keysDown;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool KeyReleased(std::string_view key) {
  const auto& keys = g_panel->keysUp;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool PanelOpen() { return g_panel->open; }
void SetPanelOpen(bool open) { g_panel->open = open; }

}  // namespace kavel::debug
