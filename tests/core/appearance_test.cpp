/*
 * Checks how a character is dressed and how its steps are marked: sheets coloured by the part
 * their sprite belongs to, one trait shown at each enabling, and footstep marks that change with
 * the ground. Characters are built inactive and switched on when their fields are filled, because
 * the components act on being enabled. Walker is the rig of the footstep tests, where areas change
 * the marks in use and an Emit call leaves them. Several checks read the log through a sink, so
 * the wording of those lines matters here.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/actors/character_appearance.h"
#include "core/actors/footsteps.h"
#include "core/narration/interaction_sounds.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_source.h"

namespace kavel {
namespace {

// No texture is needed, since the tests ask which sprite a renderer holds and never look at a
// picture.
std::shared_ptr<render::Sprite> MakeSprite(const char* name) {
  auto s = render::Sprite::Create(nullptr);
  s->name = name;
  return s;
}

// The sprite is passed by value, so the caller keeps its own pointer and one sprite can sit on
// several sheets, as the face does.
SpriteRenderer* Sheet(const char* name, Object* parent, std::shared_ptr<render::Sprite> sprite) {
  auto* r = Object::Create(name, parent)->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  return r;
}

TEST(AppearanceColours, EachRendererTakesTheColourOfTheFirstPartThatListsItsSprite) {
  App app;
  auto frock = MakeSprite("frock"), sash = MakeSprite("sash"), face = MakeSprite("face"),
       eye = MakeSprite("eye");
  auto mapping = std::make_shared<SpriteColorMapping>();
  mapping->frockSprites = {frock, sash};
  mapping->headBandSprites = {sash};
  mapping->skinSprites = {sash, face};  // listed as frock and as skin: a frock it is

  Object* woman = Object::Create("Woman");
  // Colours are handed out on activation, so mapping, colours and sheets must all be in place
  // before it.
  woman->SetActive(false);
  auto* colours = woman->AddComponent<CharacterColourController>();
  colours->colorMapping = mapping;
  colours->frockColor = {0.8f, 0.2f, 0.1f, 1};
  colours->headBandColor = {0.9f, 0.9f, 0.5f, 1};
  // An alpha other than 1 shows that the fourth channel is taken over as well.
  colours->skinColor = {0.7f, 0.5f, 0.4f, 0.5f};
  SpriteRenderer* body = Sheet("Frock", woman, frock);
  SpriteRenderer* belt = Sheet("Sash", woman, sash);
  SpriteRenderer* head = Sheet("Face", woman, face);
  SpriteRenderer* look = Sheet("Eye", &head->object(), eye);
  Object* hidden = Object::Create("Hand", woman);
  // The holder of the hand is inactive itself, so it stays hidden when the woman is switched on,
  // and its sheet must be found all the same.
  hidden->SetActive(false);
  SpriteRenderer* hand = Sheet("Skin", hidden, face);
  look->color = {0.1f, 0.1f, 0.1f, 1};
  woman->SetActive(true);

  EXPECT_EQ(body->color, colours->frockColor);
  EXPECT_EQ(belt->color, colours->frockColor);
  EXPECT_EQ(head->color, colours->skinColor) << "all four channels";
  EXPECT_EQ(hand->color, colours->skinColor) << "inactive sheets are coloured too";
  EXPECT_EQ(look->color, Color(0.1f, 0.1f, 0.1f, 1)) << "a sprite of no part is left alone";
  // The sash is in three lists of the mapping but enters one renderer list: frock holds the body
  // and the belt, the head band nothing, and skin the head and the hand.
  EXPECT_EQ(colours->frockRenderers.size(), 2u);
  EXPECT_TRUE(colours->headBandRenderers.empty());
  EXPECT_EQ(colours->skinRenderers.size(), 2u);

  // Without a mapping the lists stand as they are and are coloured again.
  colours->colorMapping = nullptr;
  colours->skinColor = {0, 1, 0, 1};
  // Switching off and on again applies the new colour. The count of 2 below shows that the old
  // entries were neither dropped nor added twice.
  woman->SetActive(false);
  woman->SetActive(true);
  EXPECT_EQ(colours->skinRenderers.size(), 2u);
  EXPECT_EQ(hand->color, Color(0, 1, 0, 1));
}

TEST(AppearanceTraits, EachEnablingShowsExactlyOneTraitChosenAfreshAndAnEmptySlotShowsNone) {
  App app;
  Object* man = Object::Create("Man");
  // The list of traits has to be complete before the first activation, which already makes a
  // choice.
  man->SetActive(false);
  auto* group = man->AddComponent<CharacterTraitGroup>();
  group->label = "Chin";
  std::vector<Object*> features;
  for (const char* name : {"Beard", "Staff", "Basket"}) {
    // The trait sits on a holder, and the sheet beneath it is what gets shown or hidden.
    Object* holder = Object::Create(name, man);
    auto* trait = holder->AddComponent<CharacterTrait>();
    trait->label = name;
    Object* sheet = Object::Create(std::string(name) + " Sheet", holder);
    trait->traitObjects = {sheet};
    group->traits.push_back(trait);
    features.push_back(sheet);
  }
  std::vector<std::string> lines;
  log::SinkToken sink = log::AddSink([&](log::Level, std::string_view s) { lines.emplace_back(s); }, true);
  std::set<int> seen;
  for (int i = 0; i < 10; ++i) {
    man->SetActive(true);
    int shown = 0;
    for (size_t k = 0; k < features.size(); ++k) {
      shown += features[k]->ActiveSelf() ? 1 : 0;
      // Checking every feature against the chosen index also catches one left visible by the round
      // before.
      EXPECT_EQ(features[k]->ActiveSelf(), static_cast<int>(k) == group->chosenTrait);
      EXPECT_EQ(group->traits[k]->isActive, static_cast<int>(k) == group->chosenTrait);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lines.back(), fmt::format("Chosen trait {} for Chin", group->chosenTrait));
    seen.insert(group->chosenTrait);
    // Switching off makes the next SetActive(true) a new enabling, and so a new choice.
    man->SetActive(false);
  }
  // The choice is random. If it is even, ten equal picks out of three traits come up about once in
  // 20,000 runs.
  EXPECT_GT(seen.size(), 1u);

  // A slot left empty in the data: chosen, it shows nothing.
  group->traits.push_back(Ref<CharacterTrait>());
  // The empty slot has index 3. With an even choice among four, it is missed forty times running
  // about once in 100,000 runs.
  int emptyChosen = 0;
  for (int i = 0; i < 40; ++i) {
    man->SetActive(true);
    int shown = 0;
    for (Object* f : features) shown += f->ActiveSelf() ? 1 : 0;
    // When the empty slot is chosen, the feature shown in the round before must be hidden too,
    // leaving none visible.
    EXPECT_EQ(shown, group->chosenTrait == 3 ? 0 : 1);
    emptyChosen += group->chosenTrait == 3 ? 1 : 0;
    man->SetActive(false);
  }
  EXPECT_GT(emptyChosen, 0);
}

// ---- Footsteps ---------------------------------------------------------------------------------

struct Walker {
  // Builds a walker with three kinds of marks and a step sound. It creates scene objects, so a
  // test has to declare its App before its Walker.
  Walker() {
    object = Object::Create("Robin");
    object->SetActive(false);  // the animator takes its parameters when it wakes
    animator = object->AddComponent<Animator>();
    animator->controller.parameters.push_back(
        AnimatorParameter{.name = "IsWalking", .type = ParameterType::Bool});
    for (const char* name : {"Grass Prints", "Sand Prints", "Splashes"}) {
      Object* o = Object::Create(name, object);
      auto* p = o->AddComponent<ParticleSystem>();
      // Neither playing on waking nor a steady rate may add particles, so that each one counted
      // comes from an Emit.
      p->playOnAwake = false;
      p->rateOverTime = 0;
      systems.push_back(p);
    }
    Object* sounds = Object::Create("Steps", object);
    source = sounds->AddComponent<AudioSource>();
    source->playOnAwake = false;
    clip = AudioClip::FromSamples("step", 1, 8000, std::vector<float>(80, 0.f));
    auto* random = sounds->AddComponent<RandomAudioClip>();
    random->playOnStart = false;
    // With a single clip in the list, the random pick is known in advance.
    random->clips = {clip};
    emitter = object->AddComponent<TriggerEmitFromAnimation>();
    emitter->myAnimator = animator;
    emitter->particles = systems[0];
    emitter->audioPlayer = random;
    // The counts 2, 3 and 5 differ, so a particle count tells which emission is in use. Sand has
    // no audio player, so an override need not bring a sound.
    emitter->defaultEmission = {.particles = systems[0], .audioPlayer = random, .particleCount = 2};
    emitter->overrides["Sand"] = {.particles = systems[1], .audioPlayer = {}, .particleCount = 3};
    emitter->overrides["Water"] = {.particles = systems[2], .audioPlayer = random, .particleCount = 5};
    object->SetActive(true);
  }
  // Names the particle system the emitter holds at the moment, or "-" if it holds none.
  std::string InUse() const { return emitter->particles ? emitter->particles->Name() : "-"; }

  Object* object;
  Animator* animator;
  std::vector<ParticleSystem*> systems;
  AudioSource* source;
  std::shared_ptr<AudioClip> clip;
  TriggerEmitFromAnimation* emitter;
};

TEST(AppearanceFootsteps, AStepLeavesMarksAndASoundOnlyWhileWalking) {
  App app;
  Walker w;
  EXPECT_FALSE(w.emitter->enabled()) << "it switches itself off: it only answers calls";
  // The call goes by name and is answered although the component is disabled. As the walker stands
  // still, it leaves neither marks nor a clip.
  w.object->SendMessage("Emit");  // as the walk animation's footfall event calls it
  EXPECT_EQ(w.systems[0]->particleCount(), 0);
  EXPECT_FALSE(w.source->clip);
  w.animator->SetBool("IsWalking", true);
  w.object->SendMessage("Emit");
  EXPECT_EQ(w.systems[0]->particleCount(), 2);
  EXPECT_EQ(w.source->clip, w.clip);
}

TEST(AppearanceFootsteps, OverlappingAreasStackTheLastEnteredWinsAndAnUnknownOneStillCounts) {
  App app;
  Walker w;
  auto* feet = w.object->AddComponent<CircleCollider2D>();
  // The areas have no collider. Enter and exit are called by hand, which fixes their order
  // exactly.
  auto area = [](const char* name) {
    auto* a = Object::Create(std::string(name) + " Area")->AddComponent<FootstepsOverride>();
    a->overrideName = name;
    return a;
  };
  FootstepsOverride *sand = area("Sand"), *water = area("Water"), *ice = area("Ice");
  std::vector<std::string> lines;
  log::SinkToken sink = log::AddSink([&](log::Level, std::string_view s) { lines.emplace_back(s); }, true);

  sand->OnTriggerEnter2D(*feet);
  water->OnTriggerEnter2D(*feet);
  EXPECT_EQ(w.InUse(), "Splashes");
  // The count is the number of areas the walker is in, while the marks come from the area entered
  // last.
  EXPECT_EQ(w.emitter->overrideCount, 2);
  EXPECT_EQ(w.emitter->particleCount, 5);
  sand->OnTriggerExit2D(feet);
  EXPECT_EQ(w.InUse(), "Splashes") << "leaving the first keeps the last";
  // The number in brackets is the count after the change: 2 - 1 = 1, so water's marks stay.
  EXPECT_EQ(lines.back(), "Footsteps Override removed Splashes [1]");
  water->OnTriggerExit2D(feet);
  // With the count back at 0, the default emission returns with its own particle count of 2.
  EXPECT_EQ(w.InUse(), "Grass Prints");
  EXPECT_EQ(w.emitter->overrideCount, 0);
  EXPECT_EQ(w.emitter->particleCount, 2);

  // Ice has no entry in the overrides, so the marks stay as they were, yet the count rises to 1.
  // Its exit can then take off the one its entry added.
  ice->OnTriggerEnter2D(*feet);
  EXPECT_EQ(lines.back(), "Footsteps Override ignored Ice [1]");
  EXPECT_EQ(w.InUse(), "Grass Prints");
  ice->OnTriggerExit2D(feet);
  EXPECT_EQ(w.emitter->overrideCount, 0);
  EXPECT_EQ(w.InUse(), "Grass Prints");

  // An exit from an area that never held the walker changes nothing.
  sand->OnTriggerExit2D(feet);
  // A stray exit must not push the count below 0, or a later entry and exit would no longer
  // balance.
  EXPECT_EQ(w.emitter->overrideCount, 0);
  EXPECT_EQ(lines.back(), "Footsteps Override exit ignored Robin");
}

TEST(AppearanceFootsteps, AWalkerCrossingAnAreaGetsItsMarksThereAndItsOwnAfter) {
  App app;
  Walker w;
  auto* body = w.object->AddComponent<Rigidbody2D>();
  // Without gravity the walker moves along x alone.
  body->gravityScale = 0;
  w.object->AddComponent<CircleCollider2D>()->radius = 0.2f;
  Object* beach = Object::Create("Beach");
  beach->transform().SetPosition(glm::vec3(3, 0, 0));
  auto* box = beach->AddComponent<BoxCollider2D>();
  box->isTrigger = true;
  // The box spans x from 2 to 4. With a radius of 0.2, the walker overlaps it from about 1.8 to
  // 4.2.
  box->size = {2, 2};
  beach->AddComponent<FootstepsOverride>()->overrideName = "Sand";
  app.Frame(0.02);
  // At 2 units a second, 200 frames of 0.02 s cover about 8 units, well past the far side.
  body->SetVelocity({2, 0});
  std::vector<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    app.Frame(0.02);
    // A name is added when it differs from the last one, so marks that flickered at an edge would
    // lengthen the list and fail the comparison.
    if (seen.empty() || seen.back() != w.InUse()) seen.push_back(w.InUse());
  }
  EXPECT_GT(w.object->transform().position().x, 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"Grass Prints", "Sand Prints", "Grass Prints"}));
  EXPECT_EQ(w.emitter->overrideCount, 0);
}

}  // namespace
}  // namespace kavel
