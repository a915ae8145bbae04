/*
 * Sends words from the apex down to the lanes and settles each one by the lane the player stands
 * on when it arrives. A marker goes through OnStudioMarker to SpawnWord, which makes a hidden
 * copy, then to the FlyWord routine, which starts the tweens, and ends in HandleWordAtEnd.
 * tapQueue holds the lanes of flying words in the order they set off and drives the tap prompt;
 * wordsInFlight also holds words still waiting to set off. Bar lines run beside this in a routine
 * of their own, over the same barLineDuration.
 */
#include "minigames/lyre/lyre_hero.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/data/inactive_copy.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/localisation.h"

namespace kavel {

namespace {
constexpr const char* kDialogueTable = "Dialogue";
constexpr const char* kWordLayer = "UI";
constexpr const char* kLaneLight = "_Color1";
constexpr float kSecondsPerMinute = 60;
/// A text whose angle to the apex is this or more would read upside down: it is turned half round.
constexpr float kUprightLimitDegrees = 90;
constexpr float kHalfTurnDegrees = 180;

// An object can still be reached after it was destroyed, so a null check alone is not enough
// before using one.
bool Whole(const Object* o) { return o && !o->IsDestroyed(); }
bool Whole(const text::TextMesh* word) { return word && Whole(&word->object()); }
}  // namespace

// ---- the marker vocabulary ----

const std::string* LyreHeroMarkerWords::Find(std::string_view marker) const {
  // Exact match, first to last. The result points into the table, so a later Set for the same
  // marker changes the text behind it.
  for (const Entry& e : entries_)
    if (e.first == marker) return &e.second;
  return nullptr;
}

// Keeps one entry for each marker: setting a marker again replaces its word key and leaves its
// place in the table.
void LyreHeroMarkerWords::Set(std::string marker, std::string wordKey) {
  for (Entry& e : entries_)
    if (e.first == marker) {
      e.second = std::move(wordKey);
      return;
    }
  entries_.emplace_back(std::move(marker), std::move(wordKey));
}

void FieldTraits<LyreHeroMarkerWords>::Load(const Node& n, LyreHeroMarkerWords& v, LoadContext& ctx) {
  // Cleared first, so a null node or one of the wrong kind leaves an empty table, not the entries
  // of an earlier load.
  v = {};
  if (n.IsNull()) return;
  if (!n.IsMap()) {
    ctx.Error(n, "expected a table of marker names and the keys of their words");
    return;
  }
  for (const auto& [marker, value] : n.Entries()) {
    std::string key;
    FieldTraits<std::string>::Load(value, key, ctx);
    v.Set(marker, std::move(key));
  }
}

// ---- life ----

void LyreHero::OnEnable() {
  tapQueue.clear();
  wordsInFlight.clear();
  // Without a transform of its own to hop with, the avatar hops with its animator's object. This
  // has to come before SetAnimationFrame, which starts the first hop.
  if (!jumpTransform && avatarAnimator) jumpTransform = &avatarAnimator->object();
  SetAnimationFrame();
  if (Object* parent = barLinesParent.get()) {
    // Words and bar lines of an earlier round: their tweens end with them, so none of them arrives.
    for (Object* child : parent->Children()) Object::Destroy(child);
  } else {
    barLinesParent = Object::Create("Bar Lines", &object());
  }
  barLineCopies_.clear();
  // A routine of an earlier enabling may still wait for its next bar: only one may scroll.
  barLines_.Stop();
  barLines_ = StartRoutine(ScrollBarLines());
}

void LyreHero::OnDisable() {
  // The bar-line routine ends by itself at its next bar; the words in flight finish their journeys.
}

// ---- bar lines ----

Routine LyreHero::ScrollBarLines() {
  if (beatsPerMinute <= 0) {
    log::Warning("{}: no bar lines at {} beats a minute", Path(), beatsPerMinute);
    co_return;
  }
  // At 120 beats a minute a beat lasts 0.5 s, and a bar kBeatsPerBar times that. It is worked out
  // once, so a new tempo takes effect when the game is next enabled.
  const double bar = kSecondsPerMinute / beatsPerMinute * kBeatsPerBar;
  while (enabled()) {
    SpawnBarLine();
    co_await Seconds(bar);
  }
}

void LyreHero::SpawnBarLine() {
  SpriteRenderer* original = barLinePrefab.get();
  if (!original || !apex || !basePosition) return;
  // Copied inactive so that the line is at the apex, without size and transparent before it is
  // first shown. Its full scale and alpha are read before they are zeroed, as the targets of the
  // tweens below.
  Object* copy = CopyInactive(original->object(), barLinesParent.get());
  auto* line = copy->GetComponent<SpriteRenderer>();
  const glm::vec3 fullScale = copy->transform().localScale();
  copy->transform().SetPosition(apex->transform().position());
  copy->transform().SetLocalScale(glm::vec3(0));
  const float alpha = line->color.w;
  line->color.w = 0;
  copy->SetActive(true);

  Ref<Object> self(copy);
  // The move and the growth are both linear over the same time, so size follows distance: half way
  // down, the line is half its full size. The alpha is full by then, as its fade takes half the
  // duration.
  tween::Move(*copy, basePosition->transform().position(), barLineDuration)
      .SetEase(Ease::Linear)
      .OnComplete(copy, [self] {
        if (Object* done = self.get()) Object::Destroy(done);
      });
  tween::Scale(*copy, fullScale, barLineDuration).SetEase(Ease::Linear);
  Ref<SpriteRenderer> r(line);
  tween::Fade(
      line, [r] { return r ? r->color : Color(0); },
      [r](Color c) {
        if (r) r->color = c;
      },
      alpha, barLineDuration / 2)
      .SetEase(Ease::Linear);
  // Lines that have finished their journey are dropped here, so the list does not grow with every
  // bar.
  std::erase_if(barLineCopies_,
                [](const Ref<SpriteRenderer>& b) { return !Whole(b.get() ? &b->object() : nullptr); });
  barLineCopies_.push_back(line);
}

std::vector<Ref<SpriteRenderer>> LyreHero::BarLines() const {
  std::vector<Ref<SpriteRenderer>> out;
  for (const Ref<SpriteRenderer>& b : barLineCopies_)
    if (SpriteRenderer* line = b.get(); line && Whole(&line->object())) out.push_back(b);
  return out;
}

// Fades the lines that are there at the call. The scrolling routine is not stopped, so bar lines
// spawned later fade in as usual.
void LyreHero::FadeOut(float duration) {
  for (const Ref<SpriteRenderer>& b : BarLines()) {
    SpriteRenderer* line = b.get();
    // Its fade-in may still run: the two would fight over the alpha.
    tween::Kill(*line);
    Ref<SpriteRenderer> r(line);
    tween::Fade(
        line, [r] { return r ? r->color : Color(0); },
        [r](Color c) {
          if (r) r->color = c;
        },
        0, duration);
  }
}

// ---- words ----

std::string LyreHero::GetLocalisedWord(std::string wordKey) {
  log::Info("Picking word with key {}", wordKey);
  return text::Localize(kDialogueTable, wordKey);
}

void LyreHero::OnStudioMarker(std::string marker) {
  const std::string* key = markerWords.Find(marker);
  // A marker without an entry in the table, or a game without frets, spawns nothing.
  if (!key || frets.empty()) return;
  const int lane = random().Range(0, static_cast<int>(frets.size()));
  SpawnWord(GetLocalisedWord(*key), GetWordColour(), lane, noteSpawner);
}

text::TextMesh* LyreHero::GetWordPrefab(Color, float angle) {
  return angle < kUprightLimitDegrees ? wordPrefabLeft.get() : wordPrefabRight.get();
}

std::string LyreHero::SortingLayerForLane(int) { return kWordLayer; }

// The world position where words of this lane arrive. A missing lane gives the origin, which looks
// like a real place, so callers check the lane first.
glm::vec3 LyreHero::LaneEnd(int lane) const {
  if (lane < 0 || lane >= static_cast<int>(frets.size())) return glm::vec3(0);
  const LineRenderer* fret = frets[static_cast<size_t>(lane)].get();
  return fret ? fret->transform().position() : glm::vec3(0);
}

void LyreHero::SpawnWord(std::string wordCaption, Color wordColour, int lane, Ref<MusicNoteSpawner> spawner) {
  if (lane < 0 || lane >= static_cast<int>(frets.size()) || !frets[static_cast<size_t>(lane)] || !apex)
    return;
  const glm::vec3 from = LaneEnd(lane);
  const glm::vec3 to = apex->transform().position();
  // The direction from the lane's end to the apex. From (-3, -4) to an apex at (0, 0) it is about
  // 53 degrees: the left prefab, not turned. From (3, -4) it is about 127: the right prefab,
  // turned on to 307 so that it reads upright.
  float angle = glm::degrees(std::atan2(to.y - from.y, to.x - from.x));
  // Chosen by the angle before the half turn is added. Without a prefab the method ends here,
  // before a note is sent off for a word that would not follow.
  text::TextMesh* prefab = GetWordPrefab(wordColour, angle);
  if (!prefab) return;
  if (angle >= kUprightLimitDegrees) angle += kHalfTurnDegrees;

  float delay = 0;
  // With a stave, a note first flies to the apex and the word waits for it; without one, the word
  // sets off at once.
  if (MusicNoteSpawner* stave = spawner.get()) {
    stave->TransitionNoteToPoint(to, kNoteFlightSeconds);
    delay = kNoteFlightSeconds;
  }
  Object* copy = CopyInactive(prefab->object(), barLinesParent.get());
  auto* word = copy->GetComponent<text::TextMesh>();
  // The copy is active while it waits for the note, so it is emptied and made transparent; FlyWord
  // gives it its caption and colour when it sets off.
  word->text.clear();
  word->color.w = 0;
  copy->SetActive(true);
  wordsInFlight.push_back({});
  wordsInFlight.back().word = word;
  wordsInFlight.back().lane = lane;
  StartRoutine(FlyWord(word, std::move(wordCaption), wordColour, lane, angle, delay, clock::Time()));
}

// Every parameter is a value or a Ref, because the routine outlives the call that started it: a
// plain reference could dangle after the wait, and the word may be destroyed meanwhile.
Routine LyreHero::FlyWord(Ref<text::TextMesh> word, std::string caption, Color colour, int lane, float angle,
                          float delay, double spawnedAt) {
  if (delay > 0) co_await Seconds(delay);
  text::TextMesh* w = word.get();
  if (!Whole(w)) co_return;
  Object& o = w->object();
  w->text = std::move(caption);
  w->color = colour;
  w->sortingLayer = SortingLayerForLane(lane);
  o.transform().SetPosition(apex ? apex->transform().position() : o.transform().position());
  o.transform().RotateZ(angle);
  // The wait for the note may have run past its second by a frame: the flight takes what is left of the
  // journey, so that the word arrives barLineDuration after it was announced.
  const float flight = std::max(0.f, barLineDuration - static_cast<float>(clock::Time() - spawnedAt));
  // Read before the scale is zeroed, as the size the word grows to. With barLineDuration at 4 and
  // 1.02 s gone since the announcement, it has 2.98 s to do so.
  const glm::vec3 fullScale = o.transform().localScale();
  o.transform().SetLocalScale(glm::vec3(0));
  Ref<LyreHero> self(this);
  tween::Move(o, LaneEnd(lane), flight).SetEase(Ease::Linear).OnComplete(this, [self, word, lane] {
    if (LyreHero* game = self.get()) game->HandleWordAtEnd(word, lane);
  });
  tween::Scale(o, fullScale, flight).SetEase(Ease::Linear);
  LightLane(lane, flight, w);
  // The lane joins the queue when its word sets off, not when it is announced, so the prompt does
  // not point to a word that cannot be seen yet.
  tapQueue.push_back(lane);
  UpdateTapPrompt(tapPrompt);
  AfterWordSpawned();
}

void LyreHero::SetLaneLight(int lane, Color colour) {
  if (lane < 0 || lane >= static_cast<int>(frets.size())) return;
  if (LineRenderer* fret = frets[static_cast<size_t>(lane)].get())
    fret->material()->SetColor(kLaneLight, colour);
  // A fret has one light property, while a stave has a band for each lane, counted from 1: lane 0
  // is _Color1 and lane 2 is _Color3.
  const std::string band = fmt::format("_Color{}", lane + 1);
  for (const Ref<SpriteRenderer>& s : staves)
    if (SpriteRenderer* stave = s.get()) stave->material()->SetColor(band, colour);
}

// Brightens the lane over the last fadeDuration seconds of the flight: with a flight of 3 s and a
// fade of 0.5 s it starts at 2.5 s. A flight shorter than the fade starts it at once. The lane
// must be in range, since it indexes frets unchecked.
void LyreHero::LightLane(int lane, float flight, const Thing* word) {
  LineRenderer* fret = frets[static_cast<size_t>(lane)].get();
  Ref<LyreHero> self(this);
  tween::Progress(
      fret,
      [self, lane](float t) {
        if (LyreHero* game = self.get()) game->SetLaneLight(lane, game->fretGradient.Evaluate(t));
      },
      fadeDuration)
      .SetEase(Ease::Linear)
      .SetDelay(std::max(0.f, flight - fadeDuration))
      // The light belongs to the word's journey: it goes out with the word, however the word goes.
      .SetOwner(word)
      .OnKill(this, [self, lane] {
        if (LyreHero* game = self.get()) game->SetLaneLight(lane, game->fretGradient.Evaluate(0));
      });
}

void LyreHero::HandleWordAtEnd(Ref<text::TextMesh> word, int lane) {
  // Done before the check below, so that entries of words already gone are cleared out too, and
  // not just the one that arrived.
  std::erase_if(wordsInFlight, [&](const LyreWordInFlight& w) { return w.word == word || !w.word; });
  text::TextMesh* w = word.get();
  // A word dissolved before it got here never arrived: nothing is caught or missed.
  if (!Whole(w)) return;
  // Kept now, because HandleCatch may dissolve the word before the shine is placed where it was.
  const glm::vec3 at = w->transform().position();
  // Only the lane held at this moment counts: the player may change lanes freely until the word
  // arrives.
  if (lane == currentFret) {
    log::Info("Caught word! {} on {}", w->text, lane);
    HandleCatch(word);
    if (Object* original = collectionPrefab.get()) {
      Object* shine = CopyInactive(*original, &object());
      shine->transform().SetPosition(at);
      shine->transform().SetRotation(glm::quat(1, 0, 0, 0));
      shine->SetActive(true);
    }
    onCaughtNote();
  } else {
    // Told before HandleMiss, so listeners hear of the miss itself before onMissedTooMany can
    // follow from it.
    onMissedNote();
    HandleMiss(word);
  }
  // What the catch or the miss did may have dissolved the word and emptied the queue already.
  if (text::TextMesh* left = word.get(); Whole(left)) Object::Destroy(&left->object());
  // Takes off the front, the lane that has waited longest. The check matters because erasing from
  // an empty queue is undefined.
  if (!tapQueue.empty()) tapQueue.erase(tapQueue.begin());
  UpdateTapPrompt(tapPrompt);
}

void LyreHero::HandleCatch(Ref<text::TextMesh>) {
  // A catch pays back one miss, never below zero: miss, miss, catch, miss leaves the count at 2,
  // not 3.
  if (missedNotes > 0) --missedNotes;
}

void LyreHero::HandleMiss(Ref<text::TextMesh>) {
  ++missedNotes;
  if (missedNotes >= maxMissedNotes) {
    // Reset before the event goes out, so listeners find a fresh count and the next miss does not
    // set it off again at once.
    missedNotes = 0;
    onMissedTooMany();
  }
}

void LyreHero::RefreshWordLayers() {
  for (const LyreWordInFlight& w : wordsInFlight)
    if (text::TextMesh* word = w.word.get()) word->sortingLayer = SortingLayerForLane(w.lane);
}

// ---- the player ----

void LyreHero::SelectFret(int fret) {
  if (!PermitMovement()) return;
  if (fret < 0 || fret >= static_cast<int>(frets.size())) {
    log::Warning("{}: there is no lane {} of {}", Path(), fret, frets.size());
    return;
  }
  // Set before the calls below, which read it for the walk and the prompt. onSelectedFret comes
  // last, so its listeners find both up to date.
  currentFret = fret;
  SetAnimationFrame();
  UpdateTapPrompt(tapPrompt);
  RefreshWordLayers();
  onSelectedFret(fret);
}

void LyreHero::SetAnimationFrame() {
  Animator* animator = avatarAnimator.get();
  if (!animator) return;
  // A lane change during a walk replaces the walk and starts no second hop; the new walk goes on
  // from the animation time reached so far.
  if (sidewaysTween.IsActive()) {
    sidewaysTween.Kill();
  } else if (Object* hopper = jumpTransform.get()) {
    // One hop in place, up and down its own vertical, so that the lane change can carry it sideways.
    hop_.Complete();
    // Read only after the earlier hop was completed, so it is the height at rest. Read in mid-air,
    // it would leave the avatar standing higher after each hop.
    const float rest = hopper->transform().localPosition().y;
    Sequence hop = tween::MakeSequence();
    hop.Append(tween::MoveLocalAxis(*hopper, 1, rest + jumpPower, jumpDuration / 2).SetEase(Ease::OutQuad))
        .Append(tween::MoveLocalAxis(*hopper, 1, rest, jumpDuration / 2).SetEase(Ease::InQuad));
    hop_ = hop;
  }
  const int lanes = static_cast<int>(frets.size());
  // The lanes are spread evenly over the animation's normalised time: of 5 lanes, lane 2 is at 2 /
  // 4 = 0.5. A single lane gives 0, which avoids dividing by zero.
  const float frame = lanes > 1 ? static_cast<float>(currentFret) / static_cast<float>(lanes - 1) : 0.f;
  Ref<Animator> a(animator);
  Ref<LyreHero> self(this);
  const int layer = jumpLayer;
  const std::string state = animationName;
  // The walk is a scrub through the animation: the tween runs from the animator's present time to
  // the lane's, playing the state at each time on the way.
  sidewaysTween = tween::To(
                      animator, [a, layer] { return a ? a->NormalizedTime(layer) : 0.f; },
                      [a, state](float t) {
                        if (a) a->Play(state, -1, t);
                      },
                      frame, jumpDuration)
                      .OnComplete(this, [self] {
                        if (LyreHero* game = self.get()) {
                          // The handle is emptied before AfterWalk, so that a walk started from
                          // there is not wiped out afterwards.
                          game->sidewaysTween = {};
                          game->AfterWalk();
                        }
                      });
}

void LyreHero::UpdateTapPrompt(Ref<SetAnimatorBoolProperty> prompt) {
  SetAnimatorBoolProperty* p = prompt.get();
  if (!p) return;
  const int next = tapQueue.empty() ? -1 : tapQueue.front();
  // Shown only when the next word heads for another lane. With tapQueue at 2, 0 it is hidden while
  // the player is on lane 2 and sits below lane 2 while the player is elsewhere.
  if (next >= 0 && next < static_cast<int>(frets.size()) && next != currentFret) {
    p->transform().SetPosition(LaneEnd(next) - glm::vec3(0, kPromptBelowLane, 0));
    p->SetPropertyTrue();
  } else {
    p->SetPropertyFalse();
  }
}

KAVEL_RECORD(LyreWordInFlight) {
  FIELD(word);
  FIELD(lane);
}

KAVEL_COMPONENT(LyreHero) {
  FIELD(barLinePrefab);
  FIELD(apex).Required();
  FIELD(basePosition).Required();
  FIELD(barLinesParent);
  FIELD(frets);
  FIELD(staves);
  FIELD(wordPrefabLeft);
  FIELD(wordPrefabRight);
  FIELD(collectionPrefab);
  FIELD(noteSpawner);
  FIELD(beatsPerMinute);
  FIELD(barLineDuration);
  FIELD(fadeDuration);
  FIELD(fretGradient);
  FIELD(onCaughtNote);
  FIELD(onMissedNote);
  FIELD(onMissedTooMany);
  FIELD(onSelectedFret);
  FIELD(maxMissedNotes);
  FIELD(avatarAnimator);
  FIELD(animationName);
  FIELD(jumpTransform);
  FIELD(jumpDuration);
  FIELD(jumpPower);
  FIELD(jumpLayer);
  FIELD(tapPrompt);
  FIELD(markerWords);
  // From here to wordsInFlight the fields are the state of the running game, registered beside the
  // settings above.
  FIELD(currentFret);
  FIELD(missedNotes);
  FIELD(tapQueue);
  FIELD(wordsInFlight);
  OPERATION(OnStudioMarker);
  OPERATION(SelectFret);
  OPERATION(FadeOut);
  OPERATION(GetLocalisedWord);
  OPERATION(SpawnWord);
  OPERATION(SetAnimationFrame);
  OPERATION(UpdateTapPrompt);
}

}  // namespace kavel
