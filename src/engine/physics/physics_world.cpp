// The only place that speaks to Box2D. Everything that the solver touches is changed outside its step:
// Box2D calls back only into the contact recorder below, and the recorded contacts are handed to the
// components after the step.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/scene/log.h"

namespace kavel {

namespace detail {

// Ties a scene object to a Box2D body. Before a step SyncBody copies a changed transform to the
// body; after it WriteBack copies the body's pose back. version and angle remember the last
// agreement, so that neither copy is mistaken for a new change.
struct BodyRec {
  Object* object = nullptr;   ///< whose transform places the body; it outlives this record
  Rigidbody2D* rb = nullptr;  ///< null: the static body of an object's own colliders
  b2Body* body = nullptr;
  unsigned version = 0;  ///< the transform's version when the two last agreed
  bool placed = false;
  float angle = 0;  ///< radians, as the transform last had it
  int users = 0;    ///< colliders on a static body of an object
  float appliedMass = -1;
  // Set whenever Box2D may have worked the mass out from the shapes again; Sync puts the wanted
  // mass back once the shapes are in place.
  bool massDirty = true;
  // A move asked for since the last step. Step turns it into a velocity and clears both flags.
  bool movePosition = false, moveRotation = false;
  glm::vec2 moveTarget{0};
  float moveAngle = 0;  ///< radians
};

// What was last built for a collider. SyncCollider compares these copies with the component's
// present values to decide whether the fixtures must be made again. Each fixture's user data
// points here, so the record must outlive its fixtures.
struct ColliderRec {
  Collider2D* collider = nullptr;  ///< the record goes when the collider is disabled, before it dies
  BodyRec* body = nullptr;
  std::vector<b2Fixture*> fixtures;
  std::vector<ShapePiece> pieces;  ///< as last built, in the collider's space
  glm::mat3 placement{1};          ///< collider space to body space, as last built
  bool trigger = false;
  float friction = 0, bounciness = 0;
  bool dirty = true;  ///< the body it belongs to must be found again
  bool built = false;
  /// Told once that pieces were too small: a shape shrinking away is rebuilt at every step of it.
  bool warnedSmall = false;
  uint64_t serial = 0;  ///< order of arrival, to break ties between equal depths
};

// joint is null while the hinge waits for a body. a and b are set along with it, and DropBody uses
// them to find the joints that a leaving body would take with it.
struct JointRec {
  HingeJoint2D* hinge = nullptr;  ///< the record goes when the hinge is disabled, before it dies
  b2RevoluteJoint* joint = nullptr;
  BodyRec* a = nullptr;  ///< the hinge's own body
  BodyRec* b = nullptr;  ///< the connected body, or null for the world
  bool limits = false;
  float lower = 0, upper = 0;  ///< degrees, as last given to Box2D
};

// target and maxForce are copies, so that SyncPull calls Box2D just for changes.
struct TargetRec {
  TargetJoint2D* pull = nullptr;  ///< the record goes when the component is disabled, before it dies
  b2MouseJoint* joint = nullptr;
  BodyRec* body = nullptr;
  glm::vec2 target{0};  ///< as last given to Box2D
  float maxForce = 0;
};

}  // namespace detail

using detail::BodyRec;
using detail::ColliderRec;
using detail::JointRec;
using detail::TargetRec;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kPlacementTolerance = 1e-4f;  // relative change of the placement that rebuilds a shape
constexpr size_t kMaxEventsPerStep = 100000;  // a runaway chain of contacts stops here
// A query direction no longer than this counts as zero.
constexpr float kTinyDirection = 1e-6f;

b2Vec2 B(glm::vec2 v) { return b2Vec2(v.x, v.y); }
glm::vec2 G(b2Vec2 v) { return glm::vec2(v.x, v.y); }

/// The angle of the 2D turn in a 3D rotation: where it takes the x axis, seen from the front. Radians.
float ZAngle(const glm::quat& q) {
  glm::vec3 x = q * glm::vec3(1, 0, 0);
  return std::atan2(x.y, x.x);
}

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    // Whatever is not one of the two above becomes a dynamic body.
    default:
      return b2_dynamicBody;
  }
}

// Build stores the record's address in each fixture; this is the way back from Box2D's callbacks
// and queries to a collider. The const_cast is needed because GetUserData is not const.
ColliderRec* RecOf(const b2Fixture* f) {
  return reinterpret_cast<ColliderRec*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Two collider ids in a fixed order, as KeyOf makes them. Box2D may report the pieces of two
// colliders either way round, and one count must serve both.
struct PairKey {
  ThingId x, y;
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  size_t operator()(const PairKey& k) const { return ThingIdHash()(k.x) * 31 ^ ThingIdHash()(k.y); }
};
// Compares the generation when the indices are equal, so two ids that share an index still have a
// definite order.
bool Less(ThingId a, ThingId b) {
  return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}
PairKey KeyOf(ThingId a, ThingId b) { return Less(a, b) ? PairKey{a, b} : PairKey{b, a}; }

enum class EventKind { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };

// Ids and not pointers, because an event can outlive what it names: a callback may destroy the
// objects before the event is told. bodyObject holds the Rigidbody2D and may be a parent of the
// collider's object.
struct Side {
  ThingId collider, object, rigidbody, bodyObject;
};

struct ContactEvent {
  EventKind kind;
  Side a, b;
  std::vector<ContactPoint2D> points;  ///< normals point from a to b
  glm::vec2 relativeVelocity{0};       ///< b's velocity minus a's
};

Side SideOf(const ColliderRec& r) {
  Side s;
  s.collider = r.collider->Id();
  s.object = r.collider->object().Id();
  // A collider on a plain static body leaves rigidbody and bodyObject empty, and Tell then has one
  // object to inform instead of two.
  if (r.body && r.body->rb) {
    s.rigidbody = r.body->rb->Id();
    s.bodyObject = r.body->rb->object().Id();
  }
  return s;
}

// The tolerance grows with entries above 1: a value of 0.5 may drift by 0.0001, one of 200 by
// 0.02. Without it, rounding in the matrix inverse could rebuild shapes again and again and end
// their contacts each time.
bool Changed(const glm::mat3& a, const glm::mat3& b) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      if (std::abs(a[c][r] - b[c][r]) > kPlacementTolerance * std::max(1.f, std::abs(a[c][r]))) return true;
  return false;
}

/// The transform of an object as a body sees it: its place and 2D turn, without scale.
glm::mat3 BodyFrame(const Object& o) {
  // Scale is left out because a Box2D body has none; Placement moves it into the shapes.
  glm::vec3 p = o.transform().position();
  float a = ZAngle(o.transform().rotation());
  float c = std::cos(a), s = std::sin(a);
  return glm::mat3(glm::vec3(c, s, 0), glm::vec3(-s, c, 0), glm::vec3(p.x, p.y, 1));
}

// Keeps the x and y parts of the object's x axis, y axis and position. Depth drops out, and a tilt
// out of the plane shows as a shortened axis.
glm::mat3 Flatten(const glm::mat4& w) {
  return glm::mat3(glm::vec3(w[0][0], w[0][1], 0), glm::vec3(w[1][0], w[1][1], 0),
                   glm::vec3(w[3][0], w[3][1], 1));
}

// Hands each fixture whose box meets the searched box to a callable. Returning true keeps the
// search going; false would end it at the first fixture.
class QueryCallback final : public b2QueryCallback {
 public:
  template <class Fn>
  explicit QueryCallback(Fn fn) : fn_(std::move(fn)) {}
  bool ReportFixture(b2Fixture* f) override {
    fn_(f);
    return true;
  }

 private:
  std::function<void(b2Fixture*)> fn_;
};

class RayCallback final : public b2RayCastCallback {
 public:
  template <class Fn>
  explicit RayCallback(Fn fn) : fn_(std::move(fn)) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    fn_(f, point, normal, fraction);
    return 1;  // go on: every hit is wanted
  }

 private:
  std::function<void(b2Fixture*, const b2Vec2&, const b2Vec2&, float)> fn_;
};

}  // namespace

// The state that the components and queries below share. Enabling a collider or a joint only adds
// a record, and Sync makes the Box2D objects for it later, so steps and queries start with Sync.
// This object is also the world's contact listener: its callbacks count and record contacts, and
// Deliver tells them once the solver is done.
struct PhysicsWorld::Impl final : b2ContactListener {
  b2World world{b2Vec2(0, -9.81f)};
  // Records are held by unique_ptr so that their addresses last while the vectors grow;
  // components, fixtures and other records keep raw pointers to them.
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::unordered_map<ThingId, BodyRec*, ThingIdHash> staticBodies;  ///< by object
  std::unordered_map<PairKey, int, PairHash> touching;  ///< fixture contacts touching, per collider pair
  // Pairs that began touching in the current step; RecordStays leaves them out.
  std::unordered_set<PairKey, PairHash> enteredThisStep;
  // Exits caused between steps, for example by a disabled collider, wait here until the next step
  // delivers them.
  std::vector<ContactEvent> events;
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<std::unique_ptr<TargetRec>> pulls;
  b2Body* ground = nullptr;  ///< the world's own static body, for hinges to a fixed point
  bool queriesHitTriggers = true;
  uint64_t serial = 0;
  bool delivering = false;

  Impl() { world.SetContactListener(this); }

  // ---- contacts, recorded while Box2D runs ----

  ContactEvent Record(EventKind kind, b2Contact* c, bool withPoints) {
    ColliderRec* ra = RecOf(c->GetFixtureA());
    ColliderRec* rb = RecOf(c->GetFixtureB());
    ContactEvent e{kind, SideOf(*ra), SideOf(*rb), {}, {}};
    // An exit asks for no points and a sensor contact has none, so the list stays empty and the
    // velocity zero.
    if (withPoints && c->GetManifold()->pointCount > 0) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      // Box2D's world normal points from fixture A to fixture B, the same order as the two sides
      // of the event. Tell relies on this when it turns the normal for each side.
      for (int i = 0; i < c->GetManifold()->pointCount; ++i)
        e.points.push_back({G(wm.points[i]), G(wm.normal), wm.separations[i]});
      b2Vec2 p = wm.points[0];
      e.relativeVelocity = G(c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                             c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p));
    }
    return e;
  }

  // Counts touching fixtures per pair of colliders, so that a collider of several pieces gives one
  // enter. When two pieces land on a floor the count goes to 1 and then 2, and just the first is
  // recorded, with the points of that first piece.
  void BeginContact(b2Contact* c) override {
    ColliderRec* ra = RecOf(c->GetFixtureA());
    ColliderRec* rb = RecOf(c->GetFixtureB());
    if (!ra || !rb || ra == rb) return;
    PairKey key = KeyOf(ra->collider->Id(), rb->collider->Id());
    if (++touching[key] != 1) return;  // another piece of the same two colliders already touches
    bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    enteredThisStep.insert(key);
    events.push_back(Record(trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c, !trigger));
  }

  // The mirror of BeginContact: as the count falls from 2 to 1 to 0, the exit comes at 0. It runs
  // inside the step, but also outside it when a fixture or body is destroyed or a body is
  // disabled, so both collider records must still be alive at those moments.
  void EndContact(b2Contact* c) override {
    ColliderRec* ra = RecOf(c->GetFixtureA());
    ColliderRec* rb = RecOf(c->GetFixtureB());
    if (!ra || !rb || ra == rb) return;
    PairKey key = KeyOf(ra->collider->Id(), rb->collider->Id());
    auto it = touching.find(key);
    if (it == touching.end()) return;
    if (--it->second > 0) return;
    touching.erase(it);
    // Asked of the fixtures, not of the records: when a rebuild ends the old contacts,
    // SyncCollider has already stored the new trigger flag, and the exit must be of the same kind
    // as the enter was.
    bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    events.push_back(Record(trigger ? EventKind::TriggerExit : EventKind::CollisionExit, c, false));
  }

  // ---- bodies ----

  BodyRec* MakeBody(Object& o, Rigidbody2D* rb) {
    // The body starts without shapes; SyncCollider adds them. Position and angle come straight
    // from the transform, so a body made in the middle of Sync needs no SyncBody of its own.
    auto rec = std::make_unique<BodyRec>();
    rec->object = &o;
    rec->rb = rb;
    b2BodyDef def;
    def.type = rb ? ToB2(rb->bodyType) : b2_staticBody;
    glm::vec3 p = o.transform().position();
    def.position = b2Vec2(p.x, p.y);
    def.angle = ZAngle(o.transform().rotation());
    if (rb) {
      // The velocities saved by OnDisable go in here, so a body keeps its motion through being
      // disabled and enabled again.
      def.linearVelocity = B(rb->velocity_);
      def.angularVelocity = glm::radians(rb->angularVelocity_);
      def.gravityScale = rb->gravityScale;
      def.linearDamping = std::max(0.f, rb->linearDamping);
      def.angularDamping = std::max(0.f, rb->angularDamping);
      def.fixedRotation = rb->freezeRotation;
      def.enabled = rb->simulated;
    }
    rec->body = world.CreateBody(&def);
    rec->angle = def.angle;
    // The result is not used; each read of version in this code comes after such a call, and that
    // order should be kept. Storing the version here tells the next SyncBody that the body is
    // already in place.
    o.transform().localToWorld();
    rec->version = o.transform().version();
    rec->placed = true;
    BodyRec* raw = rec.get();
    bodies.push_back(std::move(rec));
    return raw;
  }

  // Takes a body out of the world along with all that refers to it. Its colliders stay as marked
  // records and look for another body at the next sync, perhaps a parent's or a static one. The
  // pointer is dead after the call.
  void DropBody(BodyRec* b) {
    // Box2D would take the joints with the body and leave their records dangling: they go first, and
    // are built again when both bodies are back.
    for (auto& j : joints)
      if (j->joint && (j->a == b || j->b == b)) DestroyJoint(*j);
    for (auto& p : pulls)
      if (p->joint && p->body == b) DestroyPull(*p);
    for (auto& c : colliders) {
      if (c->body != b) continue;
      c->fixtures.clear();  // DestroyBody takes them
      c->body = nullptr;
      c->dirty = true;
    }
    world.DestroyBody(b->body);  // ends its contacts: the exits are recorded
    if (!b->rb) staticBodies.erase(b->object->Id());
    // Comes last, since the lines above still read the record.
    std::erase_if(bodies, [b](auto& p) { return p.get() == b; });
  }

  // Gives up one collider's use of a static body and drops the body with its last user. A body
  // with a Rigidbody2D is left alone, because it stays for as long as that component is enabled.
  void Release(BodyRec* b) {
    if (!b || b->rb) return;
    if (--b->users <= 0) DropBody(b);
  }

  /// The body of the nearest Rigidbody2D in the world on the collider's object or above it, or null.
  static BodyRec* NearestBody(const Collider2D& c) {
    // Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody2D
    // without a record is not in the world and is passed over in favour of one further up.
    for (Object* o = &c.object(); o; o = o->Parent()) {
      if (auto* rb = o->GetComponent<Rigidbody2D>(); rb && rb->rec_) return rb->rec_;
    }
    return nullptr;
  }

  /// Whether the collider sits on the body it should, after bodies came and went or it was moved to
  /// another parent.
  static bool OnRightBody(const ColliderRec& c) {
    if (!c.body) return false;
    BodyRec* want = NearestBody(*c.collider);
    // With no Rigidbody2D to be found, the right body is the static one of the collider's own
    // object; objects do not share static bodies.
    return want ? want == c.body : !c.body->rb && c.body->object == &c.collider->object();
  }

  BodyRec* BodyFor(Collider2D& c) {
    if (BodyRec* b = NearestBody(c)) return b;
    auto it = staticBodies.find(c.object().Id());
    if (it != staticBodies.end()) return it->second;
    // A new static body starts with no users; SyncCollider counts the collider in when it moves
    // over.
    BodyRec* b = MakeBody(c.object(), nullptr);
    staticBodies[c.object().Id()] = b;
    return b;
  }

  // A sleeping body that rests on a static one would not notice that its support has moved away.
  // Waking it lets the solver look again.
  void WakeTouching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  }

  // Brings the body to the transform if that changed since the two last agreed. The settings are
  // applied on both paths, because they can change without any move.
  void SyncBody(BodyRec& b) {
    const Transform& t = b.object->transform();
    t.localToWorld();
    if (b.placed && t.version() == b.version) {
      if (b.rb) ApplySettings(b);
      return;
    }
    glm::vec3 p = t.position();
    float a = ZAngle(t.rotation());
    b2Vec2 cur = b.body->GetPosition();
    // A new version need not mean a new place, so the body is moved and woken just when its
    // position or angle differs.
    if (cur.x != p.x || cur.y != p.y || b.body->GetAngle() != a || a != b.angle) {
      b.body->SetTransform(b2Vec2(p.x, p.y), a);
      if (b.body->GetType() == b2_staticBody) {
        WakeTouching(b.body);
      } else {
        b.body->SetAwake(true);
      }
    }
    b.angle = a;
    b.version = t.version();
    b.placed = true;
    if (b.rb) ApplySettings(b);
  }

  // Writes just the settings that differ from what the body has, so the component's fields may be
  // set directly and take effect at the next sync. Negative damping counts as 0.
  void ApplySettings(BodyRec& b) {
    Rigidbody2D& rb = *b.rb;
    b2Body* body = b.body;
    b2BodyType type = ToB2(rb.bodyType);
    if (body->GetType() != type) {
      body->SetType(type);
      // SetType makes Box2D work out the mass from the shapes, which overwrites the mass applied
      // earlier. SetFixedRotation below does the same.
      b.massDirty = true;
    }
    if (body->GetGravityScale() != rb.gravityScale) {
      body->SetGravityScale(rb.gravityScale);
      body->SetAwake(true);
    }
    float ld = std::max(0.f, rb.linearDamping), ad = std::max(0.f, rb.angularDamping);
    if (body->GetLinearDamping() != ld) body->SetLinearDamping(ld);
    if (body->GetAngularDamping() != ad) body->SetAngularDamping(ad);
    if (body->IsFixedRotation() != rb.freezeRotation) {
      body->SetFixedRotation(rb.freezeRotation);
      b.massDirty = true;
    }
    // Disabling a body destroys its contacts, so this line can record exits.
    if (body->IsEnabled() != rb.simulated) body->SetEnabled(rb.simulated);
    if (b.appliedMass != rb.mass) b.massDirty = true;
  }

  void ApplyMass(BodyRec& b) {
    b.massDirty = false;
    // Remembers the setting as written and not the 1 that may stand in for it; otherwise a mass of
    // 0 would count as changed, and warn, at every sync.
    b.appliedMass = b.rb->mass;
    b2Body* body = b.body;
    // The shapes are built with density 1, so the mass found here is their total area.
    body->ResetMassData();
    if (body->GetType() != b2_dynamicBody) return;
    float mass = b.rb->mass;
    if (!(mass > 0)) {
      log::Warning("{}: mass {} is not above 0; 1 is used", b.rb->Path(), mass);
      mass = 1;
    }
    // The shapes keep their share of the mass by area; only the total is set.
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0) {
      // Inertia scales with mass while the shapes stay the same. Shapes of total area 4 and a mass
      // setting of 2 give k = 0.5, so the inertia is halved and the centre of mass stays put.
      float k = mass / md.mass;
      md.I *= k;
      md.mass = mass;
    } else {
      // No shape has an area, as with edges alone or no collider yet: the mass sits at the body's
      // origin, without inertia.
      md.mass = mass;
      md.center = b2Vec2_zero;
      md.I = 0;
    }
    body->SetMassData(&md);
  }

  // ---- colliders ----

  glm::mat3 Placement(const ColliderRec& c) const {
    // Removes the body's place and turn but keeps the scale. For a body at (3, 0) and a child
    // collider at (5, 0) with scale 2, neither turned, the result is scale 2 and offset (2, 0), so
    // the piece point (1, 0) lands at (4, 0) on the body.
    return glm::inverse(BodyFrame(*c.body->object)) * Flatten(c.collider->transform().localToWorld());
  }

  // Must run while the body and the collider still exist, as the recorded exits read both. After
  // DropBody the list is empty and the body null, so calling this again does nothing.
  void DestroyFixtures(ColliderRec& c) {
    if (c.body) {
      for (b2Fixture* f : c.fixtures) c.body->body->DestroyFixture(f);  // ends contacts: exits are recorded
      if (!c.fixtures.empty() && c.body->rb) c.body->massDirty = true;
    }
    c.fixtures.clear();
  }

  // Makes one fixture for each usable piece, working from the copies in the record. SyncCollider
  // must have set the body, placement, pieces and material before the call.
  void Build(ColliderRec& c) {
    DestroyFixtures(c);
    // Set even if every piece proves too small, or such a shape would be built again at every
    // sync.
    c.built = true;
    const glm::mat3& m = c.placement;
    // A circle stays a circle under uneven scale and takes the larger axis: scale (2, 3) turns a
    // radius of 0.5 into 1.5.
    float scale = std::max(glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1])));
    auto at = [&](glm::vec2 p) { return B(glm::vec2(m * glm::vec3(p, 1))); };
    b2FixtureDef def;
    def.friction = std::max(0.f, c.friction);
    def.restitution = std::clamp(c.bounciness, 0.f, 1.f);
    def.density = 1;
    def.isSensor = c.trigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    int skipped = 0;
    for (const ShapePiece& piece : c.pieces) {
      b2Fixture* f = nullptr;
      if (piece.kind == ShapePiece::Kind::Circle && !piece.points.empty()) {
        float r = piece.radius * scale;
        // Written with a not so that a NaN radius is skipped as well.
        if (!(r > b2_linearSlop)) {
          ++skipped;
          continue;
        }
        b2CircleShape s;
        s.m_p = at(piece.points[0]);
        s.m_radius = r;
        def.shape = &s;
        f = c.body->body->CreateFixture(&def);
      } else if (piece.kind == ShapePiece::Kind::Edge && piece.points.size() == 2) {
        b2Vec2 a = at(piece.points[0]), b = at(piece.points[1]);
        if ((b - a).LengthSquared() <= b2_linearSlop * b2_linearSlop) {
          ++skipped;
          continue;
        }
        b2EdgeShape s;
        // Two-sided, so the edge stops bodies coming from either side.
        s.SetTwoSided(a, b);
        def.shape = &s;
        f = c.body->body->CreateFixture(&def);
      } else if (piece.kind == ShapePiece::Kind::Polygon && piece.points.size() >= 3 &&
                 piece.points.size() <= b2_maxPolygonVertices) {
        // Box2D stops the program on a polygon that welds down to a line; such pieces are left out.
        b2Vec2 v[b2_maxPolygonVertices];
        int n = static_cast<int>(piece.points.size());
        for (int i = 0; i < n; ++i) v[i] = at(piece.points[i]);
        bool ok = true;
        float area = 0;
        // Refuses corners that nearly coincide and sums the cross products of neighbours, which
        // gives twice the signed area. For the square (0, 0), (1, 0), (1, 1), (0, 1) the terms are
        // 0, 1, 1 and 0: the sum is 2 and the area 1.
        for (int i = 0; i < n && ok; ++i) {
          area += b2Cross(v[i], v[(i + 1) % n]);
          for (int j = i + 1; j < n; ++j)
            if ((v[i] - v[j]).LengthSquared() <= b2_linearSlop * b2_linearSlop) ok = false;
        }
        // The sign of the area tells which way round the corners run; abs accepts both.
        if (!ok || std::abs(area) * 0.5f <= b2_linearSlop * b2_linearSlop) {
          ++skipped;
          continue;
        }
        b2PolygonShape s;
        s.Set(v, n);
        def.shape = &s;
        f = c.body->body->CreateFixture(&def);
      } else {
        // A piece whose number of points does not suit its kind, such as a polygon with more
        // corners than Box2D takes, is left out and counted as well.
        ++skipped;
        continue;
      }
      c.fixtures.push_back(f);
    }
    if (skipped && !c.warnedSmall)
      log::Warning("{}: {} piece(s) of the shape are too small to collide", c.collider->Path(), skipped);
    // A build that leaves nothing out clears the flag, so a shape that grows and later shrinks
    // again is reported again.
    c.warnedSmall = skipped > 0;
    if (c.body->rb) c.body->massDirty = true;
    if (c.body->body->GetType() != b2_staticBody) c.body->body->SetAwake(true);
  }

  // Ends in one of three ways: nothing changed, just the material changed and the fixtures are
  // adjusted in place, or the fixtures are built anew. A rebuild ends the old contacts, so a pair
  // that goes on touching hears an exit and then a fresh enter.
  void SyncCollider(ColliderRec& c) {
    Collider2D& col = *c.collider;
    bool rebuild = !c.built;
    // The flag covers bodies that came or went; OnRightBody also catches changes that set no flag,
    // such as a new parent.
    if (c.dirty || !OnRightBody(c)) {
      BodyRec* want = BodyFor(col);
      if (want != c.body) {
        // The order counts. Fixtures go while their body exists; Release may then drop that body,
        // which clears c.body and sets c.dirty. So the new body is stored after it, and the flag
        // is cleared at the end.
        DestroyFixtures(c);
        Release(c.body);
        c.body = want;
        if (!want->rb) ++want->users;
        rebuild = true;
      }
      c.dirty = false;
    }
    // Taken once the body is settled, since it is relative to that body. A child collider carried
    // along by its body keeps the same placement and is not rebuilt.
    glm::mat3 placement = Placement(c);
    if (Changed(placement, c.placement)) rebuild = true;
    // Scratch space kept between calls, so that comparing the shape at each sync need not allocate
    // afresh.
    thread_local std::vector<ShapePiece> pieces;
    pieces.clear();
    col.Pieces(pieces);
    if (pieces != c.pieces) rebuild = true;
    if (c.trigger != col.isTrigger) rebuild = true;
    if (!rebuild && (c.friction != col.friction || c.bounciness != col.bounciness)) {
      c.friction = col.friction;
      c.bounciness = col.bounciness;
      for (b2Fixture* f : c.fixtures) {
        f->SetFriction(std::max(0.f, c.friction));
        f->SetRestitution(std::clamp(c.bounciness, 0.f, 1.f));
      }
    }
    if (!rebuild) return;
    // The copies are stored before Build, which reads them and not the component.
    c.placement = placement;
    c.pieces = pieces;
    c.trigger = col.isTrigger;
    c.friction = col.friction;
    c.bounciness = col.bounciness;
    Build(c);
  }

  /// Brings Box2D up to date with the scene: transforms, body settings, colliders and masses.
  void Sync() {
    // Box2D does not allow bodies, fixtures or joints to change during its own step.
    if (world.IsLocked()) return;
    // Each stage needs the ones before it: colliders attach to placed bodies, masses are worked
    // out from finished shapes, and the spring of a pull depends on the mass.
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i]);
    for (size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
    for (auto& b : bodies)
      if (b->rb && b->massDirty) ApplyMass(*b);
    for (size_t i = 0; i < joints.size(); ++i) SyncJoint(*joints[i]);
    for (size_t i = 0; i < pulls.size(); ++i) SyncPull(*pulls[i]);
  }

  // ---- joints ----

  void DestroyJoint(JointRec& j) {
    // The record stays, so a hinge that is still enabled is built again by a later sync, with the
    // angle of that moment as its new zero.
    if (j.joint) world.DestroyJoint(j.joint);
    j.joint = nullptr;
    j.a = j.b = nullptr;
  }

  // Builds the joint if it can, then passes on changed limits. The anchors, the connected body and
  // enableCollision are read in BuildJoint alone, so changing them does not affect a joint that
  // already exists.
  void SyncJoint(JointRec& j) {
    HingeJoint2D& h = *j.hinge;
    if (!j.joint) BuildJoint(j);
    if (!j.joint) return;
    // Box2D needs the lower limit first, so limits given the other way round are swapped: 30 and
    // -10 become -10 to 30.
    float lower = std::min(h.lowerAngle, h.upperAngle), upper = std::max(h.lowerAngle, h.upperAngle);
    if (j.limits != h.useLimits) {
      j.joint->EnableLimit(h.useLimits);
      j.limits = h.useLimits;
    }
    if (j.lower != lower || j.upper != upper) {
      j.joint->SetLimits(glm::radians(lower), glm::radians(upper));
      j.lower = lower;
      j.upper = upper;
    }
  }

  // A default body is static, at the origin and not turned, so its local points equal world
  // points. It is made when first needed and is not listed in bodies, so SyncBody and WriteBack
  // never touch it.
  void EnsureGround() {
    if (ground) return;
    b2BodyDef def;
    ground = world.CreateBody(&def);
  }

  void DestroyPull(TargetRec& p) {
    if (p.joint) world.DestroyJoint(p.joint);
    p.joint = nullptr;
    p.body = nullptr;
  }

  void SyncPull(TargetRec& p) {
    TargetJoint2D& t = *p.pull;
    if (!p.joint) {
      auto* rb = t.GetComponent<Rigidbody2D>();
      if (!rb || !rb->rec_) return;  // waits for its body
      EnsureGround();
      b2MouseJointDef def;
      // The ground has no mass, which leaves the stiffness below to depend on the pulled body
      // alone.
      def.bodyA = ground;
      def.bodyB = rb->rec_->body;
      // Box2D fixes the pulled point where the target stands at creation: start it on the anchor.
      def.target = B(glm::vec2(t.transform().TransformPoint(glm::vec3(t.anchor, 0))));
      def.maxForce = std::max(0.f, t.maxForce);
      p.joint = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
      p.body = rb->rec_;
      // Records the anchor as the target for now; the comparison at the end then sends the real
      // target if it lies elsewhere.
      p.target = G(def.target);
      p.maxForce = def.maxForce;
    }
    // The spring is given as a frequency; Box2D wants a stiffness, which depends on the body's mass, and
    // that changes when the body turns dynamic or its shapes change: it is worked out afresh each time.
    float stiffness = 0, damping = 0;
    // For a body of mass 2 at 5 Hz with a damping ratio of 1, the angular frequency is about 31.4
    // rad/s, the stiffness 2 * 31.4 * 31.4, about 1974, and the damping 2 * 2 * 31.4, about 126. A
    // frequency below 0.01 is taken as 0.01.
    b2LinearStiffness(stiffness, damping, std::max(0.01f, t.frequency), std::max(0.f, t.dampingRatio),
                      p.joint->GetBodyA(), p.joint->GetBodyB());
    if (p.joint->GetStiffness() != stiffness) p.joint->SetStiffness(stiffness);
    if (p.joint->GetDamping() != damping) p.joint->SetDamping(damping);
    if (p.maxForce != t.maxForce) {
      p.maxForce = std::max(0.f, t.maxForce);
      p.joint->SetMaxForce(p.maxForce);
    }
    if (p.target != t.target) {
      p.target = t.target;
      p.joint->SetTarget(B(t.target));  // wakes the body
    }
  }

  // Makes the Box2D hinge from the present pose, or returns with joint still null, in which case
  // SyncJoint tries again at the next sync.
  void BuildJoint(JointRec& j) {
    HingeJoint2D& h = *j.hinge;
    auto* own = h.GetComponent<Rigidbody2D>();
    if (!own || !own->rec_) return;  // waits for its body
    BodyRec* other = nullptr;
    // Tests the id and not the pointer: a reference to a destroyed body still has an id but yields
    // no pointer, while an empty one means a hinge to the world.
    if (h.connectedBody.Id()) {
      Rigidbody2D* cb = h.connectedBody.get();
      // Waits for the other body; one that was destroyed never comes, and a hinge to itself never joins.
      if (!cb || !cb->rec_ || cb == own) return;
      other = cb->rec_;
    }
    EnsureGround();
    b2Body* bodyA = own->rec_->body;
    b2Body* bodyB = other ? other->body : ground;
    glm::vec2 worldAnchor = glm::vec2(h.transform().TransformPoint(glm::vec3(h.anchor, 0)));
    Object* otherObject = other ? other->object : nullptr;
    // Takes the point of the other body that lies under the anchor now, so the solver has no gap
    // to close. With the anchor at (4, 1) in the world and an unturned, unscaled other object at
    // (3, 0), connectedAnchor becomes (1, 1).
    if (h.autoConfigureConnectedAnchor) {
      h.connectedAnchor =
          otherObject ? glm::vec2(otherObject->transform().InverseTransformPoint(glm::vec3(worldAnchor, 0)))
                      : worldAnchor;
    }
    glm::vec2 worldConnected =
        otherObject ? glm::vec2(otherObject->transform().TransformPoint(glm::vec3(h.connectedAnchor, 0)))
                    : h.connectedAnchor;
    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = bodyA->GetLocalPoint(B(worldAnchor));
    def.localAnchorB = bodyB->GetLocalPoint(B(worldConnected));
    // Makes the present angle between the bodies the joint's zero: bodies at 10 and 40 degrees
    // give a reference of 30, and limits of -20 to 20 then allow 10 to 50.
    def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.collideConnected = h.enableCollision;
    def.enableLimit = h.useLimits;
    // Storing what Box2D is given here keeps SyncJoint from sending the same limits again.
    j.lower = std::min(h.lowerAngle, h.upperAngle);
    j.upper = std::max(h.lowerAngle, h.upperAngle);
    def.lowerAngle = glm::radians(j.lower);
    def.upperAngle = glm::radians(j.upper);
    j.limits = h.useLimits;
    j.joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
    j.a = own->rec_;
    j.b = other;
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
  }

  // ---- the step ----

  void Step(float dt) {
    // The order matters: the scene goes in, the solver runs, the poses come out, and the callbacks
    // run last, when the world is unlocked and the transforms show the new places.
    Sync();
    struct Held {
      BodyRec* b;
      b2Vec2 v;
      float w;
    };
    // Velocities that a requested move replaces for this one step, kept to be put back after it.
    std::vector<Held> held;
    for (auto& b : bodies) {
      if (!b->rb || (!b->movePosition && !b->moveRotation)) continue;
      b2Body* body = b->body;
      held.push_back({b.get(), body->GetLinearVelocity(), body->GetAngularVelocity()});
      // The speed that covers the way in one step: from x = 1 to 1.1 with dt = 0.02 it is 5 units
      // per second. Moving by velocity instead of by placement lets the solver handle what the
      // body meets on the way.
      if (b->movePosition) body->SetLinearVelocity(B((b->moveTarget - G(body->GetPosition())) / dt));
      if (b->moveRotation) {
        // remainder picks the shorter way round: from 350 to 10 degrees the turn is 20, not -340.
        float d = std::remainder(b->moveAngle - body->GetAngle(), 2 * b2_pi);
        body->SetAngularVelocity(d / dt);
      }
      body->SetAwake(true);
    }
    // Cleared before the solver runs, because BeginContact fills it during the step.
    enteredThisStep.clear();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    // The speed of the move must not carry on afterwards. A request lasts one step, whether or not
    // the body arrived.
    for (Held& h : held) {
      h.b->body->SetLinearVelocity(h.v);
      h.b->body->SetAngularVelocity(h.w);
      h.b->movePosition = h.b->moveRotation = false;
    }
    WriteBack();
    RecordStays();
    Deliver();
  }

  void WriteBack() {
    for (auto& b : bodies) {
      if (!b->rb || b->body->GetType() == b2_staticBody || !b->body->IsEnabled() || !b->body->IsAwake())
        continue;
      Transform& t = b->object->transform();
      glm::vec2 p = G(b->body->GetPosition());
      float a = b->body->GetAngle();
      glm::vec3 cur = t.position();
      // Depth stays as the transform has it: the solver knows nothing of z, yet the overlap
      // queries sort by it.
      if (cur.x != p.x || cur.y != p.y) t.SetPosition(glm::vec3(p, cur.z));
      // For a transform at 30 degrees and a body now at 35, the turn is 5 degrees about the
      // world's z axis.
      if (a != b->angle) {
        // Turn by the step's change, so that a tilt out of the picture plane (a page) is kept.
        t.SetRotation(glm::angleAxis(a - ZAngle(t.rotation()), glm::vec3(0, 0, 1)) * t.rotation());
      }
      // Records the agreement, so that the next SyncBody does not take this change for one made by
      // the game and push it back into Box2D.
      b->angle = a;
      t.localToWorld();
      b->version = t.version();
    }
  }

  // Box2D does not report that a contact simply goes on, so stays are gathered from its contact
  // list. seen allows one stay per pair of colliders however many pieces touch, with the points of
  // the first contact listed. Triggers get no stay.
  void RecordStays() {
    std::unordered_set<PairKey, PairHash> seen;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
      // The list also holds pairs whose boxes overlap while the shapes themselves do not touch.
      if (!c->IsTouching() || !c->IsEnabled()) continue;
      if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
      ColliderRec* ra = RecOf(c->GetFixtureA());
      ColliderRec* rb = RecOf(c->GetFixtureB());
      PairKey key = KeyOf(ra->collider->Id(), rb->collider->Id());
      if (enteredThisStep.count(key) || !seen.insert(key).second) continue;
      events.push_back(Record(EventKind::CollisionStay, c, true));
    }
  }

  // ---- delivery, after the step ----

  static void Tell(const Side& own, const Side& other, const ContactEvent& e, bool flip) {
    // Informs one side of an event; Deliver calls this twice, with own and other swapped and flip
    // set for the second call.
    bool exit = e.kind == EventKind::CollisionExit || e.kind == EventKind::TriggerExit;
    Collider2D* otherCollider = Ref<Collider2D>::FromId(other.collider).get();
    // An enter or stay is dropped if either collider has been destroyed since it was recorded. An
    // exit is still told, so that a listener can undo what it began.
    if (!exit && (!otherCollider || !Ref<Collider2D>::FromId(own.collider))) return;
    Collision2D collision;
    bool isCollision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay ||
                       e.kind == EventKind::CollisionExit;
    if (isCollision) {
      collision.collider = Ref<Collider2D>::FromId(other.collider);
      collision.object = Ref<Object>::FromId(other.object);
      collision.rigidbody = Ref<Rigidbody2D>::FromId(other.rigidbody);
      collision.ownCollider = Ref<Collider2D>::FromId(own.collider);
      collision.contacts = e.points;
      // Recorded from a's side: the normal points from a to b, which pushes b; a is pushed the other way.
      for (ContactPoint2D& p : collision.contacts)
        if (!flip) p.normal = -p.normal;
      // With a floor as a and a ball falling at (0, -5) as b, the event holds (0, -5): the floor
      // is given that value and the ball (0, 5).
      collision.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
    }
    Ref<Collider2D> otherRef = Ref<Collider2D>::FromId(other.collider);
    // The collider's object hears first and the body's object second; when they are the same
    // object it is told once.
    ThingId targets[2] = {own.object, own.bodyObject};
    for (int i = 0; i < 2; ++i) {
      if (!targets[i] || (i == 1 && targets[1] == targets[0])) continue;
      Object* o = Ref<Object>::FromId(targets[i]).get();
      if (!o || o->IsDestroyed()) continue;
      // An inactive object hears only that its contacts ended (they end because it was deactivated).
      if (!o->ActiveInHierarchy() && !exit) continue;
      // A copy made of references, because a callback may add, remove or destroy components while
      // the loop runs.
      std::vector<Ref<Component>> comps(o->Components().begin(), o->Components().end());
      for (const Ref<Component>& ref : comps) {
        Component* c = ref.get();
        if (!c || c->IsDestroyed() || !c->Awoken()) continue;
        // ContactListener2D is not derived from Component, so a cast at run time finds the
        // components that are both.
        auto* l = dynamic_cast<ContactListener2D*>(c);
        if (!l) continue;
        // A listener that throws a standard exception is logged, and the others still hear the
        // contact.
        try {
          switch (e.kind) {
            case EventKind::CollisionEnter:
              l->OnCollisionEnter2D(collision);
              break;
            case EventKind::CollisionStay:
              l->OnCollisionStay2D(collision);
              break;
            case EventKind::CollisionExit:
              l->OnCollisionExit2D(collision);
              break;
            case EventKind::TriggerEnter:
              // Looked up again for each listener: an earlier one may have destroyed the collider,
              // and this call needs a live one to refer to.
              if (Collider2D* oc = otherRef.get()) l->OnTriggerEnter2D(*oc);
              break;
            case EventKind::TriggerExit:
              l->OnTriggerExit2D(otherRef.get());
              break;
          }
        } catch (const std::exception& ex) {
          log::Error("{}: contact callback failed: {}", c->Path(), ex.what());
        }
      }
    }
  }

  void Deliver() {
    // A pass that is already running will reach events added meanwhile, and a second pass would
    // clear the list under it.
    if (delivering) return;
    delivering = true;
    // Contacts that end during delivery (a collider disabled or destroyed by a callback) join the list
    // and are told in this same pass.
    for (size_t i = 0; i < events.size() && i < kMaxEventsPerStep; ++i) {
      // Copied, since a callback can add events and make the vector move its storage.
      ContactEvent e = events[i];
      Tell(e.a, e.b, e, false);
      Tell(e.b, e.a, e, true);
    }
    if (events.size() >= kMaxEventsPerStep)
      log::Error("Too many contacts in one physics step; some were dropped");
    events.clear();
    delivering = false;
  }

  // ---- queries ----

  bool Usable(const b2Fixture* f, const ContactFilter2D& filter, const ColliderRec* skip) const {
    const ColliderRec* r = RecOf(f);
    // skip lets a collider leave itself out of its own overlap test. Bodies that are not simulated
    // are disabled in Box2D and are turned away here.
    if (!r || r == skip || !f->GetBody()->IsEnabled()) return false;
    return filter.Accepts(r->collider->object().Layer(), r->trigger);
  }

  std::vector<Ref<Collider2D>> Sorted(std::vector<ColliderRec*>& found) {
    // The first sort, by address, just brings equal records together, since a collider may be
    // found once per piece. The second gives the real order, depth and then serial: depths 0, -1
    // and 0 with serials 3, 5 and 7 come out as 5, 3, 7.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<std::pair<std::pair<float, uint64_t>, ColliderRec*>> keyed;
    for (ColliderRec* r : found) keyed.push_back({{r->collider->transform().position().z, r->serial}, r});
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Ref<Collider2D>> out;
    for (auto& k : keyed) out.emplace_back(k.second->collider);
    return out;
  }

  std::vector<Ref<Collider2D>> OverlapShape(const b2Shape& shape, const b2Transform& xf,
                                            const ContactFilter2D& filter, const ColliderRec* skip) {
    // The query by box yields candidates; b2TestOverlap then settles each against its true shape.
    // One touching child is enough, hence the early return.
    std::vector<ColliderRec*> found;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    QueryCallback cb([&](b2Fixture* f) {
      if (!Usable(f, filter, skip)) return;
      for (int j = 0; j < f->GetShape()->GetChildCount(); ++j) {
        if (b2TestOverlap(&shape, 0, f->GetShape(), j, xf, f->GetBody()->GetTransform())) {
          found.push_back(RecOf(f));
          return;
        }
      }
    });
    world.QueryAABB(&cb, box);
    return Sorted(found);
  }

  std::vector<Ref<Collider2D>> OverlapPoint(glm::vec2 p, const ContactFilter2D& filter) {
    std::vector<ColliderRec*> found;
    b2AABB box;
    // A point has no size, so a tiny box around it serves for the search. In Box2D an edge
    // contains no point, so edge pieces are never found this way.
    box.lowerBound = B(p) - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = B(p) + b2Vec2(b2_epsilon, b2_epsilon);
    QueryCallback cb([&](b2Fixture* f) {
      if (Usable(f, filter, nullptr) && f->TestPoint(B(p))) found.push_back(RecOf(f));
    });
    world.QueryAABB(&cb, box);
    return Sorted(found);
  }

  std::vector<Ref<Collider2D>> OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter) {
    ColliderRec* rec = collider.rec_;
    if (!rec || rec->fixtures.empty() || !rec->fixtures[0]->GetBody()->IsEnabled()) return {};
    std::vector<ColliderRec*> found;
    // Each piece searches by itself and a neighbour may meet several of them, so Sorted runs once
    // more to merge the results.
    for (b2Fixture* f : rec->fixtures) {
      for (const Ref<Collider2D>& c : OverlapShape(*f->GetShape(), f->GetBody()->GetTransform(), filter, rec))
        found.push_back(c->rec_);
    }
    return Sorted(found);
  }

  std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                       const ContactFilter2D& filter) {
    // One hit per collider, the nearest among its pieces.
    std::unordered_map<ColliderRec*, RaycastHit2D> best;
    float len = glm::length(direction);
    glm::vec2 dir = len > kTinyDirection ? direction / len : glm::vec2(0);
    float reach = std::isfinite(distance) ? std::min(distance, physics::kLongestRay) : physics::kLongestRay;
    // With a reach of 0 the ray itself is left out below, but colliders around the origin are
    // still found.
    if (!(reach > 0)) reach = 0;
    auto add = [&](ColliderRec* r, glm::vec2 point, glm::vec2 normal, float d) {
      auto [it, fresh] = best.try_emplace(r);
      // A hit at the origin has distance 0, so a ray hit on another piece of the same collider
      // cannot replace it.
      if (!fresh && it->second.distance <= d) return;
      it->second = RaycastHit2D{Ref<Collider2D>(r->collider), point, normal, d, reach > 0 ? d / reach : 0};
    };
    // Box2D does not see a ray that starts inside a shape; such a shape is hit at the origin.
    for (const Ref<Collider2D>& c : OverlapPoint(origin, filter)) add(c->rec_, origin, -dir, 0);
    if (len > kTinyDirection && reach > 0) {
      RayCallback cb([&](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) {
        if (Usable(f, filter, nullptr)) add(RecOf(f), G(point), G(normal), fraction * reach);
      });
      world.RayCast(&cb, B(origin), B(origin + dir * reach));
    }
    // The map has no dependable order; the serial settles equal distances, so the earlier collider
    // comes first.
    std::vector<std::pair<uint64_t, RaycastHit2D>> keyed;
    for (auto& [r, hit] : best) keyed.push_back({r->serial, hit});
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
      return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                    : a.first < b.first;
    });
    std::vector<RaycastHit2D> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
  }
};

// ---- the system ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Run(Phase phase) {
  if (phase == Phase::FixedStep) impl_->Step(app().clock().fixedDeltaTime);
}

KAVEL_SYSTEM(PhysicsWorld, 0);

namespace {
// Looks the world up in the current App at each call, so no pointer is kept from one App to the
// next. Throws when that App has no physics world.
PhysicsWorld::Impl& World() {
  auto* w = App::Current().Get<PhysicsWorld>();
  if (!w) throw std::logic_error("the App has no physics world");
  return w->impl();
}
}  // namespace

// ---- Rigidbody2D ----

void Rigidbody2D::OnEnable() {
  // The body is made at once and not at the next sync, so a velocity or force given right after
  // enabling acts on it.
  auto& w = World();
  rec_ = w.MakeBody(object(), this);
  // Colliders below it that sat on another body (or on static ones) come over at the next sync.
  for (auto& c : w.colliders)
    if (c->collider->object().IsChildOf(object())) c->dirty = true;
}

void Rigidbody2D::OnDisable() {
  if (!rec_) return;
  // Read while the body still exists; MakeBody starts from these values when the component is
  // enabled again.
  velocity_ = G(rec_->body->GetLinearVelocity());
  angularVelocity_ = glm::degrees(rec_->body->GetAngularVelocity());
  BodyRec* rec = rec_;
  rec_ = nullptr;
  World().DropBody(rec);
}

glm::vec2 Rigidbody2D::velocity() const { return rec_ ? G(rec_->body->GetLinearVelocity()) : velocity_; }

// Stored in the component as well, so a velocity set while the body is out of the world is there
// when it joins.
void Rigidbody2D::SetVelocity(glm::vec2 v) {
  velocity_ = v;
  if (rec_) rec_->body->SetLinearVelocity(B(v));
}

float Rigidbody2D::angularVelocity() const {
  return rec_ ? glm::degrees(rec_->body->GetAngularVelocity()) : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (rec_) rec_->body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

glm::vec2 Rigidbody2D::position() const {
  return rec_ ? G(rec_->body->GetPosition()) : glm::vec2(transform().position());
}

float Rigidbody2D::rotation() const {
  return glm::degrees(rec_ ? rec_->body->GetAngle() : ZAngle(transform().rotation()));
}

// Forces add up until the next step uses them. Outside the world the call does nothing; inside,
// the last argument wakes a sleeping body.
void Rigidbody2D::AddForce(glm::vec2 force) {
  if (rec_) rec_->body->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddTorque(float torque) {
  if (rec_) rec_->body->ApplyTorque(torque, true);
}

// Acts on the velocity at once and not over the next step: an impulse of 6 on a body of mass 2
// adds 3 units per second.
void Rigidbody2D::AddImpulse(glm::vec2 impulse) {
  if (rec_) rec_->body->ApplyLinearImpulseToCenter(B(impulse), true);
}

// In the world this is a request that the next step carries out, and a second call before then
// replaces the target. Without a body the transform is set directly.
void Rigidbody2D::MovePosition(glm::vec2 p) {
  if (!rec_) {
    transform().SetPosition(p);
    return;
  }
  rec_->movePosition = true;
  rec_->moveTarget = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!rec_) {
    transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    return;
  }
  rec_->moveRotation = true;
  rec_->moveAngle = glm::radians(degrees);
}

void Rigidbody2D::WakeUp() {
  if (rec_) rec_->body->SetAwake(true);
}

KAVEL_COMPONENT(Rigidbody2D) {
  FIELD(bodyType);
  FIELD(mass);
  FIELD(gravityScale);
  FIELD(linearDamping);
  FIELD(angularDamping);
  FIELD(simulated);
  FIELD(freezeRotation);
  OPERATION(SetSimulated);
  OPERATION(SetVelocity);
  OPERATION(SetAngularVelocity);
  OPERATION(AddForce);
  OPERATION(AddTorque);
  OPERATION(AddImpulse);
  OPERATION(MovePosition);
  OPERATION(MoveRotation);
  OPERATION(WakeUp);
}

// ---- Collider2D ----

void Collider2D::OnEnable() {
  // Adds no body and no fixtures yet: a new record starts out dirty and not built, so the next
  // Sync finds its body and makes the shape.
  auto& w = World();
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = this;
  rec->serial = ++w.serial;
  rec_ = rec.get();
  w.colliders.push_back(std::move(rec));
}

void Collider2D::OnDisable() {
  if (!rec_) return;
  auto& w = World();
  ColliderRec* rec = rec_;
  // The fixtures go first, while the collider and its body can still be named in the recorded
  // exits. Then the body is released, and the record is erased last.
  w.DestroyFixtures(*rec);
  w.Release(rec->body);
  rec_ = nullptr;
  std::erase_if(w.colliders, [rec](auto& p) { return p.get() == rec; });
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (!rec_) return nullptr;
  // Sync may move the collider to another body, so the answer is read after it.
  World().Sync();
  return rec_ && rec_->body ? rec_->body->rb : nullptr;
}

bool Collider2D::OverlapPoint(glm::vec2 p) const {
  if (!rec_) return false;
  World().Sync();
  for (b2Fixture* f : rec_->fixtures)
    if (f->GetBody()->IsEnabled() && f->TestPoint(B(p))) return true;
  return false;
}

std::vector<Ref<Collider2D>> Collider2D::Overlapping(const ContactFilter2D& filter) const {
  return physics::OverlapCollider(*this, filter);
}

// ---- HingeJoint2D ----

void HingeJoint2D::OnEnable() {
  auto rec = std::make_unique<JointRec>();
  rec->hinge = this;
  rec_ = rec.get();
  World().joints.push_back(std::move(rec));
}

void HingeJoint2D::OnDisable() {
  if (!rec_) return;
  auto& w = World();
  JointRec* rec = rec_;
  // The Box2D joint goes before the record that points to it; otherwise it would stay in the world
  // with nothing left to remove it.
  w.DestroyJoint(*rec);
  rec_ = nullptr;
  std::erase_if(w.joints, [rec](auto& p) { return p.get() == rec; });
}

bool HingeJoint2D::IsInWorld() const {
  if (!rec_) return false;
  // Sync tries to build waiting joints, so a hinge enabled a moment ago can join the world within
  // this call.
  World().Sync();
  return rec_ && rec_->joint;
}

float HingeJoint2D::jointAngle() const {
  // IsInWorld runs Sync first, so the joint read after it is current. Box2D measures body B
  // against body A, which here is the connected body against this one.
  return IsInWorld() ? glm::degrees(rec_->joint->GetJointAngle()) : 0.f;
}

KAVEL_COMPONENT(HingeJoint2D) {
  FIELD(connectedBody);
  FIELD(anchor);
  FIELD(connectedAnchor);
  FIELD(autoConfigureConnectedAnchor);
  FIELD(enableCollision);
  FIELD(useLimits);
  FIELD(lowerAngle);
  FIELD(upperAngle);
}

// ---- TargetJoint2D ----

void TargetJoint2D::OnEnable() {
  auto rec = std::make_unique<TargetRec>();
  rec->pull = this;
  rec_ = rec.get();
  World().pulls.push_back(std::move(rec));
}

void TargetJoint2D::OnDisable() {
  if (!rec_) return;
  auto& w = World();
  TargetRec* rec = rec_;
  // As with the hinge, the joint must leave the world while its record is still there to name it.
  w.DestroyPull(*rec);
  rec_ = nullptr;
  std::erase_if(w.pulls, [rec](auto& p) { return p.get() == rec; });
}

bool TargetJoint2D::IsInWorld() const {
  if (!rec_) return false;
  World().Sync();
  return rec_ && rec_->joint;
}

KAVEL_COMPONENT(TargetJoint2D) {
  FIELD(anchor);
  FIELD(target);
  FIELD(frequency);
  FIELD(dampingRatio);
  FIELD(maxForce);
}

// ---- queries ----

namespace physics {

glm::vec2 Gravity() { return G(World().world.GetGravity()); }

void SetGravity(glm::vec2 g) {
  auto& w = World();
  w.world.SetGravity(B(g));
  // Sleeping bodies are not moved by gravity, so without this a body at rest would ignore the
  // change until something else woke it.
  for (b2Body* b = w.world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

bool QueriesHitTriggers() { return World().queriesHitTriggers; }
void SetQueriesHitTriggers(bool hit) { World().queriesHitTriggers = hit; }

ContactFilter2D FilterFor(LayerMask mask) {
  ContactFilter2D f;
  f.useLayerMask = true;
  f.layerMask = mask;
  f.useTriggers = QueriesHitTriggers();
  return f;
}

std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                     const ContactFilter2D& filter) {
  auto& w = World();
  w.Sync();
  return w.RaycastAll(origin, direction, distance, filter);
}

std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  return RaycastAll(origin, direction, distance, FilterFor(mask));
}

RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, const ContactFilter2D& filter) {
  // Gathers all hits and takes the first, so it costs as much as RaycastAll.
  auto all = RaycastAll(origin, direction, distance, filter);
  return all.empty() ? RaycastHit2D{} : all.front();
}

RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  return Raycast(origin, direction, distance, FilterFor(mask));
}

std::vector<RaycastHit2D> GetRayIntersectionAll(glm::vec3 origin, glm::vec3 direction, float distance,
                                                LayerMask mask) {
  auto& w = World();
  w.Sync();
  ContactFilter2D filter = FilterFor(mask);
  float len = glm::length(direction);
  std::vector<std::pair<uint64_t, RaycastHit2D>> keyed;
  // A ray that runs along the planes crosses none of them, and the division by dir.z below needs a
  // value well away from 0. The test is relative to the length, so long and short directions are
  // treated alike.
  if (!(len > kTinyDirection) || std::abs(direction.z) < kTinyDirection * len) return {};
  glm::vec3 dir = direction / len;
  for (auto& c : w.colliders) {
    if (c->fixtures.empty() || !c->fixtures[0]->GetBody()->IsEnabled()) continue;
    if (!filter.Accepts(c->collider->object().Layer(), c->trigger)) continue;
    float z = c->collider->transform().position().z;
    // The way along the unit ray to the collider's plane: from z = -10 with direction (0, 0, 2),
    // dir.z is 1 and a collider at z = 5 gives t = 15. A plane behind the origin gives a negative
    // t.
    float t = (z - origin.z) / dir.z;
    if (t < 0 || t > distance) continue;
    glm::vec3 p = origin + dir * t;
    for (b2Fixture* f : c->fixtures) {
      if (!f->TestPoint(b2Vec2(p.x, p.y))) continue;
      keyed.push_back({c->serial, RaycastHit2D{Ref<Collider2D>(c->collider), glm::vec2(p), glm::vec2(0), t,
                                               std::isfinite(distance) && distance > 0 ? t / distance : 0}});
      // One piece that holds the point is enough; the collider is listed once.
      break;
    }
  }
  std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
  });
  std::vector<RaycastHit2D> out;
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

std::vector<Ref<Collider2D>> OverlapPointAll(glm::vec2 point, const ContactFilter2D& filter) {
  auto& w = World();
  w.Sync();
  return w.OverlapPoint(point, filter);
}

std::vector<Ref<Collider2D>> OverlapCircleAll(glm::vec2 centre, float radius, const ContactFilter2D& filter) {
  auto& w = World();
  w.Sync();
  // A radius of 0 or below, or NaN, falls back to the point at the centre.
  if (!(radius > 0)) return w.OverlapPoint(centre, filter);
  b2CircleShape s;
  s.m_radius = radius;
  // The circle is centred on its own origin, so the transform alone carries the position.
  b2Transform xf(B(centre), b2Rot(0));
  return w.OverlapShape(s, xf, filter, nullptr);
}

std::vector<Ref<Collider2D>> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle,
                                           const ContactFilter2D& filter) {
  auto& w = World();
  w.Sync();
  // A negative size counts by its magnitude.
  glm::vec2 half = glm::abs(size) * 0.5f;
  // A box this thin is no sound polygon for Box2D, so its centre point is tested instead.
  if (half.x <= b2_linearSlop || half.y <= b2_linearSlop) return w.OverlapPoint(centre, filter);
  b2PolygonShape s;
  s.SetAsBox(half.x, half.y);
  b2Transform xf(B(centre), b2Rot(glm::radians(angle)));
  return w.OverlapShape(s, xf, filter, nullptr);
}

std::vector<Ref<Collider2D>> OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter) {
  // Sync comes before the collider's fixtures are read; one enabled just now would otherwise have
  // none and overlap nothing.
  auto& w = World();
  w.Sync();
  return w.OverlapCollider(collider, filter);
}

std::vector<Ref<Collider2D>> OverlapPointAll(glm::vec2 point, LayerMask mask) {
  return OverlapPointAll(point, FilterFor(mask));
}
std::vector<Ref<Collider2D>> OverlapCircleAll(glm::vec2 centre, float radius, LayerMask mask) {
  return OverlapCircleAll(centre, radius, FilterFor(mask));
}
std::vector<Ref<Collider2D>> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle, LayerMask mask) {
  return OverlapBoxAll(centre, size, angle, FilterFor(mask));
}
Ref<Collider2D> OverlapPoint(glm::vec2 point, LayerMask mask) {
  auto all = OverlapPointAll(point, mask);
  // The list is sorted by depth, so the front has the smallest z. With nothing found the reference
  // is empty.
  return all.empty() ? Ref<Collider2D>() : all.front();
}
Ref<Collider2D> OverlapCircle(glm::vec2 centre, float radius, LayerMask mask) {
  auto all = OverlapCircleAll(centre, radius, mask);
  return all.empty() ? Ref<Collider2D>() : all.front();
}

}  // namespace physics
}  // namespace kavel
