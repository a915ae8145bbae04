#pragma once
// The Animator plays the clips of a controller: layers of states, each playing one clip, with transitions
// that parameters and exit times fire.
//
//   Animator:
//     controller:
//       parameters: [{name: IsWalking, type: Bool}, {name: Hop, type: Trigger}, {name: speedmultiplier,
//       defaultValue: 1}] clips: [...] layers:
//         - defaultState: Idle
//           states:
//             - name: Idle
//               clip: Idle
//               transitions: [{to: Walk, conditions: [{parameter: IsWalking}]}]
//             - name: Walk
//               clip: Walk
//               speedParameter: speedmultiplier
//               transitions: [{to: Idle, duration: 0.2, conditions: [{parameter: IsWalking, mode: IfNot}]}]
//             - name: Land
//               clip: Land
//               behaviours: [AnimationMonitor]
//               transitions: [{to: Idle, hasExitTime: true, exitTime: 1}]
//           anyState: [{to: Land, conditions: [{parameter: Hop}]}]
//
// Animators run after the tweens, on scaled time. Each step advances every layer's state, fires the clip's
// events that the step passed (once per loop), takes at most one transition per layer, then writes the
// pose. A transition's duration cross-fades the channels that both clips animate; the others switch.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/scene/component.h"

namespace kavel {

class Animator;

KAVEL_ENUM(ParameterType, Float, Int, Bool, Trigger)
/// If and IfNot test a bool or trigger; the others compare a number with the threshold.
KAVEL_ENUM(ConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)
/// Whether a state's clip loops: as the clip says, or overridden.
KAVEL_ENUM(StateLoop, FromClip, Loop, Once)

struct AnimatorParameter : Record {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;  ///< for a bool or trigger, non-zero is set
};

struct AnimatorCondition : Record {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition : Record {
  std::string to;
  bool hasExitTime = false;
  /// Normalised time (1 = one play of the clip) at which the transition may fire. Below 1 on a looping
  /// state, it may fire as each loop passes that fraction.
  float exitTime = 1;
  float duration = 0;                         ///< seconds of cross-fade
  std::vector<AnimatorCondition> conditions;  ///< all must hold (triggers are used up by firing)
};

struct AnimatorState : Record {
  std::string name;
  std::string clip;  ///< a clip of the controller by name; empty: a state that animates nothing
  float speed = 1;
  std::string speedParameter;  ///< a float parameter that multiplies the speed; empty: none
  StateLoop loop = StateLoop::FromClip;
  std::vector<std::string> behaviours;  ///< registered state behaviours, told when the state is entered
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer : Record {
  std::string name;
  float weight = 1;          ///< 0..1 of this layer over the ones before it
  std::string defaultState;  ///< empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;  ///< checked before the current state's own
};

struct AnimatorController : Record {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;
};

/// What a state behaviour is told about the state.
struct AnimatorStateInfo {
  std::string_view name;
  int layer = 0;
  float normalizedTime = 0;
  float length = 1;  ///< seconds of one play
  bool loop = false;
};

/// Game code attached to animator states. Register a type with KAVEL_STATE_BEHAVIOUR so that stage data
/// can name it in a state's `behaviours`; each animator makes its own instances.
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}
};

namespace detail {
bool RegisterStateBehaviour(const char* name, std::function<std::unique_ptr<StateBehaviour>()> make);
}
#define KAVEL_STATE_BEHAVIOUR(T)                                             \
  [[maybe_unused]] static const bool KAVEL_DETAIL_CAT(kavel_behaviour_, T) = \
      ::kavel::detail::RegisterStateBehaviour(                               \
          #T, [] { return std::unique_ptr<::kavel::StateBehaviour>(new T()); })

class Animator : public Component {
 public:
  AnimatorController controller;
  float speed = 1;  ///< multiplies every state's speed; 0 holds the pose

  // Parameters. An unknown name, or one of another type, is warned about and changes nothing.
  void SetBool(std::string name, bool value);
  void SetInteger(std::string name, int value);
  void SetFloat(std::string name, float value);
  void SetTrigger(std::string name);
  void ResetTrigger(std::string name);
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  /// Switches to `state` at once, without a transition. `layer` -1: every layer that has such a state.
  /// Without a normalised time a state that is already current keeps its time, another starts at 0.
  void Play(std::string state, int layer = -1,
            float normalizedTime = std::numeric_limits<float>::quiet_NaN());
  /// The same at a time given in seconds.
  void PlayInFixedTime(std::string state, int layer, float seconds);
  /// Moves the current state of `layer` (-1: of every layer) to a normalised time, staying in that state.
  /// Like a jump by Play, it fires none of the events it skips and ends a cross-fade.
  void JumpToNormalizedTime(float normalizedTime, int layer = -1);
  /// Writes the pose of the current states now, without advancing time.
  void Sample();

  /// The current state's time in plays of its clip (above 1 once a looping state has looped, or once a
  /// state that plays once has run past its end). A state that plays once and is played backwards (a
  /// negative speed) stops at 0. 0 for a layer that does not exist.
  float NormalizedTime(int layer = 0) const;
  std::string_view CurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
  bool IsInTransition(int layer = 0) const;
  int LayerCount() const { return static_cast<int>(layers_.size()); }

  /// Adds a behaviour from code to a state of a layer.
  void AddBehaviour(int layer, std::string_view state, std::shared_ptr<StateBehaviour> behaviour);

  // The recorded playback timeline: record the layers' states while playing, then scrub through them.
  void StartRecording();
  void StopRecording();
  /// Plays back the recording at `playbackTime` (seconds between the recorder's start and stop times)
  /// instead of advancing; the pose follows playbackTime.
  void StartPlayback();
  void StopPlayback();
  /// Makes a recording of `seconds` of the animator playing on from where it stands, at once (sixty
  /// steps a second, telling no clip event and no state behaviour), then plays it back from its start:
  /// a timeline made ahead, for a finger to scrub.
  void Record(float seconds);
  /// Moves the playback to a time (seconds from the recorder's start) and shows it at once.
  void SetPlaybackTime(float seconds);
  /// The same as a fraction of the recording, 0..1.
  void SetPlaybackFraction(float fraction);
  float playbackTime = 0;  ///< seconds
  float RecorderStartTime() const;
  float RecorderStopTime() const;
  bool IsPlayingBack() const { return playingBack_; }

  /// One step of `dt` seconds (the animator system calls this every frame).
  void Step(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding;
  struct ClipBindings;
  struct LayerRun;
  struct Param {
    std::string name;
    ParameterType type;
    float value;
  };
  struct Snapshot {
    float time;
    std::vector<std::pair<int, float>> layers;  ///< state index and seconds in it
  };

  void Build();
  Param* FindParam(std::string_view name, ParameterType type, bool warn);
  const Param* FindParam(std::string_view name) const;
  bool Holds(const AnimatorCondition& c) const;
  bool TryTransitions(int layer, const std::vector<AnimatorTransition>& list, bool anyState, float prevNorm);
  void EnterState(int layer, int state, float seconds, const AnimatorTransition* via);
  void FireEvents(int layer, float from, float to);
  void WritePose();
  float StateLength(const AnimatorLayer& l, int state) const;
  bool StateLoops(const AnimatorLayer& l, int state) const;
  const AnimationClip* ClipOf(const AnimatorLayer& l, int state) const;
  ClipBindings& BindingsOf(int clip);
  int ClipIndex(std::string_view name) const;
  AnimatorStateInfo Info(int layer) const;

  std::vector<Param> params_;
  std::vector<std::shared_ptr<LayerRun>> layers_;
  std::vector<std::shared_ptr<ClipBindings>> bindings_;  ///< per clip, made on first use
  bool built_ = false;
  bool recording_ = false, playingBack_ = false;
  bool quiet_ = false;  ///< making a recording ahead: no events, no behaviours
  float recordClock_ = 0;
  std::vector<Snapshot> recording_frames_;
};

}  // namespace kavel
