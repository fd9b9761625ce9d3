/*
 * Loads prefabs from the fixture store, and some built in place, and checks both the template that
 * loading gives and the copies that Instantiate makes of it. A template is a tree outside any
 * scene whose components are never called; a copy joins the scene, wakes, and has its internal
 * references turned to its own nodes. Nested instances are already expanded inside the template,
 * with the overrides of each outer file laid over the inner one. The expected names and values
 * come from the fixture files, so the two must be changed together.
 */
#include "engine/assets/Prefab.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Log.hpp"
#include "tests/engine/assets/AssetTest.hpp"

namespace rc::test::prefab_test {
namespace {

using PrefabTest = AssetTest;

// Compares each axis on its own, as rotations and world positions come out of float arithmetic.
// Angles are not wrapped, so 0 and 360 count as different.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A missing node fails the test but gives back root instead of null, so the checks that follow can
// run on without a crash. Their own failures may then be mere results of the first one.
Node& At(Node& root, std::string_view path) {
    Node* n = root.Find(path);
    EXPECT_NE(n, nullptr) << "no node " << path;
    return n ? *n : root;
}

// Goes through one file that uses the plain features together: layers by name and number, a full
// transform, each field type of PfMotor, a disabled component, an inactive child and a derived
// component type.
TEST_F(PrefabTest, LoadsNodesTransformsComponentsAndFields) {
    LogCapture log;
    auto prefab = Resources::Load<Prefab>("Prefabs/Simple");
    ASSERT_TRUE(prefab);
    // Warnings count here too, not just errors: a good file must load in silence.
    EXPECT_TRUE(log.records().empty());
    Node& root = prefab->root();
    EXPECT_EQ(root.name(), "Simple");
    EXPECT_EQ(root.layer(), 5) << "layer given by name";
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(root.scene(), nullptr) << "a template belongs to no scene";
    ExpectNear(root.localPosition(), {1, 2, 3});
    ExpectNear(root.localEulerAngles(), {0, 90, 0});
    ExpectNear(root.localScale(), {2, 2, 2});

    // The exact lookup asks for a PfMotor itself, so a PfTurboMotor, which is one as well, would
    // not do.
    auto* motor = root.GetComponentExact<PfMotor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->speed, 12.5f);
    EXPECT_EQ(motor->gear, 3);
    EXPECT_EQ(motor->label, "快车");
    EXPECT_TRUE(motor->reverse);
    EXPECT_EQ(motor->offset, (Vec3{0, 0.5f, -1}));
    // Compared without tolerance, so the loader has to divide the channel's byte value by 255 in
    // float just as this line does.
    EXPECT_EQ(motor->tint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(motor->gears, (std::vector<int>{1, 2, 3}));
    auto* probe = root.GetComponent<PfProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->tag, "root");
    EXPECT_FALSE(probe->enabled());

    ASSERT_EQ(root.childCount(), 2u);
    Node& hidden = *root.GetChild(0);
    EXPECT_EQ(hidden.name(), "Hidden");
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_EQ(hidden.layer(), 4) << "layer given by number";
    Node& turbo = *root.GetChild(1);
    ExpectNear(turbo.localEulerAngles(), {0, 0, 90});
    auto* turboMotor = turbo.GetComponentExact<PfTurboMotor>();
    ASSERT_NE(turboMotor, nullptr);
    // The file sets speed, declared by PfMotor, next to boost, declared by the subclass, so both
    // lists of fields have to be searched.
    EXPECT_EQ(turboMotor->speed, 3.0f) << "a field of the base type";
    EXPECT_EQ(turboMotor->boost, 2.5f);
    ASSERT_EQ(turbo.childCount(), 1u);
    EXPECT_EQ(turbo.GetChild(0)->name(), "Plain");
    EXPECT_TRUE(turbo.GetChild(0)->components().empty());

    auto unnamed = Resources::Load<Prefab>("Prefabs/Unnamed");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->root().name(), "Unnamed") << "a root without a name takes the file's";
}

// Uses the three probes of the fixture to tell the states apart: one disabled on the root, one
// live on Turbo, one on the inactive Hidden node.
TEST_F(PrefabTest, CallInsRunOnInstancesNeverOnTheTemplate) {
    // The static count carries over from earlier tests, so the checks below work with differences.
    const int awakesBefore = PfProbe::totalAwakes;
    auto prefab = Resources::Load<Prefab>("Prefabs/Simple");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(PfProbe::totalAwakes, awakesBefore) << "loading calls nothing";
    EXPECT_EQ(scene().rootCount(), 0u) << "loading puts nothing into the scene";

    Node* copy = Instantiate(*prefab);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(scene().rootCount(), 1u);
    EXPECT_EQ(scene().roots()[0].get(), copy);
    EXPECT_EQ(copy->scene(), &scene());
    ExpectNear(copy->position(), {1, 2, 3});  // a root copy takes the template's pose

    auto* rootProbe = copy->GetComponent<PfProbe>();
    auto* turboProbe = copy->Find("Turbo")->GetComponent<PfProbe>();
    auto* hiddenProbe = copy->Find("Hidden")->GetComponent<PfProbe>();
    ASSERT_TRUE(rootProbe && turboProbe && hiddenProbe);
    EXPECT_EQ(rootProbe->awakes, 1) << "a disabled component still wakes";
    EXPECT_EQ(rootProbe->enables, 0);
    EXPECT_EQ(turboProbe->awakes, 1);
    EXPECT_EQ(turboProbe->enables, 1);
    EXPECT_EQ(hiddenProbe->awakes, 0) << "an inactive node waits until it is activated";
    // Start is checked only after a frame has run, whereas Awake and OnEnable have already
    // happened when Instantiate returns.
    Frames(1);
    EXPECT_EQ(turboProbe->starts, 1);

    for (auto* p : prefab->root().GetComponentsInChildren<PfProbe>(true)) {
        EXPECT_EQ(p->awakes + p->enables + p->starts, 0) << p->tag << " of the template was called";
    }
    // The two are the probes of the root and of Turbo. This has to come before Hidden is
    // activated, which adds a third.
    EXPECT_EQ(PfProbe::totalAwakes, awakesBefore + 2);

    // Activating the node makes up for the call that was held back, and does so at once, without
    // another frame.
    copy->Find("Hidden")->SetActive(true);
    EXPECT_EQ(hiddenProbe->awakes, 1);
    EXPECT_FALSE(prefab->root().Find("Hidden")->activeSelf()) << "the template is untouched";
}

// Checks the references first in the template, then in two copies of it, and last in the template
// again.
TEST_F(PrefabTest, InstancesRemapInternalReferencesAndKeepOutsideOnes) {
    auto car = Resources::Load<Prefab>("Vehicles/Car");
    ASSERT_TRUE(car);
    Node& t = car->root();
    auto* linker = t.GetComponent<PfLinker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->target.get(), t.Find("Body"));
    EXPECT_EQ(linker->wheel.get(), t.Find("Body/FrontWheel")->GetComponent<PfWheel>());
    // The null entry keeps its place in the list, so the indices match the file.
    ASSERT_EQ(linker->nodes.size(), 4u);
    EXPECT_EQ(linker->nodes[2].get(), &t) << "\"\" is the prefab root";
    EXPECT_FALSE(linker->nodes[3]) << "null is an empty reference";
    EXPECT_EQ(t.Find("Body/RearWheel")->GetComponent<PfWheel>()->hub.get(), t.Find("Body"))
        << "{\"node\": path} is a reference too";

    Node* outside = Node::Create("Outside");
    // Set on the template before copying, since a copy takes the references as they are at that
    // moment. The target lies outside the tree and has no counterpart in the copy, so it cannot be
    // remapped.
    t.Find("Body/FrontWheel")->GetComponent<PfWheel>()->hub = outside;

    Node* a = Instantiate(*car);
    Node* b = Instantiate(*car);
    ASSERT_TRUE(a && b);
    // Two copies are needed: with one alone, references shared between instances could not be
    // noticed.
    for (Node* copy : {a, b}) {
        auto* l = copy->GetComponent<PfLinker>();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->target.get(), copy->Find("Body")) << "a copy points at itself";
        EXPECT_EQ(l->wheel.get(), copy->Find("Body/FrontWheel")->GetComponent<PfWheel>());
        ASSERT_EQ(l->nodes.size(), 4u);
        EXPECT_EQ(l->nodes[0].get(), copy->Find("Body/FrontWheel"));
        EXPECT_EQ(l->nodes[1].get(), copy->Find("Body/RearWheel"));
        EXPECT_EQ(l->nodes[2].get(), copy);
        EXPECT_FALSE(l->nodes[3]);
        EXPECT_EQ(copy->Find("Body/FrontWheel")->GetComponent<PfWheel>()->hub.get(), outside)
            << "a reference out of the template stays where it was";
        EXPECT_EQ(copy->Find("Body/RearWheel")->GetComponent<PfWheel>()->hub.get(),
                  copy->Find("Body"));
    }
    EXPECT_NE(a->Find("Body"), b->Find("Body"));
    EXPECT_EQ(linker->target.get(), t.Find("Body")) << "the template keeps its own references";
}

// The parent stands away from the origin so that local and world placement give different results.
TEST_F(PrefabTest, InstantiateOverloadsPlaceTheCopy) {
    auto car = Resources::Load<Prefab>("Vehicles/Car");
    ASSERT_TRUE(car);
    Node* parent = Node::Create("Parent");
    parent->setPosition({10, 0, 0});

    Node* local = Instantiate(*car, parent);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parent(), parent);
    ExpectNear(local->position(), {10, 0, 0});  // the template's local pose under the parent

    // The pose is a world pose even with a parent. Taken as local, the copy would stand at {10, 0,
    // 5}.
    Node* placed = Instantiate(*car, Vec3{0, 0, 5}, Quat::Euler(0, 90, 0), parent);
    ASSERT_NE(placed, nullptr);
    ExpectNear(placed->position(), {0, 0, 5});
    ExpectNear(placed->eulerAngles(), {0, 90, 0});

    // Takes the shared pointer itself, so the result of Load can be passed straight on. An empty
    // one gives null and adds no child, which is why the count stays at 3 below.
    Node* fromHandle = Instantiate(car, parent);
    ASSERT_NE(fromHandle, nullptr);
    EXPECT_EQ(parent->childCount(), 3u);
    EXPECT_EQ(Instantiate(std::shared_ptr<Prefab>(), parent), nullptr) << "a failed load passes on";
    EXPECT_EQ(parent->childCount(), 3u);
}

// The pointers are compared, not the contents: a field must hold the very object that Load returns
// for the same path.
TEST_F(PrefabTest, AssetReferenceFieldsAreStorePaths) {
    auto prefab = Resources::Load<Prefab>("Prefabs/WithAssets");
    ASSERT_TRUE(prefab);
    std::vector<PfAssetUser*> users;
    // Both components are of one type on one node, so the single lookup would find only the first.
    prefab->root().GetComponents(users);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]->text, Resources::Load<TextAsset>("Text/Hello"));
    EXPECT_EQ(users[0]->prefab, Resources::Load<Prefab>("Vehicles/Car"));
    EXPECT_FALSE(users[1]->text);
    EXPECT_EQ(users[1]->prefab, users[0]->prefab);

    Node* copy = Instantiate(*prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<PfAssetUser>()->text, users[0]->text) << "copies share assets";
}

// Covers a map that holds two cars and a truck, where the truck itself holds a car. The map's
// changes reach through both levels.
TEST_F(PrefabTest, NestedInstancesTakeOverridesAndReferencesFromTheOuterRoot) {
    auto road = Resources::Load<Prefab>("Maps/Road");
    ASSERT_TRUE(road);
    Node& r = road->root();
    Node& car1 = At(r, "Lane/Car1");
    Node& car2 = At(r, "Lane/Car2");
    Node& truck = At(r, "Lane/Truck");
    ExpectNear(car1.localPosition(), {-2, 0, 10});
    ExpectNear(car2.localPosition(), {2, 0, 20});
    ExpectNear(car2.localEulerAngles(), {0, 180, 0});
    EXPECT_EQ(truck.layer(), 4);

    // Each instance is a copy of the car with its own internal references.
    for (Node* car : {&car1, &car2}) {
        auto* l = car->GetComponent<PfLinker>();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->wheel.get(), At(*car, "Body/FrontWheel").GetComponent<PfWheel>());
        EXPECT_EQ(l->nodes[2].get(), car);
    }
    // Car1 has no override for its target and keeps the one from the car file, while Car2's is
    // replaced by a path that leads to its sibling.
    EXPECT_EQ(car1.GetComponent<PfLinker>()->target.get(), car1.Find("Body"));
    EXPECT_EQ(car2.GetComponent<PfLinker>()->target.get(), &car1)
        << "an override reference is a path from the outer root";

    EXPECT_EQ(At(car1, "Body/FrontWheel").GetComponent<PfWheel>()->radius, 0.4f);
    auto* wheel2 = At(car2, "Body/FrontWheel").GetComponent<PfWheel>();
    // Only Car2 is overridden; Car1 keeps 0.4 from the car's file, so an override does not leak to
    // another instance of the same prefab.
    EXPECT_EQ(wheel2->radius, 0.9f);
    EXPECT_EQ(wheel2->hub.get(), r.Find("Lane")) << "an override may point out of the instance";
    EXPECT_FALSE(At(car2, "Body/RearWheel").activeSelf());
    EXPECT_TRUE(At(car1, "Body/RearWheel").activeSelf());

    // An instance may carry components and children of its own.
    ASSERT_NE(car2.GetComponent<PfMotor>(), nullptr);
    // The motor is added by the map, as the car has none of its own, which Car1 shows.
    EXPECT_EQ(car2.GetComponent<PfMotor>()->speed, 30.0f);
    EXPECT_EQ(car1.GetComponent<PfMotor>(), nullptr);
    ExpectNear(At(car2, "Driver").localPosition(), {0, 1, 0});

    // Instances nest: the truck's cab is a car, overridden by the truck and again by the map.
    Node& cab = At(truck, "Tractor");
    EXPECT_EQ(truck.Find("Cab"), nullptr) << "renamed by the map";
    // The outermost file wins: this radius is 0.4 in the car, 0.7 in the truck and 1.1 in the map.
    EXPECT_EQ(At(cab, "Body/FrontWheel").GetComponent<PfWheel>()->radius, 1.1f);
    EXPECT_EQ(At(cab, "Body/RearWheel").GetComponent<PfWheel>()->radius, 0.45f);
    auto* trailer = At(truck, "Trailer").GetComponent<PfLinker>();
    // The reference holds the node and not its path, so the new name Tractor does not break a link
    // the truck made through Cab.
    EXPECT_EQ(trailer->target.get(), cab.Find("Body")) << "resolved before the rename, kept after";
    EXPECT_EQ(trailer->wheel.get(), At(cab, "Body/RearWheel").GetComponent<PfWheel>());

    auto* mapLinker = r.GetComponent<PfLinker>();
    // A component on the map's own root can point deep into a nested instance, to its root here
    // and to one of its wheels in the next line.
    EXPECT_EQ(mapLinker->target.get(), &car2);
    EXPECT_EQ(mapLinker->wheel.get(), wheel2);
    EXPECT_EQ(mapLinker->nodes.size(), 3u);

    // The nested templates stay as their files say.
    auto car = Resources::Load<Prefab>("Vehicles/Car");
    auto truckPrefab = Resources::Load<Prefab>("Vehicles/Truck");
    ASSERT_TRUE(car && truckPrefab);
    // Overrides must be applied to copies. Had they been written into the shared templates, the
    // later users of the car would get the map's values.
    EXPECT_EQ(At(car->root(), "Body/FrontWheel").GetComponent<PfWheel>()->radius, 0.4f);
    EXPECT_TRUE(At(car->root(), "Body/RearWheel").activeSelf());
    EXPECT_EQ(At(truckPrefab->root(), "Cab/Body/FrontWheel").GetComponent<PfWheel>()->radius, 0.7f);
}

// Repeats the main links of the map on an instance. References that crossed from one nested prefab
// to another inside the template are internal to the whole map, so they have to be remapped too.
TEST_F(PrefabTest, AMapInstanceIsWiredToItselfInTheScene) {
    auto road = Resources::Load<Prefab>("Maps/Road");
    ASSERT_TRUE(road);
    Node* map = Instantiate(*road);
    ASSERT_NE(map, nullptr);
    Node& car1 = At(*map, "Lane/Car1");
    Node& car2 = At(*map, "Lane/Car2");
    auto* mapLinker = map->GetComponent<PfLinker>();
    EXPECT_EQ(mapLinker->target.get(), &car2);
    EXPECT_EQ(mapLinker->wheel.get(), At(car2, "Body/FrontWheel").GetComponent<PfWheel>());
    EXPECT_EQ(car2.GetComponent<PfLinker>()->target.get(), &car1);
    EXPECT_EQ(At(car2, "Body/FrontWheel").GetComponent<PfWheel>()->hub.get(), map->Find("Lane"));
    // The path uses the new name Tractor, since the copy is made from the template after its
    // renaming.
    EXPECT_EQ(At(*map, "Lane/Truck/Trailer").GetComponent<PfLinker>()->target.get(),
              map->Find("Lane/Truck/Tractor/Body"));

    // The loop checks that each probe woke exactly once; the set drops repeated tags and checks
    // which kinds of probe were there at all.
    std::set<std::string> woken;
    for (auto* p : map->GetComponentsInChildren<PfProbe>(true)) {
        EXPECT_EQ(p->awakes, 1) << p->tag;
        woken.insert(p->tag);
    }
    EXPECT_EQ(woken, (std::set<std::string>{"car", "driver"}));
    for (auto* p : road->root().GetComponentsInChildren<PfProbe>(true)) EXPECT_EQ(p->awakes, 0);
}

// Places one prefab many times, each with its own name, position and override, to show that the
// instances share no state.
TEST_F(PrefabTest, AMapPlacesTwentyVehiclesFromOnePrefab) {
    TempDir dir;
    // The car is copied because the temporary store replaces the fixture store as the root, and
    // the map's path must be found there.
    Write(dir.path(), "Vehicles/Car.prefab",
          *Files::ReadAllText(FixtureStore() / "Vehicles/Car.prefab"));
    std::string children;
    // Each entry gets values derived from its index: car 3 is named Car3, stands at z = 30 and has
    // a front wheel of radius 3. The comma goes before each entry but the first.
    for (int i = 0; i < 20; ++i)
        children += fmt::format(
            R"({}{{"prefab": "Vehicles/Car", "name": "Car{}", "position": [0, 0, {}],
                 "overrides": [{{"path": "Body/FrontWheel", "type": "PfWheel", "radius": {}}}]}})",
            i ? "," : "", i, i * 10, i);
    Write(dir.path(), "Maps/Twenty.prefab",
          fmt::format(R"({{"name": "Twenty", "children": [{}]}})", children));
    Resources::SetRoot(dir.path());

    auto map = Resources::Load<Prefab>("Maps/Twenty");
    ASSERT_TRUE(map);
    Node* copy = Instantiate(*map);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->childCount(), 20u);
    std::set<const Node*> targets;
    for (int i = 0; i < 20; ++i) {
        Node& car = *copy->GetChild(static_cast<size_t>(i));
        EXPECT_EQ(car.name(), fmt::format("Car{}", i));
        ExpectNear(car.position(), {0, 0, i * 10.0f});
        // Whole numbers this small are exact in a float, so no tolerance is needed.
        EXPECT_EQ(At(car, "Body/FrontWheel").GetComponent<PfWheel>()->radius,
                  static_cast<float>(i));
        EXPECT_EQ(car.GetComponent<PfLinker>()->target.get(), car.Find("Body"));
        targets.insert(car.GetComponent<PfLinker>()->target.get());
    }
    // A set of addresses: fewer than 20 would mean that two cars point at the same body.
    EXPECT_EQ(targets.size(), 20u);
}

// The second argument only labels the text in messages; no such file is needed.
TEST_F(PrefabTest, FromTextNamesTheGivenFileInItsErrors) {
    auto ok =
        PrefabLoader::FromText(R"({"name": "Inline", "children": [{"name": "A"}]})", "inline");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->root().name(), "Inline");
    // The template did not come from the store, so it has no store path.
    EXPECT_EQ(ok->path(), "");

    LogCapture log;
    EXPECT_FALSE(PrefabLoader::FromText(R"({"children": {}})", "my/inline.prefab"));
    ASSERT_EQ(log.errors().size(), 1u);
    // Compares the complete line, which fixes its form: the quoted file, the location, a colon,
    // then the problem with the type that was found.
    EXPECT_EQ(log.errors()[0],
              "prefab \"my/inline.prefab\" at /children: expected an array, got object");
}

}  // namespace
}  // namespace rc::test::prefab_test
