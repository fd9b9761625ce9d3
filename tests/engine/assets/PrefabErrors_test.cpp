/*
 * Feeds bad prefab files to the loader and checks that each load returns null, logs exactly one
 * error line and leaves the scene as it was. Cases() builds a table of file texts with the
 * expected file, location and problem; the first test writes each case into its own temporary
 * store, makes that the resource root and loads "Bad" twice. The fixture's SetUp has to register
 * the Pf types first, since the files name components by type. Two further tests cover recovery: a
 * corrected file loads, and a good nested prefab outlives the failure of its sibling.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Log.hpp"
#include "tests/engine/assets/AssetTest.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// Filled in member order: name, text, others, file, location, problem. The cases built in blocks
// give the leading members and assign the rest by name. A location or problem left empty would be
// found in any line and so check nothing.
struct BadCase {
    // Used only in the trace of a failed check; the loader never sees it.
    const char* name;
    std::string text;                                // Bad.prefab, the file loaded
    // Maps a path in the store to the file's text. Write makes the folders, so a key may be
    // "Loop/Other.prefab".
    std::map<std::string, std::string> others = {};  // more files of the store
    // The error line names this file and location and contains the problem text.
    const char* file = "Bad.prefab";
    // Looked for as a substring of the error line. A trailing colon, as in "at /children:", pins
    // the end of the path; without it the text would also match a location deeper in the tree.
    std::string location;
    std::string problem;
};

// Nest(2, "1") gives [[1]]; zero levels give inner unchanged.
std::string Nest(int levels, const std::string& inner) {
    std::string s = inner;
    for (int i = 0; i < levels; ++i) s = "[" + s + "]";
    return s;
}

// Builds a single chain from the inside out. The leaf is a node too, so the chain holds levels + 1
// nodes: DeepChildren(2) is N, N, Leaf.
std::string DeepChildren(int levels) {
    std::string s = R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i) s = R"({"name": "N", "children": [)" + s + "]}";
    return s;
}

// A probe comes first in most files: had anything been built into the scene, it would
// have woken.
const char* kProbe = R"({"type": "PfProbe", "tag": "built"})";

// Locations are paths of keys and indices from zero inside the file at fault, or byte offsets from
// one where the text cannot be parsed. The cases do not depend on each other or on their order.
std::vector<BadCase> Cases() {
    std::vector<BadCase> c;
    // The comma is byte 13, and the brace after it, where a key had to follow, is byte 14.
    c.push_back(
        {"trailing comma", R"({"name": "A",})", {}, "Bad.prefab", "at byte 14", "syntax error"});
    // The text has 12 bytes, so the error is one past its end.
    c.push_back({"cut short", R"({"name": "A")", {}, "Bad.prefab", "at byte 13", "syntax error"});
    // No number follows "at byte " here, so the offset is left open and only the form of the
    // location is checked.
    c.push_back({"empty file", "", {}, "Bad.prefab", "at byte ", "unexpected end of input"});
    // The byte 0xff cannot occur in UTF-8. This is an ordinary literal because a raw one would
    // keep \xff as four plain characters.
    c.push_back(
        {"invalid UTF-8", "{\"name\": \"\xff\"}", {}, "Bad.prefab", "at byte ", "invalid string"});
    // 1e999 is beyond the range of a double, so the parser itself refuses it before any node key
    // is read. Compare the 1e300 case further down, which gets past the parser.
    c.push_back({"number too large for the parser",
                 R"({"scale": [1e999, 1, 1]})",
                 {},
                 "Bad.prefab",
                 "at byte ",
                 "number overflow"});
    c.push_back({"root is not an object",
                 "[1, 2]",
                 {},
                 "Bad.prefab",
                 "at the top level",
                 "expected a node object, got array"});
    // Other.prefab exists and is valid, so the only thing left to fail is the rule that a root may
    // not be an instance.
    c.push_back({"root is an instance",
                 R"({"prefab": "Other"})",
                 {{"Other.prefab", "{}"}},
                 "Bad.prefab",
                 "at /prefab",
                 "not an instance"});
    // The location ends in the offending key itself, not in the node that holds it.
    c.push_back({"unknown node key",
                 R"({"children": [{"name": "A", "postion": [0, 0, 0]}]})",
                 {},
                 "Bad.prefab",
                 "at /children/0/postion",
                 "unknown node key"});
    // The first child is valid, which shows that the index names the exact element.
    c.push_back({"child is not an object",
                 R"({"children": [{}, 3]})",
                 {},
                 "Bad.prefab",
                 "at /children/1:",
                 "expected a node object, got number"});
    c.push_back({"children is not an array",
                 R"({"children": {"name": "A"}})",
                 {},
                 "Bad.prefab",
                 "at /children:",
                 "expected an array"});
    c.push_back(
        {"name is not a text", R"({"name": 5})", {}, "Bad.prefab", "at /name", "expected a text"});
    c.push_back({"name with a slash",
                 R"({"children": [{"name": "A/B"}]})",
                 {},
                 "Bad.prefab",
                 "at /children/0/name",
                 "may not contain"});
    c.push_back({"unknown layer name",
                 R"({"layer": "Nowhere"})",
                 {},
                 "Bad.prefab",
                 "at /layer",
                 "layer name"});
    // 32 is the first number past the range.
    c.push_back({"layer out of range", R"({"layer": 32})", {}, "Bad.prefab", "at /layer", "0..31"});
    c.push_back(
        {"active is not a boolean", R"({"active": 1})", {}, "Bad.prefab", "at /active", "boolean"});
    c.push_back({"position of two numbers",
                 R"({"position": [1, 2]})",
                 {},
                 "Bad.prefab",
                 "at /position",
                 "3D vector"});
    c.push_back({"rotation of text",
                 R"({"rotation": "up"})",
                 {},
                 "Bad.prefab",
                 "at /rotation",
                 "quaternion"});
    c.push_back({"components is not an array",
                 R"({"components": {"type": "PfProbe"}})",
                 {},
                 "Bad.prefab",
                 "at /components:",
                 "expected an array"});
    c.push_back({"component is not an object",
                 R"({"components": ["PfProbe"]})",
                 {},
                 "Bad.prefab",
                 "at /components/0:",
                 "expected a component object"});
    c.push_back({"component without a type",
                 R"({"components": [{"tag": "x"}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0:",
                 "needs a \"type\""});
    // In the format strings doubled braces come out as single ones and the lone {} takes the
    // probe. Child 0 is an empty but valid node, so the fault lies in child 1, well after the
    // probe has been read.
    c.push_back(
        {"unknown component type",
         fmt::format(
             R"({{"components": [{}], "children": [{{}}, {{"components": [{{"type": "Nope"}}]}}]}})",
             kProbe),
         {},
         "Bad.prefab",
         "at /children/1/components/0/type",
         "unknown component type \"Nope\""});
    // PfAbstract is registered, so the name is found and the error must differ from that of an
    // unknown type.
    c.push_back({"abstract component type",
                 R"({"components": [{"type": "PfAbstract"}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/type",
                 "abstract"});
    // The probe is component 0, which makes the faulty motor component 1.
    c.push_back({"unknown field",
                 fmt::format(R"({{"components": [{}, {{"type": "PfMotor", "sped": 3}}]}})", kProbe),
                 {},
                 "Bad.prefab",
                 "at /components/1/sped",
                 "PfMotor has no field \"sped\""});
    c.push_back(
        {"text for a number",
         fmt::format(R"({{"components": [{}, {{"type": "PfMotor", "speed": "fast"}}]}})", kProbe),
         {},
         "Bad.prefab",
         "at /components/1/speed",
         "must be number, but is string"});
    c.push_back({"number for a text",
                 R"({"components": [{"type": "PfMotor", "label": 3}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/label",
                 "must be string"});
    c.push_back({"bad colour",
                 R"({"components": [{"type": "PfMotor", "tint": "#12"}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/tint",
                 "colour"});
    c.push_back({"list of the wrong element",
                 R"({"components": [{"type": "PfMotor", "gears": [1, "x"]}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/gears",
                 "must be number"});
    c.push_back({"enabled is not a boolean",
                 R"({"components": [{"type": "PfProbe", "enabled": 0}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/enabled",
                 "boolean"});
    // 1e300 fits a double and so passes the parser, but the field it is meant for is an int.
    c.push_back({"number beyond an integer field",
                 R"({"components": [{"type": "PfMotor", "gear": 1e300}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/gear",
                 "out of range"});
    // Paths start at the prefab root, even for a component on A itself. A is found and Missing is
    // not, and the message gives the whole path.
    c.push_back(
        {"dangling node reference",
         fmt::format(
             R"({{"components": [{}], "children": [{{"name": "A", "components": [{{"type": "PfLinker", "target": "A/Missing"}}]}}]}})",
             kProbe),
         {},
         "Bad.prefab",
         "at /children/0/components/0/target",
         "A/Missing"});
    // The node exists, but a reference to a component also needs that component on it.
    c.push_back(
        {"component reference to a node without it",
         R"({"children": [{"name": "A"}], "components": [{"type": "PfLinker", "wheel": "A"}]})",
         {},
         "Bad.prefab",
         "at /components/0/wheel",
         "has no PfWheel"});
    c.push_back({"reference of the wrong form",
                 R"({"components": [{"type": "PfLinker", "target": 7}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/target",
                 "node path"});
    c.push_back({"missing asset",
                 R"({"components": [{"type": "PfAssetUser", "text": "Text/None"}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/text",
                 "missing asset \"Text/None\""});
    // Text/Hello.txt does exist inside the store. Were the ".." simply dropped, the load would
    // succeed, so this proves that such a path counts as missing.
    c.push_back({"asset reference that escapes the store",
                 R"({"components": [{"type": "PfAssetUser", "text": "../Text/Hello"}]})",
                 {{"Text/Hello.txt", "hi"}},
                 "Bad.prefab",
                 "at /components/0/text",
                 "missing asset"});
    // A reference in a field closes a cycle just as a nested instance does: Bad is still being
    // loaded when its own field asks for it.
    c.push_back({"asset reference to itself",
                 R"({"components": [{"type": "PfAssetUser", "prefab": "Bad"}]})",
                 {},
                 "Bad.prefab",
                 "at /components/0/prefab",
                 "Bad -> Bad"});
    // The line names the file where the fault lies, not the one that was asked for, and the outer
    // file adds no second line.
    c.push_back({"asset reference to a broken prefab",
                 R"({"components": [{"type": "PfAssetUser", "prefab": "Broken"}]})",
                 {{"Broken.prefab", R"({"layer": -1})"}},
                 "Broken.prefab",
                 "at /layer",
                 "layer"});
    c.push_back(
        {"missing nested prefab",
         fmt::format(R"({{"components": [{}], "children": [{{"prefab": "Vehicles/None"}}]}})",
                     kProbe),
         {},
         "Bad.prefab",
         "at /children/0/prefab",
         "missing nested prefab \"Vehicles/None\""});
    c.push_back({"nested prefab path is not a text",
                 R"({"children": [{"prefab": 3}]})",
                 {},
                 "Bad.prefab",
                 "at /children/0/prefab",
                 "expected a prefab path"});
    // The path starts at the root of Broken.prefab; the way to it through Bad.prefab is not part
    // of the location.
    c.push_back(
        {"broken nested prefab",
         fmt::format(R"({{"components": [{}], "children": [{{"prefab": "Broken"}}]}})", kProbe),
         {{"Broken.prefab",
           R"({"children": [{"components": [{"type": "PfMotor", "speed": []}]}]})"}},
         "Broken.prefab",
         "at /children/0/components/0/speed",
         "number"});
    // The file writes the path with its extension, yet the chain shows it without. Both spellings
    // must count as the same prefab, or the cycle would go unnoticed.
    c.push_back({"prefab nesting itself",
                 R"({"children": [{"prefab": "Bad.prefab"}]})",
                 {},
                 "Bad.prefab",
                 "at /children/0/prefab",
                 "nests itself: Bad -> Bad"});
    // Bad asks for Loop/Other, whose grandchild asks for Bad while that is still loading. The
    // error belongs to the file that closes the loop, and the chain lists the prefabs in loading
    // order.
    c.push_back({"prefabs nesting each other",
                 R"({"children": [{}, {"prefab": "Loop/Other"}]})",
                 {{"Loop/Other.prefab", R"({"children": [{"children": [{"prefab": "Bad"}]}]})"}},
                 "Loop/Other.prefab",
                 "at /children/0/children/0/prefab",
                 "nests itself: Bad -> Loop/Other -> Bad"});
    c.push_back({"unknown key of an instance",
                 R"({"children": [{"prefab": "Car", "colour": 1}]})",
                 {{"Car.prefab", "{}"}},
                 "Bad.prefab",
                 "at /children/0/colour",
                 "unknown key \"colour\""});
    // Even an empty list is refused, because the key has no meaning outside an instance.
    c.push_back({"overrides on a plain node",
                 R"({"children": [{"name": "A", "overrides": []}]})",
                 {},
                 "Bad.prefab",
                 "at /children/0/overrides",
                 "nested prefab instance"});
    // The first override finds its node and changes nothing, which is allowed. The second one
    // fails, hence index 1.
    c.push_back(
        {"override of a missing node",
         R"({"children": [{"prefab": "Car", "overrides": [{"path": "Body"}, {"path": "Roof", "active": false}]}]})",
         {{"Car.prefab", R"({"children": [{"name": "Body"}]})"}},
         "Bad.prefab",
         "at /children/0/overrides/1/path",
         "no node \"Roof\""});
    c.push_back({"override without a path",
                 R"({"children": [{"prefab": "Car", "overrides": [{"active": false}]}]})",
                 {{"Car.prefab", "{}"}},
                 "Bad.prefab",
                 "at /children/0/overrides/0:",
                 "needs a \"path\""});
    // The empty path names the root of the instance, which here carries only a PfMotor.
    c.push_back(
        {"override of a component the node lacks",
         R"({"children": [{"prefab": "Car", "overrides": [{"path": "", "type": "PfWheel", "radius": 1}]}]})",
         {{"Car.prefab", R"({"components": [{"type": "PfMotor"}]})"}},
         "Bad.prefab",
         "at /children/0/overrides/0/type",
         "has no PfWheel"});
    // The field is looked up in the type from Car.prefab, but the error points at the override in
    // Bad.prefab, where the wrong key was written.
    c.push_back(
        {"override of an unknown field",
         R"({"children": [{"prefab": "Car", "overrides": [{"path": "", "type": "PfMotor", "radius": 1}]}]})",
         {{"Car.prefab", R"({"components": [{"type": "PfMotor"}]})"}},
         "Bad.prefab",
         "at /children/0/overrides/0/radius",
         "PfMotor has no field \"radius\""});
    c.push_back(
        {"override field of the wrong type",
         R"({"children": [{"prefab": "Car", "overrides": [{"path": "", "type": "PfMotor", "label": 1}]}]})",
         {{"Car.prefab", R"({"components": [{"type": "PfMotor"}]})"}},
         "Bad.prefab",
         "at /children/0/overrides/0/label",
         "must be string"});
    // Without a "type" the remaining keys are taken as node keys, and "speed" is not one, although
    // the node has a motor with that field.
    c.push_back({"node key in a component override",
                 R"({"children": [{"prefab": "Car", "overrides": [{"path": "", "speed": 3}]}]})",
                 {{"Car.prefab", R"({"components": [{"type": "PfMotor"}]})"}},
                 "Bad.prefab",
                 "at /children/0/overrides/0/speed",
                 "need a \"type\""});
    {
        // The file's own three levels, then the list: the one that passes the limit is at
        // the byte after the prefix plus the limit minus those three.
        const std::string prefix = R"({"components": [{"type": "PfMotor", "gears": )";
        // The prefix opens an object, a list and an object, so bracket k of the gears sits at
        // level 3 + k. Level limit + 1 is reached at k = limit - 2, which is byte prefix.size() +
        // limit - 2 counted from one. The ten extra brackets make sure the text goes on past that
        // point.
        const int limit = PrefabLoader::kMaxJsonDepth;
        c.push_back({"arrays nested too deep",
                     prefix + Nest(limit + 10, "1") + "}]}",
                     {},
                     "Bad.prefab",
                     fmt::format("at byte {}:", prefix.size() + limit - 2),
                     fmt::format("deeper than {} levels", limit)});
    }
    // This makes a chain of kMaxNodeDepth + 2 nodes. Each of them adds an object and a list to the
    // JSON nesting, so kMaxJsonDepth has to leave room for twice the node depth, or the parser
    // would stop the file first with another error. The location is only the start of the reported
    // path.
    c.push_back({"nodes nested too deep",
                 DeepChildren(PrefabLoader::kMaxNodeDepth + 1),
                 {},
                 "Bad.prefab",
                 "at /children/0",
                 "nodes nest deeper than 128"});
    {
        // Within its own file every level is fine; the instance makes it too deep.
        BadCase deep{"instance that makes the tree too deep",
                     R"({"children": [{"children": [{"prefab": "Deep"}]}]})"};
        // Deep.prefab alone has exactly kMaxNodeDepth nodes in its chain, which is allowed. In
        // Bad.prefab its root stands at depth 3, under the root and one child, so its leaf ends up
        // two levels past the limit.
        deep.others = {{"Deep.prefab", DeepChildren(PrefabLoader::kMaxNodeDepth - 1)}};
        deep.location = "at /children/0/children/0/prefab";
        deep.problem = "deeper than 128";
        c.push_back(deep);
    }
    {
        BadCase chain{"prefabs nested too deep", R"({"children": [{"prefab": "P1"}]})"};
        // P1 holds an instance of P2, P2 one of P3, and so on until P20 holds P21, which is empty.
        // The chain is valid apart from its length and has no cycle.
        for (int i = 1; i <= 20; ++i)
            chain.others[fmt::format("P{}.prefab", i)] =
                fmt::format(R"({{"children": [{{"prefab": "P{}"}}]}})", i + 1);
        chain.others["P21.prefab"] = "{}";
        // Bad is level 1 and P1 level 2, so P15 is level 16, the last one allowed. The error is
        // its request for P16.
        chain.file = "P15.prefab";
        chain.location = "at /children/0/prefab";
        chain.problem = "nest deeper than 16 levels";
        c.push_back(chain);
    }
    {
        // 1 + 218 * 301 nodes pass the limit of 65536 at the 218th instance.
        BadCase many{"instances multiplying past the node limit"};
        // Each instance brings 301 nodes, its root and 300 leaves. After 217 instances the tree
        // has 1 + 217 * 301 = 65318 nodes and still fits; the next one would make 65619. Its index
        // is 217, and the two instances after it are never needed.
        std::string leaves, instances;
        for (int i = 0; i < 300; ++i) leaves += i ? ", {}" : "{}";
        for (int i = 0; i < 220; ++i)
            instances += i ? R"(, {"prefab": "Many"})" : R"({"prefab": "Many"})";
        many.text = R"({"children": [)" + instances + "]}";
        many.others = {{"Many.prefab", R"({"children": [)" + leaves + "]}"}};
        many.location = "at /children/217/prefab";
        many.problem = "more than 65536 nodes";
        c.push_back(many);
    }
    return c;
}

// An empty subclass gives these tests a suite of their own while keeping the set-up of AssetTest.
class PrefabErrorsTest : public AssetTest {};

// Runs each case through the same steps: write the store, load, check the line, load again, check
// the scene.
TEST_F(PrefabErrorsTest, EachBadFileGivesNullAndOneLineWithFileLocationAndProblem) {
    // The bystander shows that a failed load neither adds roots nor hangs nodes under one already
    // there.
    Node* bystander = Node::Create("Bystander");
    // The counter is static and nothing sets it back between tests, so only its difference from
    // this value means anything.
    const int awakes = PfProbe::totalAwakes;
    for (const auto& bad : Cases()) {
        SCOPED_TRACE(bad.name);
        // A new folder for each case keeps the extra files of one case from satisfying a reference
        // in another.
        TempDir dir;
        Write(dir.path(), "Bad.prefab", bad.text);
        for (const auto& [file, text] : bad.others) Write(dir.path(), file, text);
        Resources::SetRoot(dir.path());

        LogCapture log;
        EXPECT_FALSE(Resources::Load<Prefab>("Bad"));
        const auto errors = log.errors();
        // An ASSERT, because the next line reads errors[0]. It ends the whole test, so the cases
        // after a failing one are not run.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        const std::string& line = errors[0];
        const std::string file = (dir.path() / bad.file).string();
        // The quotes around the full path keep it from matching as part of a longer one.
        EXPECT_NE(line.find("\"" + file + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(bad.location), std::string::npos) << line;
        EXPECT_NE(line.find(bad.problem), std::string::npos) << line;

        // Without this the second attempt's line would be counted together with the first.
        log.Clear();
        EXPECT_FALSE(Resources::Load<Prefab>("Bad")) << "a failure is not cached as an asset";
        EXPECT_EQ(log.errors().size(), 1u) << "and it is reported again";

        // Checked after both attempts, so a half-built tree left by either of them would show.
        EXPECT_EQ(scene().rootCount(), 1u);
        EXPECT_EQ(scene().roots()[0].get(), bystander);
        EXPECT_EQ(bystander->childCount(), 0u);
        EXPECT_EQ(PfProbe::totalAwakes, awakes);
    }
}

// The same path is loaded before and after the file is rewritten, with no call in between to drop
// anything. It works only if the loader reads the file again after a failure.
TEST_F(PrefabErrorsTest, AFixedFileLoadsOnTheNextAttempt) {
    TempDir dir;
    Write(dir.path(), "Car.prefab", R"({"name": "Car", "layer": 99})");
    Resources::SetRoot(dir.path());
    {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Prefab>("Car"));
    }
    Write(dir.path(), "Car.prefab", R"({"name": "Car", "layer": 9})");
    auto car = Resources::Load<Prefab>("Car");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->root().layer(), 9);
}

// Good comes first in the list, so it has been loaded by the time Broken fails the map. It must
// then be usable on its own, with no children picked up from the abandoned tree.
TEST_F(PrefabErrorsTest, ABrokenNestedPrefabDoesNotSpoilTheGoodOnesLoadedBeforeIt) {
    TempDir dir;
    Write(dir.path(), "Good.prefab", R"({"name": "Good"})");
    Write(dir.path(), "Broken.prefab", R"({"name": )");
    Write(dir.path(), "Map.prefab", R"({"children": [{"prefab": "Good"}, {"prefab": "Broken"}]})");
    Resources::SetRoot(dir.path());
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Prefab>("Map"));
    // Counted before Good is loaded, so the one line comes from the map alone.
    EXPECT_EQ(log.errors().size(), 1u);
    auto good = Resources::Load<Prefab>("Good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->root().childCount(), 0u);
}

}  // namespace
}  // namespace rc::test
