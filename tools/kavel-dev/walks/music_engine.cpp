// The music-engine scene: Adam beating time on his bones, a note dropping onto a rib, a lane and a stave.
// The walk only looks. It sees Adam's near arm carried up by its bone while the sheet's own object stays
// put, the note come to rest on the rib's capsule and the rib jiggle on its bone as it lands, the lane
// light up while a word travels down it, and the stave's middle line glow.
#include <cmath>
#include <string>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {
// Where the rib lies, its capsule's half height and the note's radius, as the scene has them.
constexpr float kRibY = -2.1f, kRibHalfHeight = 0.21f, kNoteRadius = 0.26f;

/// How lit a renderer's material colour is: the alpha of `property` (NaN when there is no such renderer).
float Lit(Player& player, const char* name, const char* property) {
  Object* o = player.Find(name);
  Renderer* r = o ? o->GetComponent<Renderer>() : nullptr;
  if (!r) return std::nanf("");
  return r->effectiveMaterial().GetColor(property).w;
}

/// How lit the stave's middle line is: its red runs from 0.29 at rest to 0.9 lit.
float StaveLit(Player& player) {
  Object* o = player.Find("Stave");
  Renderer* r = o ? o->GetComponent<Renderer>() : nullptr;
  return r ? r->effectiveMaterial().GetColor("_Color3").x : std::nanf("");
}

glm::vec3 Centre(Player& player, const char* path) {
  Object* o = player.Find(path);
  auto* r = o ? o->GetComponent<SpriteRenderer>() : nullptr;
  return r ? r->bounds().center() : glm::vec3(std::nanf(""));
}
}  // namespace

KAVEL_WALK_FROM("music-engine", music_engine, "music-engine") {
  if (!player.WaitFor(
          [&] {
            return player.Find("Adam") && player.Find("Lane") && player.Find("Stave") && player.Find("Rib");
          },
          1, "Adam, the lane, the stave and the rib"))
    return;
  Object* arm = player.Find("Adam/Sheets/Arm");
  if (!arm) return player.Fail("Adam has no near arm");
  const glm::vec3 armAt = arm->transform().position();
  const float restY = Centre(player, "Adam/Sheets/Arm").y;

  // The clip lifts the shoulder to 125 degrees: the arm's sheet is carried up, its object is not.
  if (!player.WaitFor([&] { return Centre(player, "Adam/Sheets/Arm").y > restY + 0.5f; }, 3,
                      "Adam's near arm raised by its bone"))
    return;
  if (arm->transform().position() != armAt) return player.Fail("the arm's own object moved with its bone");
  player.Shot("music-engine-beat");

  // The note drops onto the rib, and the rib's bone swells as it lands.
  Object* ribBone = player.Find("Bone");
  if (!player.WaitFor([&] { return ribBone && ribBone->transform().localScale().x > 1.05f; }, 4,
                      "the rib jiggling as the note lands on it"))
    return;
  player.Shot("music-engine-landing");
  Object* note = player.Find("Note");
  if (!player.WaitFor(
          [&] {
            float y = note->transform().position().y;
            return std::abs(y - (kRibY + kRibHalfHeight + kNoteRadius)) < 0.08f;
          },
          5, "the note resting on top of the rib's capsule"))
    return;

  // The lane's light swells while a word travels down it; the stave's middle line glows.
  if (!player.WaitFor([&] { return Lit(player, "Lane", "_Color1") > 0.85f; }, 4, "the lane lit")) return;
  if (!player.WaitFor([&] { return StaveLit(player) > 0.8f; }, 3, "the stave's middle line lit")) return;
  player.Shot("music-engine-lit");
  if (!player.WaitFor([&] { return Lit(player, "Lane", "_Color1") < 0.15f; }, 4, "the lane fading again"))
    return;
  player.Say("Adam beat time on his bones, a note landed on the rib, and the lane and the stave lit up");
}

}  // namespace kavel::dev
