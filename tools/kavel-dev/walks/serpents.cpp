// Pharaoh's hall, opened on its own: the story of the staff and the magicians' rods is read, then the
// walk steers the staff's serpent by tapping beside its head (and now and then by a swipe), as a child
// would: to the nearest pomegranate while it is plain, and onto a magician's serpent while it shines. When
// both are swallowed the chief comes; it is swallowed too, and the story goes on. A second walk,
// serpents-lose, never steers: its serpent runs off the mat again and again, and after enough bumps the
// story goes on all the same.
//
// The walk looks at the board (where the heads, bodies and pomegranates are) and acts only by touch.
#include <glm/glm.hpp>

#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/render/sprite_shape_renderer.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// The mat's grid, as the stage lays it out.
constexpr int kLeft = -6, kRight = 6, kLower = -3, kUpper = 2;
constexpr int kColumns = kRight - kLeft + 1, kRows = kUpper - kLower + 1;
constexpr float kTapReach = 1.2f;  ///< world units beside the head where a turn is tapped

const std::array<glm::ivec2, 4> kSteps = {glm::ivec2(0, 1), glm::ivec2(0, -1), glm::ivec2(-1, 0),
                                          glm::ivec2(1, 0)};  // up, down, left, right

std::string StoryState(Player& player) { return walk::MachineState(player, "Serpents Story"); }

bool OnMat(glm::ivec2 n) { return n.x >= kLeft && n.x <= kRight && n.y >= kLower && n.y <= kUpper; }
int Index(glm::ivec2 n) { return (n.y - kLower) * kColumns + (n.x - kLeft); }

std::vector<glm::vec3> BodyOf(Object* serpent) {
  Object* body = serpent ? serpent->Find("Body") : nullptr;
  auto* shape = body ? body->GetComponent<SpriteShapeRenderer>() : nullptr;
  return shape ? shape->points : std::vector<glm::vec3>{};
}

/// Marks every grid point that a body's segments run through (or within a little of).
void MarkBody(const std::vector<glm::vec3>& body, size_t from, std::vector<char>& marks, char mark) {
  for (size_t i = from; i + 1 < body.size(); ++i) {
    glm::vec2 a(body[i]), b(body[i + 1]);
    float len = glm::distance(a, b);
    int steps = std::max(1, static_cast<int>(std::ceil(len * 4)));
    for (int s = 0; s <= steps; ++s) {
      glm::vec2 p = a + (b - a) * (static_cast<float>(s) / steps);
      glm::ivec2 n(std::lround(p.x), std::lround(p.y));
      if (OnMat(n) && glm::distance(p, glm::vec2(n)) < 0.35f) marks[Index(n)] = mark;
    }
  }
}

struct Look {
  glm::vec2 head{0};
  int heading = 3;  ///< index into kSteps
  bool shining = false;
  std::vector<char> blocked;  ///< grid points the head must not run onto
  std::vector<char> goal;     ///< grid points worth going to
};

int HeadingOf(Object& head) {
  const float angle = head.transform().localEulerAngles().z;
  if (std::abs(angle - 90) < 1) return 0;
  if (std::abs(angle - 270) < 1 || std::abs(angle + 90) < 1) return 1;
  return head.transform().localScale().x < 0 ? 2 : 3;
}

bool Shining(Object* serpent) {
  Object* glow = serpent ? serpent->Find("Head/Glow") : nullptr;
  return glow && glow->ActiveInHierarchy();
}

Look LookAtTheMat(Player& player) {
  Look look;
  look.blocked.assign(kColumns * kRows, 0);
  look.goal.assign(kColumns * kRows, 0);
  Object* mine = walk::InStage(player, "Board/Staff Serpent");
  Object* head = mine ? mine->Find("Head") : nullptr;
  if (!head) return look;
  look.head = glm::vec2(head->transform().position());
  look.heading = HeadingOf(*head);
  look.shining = Shining(mine);
  // Its own body, past the neck and short of the tail end, which moves on.
  std::vector<glm::vec3> body = BodyOf(mine);
  if (body.size() > 2) {
    std::vector<glm::vec3> trimmed(body.begin(), body.end() - 1);
    glm::vec3 tail = body.back(), before = body[body.size() - 2];
    trimmed.push_back(tail + glm::normalize(before - tail) * std::min(0.9f, glm::distance(before, tail)));
    if (!look.shining) MarkBody(trimmed, 1, look.blocked, 1);
  }
  for (const char* name :
       {"Board/Magician Serpent", "Board/Second Magician Serpent", "Board/Chief Serpent"}) {
    Object* enemy = walk::InStage(player, name);
    if (!enemy) continue;
    std::vector<glm::vec3> enemyBody = BodyOf(enemy);
    if (enemyBody.empty() || !OnMat(glm::ivec2(std::lround(enemyBody[0].x), std::lround(enemyBody[0].y))))
      if (enemyBody.empty() || enemyBody[0].x > kRight + 0.5f) continue;
    if (look.shining) {
      MarkBody(enemyBody, 0, look.goal, 1);
    } else {
      MarkBody(enemyBody, 0, look.blocked, 1);
      // Keep clear of the square ahead of each enemy's head, and the ones beside it.
      glm::ivec2 h(std::lround(enemyBody[0].x), std::lround(enemyBody[0].y));
      for (glm::ivec2 s : kSteps)
        if (OnMat(h + s)) look.blocked[Index(h + s)] = 1;
    }
  }
  if (!look.shining) {
    if (Object* board = walk::InStage(player, "Board"))
      for (Object* child : board->Children()) {
        if (child->Name().rfind("Pomegranate", 0) != 0 || !child->ActiveInHierarchy() || child->IsDestroyed())
          continue;
        glm::vec2 p(child->transform().position());
        glm::ivec2 n(std::lround(p.x), std::lround(p.y));
        if (OnMat(n) && !look.blocked[Index(n)]) look.goal[Index(n)] = 1;
      }
  }
  return look;
}

/// Steps from `from` to the nearest goal over free points (-1: none reachable), and how many points are
/// reachable at all.
std::pair<int, int> Distance(const Look& look, glm::ivec2 from, glm::ivec2 behind) {
  std::vector<int> dist(kColumns * kRows, -1);
  std::deque<glm::ivec2> queue{from};
  dist[Index(from)] = 0;
  int reached = 0, nearest = -1;
  while (!queue.empty()) {
    glm::ivec2 n = queue.front();
    queue.pop_front();
    ++reached;
    if (nearest < 0 && look.goal[Index(n)]) nearest = dist[Index(n)];
    for (glm::ivec2 s : kSteps) {
      glm::ivec2 m = n + s;
      if (!OnMat(m) || m == behind || dist[Index(m)] >= 0 || look.blocked[Index(m)]) continue;
      dist[Index(m)] = dist[Index(n)] + 1;
      queue.push_back(m);
    }
  }
  return {nearest, reached};
}

/// The heading to take from grid point `node`, reached while heading `heading`.
int Choose(const Look& look, glm::ivec2 node, int heading) {
  static constexpr int kReverse[] = {1, 0, 3, 2};
  int best = heading;
  long bestScore = -1;
  for (int turn : {heading, (heading + 2) % 4, (heading + 3) % 4, 0, 1, 2, 3}) {
    if (turn == kReverse[heading]) continue;
    glm::ivec2 next = node + kSteps[turn];
    if (!OnMat(next) || look.blocked[Index(next)]) continue;
    auto [nearest, reached] = Distance(look, next, node);
    // Room first (never into a pocket), then the nearest goal, then keeping straight on.
    long score = std::min(reached, 24) * 10000L + (nearest < 0 ? 0 : 1000 - nearest) * 2 + (turn == heading);
    if (score > bestScore) best = turn, bestScore = score;
  }
  return best;
}

/// One look and, where the head has just passed a grid point, one tap to turn there.
void Steer(Player& player, glm::ivec2& decidedAt, int& taps, bool swipeNow) {
  Object* head = walk::InStage(player, "Board/Staff Serpent/Head");
  if (!head) return;
  Look look = LookAtTheMat(player);
  glm::vec2 h = look.head;
  // The grid point just passed, while the head is still in the first half of the tile after it.
  glm::vec2 s(kSteps[look.heading]);
  glm::ivec2 node(s.x > 0   ? std::floor(h.x)
                  : s.x < 0 ? std::ceil(h.x)
                            : std::lround(h.x),
                  s.y > 0   ? std::floor(h.y)
                  : s.y < 0 ? std::ceil(h.y)
                            : std::lround(h.y));
  if (glm::distance(glm::vec2(node), h) > 0.3f || node == decidedAt || !OnMat(node)) return;
  decidedAt = node;
  int turn = Choose(look, node, look.heading);
  if (turn == look.heading) return;
  glm::vec2 at = h + glm::vec2(kSteps[turn]) * kTapReach;
  if (swipeNow) {
    glm::vec2 from = player.ToScreen(glm::vec3(h, 0));
    glm::vec2 to = player.ToScreen(glm::vec3(h + glm::vec2(kSteps[turn]) * 2.5f, 0));
    player.Drag(from, to, 0.06);
  } else {
    player.Tap(player.ToScreen(glm::vec3(at, 0)));
  }
  ++taps;
}

bool Play(Player& player, const std::string& until, double seconds, int& taps) {
  glm::ivec2 decidedAt(1000);
  const double end = player.Elapsed() + seconds;
  while (player.Elapsed() < end) {
    std::string state = StoryState(player);
    if (state != "Playing" && state != "Chief Playing") return true;
    Steer(player, decidedAt, taps, taps % 7 == 3);
    player.Frames(1);
    if (player.Failed()) return false;
  }
  player.Fail("the contest did not end within " + std::to_string(static_cast<int>(seconds)) + " s (" + until +
              ")");
  return false;
}

bool ReadTheStart(Player& player) {
  using namespace walk;
  if (!EnterStage(player, "", "serpents-start")) return false;
  if (StageName(player) != "Serpents") {
    player.Fail("the serpents scene shows " + StageName(player));
    return false;
  }
  return ReadNarration(player, "Arrive Story", 2, "serpents-arrive") &&
         ReadNarration(player, "Magicians Story", 1, "serpents-magicians") &&
         ReadNarration(player, "How To Story", 2, "serpents-how-to");
}

bool ReadTheEnd(Player& player, const char* story) {
  using namespace walk;
  if (!ReadNarration(player, story, 1, "serpents-end")) return false;
  if (!ReadNarration(player, "Hard Heart Story", 1, "serpents-hard-heart")) return false;
  return player.WaitFor([&] { return StoryState(player) == "Going On"; }, 3, "the story to go on");
}

}  // namespace

KAVEL_WALK_FROM("serpents", serpents, "serpents") {
  using namespace walk;
  if (!ReadTheStart(player)) return;
  int taps = 0;
  player.Wait(2);
  player.Shot("serpents-playing");
  if (!Play(player, "the magicians' serpents", 400, taps)) return;
  if (StoryState(player) == "Spared")
    return player.Fail("the staff's serpent bumped too often to swallow the magicians' serpents");
  if (!ReadNarration(player, "Chief Story", 2, "serpents-chief")) return;
  player.Wait(3);
  player.Shot("serpents-chief-comes");
  if (!Play(player, "the chief's serpent", 400, taps)) return;
  if (StoryState(player) != "Won") return player.Fail("the contest ended in " + StoryState(player));
  player.Say("won with " + std::to_string(taps) + " touches");
  ReadTheEnd(player, "Won Story");
}

KAVEL_WALK_FROM("serpents-lose", serpents_lose, "serpents") {
  using namespace walk;
  if (!ReadTheStart(player)) return;
  // Hands off: the serpent runs off the mat, bumps, starts again, and so on.
  if (!player.WaitFor([&] { return StoryState(player) == "Spared"; }, 200,
                      "too many bumps to let the story on"))
    return;
  ReadTheEnd(player, "Spared Story");
}

}  // namespace kavel::dev
