#pragma once
// The lever puzzle's board: straight grooves (two-point paths) with tokens of several teams starting on
// some of their points and homes of the teams standing on others. The player drags the tokens along the
// grooves (LeverDraggableSprite) until every home has a token of its own team close by. The board lays
// the tokens and homes out from its path table when it is enabled, checks every frame which homes are
// held, fills each home (GodMomentReceptorV2) as it is, and tells completion through an event, fading
// itself out.
//
//   name: Board
//   LeverPuzzleManager:
//     leverObjects: [Templates/Red Stone, Templates/Blue Stone]     # token template of each team
//     leverObjectHomes: [Templates/Red Home, Templates/Blue Home]   # home template of each team
//     leverPaths:
//       - {path: Grooves/North, pathVertices: [{MyVertexType: Start, VertexIndex: 0, VertexTeam: 0},
//                                              {MyVertexType: Middle, VertexIndex: 1, VertexTeam: 0}]}
//     MagnetRange: 0.3          # world units: the default is far too wide for a board a few units across
//     touchRange: 0.8
//     puzzleCompleteEvent: ["/Story:StateMachine TriggerByLabel Solved"]
//
// Templates are objects of the stage, usually kept switched off; their copies are switched on once the
// board has told them who they are. The trap: the check keeps raising `puzzleCompleteEvent` (and
// restarting the fade) on every frame while all homes are held, so what it drives must be idempotent
// (a state machine's transition is), and the board is best switched off once the fade is over.
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/touch/point_path.h"

namespace kavel {

class GodMomentReceptorV2;
class LeverDraggableSprite;

class LeverPuzzleManager : public Component {
 public:
  KAVEL_NESTED_ENUM(VertexType, Start, End, Middle)

  /// A point of a path that places something: a token of the team (Start), a home of the team (End), or
  /// nothing (Middle).
  struct PathVertex : Record {
    VertexType MyVertexType = VertexType::Start;
    int VertexIndex = 0;  ///< index of a point of the path
    int VertexTeam = 0;   ///< team number: an index into leverObjects and leverObjectHomes
  };
  /// A groove: a path of two points (its object may carry a line renderer that draws it).
  struct LeverPath : Record {
    Ref<PointPath> path;
    std::vector<PathVertex> pathVertices;
  };

  std::vector<Ref<Object>> leverObjects;      ///< token template of each team, by team number
  std::vector<Ref<Object>> leverObjectHomes;  ///< home template of each team, by team number
  std::vector<LeverPath> leverPaths;
  /// The board's lock: while true no token takes a finger, moves or is released. A token holds it for
  /// the whole of its automatic move.
  bool DisableTokenInteraction = false;
  EventList<> puzzleCompleteEvent;
  EventList<float> puzzleProgressEvent;  ///< every check that does not complete, with the progress (0)
  EventList<Ref<LeverDraggableSprite>> TokenSelectedEvents;  ///< a finger took a token
  bool fadeOutOnComplete = true;
  float LerpSpeedToPoint = 6;  ///< world units per second of a token's automatic moves
  /// A token nearer than this to a home of its team (world units) holds it. Set it to the board's size:
  /// the default suits a board tens of units across.
  float MagnetRange = 10;
  /// Tokens choose their path by sampling the finger's screen distance to the two paths they stand
  /// between (true), or by the angle of the drag (false). Sampling only ever chooses where exactly two
  /// paths meet.
  bool UseV2Identify = true;
  float touchRange = 1;  ///< world units: reach of the drag-angle choice around where the finger went down
  bool EnablePassingCorners = true;  ///< tokens turn from one path onto the next at corners

  // Run-time state.
  std::vector<Ref<Object>> allLeverObjects;            ///< the tokens this board made, in the order made
  std::vector<Ref<GodMomentReceptorV2>> AllReceptors;  ///< the homes this board made, in the order made

  void PuzzleComplete();
  void PuzzleProgress(float progress);
  /// Fades every sprite of the tokens and homes, and every groove's line, to nothing over a second.
  void FadeOut();

  static constexpr float kFadeSeconds = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LayOut();
  Routine WinCheck();
  /// One pass of the check over `tokens`; true when every home is held.
  bool CheckHomes(const std::vector<Ref<LeverDraggableSprite>>& tokens);

  RoutineHandle check_;
  bool switchesRecorded_ = false;
  bool savedHover_ = false, savedMouse_ = true, savedTouch_ = true, savedSimulated_ = true;
};

}  // namespace kavel
