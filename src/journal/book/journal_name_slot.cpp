/*
 * Shows a slot's state from two flags, the name and its struck-out mark, and animates the change
 * between states. Enabling finds the picture and label, which the routines then write to. Typing
 * and striking both count whole characters through Characters, pace themselves with StepAfter, and
 * fade a private copy of the book's disabled material. The seed slot changes the outcome through
 * its virtual overrides, while the animations stay in the base class.
 */
#include "journal/book/journal_name_slot.h"

#include <algorithm>

#include "core/progress/journal_files.h"
#include "core/progress/status_monitor.h"
#include "engine/render/material.h"
#include "engine/scene/app.h"
#include "journal/book/journal_book.h"

namespace kavel {

namespace {
constexpr std::string_view kStroke = "\u0336";  // combining long stroke overlay
constexpr std::string_view kUnknown = "???";

// Whether a code point is a combining mark that belongs to the character before it.
bool IsCombining(char32_t c) {
  // The first range includes U+0336 itself, so strokes already in a name stay with their letters
  // and do not raise the character count. The joiner and the variation selectors likewise get no
  // step of their own.
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

// Decodes the code point at `i`, moving `i` past it. A malformed byte counts as one code point of its own.
char32_t Decode(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length. For C3 A9, C3 means two bytes and leaves 3 after
  // masking; the second byte adds 0x29, making 0xE9.
  int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the string is read as a single byte, so the loop below stays
  // within the string.
  if (i + length > s.size()) length = 1;
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {  // not a continuation: take the lead byte alone
      length = 1;
      c = b;
      break;
    }
    c = (c << 6) | (next & 0x3F);
  }
  i += length;
  return c;
}

// Waits for step `step` of a letter-by-letter routine begun at `t0`. The steps keep to their times
// (t0 + step x 0.05 s) rather than each waiting 0.05 s from the frame the last one landed in: waits end on
// frames, so at 30 frames a second each would last two frames and a name would take a third longer.
WaitAwaiter StepAfter(double t0, size_t step) {
  double due = t0 + static_cast<double>(step) * JournalAnimalName::kStep;
  // A step that is already overdue waits 0 seconds, which lets a late routine catch up.
  return Seconds(std::max(0.0, due - clock::Time()));
}

std::string FlagTextOf(const std::string& key) {
  StatusMonitor& flags = StatusMonitor::Instance();
  return flags.HasKey(key) ? FlagText(flags[key]) : std::string();
}

std::string Prefix(std::string_view name, size_t characters) {
  std::vector<std::string_view> chars = JournalAnimalName::Characters(name);
  if (characters >= chars.size()) return std::string(name);
  // The views point into `name`, so the distance between the two pointers is the prefix's length
  // in bytes, and the cut falls between whole characters.
  return std::string(name.substr(0, static_cast<size_t>(chars[characters].data() - name.data())));
}
}  // namespace

std::vector<std::string_view> JournalAnimalName::Characters(std::string_view name) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < name.size()) {
    size_t start = i;
    // The first code point is taken whatever it is, so a name that begins with a mark still yields
    // a character and the loop advances.
    Decode(name, i);
    // The marks that follow belong to this character.
    while (i < name.size()) {
      size_t at = i;
      if (!IsCombining(Decode(name, at))) break;
      i = at;
    }
    out.push_back(name.substr(start, i - start));
  }
  return out;
}

std::string JournalAnimalName::Strikethrough(std::string_view name, float proportion) {
  std::vector<std::string_view> chars = Characters(name);
  // Four characters at 0.3 give 1.2, so indices 0 and 1 are struck; at 0 none are, and at 1 all
  // are.
  float struck = static_cast<float>(chars.size()) * proportion;
  std::string out;
  // The stroke takes two bytes in UTF-8, so a name of one-byte letters grows to at most three
  // times its size.
  out.reserve(name.size() * 3);
  for (size_t i = 0; i < chars.size(); ++i) {
    out += chars[i];
    if (static_cast<float>(i) < struck) out += kStroke;
  }
  return out;
}

JournalBook* JournalAnimalName::Book() const { return object().GetComponentInParent<JournalBook>(true); }

bool JournalAnimalName::IsStruckOff() { return false; }

void JournalAnimalName::OnEnable() {
  image = object().GetComponentInChildren<ui::Image>(true);
  label = object().GetComponentInChildren<ui::Text>(true);
  ShowState();
}

void JournalAnimalName::ShowState() {
  std::string key = NameKey();
  bool named = StatusMonitor::Instance().Holds(key);
  std::string value = FlagTextOf(key);
  // Only a name that is known and not struck gets the plain look. The other two cases share the
  // disabled material and differ in text: a fully struck name, or the placeholder.
  if (named && !IsStruckOff()) {
    if (ui::Text* t = label.get()) t->SetText(value);
    if (ui::Image* i = image.get()) i->material = nullptr;
    return;
  }
  if (ui::Text* t = label.get()) t->SetText(named ? Strikethrough(value, 1) : std::string(kUnknown));
  if (JournalBook* book = Book())
    if (ui::Image* i = image.get()) i->material = book->disabledImageMaterial;
}

void JournalAnimalName::FillInName(std::string chosenName, std::function<void()> onComplete) {
  StartRoutine(FadeInName(std::move(chosenName), std::move(onComplete)));
}

Routine JournalAnimalName::FadeInName(std::string name, std::function<void()> onComplete) {
  JournalBook* book = Book();
  Ref<JournalBook> bookRef(book);
  float start = 1;
  std::shared_ptr<Material> fade;
  if (book && book->disabledImageMaterial) {
    // Works on a copy, because the book's material is shared by other slots and the values set
    // below would show there too.
    fade = std::make_shared<Material>(*book->disabledImageMaterial);
    if (ui::Image* i = image.get()) i->material = fade;
    start = fade->GetFloat("_BrightnessAmount");
  }
  size_t length = Characters(name).size();
  double t0 = clock::Time();
  // Runs length + 1 steps, from the empty text to the full name: "Ana" shows "", "A", "An", "Ana"
  // at 0, 0.05, 0.1 and 0.15 seconds.
  for (size_t i = 0; i <= length; ++i) {
    if (ui::Text* t = label.get()) t->SetText(Prefix(name, i));
    if (fade) {
      // An empty name is complete at its only step.
      float a = length == 0 ? 1.f : std::clamp(static_cast<float>(i) / static_cast<float>(length), 0.f, 1.f);
      fade->SetFloat("_EffectAmount", 1 - a);
      // Moves from the material's own brightness to 1: a start of 0.4 is at 0.7 halfway.
      fade->SetFloat("_BrightnessAmount", start + a * (1 - start));
    }
    co_await StepAfter(t0, i + 1);
  }
  if (ui::Image* i = image.get()) i->material = nullptr;
  co_await Seconds(kStand);
  // The book may have gone during the waits, so the reference is tested here; the raw pointer is
  // used only before the first wait.
  if (bookRef) {
    bookRef->CloseBook();
    co_await Seconds(kAfterClosing);
  }
  if (onComplete) onComplete();
}

void JournalAnimalName::FadeOut() {
  // The mark is stored before the animation starts, so it holds even if the strike-out is cut
  // short.
  MarkStruck();
  StartRoutine(DoFadeOut());
}

void JournalAnimalName::MarkStruck() {
  StatusMonitor::Instance().Set(FadedKey(), FlagValue(std::string("1")));
}

Routine JournalAnimalName::DoFadeOut() {
  float start = 0;
  std::shared_ptr<Material> fade;
  if (JournalBook* book = Book(); book && book->disabledImageMaterial) {
    fade = std::make_shared<Material>(*book->disabledImageMaterial);
    if (ui::Image* i = image.get()) i->material = fade;
    start = fade->GetFloat("_BrightnessAmount");
  }
  std::string stored = FlagTextOf(NameKey());
  double t0 = clock::Time();
  for (int i = 0; i <= kStrikeSteps; ++i) {
    // The strike takes the same number of steps for any name: with 20 characters, step 5 gives 0.5
    // and strikes the first 10.
    float f = std::clamp(static_cast<float>(i) / kStrikeSteps, 0.f, 1.f);
    if (ui::Text* t = label.get()) t->SetText(Strikethrough(stored, f));
    if (fade) {
      fade->SetFloat("_EffectAmount", f);
      // The reverse of the typing fade: brightness goes from 1 down to the material's own value.
      // The copy stays on the picture afterwards, so the struck slot keeps its disabled look.
      fade->SetFloat("_BrightnessAmount", 1 + f * (start - 1));
    }
    co_await StepAfter(t0, static_cast<size_t>(i) + 1);
  }
}

bool JournalSeedName::IsStruckOff() { return StatusMonitor::Instance().Holds(FadedKey()); }

void JournalSeedName::MarkStruck() {
  JournalAnimalName::MarkStruck();
  SeedsFound::RecordStruck(animal);
}

Routine JournalSeedName::FadeInName(std::string name, std::function<void()> onComplete) {
  // This override is a plain function that returns the base routine, so the picture is set at the
  // call, before the first letter is typed.
  if (!seedImage.empty())
    if (ui::Image* i = object().GetComponentInChildren<ui::Image>(false)) i->sprite = seedImage;
  return JournalAnimalName::FadeInName(std::move(name), std::move(onComplete));
}

namespace {
void FillInNameFromData(JournalAnimalName& slot, std::string chosenName) {
  // A bound call supplies just the name; FadeInName tests for the empty callback before running
  // it.
  slot.FillInName(std::move(chosenName), {});
}
}  // namespace

KAVEL_COMPONENT(JournalAnimalName) {
  FIELD(entityTypePrefix);
  FIELD(animal);
  FIELD(image);
  FIELD(label);
  type.Operation("FillInName", &FillInNameFromData);
  OPERATION(FadeOut);
}

KAVEL_COMPONENT(JournalSeedName) {
  BASE(JournalAnimalName);
  FIELD(seedImage);
}

}  // namespace kavel
