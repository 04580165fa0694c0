/*
 * Checks how a SpawnPool hands out, takes back and reuses objects built from templates. A build
 * counter tells a reused instance from a new one, and a probe component records when it was
 * enabled or disabled and where it first woke. The tests follow an instance from its spawn,
 * through the despawn that parks it inactive under the pool's object, to its next spawn. The
 * counter and the template registry outlive a fixture, so SetUp resets one and TearDown clears the
 * other.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"

using namespace platform;

namespace {
int g_builds = 0;

// Counts OnEnable/OnDisable calls, and records the position it saw when first enabled.
class Effect : public Component {
public:
    int enables = 0;
    int disables = 0;
    // All three components start at -1, so a probe that was never enabled can't be mistaken for
    // one enabled at the origin.
    glm::vec3 firstEnabledAt{-1.0f};

protected:
    void OnEnable() override {
        // The post-increment lets only the first enable record a position; later spawns leave it
        // as it was.
        if (enables++ == 0) firstEnabledAt = transform()->position();
    }
    void OnDisable() override { ++disables; }
};

// The builder captures the name by value because it runs long after this call returns. Each run
// makes a root with the probe and one child, so g_builds goes up once per instance, not once per
// object.
TemplatePtr EffectTemplate(const std::string& name) {
    return Template::Make(name, [name](Transform* parent) {
        ++g_builds;
        auto* root = GameObject::Create(name, parent);
        root->AddComponent<Effect>();
        GameObject::Create("sparks", root->transform());
        return root;
    });
}

struct SpawnPoolTest : ::testing::Test {
    // Declared first, so it is constructed before the template member and destroyed after it.
    Engine engine;
    SpawnPool* pool = nullptr;
    TemplatePtr eat = EffectTemplate("foodEat");
    void SetUp() override {
        g_builds = 0;
        pool = SpawnPool::Create("SpawnPool");
    }
    void TearDown() override { Templates::Clear(); }
};
}  // namespace

TEST_F(SpawnPoolTest, RegistryFindsPoolsByNameWhileTheyLive) {
    EXPECT_EQ(PoolManager::Get("SpawnPool"), pool);
    EXPECT_EQ(PoolManager::Get("GuiPool"), nullptr);
    // From here `pool` points to a destroyed component, so the test may only ask the registry by
    // name.
    GameObject::DestroyImmediate(pool->gameObject());
    EXPECT_FALSE(PoolManager::Has("SpawnPool"));
}

TEST_F(SpawnPoolTest, FreshInstancesArePlacedBeforeTheyAreEnabled) {
    // glm takes w first, so this quaternion is the identity rotation.
    GameObject* a = pool->Spawn(eat, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->parent(), pool->transform());
    EXPECT_EQ(a->GetComponent<Effect>()->firstEnabledAt, glm::vec3(1, 2, 3));
    EXPECT_TRUE(pool->IsSpawned(a));

    auto* level = GameObject::Create("level");
    GameObject* b = pool->Spawn(eat, {0, 0, 0}, glm::quat(1, 0, 0, 0), level->transform());
    EXPECT_EQ(b->transform()->parent(), level->transform());
    // The first instance is still out, so the second spawn had nothing idle to take and had to
    // build.
    EXPECT_EQ(g_builds, 2);
}

TEST_F(SpawnPoolTest, DespawnedInstancesAreReusedBeforeNewOnesAreBuilt) {
    GameObject* a = pool->Spawn(eat, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* level = GameObject::Create("level");
    GameObject* b = pool->Spawn(eat, {2, 0, 0}, glm::quat(1, 0, 0, 0), level->transform());
    // The instance hung under the level; despawning switches it off and moves it back under the
    // pool's object.
    EXPECT_TRUE(pool->Despawn(b));
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform()->parent(), pool->transform());
    EXPECT_FALSE(pool->IsSpawned(b));
    EXPECT_FALSE(pool->Despawn(b));  // already idle: refused with a warning

    GameObject* c = pool->Spawn(eat, {5, 0, 5}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(c, b);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(c->transform()->position(), glm::vec3(5, 0, 5));
    // One enable from its first spawn and one from this reuse, with the build count still at 2.
    EXPECT_EQ(c->GetComponent<Effect>()->enables, 2);
    EXPECT_EQ(g_builds, 2);
    EXPECT_NE(a, c);
}

TEST_F(SpawnPoolTest, DespawnAllReturnsEveryInstanceUnderThePoolObject) {
    auto* level = GameObject::Create("level");
    auto confetti = EffectTemplate("confetti");
    // Two instances sit under the level and one under the pool itself, so DespawnAll has to cope
    // with both parents and with two templates.
    std::vector<GameObject*> spawned = {
        pool->Spawn(eat, {0, 0, 0}, glm::quat(1, 0, 0, 0), level->transform()),
        pool->Spawn(confetti, {-2, 0, 0}, glm::quat(1, 0, 0, 0), level->transform()),
        pool->Spawn(confetti, {2, 0, 0}, glm::quat(1, 0, 0, 0)),
    };
    pool->DespawnAll();
    for (GameObject* g : spawned) {
        EXPECT_FALSE(g->activeSelf());
        EXPECT_EQ(g->transform()->parent(), pool->transform());
        EXPECT_FALSE(pool->IsSpawned(g));
    }
    // Destroying the level no longer takes the effects with it.
    GameObject::DestroyImmediate(level);
    EXPECT_EQ(pool->FindTemplatePool("confetti")->despawned().size(), 2u);
}

TEST_F(SpawnPoolTest, InstancesDestroyedElsewhereDropOut) {
    auto* level = GameObject::Create("level");
    GameObject* a = pool->Spawn(eat, {0, 0, 0}, glm::quat(1, 0, 0, 0), level->transform());
    // The instance dies as a child of the level, without passing through Despawn, and must leave
    // the spawned list by itself.
    GameObject::DestroyImmediate(level);
    EXPECT_TRUE(pool->FindTemplatePool("foodEat")->spawned().empty());
    pool->DespawnAll();  // nothing dangling to touch
    GameObject* b = pool->Spawn(eat, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(b, nullptr);
    // The destroyed instance can't be reused, so the second spawn is a second build.
    EXPECT_EQ(g_builds, 2);
    (void)a;
}

TEST_F(SpawnPoolTest, SpawnByNameUsesThePoolsTemplatesThenTheRegistry) {
    auto* gui = SpawnPool::Create("GuiPool");
    // The second argument asks for one copy in advance. Spawning by name then takes that copy,
    // which is why the count stays at 1.
    gui->AddTemplate(EffectTemplate("LobbyScreen"), 1);
    EXPECT_EQ(g_builds, 1);  // preloaded, idle
    EXPECT_FALSE(gui->FindTemplatePool("LobbyScreen")->despawned().front()->activeSelf());
    GameObject* lobby = gui->Spawn("LobbyScreen");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(g_builds, 1);
    EXPECT_TRUE(lobby->activeSelf());

    // A name known to neither the pool nor the registry gives null, not an exception; once
    // registered, the same call succeeds.
    EXPECT_EQ(gui->Spawn("WinScreen"), nullptr);
    Templates::Register(EffectTemplate("WinScreen"));
    EXPECT_NE(gui->Spawn("WinScreen"), nullptr);

    EXPECT_THROW(pool->Spawn(TemplatePtr()), ArgumentNullError);
    EXPECT_THROW(pool->Despawn(nullptr), ArgumentNullError);
    // An object the pool never handed out is refused with false, whereas null is an error and
    // throws.
    EXPECT_FALSE(pool->Despawn(GameObject::Create("stranger")));
}

TEST_F(SpawnPoolTest, HooksSeeSpawnAndDespawn) {
    std::vector<std::string> events;
    auto s1 =
        pool->onSpawned().Subscribe([&](GameObject* g) { events.push_back("spawn " + std::to_string(g->activeSelf())); });
    auto s2 = pool->onDespawned().Subscribe(
        [&](GameObject* g) { events.push_back("despawn " + std::to_string(g->activeSelf())); });
    GameObject* a = pool->Spawn(eat);
    pool->Despawn(a);
    // Both handlers see an active object: the spawn hook runs after activation, the despawn hook
    // before deactivation.
    EXPECT_EQ(events, (std::vector<std::string>{"spawn 1", "despawn 1"}));
}

TEST_F(SpawnPoolTest, CopiesPreloadedWhileASceneIsBuiltHaveTheirFirstEnableBeforeTheyArePutAway) {
    SpawnPool* gui = nullptr;
    GameObject* taken = nullptr;
    {
        ConstructionScope scene;
        gui = SpawnPool::Create("GuiPool");
        // Two copies are made and the next Spawn takes one, so one is left idle when the scope
        // closes.
        gui->AddTemplate(eat, 2);
        taken = gui->Spawn(eat);  // spawned before the scene is complete: stays out
    }
    auto idle = gui->FindTemplatePool("foodEat")->despawned();
    ASSERT_EQ(idle.size(), 1u);
    auto* effect = idle.front()->GetComponent<Effect>();
    EXPECT_FALSE(idle.front()->activeSelf());
    // The idle copy got its first enable and was then switched off, so the counts are one and one.
    // The spawn at the end reuses it and makes the second enable.
    EXPECT_EQ(effect->enables, 1);
    EXPECT_EQ(effect->disables, 1);
    EXPECT_TRUE(taken->activeSelf());
    EXPECT_EQ(taken->GetComponent<Effect>()->enables, 1);
    EXPECT_EQ(taken->GetComponent<Effect>()->disables, 0);

    EXPECT_EQ(gui->Spawn(eat), idle.front());
    EXPECT_EQ(effect->enables, 2);
}
