// The gestures scene, played by touch: the pebble carried across the grass, the bead slid to the far end
// of its wire, the wheel turned by a finger going round its hub and then by two fingers, the jar held
// until it is full of honey, the cloud swept right and back by swipes, the olive stone dropped beside
// the pot (it goes home) and then into it (it sprouts), and the slate wiped clean of its dust.
#include <cmath>
#include <string>

#include "engine/platform/events.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image_eraser.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

glm::vec2 At(Object* o) { return glm::vec2(o->transform().position()); }

/// A finger going round `centre` (screen pixels) at `radius`, `turns` times (clockwise when negative),
/// over `seconds`.
void Circle(Player& player, glm::vec2 centre, float radius, float turns, double seconds, int finger = 0) {
  int steps = std::max(8, int(seconds * 60));
  auto point = [&](int i) {
    float a = 1.5708f + 6.2832f * turns * float(i) / float(steps);
    return centre + radius * glm::vec2(std::cos(a), std::sin(a));
  };
  player.Press(point(0), finger);
  for (int i = 1; i <= steps; ++i) player.MoveTo(point(i), finger);
  player.Release(finger);
}

float FillOf(Object* jar) {
  auto* r = jar ? jar->GetComponent<SpriteRenderer>() : nullptr;
  return r && r->sharedMaterial ? r->sharedMaterial->GetFloat("_FillAmount") : std::nanf("");
}

float Angle(Object* o) { return o->transform().eulerAngles().z; }

}  // namespace

KAVEL_WALK_FROM("gestures", gestures, "gestures") {
  Object *pebble = nullptr, *bead = nullptr, *wheel = nullptr, *jar = nullptr, *cloud = nullptr,
         *seed = nullptr, *dust = nullptr;
  if (!player.WaitFor(
          [&] {
            pebble = player.Find("Pebble"), bead = player.Find("Wire/Bead"), wheel = player.Find("Wheel");
            jar = player.Find("Jar"), cloud = player.Find("Cloud"), seed = player.Find("Seed");
            dust = player.Find("UI/Slate/Dust");
            return pebble && bead && wheel && jar && cloud && seed && dust;
          },
          1, "the pieces of the garden"))
    return;
  player.Wait(0.3);
  player.Shot("gestures-start");

  // The pebble, carried two units right and one up.
  glm::vec2 from = At(pebble);
  player.Drag(player.ToScreen({from, 0}), player.ToScreen({from + glm::vec2(2, 1), 0}), 0.6);
  if (glm::distance(At(pebble), from + glm::vec2(2, 1)) > 0.05f)
    return player.Fail("the pebble did not follow the finger");
  player.Say("the pebble followed the finger");

  // The bead, pulled past the far peg: it stops at the end of its wire.
  player.Drag(player.ToScreen({At(bead), 0}), player.ToScreen({-1.6f, -3.2f, 0}), 0.8);
  if (glm::distance(At(bead), glm::vec2(-2.2f, -2.7f)) > 0.1f)
    return player.Fail("the bead is not at the end of its wire");
  player.Say("the bead slid to the end of its wire");

  // The wheel: a finger once and a half round its hub, clockwise; then two fingers turning it back a
  // quarter.
  float before = Angle(wheel);
  glm::vec2 hub = player.ToScreen({At(wheel), 0});
  float reach = player.ToScreen({At(wheel) + glm::vec2(0.9f, 0), 0}).x - hub.x;
  Circle(player, hub, reach, -1.5f, 1.2);
  float turned = std::fmod(Angle(wheel) - before + 720.f, 360.f);
  if (std::abs(turned - 180.f) > 3)
    return player.Fail(fmt::format("the wheel turned {} degrees, not 180", turned));
  player.Shot("gestures-wheel");
  before = Angle(wheel);
  glm::vec2 a0 = hub + glm::vec2(-reach, 0), b0 = hub + glm::vec2(reach, 0);
  player.Press(a0, 1);
  player.Press(b0, 2);
  for (int i = 1; i <= 30; ++i) {
    float k = 1.5708f * float(i) / 30;
    glm::vec2 d = reach * glm::vec2(std::cos(k), std::sin(k));
    platform::Events().pointers.push_back({1, platform::PointerPhase::Move, hub - d, false});
    player.MoveTo(hub + d, 2);
  }
  player.Release(2);
  player.Release(1);
  turned = std::fmod(Angle(wheel) - before + 720.f, 360.f);
  if (std::abs(turned - 90.f) > 3)
    return player.Fail(fmt::format("two fingers turned the wheel {}, not 90", turned));
  player.Say("the wheel turned with one finger round its hub and with two");

  // The jar, held until it is full, then let go: it runs empty.
  player.Press(player.ToScreen({At(jar) + glm::vec2(0, 0.8f), 0}));
  if (!player.WaitFor([&] { return FillOf(jar) >= 0.5f; }, 1.2, "the jar half full")) return;
  player.Shot("gestures-jar-filling");
  if (!player.WaitFor([&] { return FillOf(jar) >= 1; }, 1.5, "the jar full")) return;
  player.Shot("gestures-jar-full");
  player.Release();
  if (!player.WaitFor([&] { return FillOf(jar) <= 0; }, 2, "the jar empty again")) return;
  player.Say("the jar filled while held and emptied when let go");

  // The cloud, swept right by a quick stroke, and back by another.
  glm::vec2 cloudAt = player.ToScreen({At(cloud) + glm::vec2(0, 0.6f), 0});
  player.Drag(cloudAt, cloudAt + glm::vec2(220, 10), 0.1);
  if (!player.WaitFor([&] { return At(cloud).x > 0.7f; }, 2, "the cloud swept right")) return;
  cloudAt = player.ToScreen({At(cloud) + glm::vec2(0, 0.6f), 0});
  player.Drag(cloudAt, cloudAt - glm::vec2(220, 0), 0.1);
  if (!player.WaitFor([&] { return At(cloud).x < -2.5f; }, 2, "the cloud swept back")) return;
  player.Say("the cloud went where it was swept");

  // The olive stone: dropped on the grass it goes home; dropped in the pot it sprouts there.
  glm::vec2 home = At(seed);
  player.Drag(player.ToScreen({home, 0}), player.ToScreen({1.8f, 1.5f, 0}), 0.5);
  if (!player.WaitFor([&] { return glm::distance(At(seed), home) < 0.01f; }, 1, "the stone back home"))
    return;
  player.Drag(player.ToScreen({home, 0}), player.ToScreen({5.3f, -2.7f, 0}), 0.6);
  if (!player.WaitFor([&] { return player.Find("Pot/Sprout") != nullptr; }, 1, "the sprout in the pot"))
    return;
  if (seed->ActiveSelf()) return player.Fail("the stone still lies about after its drop");
  player.Wait(1.5);
  player.Shot("gestures-sprout");
  player.Say("the stone went home when dropped on the grass, and sprouted in the pot");

  // The slate, wiped to and fro until its dust is gone.
  auto* eraser = dust->GetComponent<ui::ImageEraser>();
  ui::Rect r = dust->GetComponent<ui::RectTransform>()->WorldRect();
  for (int row = 0; row < 9 && eraser->ErasedFraction() < 0.95f; ++row) {
    float y = r.min.y + r.size().y * (0.06f + 0.88f * float(row) / 8);
    glm::vec2 left(r.min.x + 6, y), right(r.max.x - 6, y);
    player.Drag(row % 2 ? right : left, row % 2 ? left : right, 0.35);
    if (row == 2) player.Shot("gestures-wiping");
  }
  if (eraser->ErasedFraction() < 0.95f)
    return player.Fail(fmt::format("only {:.0f}% of the slate was wiped", eraser->ErasedFraction() * 100));
  player.Wait(0.5);
  player.Shot("gestures-end");
  player.Say(fmt::format("the slate was wiped clean ({:.0f}%)", eraser->ErasedFraction() * 100));
}

}  // namespace kavel::dev
