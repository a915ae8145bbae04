/*
 * Checks the corner button that leads to the journal and the card that flies into it, by stepping
 * a simulated clock and reading alpha, position, scale and active state after each stretch of
 * time. The button fixture builds a canvas, a menu panel and a two-page book, and leaves the
 * corner inactive so that each test decides when its timers begin. The card fixture extends it,
 * because a finished card hands over to the button and blocks it for a while. Expected times are
 * distances divided by the speed constants, with a few frames of tolerance since changes land on
 * whole frames at 30 and 120 fps.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/actors/avatar_input_controller.h"
#include "core/fixtures.h"
#include "engine/ui/canvas.h"
#include "journal/book/journal_button.h"
#include "journal/book/journal_entry.h"
#include "journal/journal_fixture.h"

namespace kavel {
namespace {

using namespace journal_test;

// The alpha at which the button stops fading in and rests while it lingers; the tests compare it
// exactly, so the fade must land on it and not overshoot.
constexpr float kIdle = JournalButton::TARGET_ALPHA;

/// The corner button on a canvas: a menu panel holding a ribbon and the round button, and the book it
/// opens; at a frame rate.
class JournalButtonTest : public ::testing::TestWithParam<int> {
 protected:
  // The corner is switched off before the component is added, so nothing starts until a test
  // activates it or calls a method that does. Only the menu container and the book are wired here;
  // the round button and the panel's transform are left for the component to find, which the first
  // test checks.
  JournalButtonTest() : run(GetParam()) {
    canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    corner = Object::Create("Journal Button", canvas);
    corner->SetActive(false);
    corner->AddComponent<ui::RectTransform>();
    menu = Object::Create("Menu", corner);
    panel = menu->AddComponent<ui::RectTransform>();
    panel->anchoredPosition = {0, JournalButton::kClosedY};
    ribbon = Object::Create("Ribbon", menu)->AddComponent<ui::Image>();
    // A colour unlike the white of the face, so that copying the first image's colour to the
    // others is visible in a comparison.
    ribbon->color = Color(0.8f, 0.2f, 0.1f, 0);
    Object* round = Object::Create("Button", menu);
    round->AddComponent<ui::RectTransform>();
    face = round->AddComponent<ui::Image>();
    face->color = Color(1, 1, 1, 0);
    pressable = round->AddComponent<ui::Button>();
    journal = MakeBook(2);
    button = corner->AddComponent<JournalButton>();
    button->menuContainer = menu;
    button->book = journal.book;
  }
  float Alpha() const { return ribbon->color.w; }
  float Turn() const { return pressable->object().transform().localEulerAngles().z; }

  // Declared ahead of the objects because members are initialised in this order: the clock must be
  // set up before the constructor body creates anything.
  Clocked run;
  Object *canvas, *corner, *menu;
  ui::RectTransform* panel;
  ui::Image *ribbon, *face;
  ui::Button* pressable;
  Book journal;
  JournalButton* button;
};
INSTANTIATE_TEST_SUITE_P(Rates, JournalButtonTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(JournalButtonTest, FadesInLingersAndFadesOutOfItsOwnAccord) {
  corner->SetActive(true);
  EXPECT_EQ(button->button.get(), pressable);
  EXPECT_EQ(button->containerTransform.get(), panel);
  double in = run.Until([&] { return Alpha() >= kIdle; }, 2);
  EXPECT_NEAR(in, kIdle / JournalButton::FADE_SPEED, 2 * run.Frame());
  // Every image of the menu takes the first one's colour with the same alpha.
  EXPECT_EQ(face->color, ribbon->color);
  EXPECT_EQ(ribbon->color.x, 0.8f);
  run.Run(1.9);
  EXPECT_EQ(Alpha(), kIdle);
  // 1.9 s of the 2 s linger have gone by, so 0.1 s is left before the fade begins.
  double out = run.Until([&] { return !corner->ActiveSelf(); }, 3);
  EXPECT_NEAR(out, 0.1 + kIdle / JournalButton::FADE_SPEED, 3 * run.Frame());
  EXPECT_EQ(Alpha(), 0);
}

TEST_P(JournalButtonTest, KeepingItLingersTwoSecondsMore) {
  corner->SetActive(true);
  run.Run(1.5);
  button->KeepJournalButton();
  // Unkept, it would have faded out by 3.2 s; kept at 1.5 s, it stands until 3.5 s.
  run.Run(1.9);
  EXPECT_EQ(Alpha(), kIdle);
  double out = run.Until([&] { return !corner->ActiveSelf(); }, 2);
  EXPECT_NEAR(out, 0.1 + kIdle / JournalButton::FADE_SPEED, 3 * run.Frame());
}

TEST_P(JournalButtonTest, TheMenuSlidesOutTurningTheButtonAndBackWhenAWalkHidesIt) {
  button->ToggleMenu();  // shows the button too
  EXPECT_TRUE(corner->ActiveSelf());
  EXPECT_TRUE(button->isMenuOpen);
  double open = run.Until([&] { return panel->anchoredPosition.y <= 0; }, 2);
  EXPECT_NEAR(open, 220 / JournalButton::EASE_SPEED, 2 * run.Frame());
  EXPECT_NEAR(Turn(), 180, 1e-3);
  // Fade and slide run side by side: 220 units at 350 a second take about 0.63 s, in which an
  // alpha rising by 0.7 a second reaches about 0.44. The menu is therefore fully open before the
  // fade-in has to be.
  EXPECT_NEAR(Alpha(), 0.7f * 220 / 350, 0.7f * 2 * run.Frame() + 1e-3);
  // Open, it stays however long it stands.
  run.Run(5);
  EXPECT_TRUE(corner->ActiveSelf());

  button->HideMenu();
  EXPECT_FALSE(button->isMenuOpen);
  double back = run.Until([&] { return panel->anchoredPosition.y >= 220; }, 2);
  EXPECT_NEAR(back, 220 / JournalButton::EASE_SPEED, 2 * run.Frame());
  EXPECT_NEAR(Turn(), 0, 1e-3);
  EXPECT_GE(Alpha(), kIdle);
  // The linger is counted afresh from the end of the closing slide, so after 1.9 s the button must
  // still stand.
  run.Run(1.9);
  EXPECT_TRUE(corner->ActiveSelf());
  EXPECT_GE(run.Until([&] { return !corner->ActiveSelf(); }, 2), 0);

  // Hidden already: hiding does nothing.
  button->HideMenu();
  run.Frames(2);
  EXPECT_FALSE(corner->ActiveSelf());
}

TEST_P(JournalButtonTest, ASlideFromBeyondItsEndIsOverAtOnce) {
  // A closing slide from below the closed height ends at once and lingers from then: 2 s more.
  corner->SetActive(true);
  run.Run(1.5);
  panel->anchoredPosition = {0, JournalButton::kClosedY + 80};
  // Set by hand, without a slide, so that hiding starts from the displaced panel.
  button->isMenuOpen = true;
  button->HideMenu();
  run.Run(1.9);
  EXPECT_TRUE(corner->ActiveSelf());
  // The panel is left where it was, not pulled back to the closed height.
  EXPECT_EQ(panel->anchoredPosition.y, JournalButton::kClosedY + 80);
  EXPECT_GE(run.Until([&] { return !corner->ActiveSelf(); }, 2), 0);

  // An opening slide from above the open spot ends at once too, and leaves the closing one alone.
  panel->anchoredPosition = {0, -40};
  button->ToggleMenu();
  EXPECT_TRUE(button->isMenuOpen);
  run.Frames(3);
  EXPECT_EQ(panel->anchoredPosition.y, -40);
  // This slide has real distance to cover, from -40 to 220, and must stop exactly on the closed
  // height; the extra frames show that it does not run on.
  button->HideMenu();
  EXPECT_GE(run.Until([&] { return panel->anchoredPosition.y >= JournalButton::kClosedY; }, 2), 0);
  run.Frames(3);
  EXPECT_EQ(panel->anchoredPosition.y, JournalButton::kClosedY);
}

TEST_P(JournalButtonTest, APressOpensTheBookUnlessAnEntryHasJustFlown) {
  corner->SetActive(true);
  run.Run(0.5);
  button->DisableButtonFor(JournalEntry::kButtonPause);
  // Presses fall at 3.9 s and 4.1 s after the block, one on either side of its 4 s end.
  run.Run(3.9);
  button->OpenBook();
  EXPECT_FALSE(journal.root->ActiveSelf());
  run.Run(0.2);
  button->KeepJournalButton();
  button->OpenBook();
  EXPECT_TRUE(journal.root->ActiveSelf());
  EXPECT_FALSE(corner->ActiveSelf());
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(panel->anchoredPosition, glm::vec2(0, 220));
}

TEST_P(JournalButtonTest, ASecondButtonRemovesItselfWhenItStarts) {
  corner->SetActive(true);
  run.Frames(1);
  ASSERT_EQ(JournalButton::Instance(), button);
  Object* other = Object::Create("Other Button", canvas);
  auto* second = other->AddComponent<JournalButton>();
  // The component destroys itself, so the raw pointer must not be used afterwards; the reference
  // turns false instead. Only the component goes, and its object stays active.
  Ref<JournalButton> secondRef(second);
  run.Frames(2);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(other->ActiveSelf());
  EXPECT_EQ(JournalButton::Instance(), button);
}

TEST_P(JournalButtonTest, ATapThatWalksTheRobinHidesTheButton) {
  corner->SetActive(true);
  run.Run(0.8);
  AvatarInputController* input = fixtures::MakeAvatar();
  ASSERT_EQ(input->journalButton.get(), static_cast<JournalMenu*>(button));
  input->SendAvatarTo({640, 360});
  // Left alone the button would linger for 2 s; a drop in alpha after 0.1 s shows that the walk
  // skips the linger.
  run.Run(0.1);
  EXPECT_LT(Alpha(), kIdle);
  EXPECT_GE(run.Until([&] { return !corner->ActiveSelf(); }, 1), 0);
}

// ---- The entry card ----

class JournalEntryTest : public JournalButtonTest {
 protected:
  // Built inactive so that enabling it, which starts the countdown, finds the background,
  // foreground and listener in place. Each call overwrites the group pointer, so a test should
  // make one card.
  JournalEntry* MakeCard() {
    Object* card = Object::Create("Card", canvas);
    card->SetActive(false);
    card->AddComponent<ui::RectTransform>();
    auto* entry = card->AddComponent<JournalEntry>();
    Object* backdrop = Object::Create("Backdrop", card);
    backdrop->AddComponent<ui::RectTransform>();
    entry->backgroundImage = backdrop->AddComponent<ui::Image>();
    entry->backgroundImage->color.w = 0.8f;
    Object* front = Object::Create("Front", card);
    front->AddComponent<ui::RectTransform>();
    group = front->AddComponent<ui::CanvasGroup>();
    entry->foreground = front;
    entry->onComplete.AddListener(entry, [this] { ++completed; });
    return entry;
  }
  ui::CanvasGroup* group = nullptr;
  int completed = 0;
};
// Parameterised tests belong to the suite they are named under, so this derived fixture needs its
// own rates and does not repeat the button's tests.
INSTANTIATE_TEST_SUITE_P(Rates, JournalEntryTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(JournalEntryTest, ShownThreeSecondsThenShrinksIntoTheButtonAndCompletes) {
  platform::SetScreenSize({1280, 720});
  JournalEntry* entry = MakeCard();
  entry->object().SetActive(true);
  Object* front = entry->foreground.get();
  run.Run(2.9);
  EXPECT_EQ(front->transform().localScale(), glm::vec3(1));
  EXPECT_FALSE(corner->ActiveSelf());
  EXPECT_FLOAT_EQ(entry->startingAlpha, 0.8f);
  double flew = run.Until([&] { return corner->ActiveSelf(); }, 1);
  EXPECT_NEAR(2.9 + flew, 3, 2 * run.Frame());
  // The button shows, and refuses to open the book for 4 s.
  EXPECT_NEAR(button->buttonDisabledUntil, clock::Time() + 4, 2 * run.Frame());
  run.Run(0.3);
  float a = front->transform().localScale().x;
  // Halfway through the 0.6 s flight the scale is 0.5. One frame at 30 fps moves it by about
  // 0.056, hence the tolerance of 0.06.
  EXPECT_NEAR(a, 0.5f, 0.06f);
  EXPECT_NEAR(entry->backgroundImage->color.w, 0.8f * a, 0.06f);
  // The foreground fades faster than it shrinks: at scale 0.5 its alpha is 0.25, and it reaches 0
  // at a third of full size.
  EXPECT_NEAR(group->alpha, 1.5f * a - 0.5f, 0.06f);
  EXPECT_EQ(entry->transitionToAfter.get(), pressable->object().GetComponent<ui::RectTransform>());
  EXPECT_EQ(completed, 0);
  double done = run.Until([&] { return completed > 0; }, 1);
  EXPECT_NEAR(0.3 + done, 0.6, 2 * run.Frame());
  EXPECT_FALSE(entry->object().ActiveSelf());
  EXPECT_FLOAT_EQ(entry->backgroundImage->color.w, 0.8f);  // its look is given back
  EXPECT_EQ(completed, 1);
  // Only about 0.6 s of the 4 s block have passed, so the press is refused.
  button->OpenBook();
  EXPECT_FALSE(journal.root->ActiveSelf());
}

TEST_P(JournalEntryTest, WithoutAButtonItFliesTowardsTheCornerAndStillCompletes) {
  // Destroyed at once, so the card finds no button when it flies. The fixture's pointers into the
  // corner are dangling from here on.
  Object::DestroyImmediate(corner);
  JournalEntry* entry = MakeCard();
  entry->hideAfter = 0.5f;
  entry->object().SetActive(true);
  Object* front = entry->foreground.get();
  auto* rect = front->GetComponent<ui::RectTransform>();
  run.Run(0.5 + 0.3);
  float a = front->transform().localScale().x;
  ASSERT_LT(a, 1);
  // Offset and scale share one progress value, so deriving the place from the measured scale needs
  // no frame tolerance: at 0.5 it is (225, 300).
  EXPECT_NEAR(rect->anchoredPosition.x, (1 - a) * 450, 1e-3);
  EXPECT_NEAR(rect->anchoredPosition.y, (1 - a) * 600, 1e-3);
  EXPECT_GE(run.Until([&] { return completed > 0; }, 1), 0);
  EXPECT_EQ(completed, 1);
  // Its look is given back for the next time it shows.
  EXPECT_EQ(front->transform().localScale(), glm::vec3(1));
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0));
}

TEST(JournalEntryPlace, SwitchToRectTransformPutsOneElementOnAnother) {
  App app;
  platform::SetScreenSize({1280, 720});
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  auto* target = Object::Create("Target", canvas)->AddComponent<ui::RectTransform>();
  // Anchored to a corner, unlike the card, so the same spot on screen has different anchored
  // positions for the two and copying the number across would miss.
  target->SetAnchors({1, 1}, {1, 1});
  target->anchoredPosition = {-80, -80};
  target->sizeDelta = {120, 120};
  auto* card = Object::Create("Card", canvas)->AddComponent<ui::RectTransform>();
  card->sizeDelta = {400, 300};
  card->anchoredPosition = {10, 20};
  // World positions come from the layout, so it is rebuilt before the conversion reads them and
  // again before the result is compared.
  ui::RebuildLayout();
  glm::vec2 place = JournalEntry::SwitchToRectTransform(*target, *card);
  card->anchoredPosition = place;
  ui::RebuildLayout();
  EXPECT_NEAR(card->transform().position().x, target->transform().position().x, 1e-3);
  EXPECT_NEAR(card->transform().position().y, target->transform().position().y, 1e-3);
}

}  // namespace
}  // namespace kavel
