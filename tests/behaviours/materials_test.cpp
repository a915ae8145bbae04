/*
 * Checks the material behaviours (dissolve, float setters, sprite cross-fade, nebula,
 * property-block setters) on materials and renderers built in an App. Most tests follow one path:
 * point one or more users at a shared Material, drive the behaviour by method calls and frames,
 * then read shader properties back. The question that recurs is which material changed, the user's
 * own copy or the shared one. The MaterialsTest cases run at two frame rates through Run; the
 * block and image tests are plain tests with an App of their own. Where enabling a component
 * applies its fields, the fields are set first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/materials/cycle_sprites.h"
#include "behaviours/materials/dissolve_effect.h"
#include "behaviours/materials/material_setters.h"
#include "behaviours/materials/nebula.h"
#include "behaviours/materials/property_block_setters.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kavel {
namespace {

class MaterialsTest : public ::testing::TestWithParam<int> {
 protected:
  // Plays whole frames, so a span that is no multiple of the frame rounds up: Run(0.25) at 30 fps
  // plays 8 frames, 0.267 s. The 1e-9 keeps rounding error in the summed t from adding a frame to
  // a span that divides evenly.
  void Run(double seconds) {
    const double step = 1.0 / GetParam();
    for (double t = 0; t < seconds - 1e-9; t += step) app.Frame(step);
  }
  // Every call makes a separate Material; users share one when a test hands them the same pointer.
  std::shared_ptr<Material> Shared(const char* shader = "sprite") {
    return std::make_shared<Material>(render::Shader::Find(shader));
  }
  App app;
};

INSTANTIATE_TEST_SUITE_P(FrameRates, MaterialsTest, ::testing::Values(30, 120));

TEST_P(MaterialsTest, DissolveRunsAtItsSpeedOnTheSpritesOwnMaterial) {
  auto shared = Shared("dissolve");
  Object* o = Object::Create("Ghost");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  // Assigned before the effect is added, because the effect's material is checked straight after
  // AddComponent, with no frame in between.
  sprite->sharedMaterial = shared;
  auto* d = o->AddComponent<DissolveEffect>();
  ASSERT_TRUE(d->material);
  EXPECT_NE(d->material, shared);  // its own copy: the other users of the shared one stay whole
  auto amount = [&] { return d->material->GetFloat("_DissolveAmount"); };

  d->StartDissolve(0.5f, {1, 0, 0, 1});
  EXPECT_EQ(d->material->GetColor("_DissolveColor"), Color(1, 0, 0, 1));
  Run(1);
  // Speed 0.5 for 1 s gives 0.5. The tolerance is one frame's advance, 0.5 / 30 = 0.017 at the
  // slow rate.
  EXPECT_NEAR(amount(), 0.5f, 0.5 / GetParam() + 1e-3);
  Run(1.5);
  EXPECT_FLOAT_EQ(amount(), 1);  // reached after 2 s, and held
  d->StopDissolve(1, {0, 0, 1, 1});
  Run(0.5);
  EXPECT_NEAR(amount(), 0.5f, 1.0 / GetParam() + 1e-3);
  // With the 0.5 s before, this makes 1.1 s at speed 1: enough to go from 1 to 0, where the amount
  // must stop rather than go below.
  Run(0.6);
  EXPECT_FLOAT_EQ(amount(), 0);
  EXPECT_FLOAT_EQ(shared->GetFloat("_DissolveAmount"), 0);

  d->MaterialiseWithSpeed(2);  // gone at once, whole after half a second
  EXPECT_FLOAT_EQ(amount(), 1);
  // At 30 fps this is 8 frames, so 2 x 0.267 = 0.533 has come back and the amount is about 0.467;
  // the tolerance of 2 / 30 = 0.067 covers that.
  Run(0.25);
  EXPECT_NEAR(amount(), 0.5f, 2.0 / GetParam() + 1e-3);  // within a frame's step
  Run(0.3);
  EXPECT_FLOAT_EQ(amount(), 0);
}

TEST_P(MaterialsTest, FloatSetterPutsBackOnlyWhatItRecorded) {
  // On a shared material: a setter that only set a value, then is destroyed, leaves the value; one that
  // tweened puts back what it found before the tween, never the field's default of 0.
  auto shared = Shared();
  shared->SetFloat("_Glow", 0.6f);
  Object* holder = Object::Create("Setter");
  auto* setter = holder->AddComponent<MaterialFloatSetter>();
  setter->valueName = "_Glow";
  setter->material = shared;
  setter->SetFloatValue(0.9f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.9f);
  Object::DestroyImmediate(holder);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.9f);

  holder = Object::Create("Tweener");
  setter = holder->AddComponent<MaterialFloatSetter>();
  setter->valueName = "_Glow";
  setter->material = shared;
  setter->TweenFloatValue(0.1f);
  // The tween records 0.9, which the first setter left behind, and not the 0.6 the material began
  // with.
  EXPECT_FLOAT_EQ(setter->originalValue, 0.9f);
  // The tween has its default length, which must outlast this run and be over by the end of the
  // next for the checks to hold.
  Run(0.25);
  const float midway = shared->GetFloat("_Glow");
  EXPECT_LT(midway, 0.9f);
  EXPECT_GT(midway, 0.1f);
  Run(0.3);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.1f);
  Object::DestroyImmediate(holder);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.9f);
}

TEST_P(MaterialsTest, FloatSetterChoosesTheSpriteThenTheShapesEdgeThenTheMaterial) {
  auto shared = Shared();
  auto field = Shared();
  Object* o = Object::Create("Setter");
  auto* setter = o->AddComponent<MaterialFloatSetter>();
  setter->valueName = "_Glow";
  setter->material = field;
  auto* shape = Object::Create("Shape")->AddComponent<SpriteShapeRenderer>();
  shape->sharedMaterial = shared;
  shape->edgeMaterial = shared;
  setter->splineShapeRenderer = shape;
  auto* sprite = Object::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->sharedMaterial = shared;
  setter->spriteRenderer = sprite;

  // All three targets are set at once and then cleared in turn, so each call shows which one wins
  // among those left.
  setter->SetFloatValue(1);
  EXPECT_FLOAT_EQ(sprite->material()->GetFloat("_Glow"), 1);
  setter->spriteRenderer = {};
  setter->SetFloatValue(2);
  EXPECT_FLOAT_EQ(shape->GetMaterial(1)->GetFloat("_Glow"), 2);
  EXPECT_FLOAT_EQ(shape->PartMaterial(0).GetFloat("_Glow"), 0);  // the fill is not the edge
  setter->splineShapeRenderer = {};
  setter->SetFloatValue(3);
  EXPECT_FLOAT_EQ(field->GetFloat("_Glow"), 3);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0);  // every renderer changed its own copy only

  // The texture offset: x tweened, y kept.
  field->SetTextureOffset("_MainTex", {0, 0.4f});
  setter->TweenTextureOffsetX(0.5f);
  // Long enough for the tween to finish, so the offset can be compared exactly; a setter that
  // wrote y as 0 would fail here.
  Run(0.55);
  EXPECT_EQ(field->GetTextureOffset("_MainTex"), glm::vec2(0.5f, 0.4f));
}

TEST_P(MaterialsTest, CycleSpritesCrossFadesOneTransitionAtATime) {
  // Three pictures of one sheet, 40 x 40 each: the first two side by side, the third above the first.
  std::vector<std::shared_ptr<Sprite>> sprites;
  auto sheet = render::Texture::Create(80, 80);
  // x, y, width and height in pixels of the 80 x 80 sheet.
  for (glm::vec4 rect : {glm::vec4(0, 0, 40, 40), glm::vec4(40, 0, 40, 40), glm::vec4(0, 40, 40, 40)}) {
    auto s = std::make_shared<Sprite>();
    s->texture = sheet;
    s->rect = rect;
    sprites.push_back(s);
  }
  Object* o = Object::Create("Cycle");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sharedMaterial = Shared("crossfade");
  auto* cycle = o->AddComponent<CycleSprites>();
  cycle->sprites = sprites;
  // Target and current start equal, so no transition is under way when the first increment comes.
  cycle->targetSprite = 2;
  cycle->currentSprite = 2;
  Run(0.05);  // it starts

  cycle->IncrementTargetSprite();  // wraps to 0
  EXPECT_EQ(cycle->targetSprite, 0);
  // The renderer keeps the old sprite during the fade; the new picture comes in through
  // _SecondaryTex and _Lerp.
  EXPECT_EQ(r->sprite, sprites[2]);
  EXPECT_EQ(r->material()->GetTexture("_SecondaryTex"), sprites[0]->texture);
  // The third's texture coordinates are carried down half the sheet onto the first's.
  EXPECT_EQ(r->material()->GetVector("_SecondaryTex_ST"), glm::vec4(1, 1, 0, -0.5f));
  EXPECT_TRUE(cycle->preventNextCycle);
  Run(0.5);
  const float blend = r->material()->GetFloat("_Lerp");
  // More than half way yet unfinished, so the calls below land inside a running transition.
  EXPECT_GT(blend, 0.5f);
  EXPECT_LT(blend, 1);
  cycle->IncrementTargetSprite();  // refused while one runs
  EXPECT_EQ(cycle->targetSprite, 0);

  cycle->SetTargetSprite(1);  // goes through, from the blend it has
  EXPECT_EQ(r->material()->GetTexture("_SecondaryTex"), sprites[1]->texture);
  Run(0.1);
  // A new target must not restart the fade at 0, which would show as a jump back to the old
  // picture.
  EXPECT_GE(r->material()->GetFloat("_Lerp"), blend);
  Run(1);
  EXPECT_FALSE(cycle->preventNextCycle);
  EXPECT_EQ(cycle->currentSprite, 1);
  EXPECT_EQ(r->sprite, sprites[1]);
  // Once the renderer holds the new sprite itself, the blend is back at 0, ready for the next
  // transition.
  EXPECT_FLOAT_EQ(r->material()->GetFloat("_Lerp"), 0);
  EXPECT_FLOAT_EQ(cycle->currentValue, 0);
}

TEST_P(MaterialsTest, NebulaSpinZoomsInOrOutByItsScaleAndDriftsItsSeed) {
  // 0.25 is the boundary and belongs to the upper side: _Scale ends at 1 from 0.2, but at 0 from
  // 0.25 and 0.9.
  for (float scale : {0.2f, 0.25f, 0.9f}) {
    SCOPED_TRACE(scale);
    Object* o = Object::Create("Nebula");
    // Kept inactive so that duration and spin are in place before the component is enabled.
    o->SetActive(false);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sharedMaterial = Shared("nebula");
    auto* nebula = o->AddComponent<Nebula>();
    nebula->duration = 1;
    nebula->spin = 90;
    o->SetActive(true);
    Material* m = r->material();
    EXPECT_EQ(m->GetColor("_Color"), nebula->color);
    const float seed = m->GetFloat("_Seed");
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 1000);
    // Written after activation and just before Spin, whose direction depends on the scale it
    // finds.
    m->SetFloat("_Scale", scale);
    nebula->Spin();
    Run(1.05);
    EXPECT_FLOAT_EQ(m->GetFloat("_Scale"), scale < 0.25f ? 1 : 0);
    EXPECT_NEAR(m->GetFloat("_Seed"), seed + 1, 1e-3);
    // Brings the angle into -180 to 180, so that 330 counts as a turn of -30 and passes the bound
    // below.
    const float turned = std::remainder(o->transform().localEulerAngles().z, 360.f);
    EXPECT_LE(std::abs(turned), 90.01f);
    Object::DestroyImmediate(o);
  }
}

TEST(MaterialsBlockTest, ColourSetterDropsDestroyedRenderersAndLeavesTheMaterialAlone) {
  App app;
  auto shared = std::make_shared<Material>(render::Shader::Find("sprite"));
  Object* root = Object::Create("Lamps");
  // The setter goes on this inactive root, so it does its work at activation, with its fields and
  // list complete.
  root->SetActive(false);
  std::vector<SpriteRenderer*> lamps;
  for (int i = 0; i < 4; ++i) {
    auto* r = Object::Create("Lamp " + std::to_string(i), root)->AddComponent<SpriteRenderer>();
    r->sharedMaterial = shared;
    lamps.push_back(r);
  }
  MaterialPropertyBlock before;
  // A property the setter is not told about, to tell adding to a block from replacing it.
  before.SetFloat("_Other", 7);
  lamps[0]->SetPropertyBlock(before);
  auto* setter = root->AddComponent<MaterialPropertyBlockColorSetter>();
  setter->myRenderer = lamps[0];
  setter->propertyName = "_EmissionColor";
  setter->myColor = {1, 0.5f, 0, 1};
  for (int i = 1; i < 4; ++i) setter->rendererList.emplace_back(lamps[size_t(i)]);
  // Leaves a dead reference in the middle of the list. Activation must drop it, taking the list
  // from three entries to two, and still reach lamp 3 behind it.
  Object::DestroyImmediate(&lamps[2]->object());
  root->SetActive(true);
  EXPECT_EQ(setter->rendererList.size(), 2u);
  for (int i : {0, 1, 3})
    EXPECT_EQ(lamps[size_t(i)]->propertyBlock().GetColor("_EmissionColor"), setter->myColor);
  EXPECT_FLOAT_EQ(lamps[0]->propertyBlock().GetFloat("_Other"), 7);  // added to what it had
  EXPECT_FALSE(shared->HasProperty("_EmissionColor"));

  // The float setter replaces the block instead.
  auto* f = Object::Create("Float")->AddComponent<MaterialPropertyBlockFloatSetter>();
  // The object is active, so the component would start enabled; switching it off lets the fields
  // be set before the enabling that applies them.
  f->SetEnabled(false);
  f->myRenderer = lamps[0];
  f->propertyName = "_Glow";
  f->myFloat = 0.3f;
  f->SetEnabled(true);
  EXPECT_FLOAT_EQ(lamps[0]->propertyBlock().GetFloat("_Glow"), 0.3f);
  EXPECT_FALSE(lamps[0]->propertyBlock().HasProperty("_Other"));
}

TEST(MaterialsBlockTest, ColourSetterSetUpFindsTheSubtreesRenderersAndTheMaterialsColour) {
  App app;
  auto shared = std::make_shared<Material>(render::Shader::Find("sprite"));
  shared->SetColor("_EmissionColor", {0, 1, 0, 1});
  Object* root = Object::Create("Lamps");
  Object* hidden = Object::Create("Hidden", root);
  hidden->SetActive(false);
  auto* a = Object::Create("A", root)->AddComponent<SpriteRenderer>();
  auto* b = hidden->AddComponent<SpriteRenderer>();
  a->sharedMaterial = b->sharedMaterial = shared;
  auto* setter = root->AddComponent<MaterialPropertyBlockColorSetter>();
  setter->rendererList.emplace_back(a);
  // Called directly. The test has set no property name, colour or main renderer, so the values
  // checked below come from the setter itself.
  setter->Reset();
  EXPECT_EQ(setter->propertyName, "_EmissionColor");
  ASSERT_EQ(setter->rendererList.size(), 2u);  // a was listed already; the inactive one is added
  // Hidden was created first under the root, yet a is the renderer chosen.
  EXPECT_EQ(setter->myRenderer, Ref<Renderer>(a));
  EXPECT_EQ(setter->myColor, Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {

TEST(MaterialsImageTest, AFloatSetterOnACanvasImageChangesThatImagesMaterialOnly) {
  App app;
  auto shared = std::make_shared<Material>(render::Shader::Find("dissolve"));
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  auto image = [&](const char* name) {
    Object* o = Object::Create(name, canvas);
    o->AddComponent<ui::RectTransform>();
    auto* i = o->AddComponent<ui::Image>();
    // Both images get the same pointer, so a write to the shared material would show in the other
    // image too.
    i->material = shared;
    return i;
  };
  ui::Image* one = image("One");
  ui::Image* other = image("Other");
  auto* setter = one->object().AddComponent<MaterialFloatSetter>();
  setter->valueName = "_DissolveAmount";
  setter->uiImage = one;
  setter->SetFloatValue(0.75f);
  // Read through the image again, since its material pointer now leads to a copy.
  EXPECT_FLOAT_EQ(one->material->GetFloat("_DissolveAmount"), 0.75f);
  EXPECT_NE(one->material, shared);
  EXPECT_EQ(other->material, shared) << "the other image keeps the shared one, untouched";
  EXPECT_FLOAT_EQ(shared->GetFloat("_DissolveAmount"), 0);
  // Tweened and then destroyed, it puts back the image's value as it was before the tween.
  setter->TweenFloatValue(0.25f);
  // One second of frames, counted here because this plain test has no Run.
  for (int i = 0; i < 60; ++i) app.Frame(1.f / 60);
  EXPECT_NEAR(one->material->GetFloat("_DissolveAmount"), 0.25f, 1e-4f);
  // Destroys the setter component alone; the image and its object live on and can still be read.
  Object::DestroyImmediate(setter);
  EXPECT_FLOAT_EQ(one->material->GetFloat("_DissolveAmount"), 0.75f);
}

}  // namespace
}  // namespace kavel
