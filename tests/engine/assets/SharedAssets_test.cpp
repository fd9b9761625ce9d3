// Assets shared by the engines of one program: parsed once, handed to every engine that asks,
// and kept to the engine that loaded them when they hold anything of that engine's own.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& root, const std::string& storeFile, const std::string& text) {
    const fs::path file = root / storeFile;
    ASSERT_TRUE(Files::CreateDirectories(file.parent_path()));
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, text));
}

// Asset kinds of the tests' own: a part, and a whole whose loader loads the part its file
// names, as a prefab loads what its fields name.
struct Part : Asset {
    std::string text;
};
struct Whole : Asset {
    std::shared_ptr<Part> part;
    bool settled = false;
};

struct Counts {
    std::atomic<int> parts{0}, wholes{0}, settles{0};
};

Counts& counts() {
    static Counts c;
    return c;
}

void RegisterKinds(bool partShareable) {
    Resources::RegisterLoader(typeid(Part), {".part"}, [](const fs::path& file, std::string_view) {
        ++counts().parts;
        auto part = std::make_shared<Part>();
        part->text = Files::ReadAllText(file).value_or("");
        if (part->text == "warn") Log::Warning("a part that is not quite right");
        return std::shared_ptr<Asset>(part);
    });
    Resources::RegisterLoader(
        typeid(Whole), {".whole"}, [](const fs::path& file, std::string_view) {
            ++counts().wholes;
            auto whole = std::make_shared<Whole>();
            whole->part = Resources::Load<Part>(Files::ReadAllText(file).value_or(""));
            return std::shared_ptr<Asset>(whole);
        });
    if (partShareable) Resources::SetShareable(typeid(Part));
    Resources::SetShareable(typeid(Whole), [](Asset& a) {
        ++counts().settles;
        static_cast<Whole&>(a).settled = true;
    });
}

// The program's side: a store, and the engines it makes one after another from its own
// context, which is where the sharing setting is inherited from.
class SharedAssetsTest : public EngineTest {
  protected:
    void SetUp() override {
        Resources::ClearSharedAssets();
        Write(dir_.path(), "Parts/Plain.part", "plain");
        Write(dir_.path(), "Parts/Warned.part", "warn");
        Write(dir_.path(), "Wholes/Plain.whole", "Parts/Plain");
        Write(dir_.path(), "Wholes/Warned.whole", "Parts/Warned");
        Write(dir_.path(), "Text/Note.txt", "a note");
        Write(dir_.path(), "Things/Car.prefab",
              R"({"name": "Car", "layer": "Traffic", "children": [{"name": "Wheel"}]})");
        Resources::SetRoot(dir_.path());
        LayerMask::SetLayerName(9, "Traffic");
    }
    void TearDown() override { Resources::ClearSharedAssets(); }

    // What `load` gives in an engine of its own, made now from the test's engine.
    template <class T>
    std::shared_ptr<T> InNewEngine(const std::string& path, int* warnings = nullptr) {
        Engine engine;
        LayerMask::SetLayerName(9, "Traffic");
        auto asset = Resources::Load<T>(path);
        if (warnings) *warnings = Log::WarningCount();
        return asset;
    }

    TempDir dir_;
};

TEST_F(SharedAssetsTest, EnginesParseEachSharedAssetOnceAndEachOtherwise) {
    RegisterKinds(true);
    const int wholesBefore = counts().wholes;
    auto a = InNewEngine<Whole>("Wholes/Plain");
    auto b = InNewEngine<Whole>("Wholes/Plain");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "sharing is off unless the program asks for it";
    EXPECT_EQ(counts().wholes - wholesBefore, 2);

    Resources::SetSharing(true);
    const int settlesBefore = counts().settles;
    auto first = InNewEngine<Whole>("Wholes/Plain");
    auto second = InNewEngine<Whole>("Wholes/Plain");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, second) << "the second engine gets the asset the first parsed";
    EXPECT_EQ(first->part, second->part);
    EXPECT_EQ(counts().wholes - wholesBefore, 3);
    EXPECT_EQ(counts().settles - settlesBefore, 1) << "settled once, before it was shared";
    EXPECT_TRUE(first->settled);
    EXPECT_EQ(first->path(), "Wholes/Plain");

    auto note = InNewEngine<TextAsset>("Text/Note.txt");
    EXPECT_EQ(InNewEngine<TextAsset>("Text/Note"), note) << "text is shared from the start";
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "a note");

    auto car = InNewEngine<Prefab>("Things/Car");
    EXPECT_EQ(InNewEngine<Prefab>("Things/Car"), car) << "so are prefabs";
    ASSERT_TRUE(car);
    EXPECT_EQ(car->root().layer(), 9);

    // What the shared assets are drawn from: another root is another asset.
    TempDir other;
    Write(other.path(), "Text/Note.txt", "another note");
    Resources::SetRoot(other.path());
    auto elsewhere = InNewEngine<TextAsset>("Text/Note");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->text(), "another note");
    Resources::SetRoot(dir_.path());
    EXPECT_EQ(InNewEngine<TextAsset>("Text/Note"), note);

    Resources::ClearSharedAssets();
    EXPECT_EQ(Resources::sharedAssetCount(), 0u);
    EXPECT_NE(InNewEngine<Whole>("Wholes/Plain"), first) << "forgotten: parsed again";
}

TEST_F(SharedAssetsTest, APrefabIsSharedOnlyBetweenEnginesWithTheSameLayerNames) {
    Resources::SetSharing(true);
    auto traffic = InNewEngine<Prefab>("Things/Car");
    std::shared_ptr<Prefab> renamed;
    {
        Engine engine;
        LayerMask::SetLayerName(9, "Cars");
        LayerMask::SetLayerName(10, "Traffic");
        renamed = Resources::Load<Prefab>("Things/Car");
    }
    ASSERT_TRUE(traffic && renamed);
    EXPECT_NE(traffic, renamed);
    EXPECT_EQ(traffic->root().layer(), 9);
    EXPECT_EQ(renamed->root().layer(), 10) << "its layer is the one its own engine names";
}

TEST_F(SharedAssetsTest, WhatHoldsAnEnginesOwnOrLoggedStaysWithItsEngine) {
    RegisterKinds(false);
    Resources::SetSharing(true);
    // The part is not shareable: the whole that holds it is the loading engine's.
    auto a = InNewEngine<Whole>("Wholes/Plain");
    auto b = InNewEngine<Whole>("Wholes/Plain");
    ASSERT_TRUE(a && b && a->part && b->part);
    EXPECT_NE(a, b);
    EXPECT_NE(a->part, b->part);
    EXPECT_EQ(Resources::sharedAssetCount(), 0u);

    // A load that warned is each engine's, so that each engine counts the warning.
    RegisterKinds(true);
    int firstWarnings = -1, secondWarnings = -1;
    auto warned = InNewEngine<Whole>("Wholes/Warned", &firstWarnings);
    auto again = InNewEngine<Whole>("Wholes/Warned", &secondWarnings);
    ASSERT_TRUE(warned && again);
    EXPECT_NE(warned, again);
    EXPECT_EQ(firstWarnings, 1);
    EXPECT_EQ(secondWarnings, 1);

    // The sound part of a shared whole is shared with it.
    auto plain = InNewEngine<Whole>("Wholes/Plain");
    EXPECT_EQ(InNewEngine<Part>("Parts/Plain"), plain->part);
}

TEST_F(SharedAssetsTest, EnginesOnTwoThreadsAskingAtOnceGetTheOneAsset) {
    RegisterKinds(true);
    const int before = counts().wholes;
    const fs::path root = dir_.path();
    std::vector<std::shared_ptr<Whole>> got(4);
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < got.size(); ++i)
            threads.emplace_back([&, i] {
                Resources::SetRoot(root);
                Resources::SetSharing(true);
                Engine engine;
                got[i] = Resources::Load<Whole>("Wholes/Plain");
            });
    }
    for (const auto& g : got) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g, got[0]);
    }
    EXPECT_EQ(counts().wholes - before, 1);
}

}  // namespace
}  // namespace rc::test
