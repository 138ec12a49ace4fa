// Scene objects, the component lifecycle, copies and deferred destruction.
#include <string>
#include <vector>

#include "support/headless_world.h"

namespace {

using engine::Component;
using engine::SceneObject;
using engine::Vec3;

// Runs scene objects in a headless engine and checks callback order, copying, lookups, transforms
// and delayed destruction. Recorder components append their id and the callback's name to this one
// list, and tests compare it with the exact sequence they expect after running whole frames. The
// list outlives a test, so the fixture empties it before each one, and tests clear it midway to
// drop the callbacks of their setup. References inside copies are checked by address, through
// components that hold pointers into their own tree and out of it.
std::vector<std::string> calls;

class Recorder : public engine::Cloneable<Recorder> {
 public:
  // Read at the moment of each callback, so whatever runs inside add_component still logs the
  // default. Copies carry the id along.
  std::string id = "r";
  void wake() override { calls.push_back(id + ".wake"); }
  void on_enable() override { calls.push_back(id + ".enable"); }
  void start() override { calls.push_back(id + ".start"); }
  void step() override { calls.push_back(id + ".step"); }
  void late_step() override { calls.push_back(id + ".late"); }
  void on_disable() override { calls.push_back(id + ".disable"); }
  void on_destroy() override { calls.push_back(id + ".destroy"); }
};

// Holds references into its own subtree and one outside it.
class Linker : public engine::Cloneable<Linker> {
 public:
  SceneObject* child = nullptr;
  Recorder* recorder = nullptr;
  engine::Transform* pivot = nullptr;
  SceneObject* outside = nullptr;
  std::vector<SceneObject*> list;
  // Called while a tree is copied, to swap pointers to copied objects for their counterparts. Each
  // reference field has to be handed over, or the copy would go on pointing into its original; a
  // pointer to something outside the tree comes back unchanged.
  void remap_refs(engine::RefRemap& remap) override {
    remap(child);
    remap(recorder);
    remap(pivot);
    remap(outside);
    remap(list);
  }
};

class ObjectsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override { calls.clear(); }
};

TEST_F(ObjectsTest, LifecycleRunsInFrameOrderAndStartsOnce) {
  SceneObject& a = scene().create_object("a");
  auto& ra = a.add_component<Recorder>();
  ra.id = "a";
  SceneObject& b = scene().create_object("b");
  auto& rb = b.add_component<Recorder>();
  rb.id = "b";
  // Added to a running scene: wake and enable at once (the id is set after, so "r").
  EXPECT_EQ(calls, (std::vector<std::string>{"r.wake", "r.enable", "r.wake", "r.enable"}));
  calls.clear();

  frames(2);
  // Each phase passes over both objects before the next one begins, and start appears only in the
  // first of the two frames.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "b.start", "a.step", "b.step", "a.late", "b.late", "a.step",
                                             "b.step", "a.late", "b.late"}));
  calls.clear();

  // Disable and re-enable: start does not run again.
  ra.set_enabled(false);
  ra.set_enabled(true);
  // Switching the object off and on gives its component the same pair of callbacks as switching
  // the component itself.
  a.set_active(false);
  a.set_active(true);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.disable", "a.enable", "a.disable", "a.enable", "a.step", "b.step",
                                             "a.late", "b.late"}));
}

TEST_F(ObjectsTest, InactiveObjectDoesNothingUntilActivated) {
  SceneObject& parent = scene().create_object("parent");
  // Switched off before the child exists, so the recorder is added under an inactive parent and
  // its wake is held back. That also leaves time to set the id before anything is logged.
  parent.set_active(false);
  SceneObject& child = parent.create_child("child");
  child.add_component<Recorder>().id = "c";
  frames(3);
  EXPECT_TRUE(calls.empty());
  // The child's own flag stays on; only the hierarchy answer takes the parent into account.
  EXPECT_TRUE(child.active_self());
  EXPECT_FALSE(child.active_in_hierarchy());

  parent.set_active(true);
  frames(1);
  // The wake and enable that were held back come first, then start and both steps within the one
  // frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.wake", "c.enable", "c.start", "c.step", "c.late"}));
}

TEST_F(ObjectsTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
  SceneObject& o = scene().create_object("o");
  // On an active object add_component would wake and enable the recorder at once. Keeping the
  // object off lets the component be disabled before its first wake.
  o.set_active(false);
  auto& r = o.add_component<Recorder>();
  r.id = "d";
  r.set_enabled(false);
  o.set_active(true);
  frames(2);
  // Waking depends on the object being active, enabling and starting also on the component's own
  // flag.
  EXPECT_EQ(calls, (std::vector<std::string>{"d.wake"}));
  r.set_enabled(true);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"d.wake", "d.enable", "d.start", "d.step", "d.late"}));
}

TEST_F(ObjectsTest, DestructionIsDeferredToTheEndOfTheFrame) {
  // Destroys its victim from inside a step, then reads the victim's name to show that the object
  // is still whole.
  class Killer : public engine::Cloneable<Killer> {
   public:
    SceneObject* victim = nullptr;
    void step() override {
      if (victim) {
        engine()->destroy(*victim);
        calls.push_back(std::string("still there: ") + victim->name);
        // Cleared so that the next frame neither destroys it again nor touches a dead object.
        victim = nullptr;
      }
    }
  };
  SceneObject& k = scene().create_object("killer");
  SceneObject& v = scene().create_object("victim");
  // The leaf's recorder is added before the victim's own, which is why the leaf steps first below.
  v.create_child("leaf").add_component<Recorder>().id = "leaf";
  v.add_component<Recorder>().id = "v";
  // Gets the start callbacks out of the way, so that the list checked below holds one ordinary
  // frame and the teardown.
  frames(1);
  calls.clear();
  engine::Weak<SceneObject> weak(&v);
  // Added last, so it steps after both recorders; their late steps still follow the call to
  // destroy. In the teardown the disables run from parent to child and the destroys from child to
  // parent.
  k.add_component<Killer>().victim = &v;

  frames(1);
  // The victim still runs its steps in the frame it was destroyed in, then goes.
  EXPECT_EQ(calls, (std::vector<std::string>{"leaf.step", "v.step", "still there: victim", "leaf.late", "v.late",
                                             "v.disable", "leaf.disable", "leaf.destroy", "v.destroy"}));
  EXPECT_FALSE(weak);
  EXPECT_EQ(engine_.find("victim"), nullptr);
  // Only the killer is left as a root.
  EXPECT_EQ(scene().roots().size(), 1u);
}

// A handle keeps failing once its target is gone, even after a new object takes over the
// target's place in the liveness table; a copied component is a target of its own.
TEST_F(ObjectsTest, AWeakHandleStaysDeadWhenItsPlaceIsReused) {
  // Owned by the test and in no scene, so reset() frees it at once instead of at the end of a
  // frame.
  auto a = std::make_unique<SceneObject>("a");
  engine::Weak<SceneObject> to_a(a.get());
  const engine::Weak<SceneObject> copy = to_a;
  auto& rec = a->add_component<Recorder>();
  engine::Weak<Recorder> to_rec(&rec);
  // The clone belongs to this pointer and not to the object, so it outlives the original recorder.
  auto twin = rec.clone();
  engine::Weak<Component> to_twin(twin.get());
  a.reset();
  // Made straight after the release, so that the new object and its recorder can take over the
  // freed places. The old handles must not then resolve to them.
  auto b = std::make_unique<SceneObject>("b");
  engine::Weak<SceneObject> to_b(b.get());
  auto& other = b->add_component<Recorder>();
  engine::Weak<Recorder> to_other(&other);
  EXPECT_FALSE(to_a);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(to_rec);
  EXPECT_EQ(to_twin.get(), twin.get());
  EXPECT_EQ(to_b.get(), b.get());
  EXPECT_EQ(to_other.get(), &other);
  EXPECT_FALSE(engine::Weak<SceneObject>());
}

TEST_F(ObjectsTest, CopyRepointsInnerReferencesAndKeepsOuterOnes) {
  auto tmpl = std::make_unique<SceneObject>("Zombie");  // a template in no scene never wakes
  tmpl->tag = "zombiewalker";
  tmpl->layer = 9;
  SceneObject& head = tmpl->create_child("Head");
  auto& rec = head.add_component<Recorder>();
  rec.id = "head";
  SceneObject& outside = scene().create_object("Player");
  auto& link = tmpl->add_component<Linker>();
  link.child = &head;
  link.recorder = &rec;
  link.pivot = &head.transform();
  link.outside = &outside;
  // One inner and one outer pointer in the same list: each element has to be judged by itself.
  link.list = {&head, &outside};
  head.transform().set_local_position({0, 1.7f, 0});
  EXPECT_TRUE(calls.empty());

  // The position goes to the root of the copy and the quaternion is the identity, w first. The
  // head, 1.7 above its parent, therefore ends up at x = 5 and y = 0 + 1.7.
  SceneObject& copy = engine_.instantiate(*tmpl, Vec3{5, 0, 2}, engine::Quat{1, 0, 0, 0});
  auto* cl = copy.get_component<Linker>();
  ASSERT_NE(cl, nullptr);
  // The head found in the copy is the yardstick: the copied references must lead to it and not to
  // the template's head.
  SceneObject* copy_head = copy.find_child("Head");
  ASSERT_NE(copy_head, nullptr);
  EXPECT_NE(copy_head, &head);
  EXPECT_EQ(cl->child, copy_head);
  EXPECT_EQ(cl->recorder, copy_head->get_component<Recorder>());
  EXPECT_EQ(cl->recorder->id, "head");
  EXPECT_EQ(cl->pivot, &copy_head->transform());
  EXPECT_EQ(cl->outside, &outside);
  EXPECT_EQ(cl->list, (std::vector<SceneObject*>{copy_head, &outside}));
  EXPECT_EQ(copy.tag, "zombiewalker");
  EXPECT_EQ(copy.layer, 9);
  EXPECT_FLOAT_EQ(copy_head->transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(copy_head->transform().position().y, 1.7f);
  // The copy runs its own lifecycle; the template's component never ran.
  EXPECT_EQ(calls, (std::vector<std::string>{"head.wake", "head.enable"}));
  EXPECT_FALSE(rec.woken());
}

TEST_F(ObjectsTest, ACopyOfAWideTreeRepointsEveryInnerReferenceAndKeepsTheOuterOnes) {
  // Far more objects than a small table holds: each child links to its neighbours.
  SceneObject& outside = scene().create_object("outside");
  SceneObject& tmpl = scene().create_object("tmpl");
  constexpr int kChildren = 300;
  std::vector<SceneObject*> kids;
  for (int i = 0; i < kChildren; ++i) {
    kids.push_back(&tmpl.create_child("k" + std::to_string(i)));
    kids.back()->add_component<Recorder>();
  }
  // A second pass, because a child may link to one that comes later and all of them must exist
  // first.
  for (int i = 0; i < kChildren; ++i) {
    auto& l = kids[static_cast<std::size_t>(i)]->add_component<Linker>();
    // The index wraps round, so child 299 links to child 0. With the step of 7 below, child 295
    // takes the pivot of child 2.
    SceneObject& next = *kids[static_cast<std::size_t>((i + 1) % kChildren)];
    l.child = &next;
    l.recorder = next.get_component<Recorder>();
    l.pivot = &kids[static_cast<std::size_t>((i + 7) % kChildren)]->transform();
    l.outside = &outside;
    l.list = {&tmpl, kids[static_cast<std::size_t>((i + 150) % kChildren)], &outside};
  }
  SceneObject& copy = engine_.instantiate(tmpl);
  ASSERT_EQ(copy.child_count(), static_cast<std::size_t>(kChildren));
  for (int i = 0; i < kChildren; ++i) {
    // Finds the counterpart in the copy by index, which relies on a copy keeping the order of the
    // children.
    const auto at = [&](int k) { return copy.child(static_cast<std::size_t>(k % kChildren)); };
    const Linker& l = *at(i)->get_component<Linker>();
    ASSERT_EQ(l.child, at(i + 1)) << i;
    EXPECT_EQ(l.recorder, at(i + 1)->get_component<Recorder>()) << i;
    EXPECT_EQ(l.pivot, &at(i + 7)->transform()) << i;
    EXPECT_EQ(l.outside, &outside) << i;
    EXPECT_EQ(l.list, (std::vector<SceneObject*>{&copy, at(i + 150), &outside})) << i;
  }
}

TEST_F(ObjectsTest, FindsByNameTagTypeAndChildPath) {
  SceneObject& root = scene().create_object("Canvas");
  SceneObject& panel = root.create_child("Panel");
  SceneObject& label = panel.create_child("Label");
  label.tag = "Player";
  label.add_component<Recorder>();
  SceneObject& hidden = root.create_child("Hidden");
  hidden.set_active(false);

  EXPECT_EQ(engine_.find("Label"), &label);
  // An inactive object is passed over unless the second argument asks for it.
  EXPECT_EQ(engine_.find("Hidden"), nullptr);
  EXPECT_EQ(engine_.find("Hidden", true), &hidden);
  EXPECT_EQ(engine_.find_with_tag("Player"), &label);
  EXPECT_EQ(engine_.find_component<Recorder>(), label.get_component<Recorder>());
  // A path is followed one level at a time from the object it is called on. The bare name on the
  // next line fails because the label is a grandchild.
  EXPECT_EQ(root.find_child("Panel/Label"), &label);
  EXPECT_EQ(root.find_child("Label"), nullptr);
  EXPECT_EQ(root.child(1), &hidden);
  // An index past the last child gives null.
  EXPECT_EQ(root.child(2), nullptr);
  EXPECT_EQ(root.get_component_in_children<Recorder>(), label.get_component<Recorder>());
}

TEST_F(ObjectsTest, TransformComposesWithParentAndKeepsWorldOnReparent) {
  SceneObject& p = scene().create_object("p");
  p.transform().set_local_position({10, 0, 0});
  p.transform().set_local_rotation(engine::euler_degrees({0, 90, 0}));
  SceneObject& c = p.create_child("c");
  c.transform().set_local_position({0, 0, 1});
  // Forward of a 90 degree yaw is +x.
  EXPECT_NEAR(p.transform().forward().x, 1.0f, 1e-5f);
  // The parent's quarter turn carries the child's offset of 1 from z to x: 10 + 1 = 11, with
  // nothing left on z.
  EXPECT_NEAR(c.transform().position().x, 11.0f, 1e-5f);
  EXPECT_NEAR(c.transform().position().z, 0.0f, 1e-5f);

  // Leaving the parent keeps the world placement by default, so the local position takes on the
  // world value, and the child becomes a second root.
  c.set_parent(nullptr);
  EXPECT_NEAR(c.transform().position().x, 11.0f, 1e-5f);
  EXPECT_NEAR(c.transform().local_position().x, 11.0f, 1e-5f);
  EXPECT_EQ(scene().roots().size(), 2u);
}

TEST_F(ObjectsTest, MirrorsSeeEveryMoveFromAboveAndNoneFromBeside) {
  SceneObject& p = scene().create_object("p");
  SceneObject& c = p.create_child("c");
  SceneObject& leaf = c.create_child("leaf");
  SceneObject& other = scene().create_object("other");
  // Versions are only compared for being equal or not; no test relies on how far one moves.
  const auto v0 = leaf.transform().version();
  p.transform().set_local_position({1, 0, 0});
  const auto v1 = leaf.transform().version();
  EXPECT_NE(v1, v0);
  // Moved again while the leaf's world value is still unread: the version moves on all the same.
  p.transform().set_local_position({2, 0, 0});
  EXPECT_NE(leaf.transform().version(), v1);
  EXPECT_NEAR(leaf.transform().position().x, 2.0f, 1e-6f);
  // Reading does not change it, nor does a move elsewhere or below.
  const auto v2 = leaf.transform().version();
  other.transform().set_local_position({5, 0, 0});
  EXPECT_EQ(leaf.transform().version(), v2);
  // A move travels down to descendants and never up, so the parent's version stays when its
  // grandchild moves.
  const auto pv = p.transform().version();
  leaf.transform().set_local_position({0, 1, 0});
  EXPECT_EQ(p.transform().version(), pv);
  // A child read after its parent moved twice sees the last placement.
  c.transform().set_local_position({0, 0, 1});
  p.transform().set_local_position({3, 0, 0});
  p.transform().set_local_rotation(engine::euler_degrees({0, 90, 0}));
  // The parent stands at 3 and its quarter turn swings the child's z offset of 1 onto x: 3 + 1 =
  // 4.
  EXPECT_NEAR(c.transform().position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(leaf.transform().position().y, 1.0f, 1e-5f);
  // Leaving a parent changes the world placement of the whole subtree.
  const auto v3 = leaf.transform().version();
  // With false the local values are kept instead of the world placement. The offset of 1 on z, no
  // longer turned by the parent, is now read as a world position.
  c.set_parent(nullptr, false);
  EXPECT_NE(leaf.transform().version(), v3);
  EXPECT_NEAR(leaf.transform().position().z, 1.0f, 1e-5f);
}

TEST_F(ObjectsTest, OnlyComponentsWithStepsAreSteppedAndTheirOrderHolds) {
  // Static because the classes declared inside this test can't use its ordinary local variables.
  static std::vector<std::string>* log = &calls;
  class StepOnly : public engine::Cloneable<StepOnly> {
   public:
    std::string id;
    SceneObject* spawn_under = nullptr;
    void step() override {
      log->push_back(id + ".step");
      // Adds a stepping component mid-pass: it joins from its first started frame.
      if (spawn_under) {
        spawn_under->add_component<StepOnly>().id = "new";
        // Cleared so that only one component is ever spawned.
        spawn_under = nullptr;
      }
    }
  };
  class LateOnly : public engine::Cloneable<LateOnly> {
   public:
    void late_step() override { log->push_back("late"); }
  };
  // Overrides no callback and is placed before and between the others, so passing over it must not
  // disturb their order.
  class Idle : public engine::Cloneable<Idle> {};
  SceneObject& o = scene().create_object("o");
  o.add_component<Idle>();
  auto& first = o.add_component<StepOnly>();
  first.id = "first";
  first.spawn_under = &scene().create_object("spawned");
  o.add_component<LateOnly>();
  o.add_component<Idle>();
  auto& last = o.add_component<StepOnly>();
  last.id = "last";
  const std::size_t before = engine_.component_count();
  // In the first frame "new" is added during the step pass and gets no turn; from the second frame
  // on it steps after the two older ones.
  frames(3);
  // Creation order: "new" came last.
  EXPECT_EQ(calls, (std::vector<std::string>{"first.step", "last.step", "late", "first.step", "last.step", "new.step",
                                             "late", "first.step", "last.step", "new.step", "late"}));
  EXPECT_EQ(engine_.component_count(), before + 1);
  // A destroyed stepper leaves the list; the others keep their turns.
  calls.clear();
  // Destroys a single component. Destruction waits for the end of the frame, so "first" still
  // steps once more below and is missing only from the second frame.
  engine_.destroy(first);
  frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first.step", "last.step", "new.step", "late", "last.step", "new.step",
                                             "late"}));
  // One component was spawned and one destroyed, which brings the count back to where it began.
  EXPECT_EQ(engine_.component_count(), before);
}

TEST_F(ObjectsTest, WhetherAComponentIsSteppedComesFromItsClass) {
  // Reached through a static pointer, since the class inside this test can't name the local
  // counter directly.
  static int* count = nullptr;
  int steps = 0;
  count = &steps;
  // Calling the base step from an override once dropped the component from the list for good.
  class Forwarding : public engine::Cloneable<Forwarding> {
   public:
    void step() override {
      ++*count;
      Component::step();
    }
  };
  // Its step comes from the class between it and Component.
  class Inherits : public engine::Cloneable<Inherits, Forwarding> {};
  class Idle : public engine::Cloneable<Idle> {};
  // Settled at compile time from the types alone. An override inherited from a class in between
  // counts as well, and having a step says nothing about having a late step.
  static_assert(engine::has_own_step<Forwarding> && engine::has_own_step<Inherits>);
  static_assert(!engine::has_own_step<Idle> && !engine::has_own_late_step<Forwarding>);

  SceneObject& o = scene().create_object("o");
  o.add_component<Forwarding>();
  o.add_component<Inherits>();
  o.add_component<Idle>();
  frames(3);
  // Two stepping components over three frames make 6; the idle one adds nothing.
  EXPECT_EQ(steps, 6) << "both step in every frame";
  // A copy keeps its class's answer.
  engine_.instantiate(o);
  frames(2);
  // The object and its copy now hold four stepping components, so two more frames add 8 to the 6.
  EXPECT_EQ(steps, 6 + 2 * 4);
}

TEST_F(ObjectsTest, RememberedLookupsFollowComponentsComingAndGoing) {
  // A plain class with no tie to Component, so a lookup by it has to find the component through
  // its other base.
  class Marker {
   public:
    virtual ~Marker() = default;
  };
  class Tagged final : public engine::Cloneable<Tagged>, public Marker {};
  SceneObject& o = scene().create_object("o");
  // Asked while there is nothing to find, so that an answer of none is what gets remembered.
  EXPECT_EQ(o.get_component<Tagged>(), nullptr);
  EXPECT_EQ(o.get_component<Marker>(), nullptr);
  auto& first = o.add_component<Tagged>();
  EXPECT_EQ(o.get_component<Tagged>(), &first) << "an answer of none is forgotten when one comes";
  EXPECT_EQ(o.get_component<Marker>(), static_cast<Marker*>(&first));
  for (int i = 0; i < 5; ++i) o.add_component<Recorder>();  // more types asked than remembered
  // The tagged component was added first and takes index 0, so index 1 holds the first of the five
  // recorders.
  EXPECT_EQ(o.get_component<Recorder>(), o.components()[1].get());
  EXPECT_EQ(o.get_component<Tagged>(), &first);
  auto& second = o.add_component<Tagged>();
  // Until the frame ends the component is still attached and merely marked. The lookup has to skip
  // it now, and must not return a remembered pointer to it after the frame.
  engine_.destroy(first);
  EXPECT_EQ(o.get_component<Tagged>(), &second) << "one going is skipped at once";
  frames(1);
  EXPECT_EQ(o.get_component<Tagged>(), &second);
  EXPECT_EQ(o.get_component<Marker>(), static_cast<Marker*>(&second));
}

TEST_F(ObjectsTest, AFinalClassIsFoundAcrossTheSceneInOrderSkippingTheGoingAndTheInactive) {
  class Marker {
   public:
    virtual ~Marker() = default;
  };
  class Tagged final : public engine::Cloneable<Tagged>, public Marker {};
  SceneObject& a = scene().create_object("a");
  a.add_component<Recorder>();
  auto& in_a = a.add_component<Tagged>();
  SceneObject& off = a.create_child("off");
  auto& in_off = off.add_component<Tagged>();
  off.set_active(false);
  SceneObject& b = scene().create_object("b");
  auto& going = b.add_component<Tagged>();
  auto& in_b = b.add_component<Tagged>();
  // No frame runs in this test, so the component is still attached in all the searches below and
  // has to be left out by its mark.
  engine_.destroy(going);

  EXPECT_EQ(engine_.find_components<Tagged>(), (std::vector<Tagged*>{&in_a, &in_b}));
  // The order follows the tree: an object, then its children, then the next root.
  EXPECT_EQ(engine_.find_components<Tagged>(true), (std::vector<Tagged*>{&in_a, &in_off, &in_b}));
  EXPECT_EQ(a.get_components_in_children<Tagged>(true), (std::vector<Tagged*>{&in_a, &in_off}));
  EXPECT_EQ(b.get_components<Tagged>(), std::vector<Tagged*>{&in_b});
  // Searching by the plain base must give the same set in the same order as searching by the final
  // class.
  EXPECT_EQ(engine_.find_components<Marker>(true), (std::vector<Marker*>{&in_a, &in_off, &in_b}));
}

TEST_F(ObjectsTest, SurvivorCrossesASceneChangeAndTheRestIsTornDown) {
  SceneObject& keep = scene().create_object("Ads");
  keep.add_component<Recorder>().id = "keep";
  keep.keep_across_scenes();
  scene().create_object("gone").add_component<Recorder>().id = "gone";
  // Uses up both start callbacks, so a start in the list below would mean that the survivor had
  // been started again.
  frames(1);
  calls.clear();

  ASSERT_TRUE(engine_.load_scene("Other"));
  frames(1);
  EXPECT_EQ(engine_.current_scene()->name(), "Other");
  // The survivor gets no disable, enable or start; it simply steps on, after the old scene's
  // object has been torn down.
  EXPECT_EQ(calls, (std::vector<std::string>{"gone.disable", "gone.destroy", "keep.step", "keep.late"}));
  // The same object at the same address, now found from the new scene.
  EXPECT_EQ(engine_.find("Ads"), &keep);
  EXPECT_EQ(engine_.find("gone"), nullptr);
}

}  // namespace
