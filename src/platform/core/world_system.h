#pragma once
// WorldSystem: an engine part that the frame loop drives without knowing
// what it is. The trigger physics and the UI's pointer routing plug in here,
// so the object model depends on neither of them. A system is installed on
// first use (World::System<T>) and lives as long as the world.
//
// Where each hook runs, in World::Frame and the destruction pass:
//  - FeedInput          step 0, before World::Frame (World::FeedDrivenInput,
//                       called by the frame loop): an input driver such as
//                       the autopilot adds its keys after the player's
//  - InputStage         step 1, after the input is in, before posted work
//  - AfterFixedStep     step 2, after every FixedUpdate of one fixed step
//  - ObjectsDying       step 6, once the destruction hooks have run, while
//                       every dying object and component is still in place;
//                       again if what it set off (a contact end) destroys
//                       more, as that joins the same pass
//  - ComponentsRemoved  step 6, once dead components have left the world's
//                       list, before they are freed
namespace kestrin {

class Input;
class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FeedInput(World& /*world*/, Input& /*input*/) {}
  virtual void InputStage(World& /*world*/) {}
  virtual void AfterFixedStep(World& /*world*/) {}
  virtual void ObjectsDying(World& /*world*/) {}
  virtual void ComponentsRemoved(World& /*world*/) {}
};

}  // namespace kestrin
