// A chapter's opening page, whichever chapter's it is: the walk finds which chapter the page tells,
// sees that its picture fills the screen, reads the card line by line as a reader would, checking each
// line against the chapter's words (intro_CHAPTER_1, _2, ...), and then watches the glints and petals
// fall away and the page end. In the story the chapter's first stage comes next; opened on its own, the
// bars blink on the page, for nothing takes the label.
#include <fmt/format.h>

#include <string>

#include "core/narration/narration.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/text/localisation.h"
#include "engine/text/text_base.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr const char* kPanel = "Intro Text";
/// A reader's pause on each line, in seconds (the card also ignores presses while it fades in).
constexpr double kReadSeconds = 1.2;

std::string LineShown(Player& player) {
  Object* line = walk::InStage(player, std::string(kPanel) + "/Card/Line");
  auto* text = line ? line->GetComponent<text::TextBase>() : nullptr;
  return text ? text->text : std::string();
}

std::string Key(const std::string& chapter, int n) { return fmt::format("intro_{}_{}", chapter, n); }

/// Whether some sheet of the far background of the picture covers the whole screen, so that no edge
/// of any screen shape shows past it.
bool PictureFillsScreen(Player& player, Object& picture) {
  const glm::vec2 screen(player.ScreenSize());
  for (SpriteRenderer* sheet : picture.GetComponentsInChildren<SpriteRenderer>(false)) {
    if (sheet->sortingLayerName != "Far Background") continue;
    Bounds b = sheet->bounds();
    glm::vec2 low = player.ToScreen(b.min), high = player.ToScreen(b.max);
    if (low.x <= 0 && low.y <= 0 && high.x >= screen.x && high.y >= screen.y) return true;
  }
  return false;
}

ParticleSystem* Particles(Player& player, const char* name) {
  Object* o = walk::InStage(player, name);
  return o ? o->GetComponent<ParticleSystem>() : nullptr;
}

}  // namespace

KAVEL_WALK_FROM("intro", intro, "intro-garden") {
  using namespace walk;
  // Opened on its own the scene holds the page itself; in the story, a loaded copy of it.
  if (!EnterStage(player, "")) return;
  if (StageName(player) != "Intro") return player.Fail("no opening page shows, but " + StageName(player));

  // The page asks for its chapter's lines as it starts.
  BasicIntroTextAlternator* lines = nullptr;
  if (!player.WaitFor(
          [&] {
            Object* o = InStage(player, "Intro Lines");
            lines = o ? o->GetComponent<BasicIntroTextAlternator>() : nullptr;
            return lines && !lines->myChapter.empty();
          },
          2, "the page to ask for its chapter's lines"))
    return;
  const std::string chapter = lines->myChapter;
  player.Say("the opening page of the chapter \"" + chapter + "\"");
  if (!text::HasEntry("Dialogue", Key(chapter, 1)))
    return player.Fail("the chapter \"" + chapter + "\" has no opening words (" + Key(chapter, 1) + ")");

  Object* picture = InStage(player, "Picture");
  if (!picture) return player.Fail("the page of \"" + chapter + "\" shows no picture");
  if (!PictureFillsScreen(player, *picture))
    return player.Fail(fmt::format("the picture of \"{}\" does not fill a {}x{} screen", chapter,
                                   player.ScreenSize().x, player.ScreenSize().y));
  // Played already (by other hands before the walk picked the phone up), the card may be half read or
  // gone: the walk reads on from the line that shows, or only sees that the page has ended.
  const bool fresh =
      !player.Failed() && Particles(player, "Glints") && Particles(player, "Glints")->isEmitting();
  const std::string next = std::string(kPanel) + "/Next";
  int first = 1;
  const bool readBefore = !fresh && !InStage(player, kPanel);
  if (readBefore) {
    player.Say("the card of \"" + chapter + "\" was read before");
  } else {
    if (fresh) {
      for (const char* name : {"Glints", "Petals"}) {
        ParticleSystem* system = Particles(player, name);
        if (!system || !system->isEmitting())
          return player.Fail(std::string("the ") + name + " do not drift over the page");
      }
    }
    // The card, a line at a time: each must be the chapter's next line, and a press moves on.
    if (!player.WaitFor([&] { return Shown(InStage(player, next)); }, 3, "the page's card to open")) return;
    if (!fresh)
      for (int n = 1; text::HasEntry("Dialogue", Key(chapter, n)); ++n)
        if (LineShown(player) == text::Localize("Dialogue", Key(chapter, n))) first = n;
    int read = 0;
    for (int n = first; text::HasEntry("Dialogue", Key(chapter, n)); ++n) {
      const std::string want = text::Localize("Dialogue", Key(chapter, n));
      if (!player.Within([&] { return LineShown(player) == want; }, 3))
        return player.Fail(
            fmt::format("line {} of \"{}\" reads \"{}\", not \"{}\"", n, chapter, LineShown(player), want));
      player.Wait(kReadSeconds);
      if (n == 1) player.Shot("intro-" + chapter);
      Object* arrow = InStage(player, next);
      if (!Shown(arrow)) return player.Fail(fmt::format("the card lost its arrow on line {}", n));
      player.TapObject(*arrow);
      ++read;
    }
    if (!player.WaitFor([&] { return !InStage(player, kPanel); }, 3,
                        fmt::format("the card to close after {} lines", read)))
      return;
    player.Say(fmt::format("read {} line(s) from line {}", read, first));
  }

  // The glints and petals stop coming, and those still out fall.
  ParticleSystem* petals = Particles(player, "Petals");
  ParticleSystem* glints = Particles(player, "Glints");
  if (!petals || !glints) return player.Fail("the page lost its glints or petals");
  if (petals->isEmitting() || glints->isEmitting())
    return player.Fail("the glints and petals go on coming after the last line");
  if (petals->gravityModifier <= 1 || glints->gravityModifier <= 1)
    return player.Fail("the glints and petals do not fall after the last line");
  player.Wait(0.3);
  player.Shot("intro-" + chapter + "-end");
  if (readBefore && StageName(player) == "Intro" && BarsOpen(player)) {
    // Read before and ended then: opened on its own nothing took the page's label, and it stays.
    return player.Say(fmt::format("the page of \"{}\" had ended already", chapter));
  }

  // Then the page ends: the bars blink, and in the story the chapter's first stage comes in.
  if (!player.WaitFor([&] { return !BarsOpen(player) || StageName(player) != "Intro"; }, 4,
                      "the page to end after its lines"))
    return;
  player.Say(fmt::format("the page of \"{}\" ended", chapter));
}

// The other chapters' pages, each opened on its own scene.
KAVEL_WALK_FROM("intro-eve", intro_eve, "intro-eve") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-testing", intro_testing, "intro-testing") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-plot", intro_plot, "intro-plot") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-ark", intro_ark, "intro-ark") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-stars", intro_stars, "intro-stars") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-staff", intro_staff, "intro-staff") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-david", intro_david, "intro-david") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-planting", intro_planting, "intro-planting") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-sower", intro_sower, "intro-sower") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-supper", intro_supper, "intro-supper") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-gethsemane", intro_gethsemane, "intro-gethsemane") { RunWalk("intro", player); }
KAVEL_WALK_FROM("intro-life", intro_life, "intro-life") { RunWalk("intro", player); }

}  // namespace kavel::dev
