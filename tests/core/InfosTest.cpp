/*
 * Checks how info components enter and leave the registry's per-class lists as they are enabled,
 * disabled and destroyed. Adding a component starts its enable step, which may finish at once,
 * wait for a gate or throw, and the info is listed only when the step completes. The registry then
 * raises its signals, which the fixture turns into short strings such as "+a" and "-a", so that
 * one comparison checks both the events and their order. The registry is a singleton tied to the
 * running engine, so an engine must exist before it is asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Infos.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace tarnwick::common;
using platform::Engine;
using platform::GameObject;

namespace {

platform::Signal<> g_gate;  // opens the enable step of GatedInfo

// Leaves the enable step as inherited, so its infos are registered by the time AddComponent
// returns.
class PlainInfo : public BaseInfo<PlainInfo> {
public:
    int created = 0;

protected:
    void OnCreate() override { ++created; }
};
// Listed under PlainInfo, its base's class.
class DerivedInfo : public PlainInfo {};

class GatedInfo : public BaseInfo<GatedInfo> {
protected:
    // Suspends until the next Fire of the gate, so a test decides when registration may go on.
    platform::Task<> OnInfoEnable() override { co_await platform::FirstValue(g_gate.AsStream()); }
};

class FailingInfo : public BaseInfo<FailingInfo> {
protected:
    platform::Task<> OnInfoEnable() override {
        throw std::runtime_error("no data");
        // Never reached, but its presence makes this function a coroutine: the exception is raised
        // when the body runs, not by a plain call as in FailingAtOnceInfo.
        co_return;
    }
};

// The same failure from a step written as a plain function (no coroutine frame).
class FailingAtOnceInfo : public BaseInfo<FailingAtOnceInfo> {
protected:
    platform::Task<> OnInfoEnable() override { throw std::runtime_error("no data at once"); }
};

struct InfosTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> events;
    // Declared after engine and events and so destroyed before both; the handlers added in SetUp
    // write to events.
    platform::DisposableBag subs;
    Infos* registry = nullptr;

    void SetUp() override {
        registry = Singleton<Infos>::Instance();
        ASSERT_NE(registry, nullptr);
        subs.Add(registry->NewInfoAdded.Subscribe([this](const std::type_index& t, BaseInfoCore* const& i) {
            // A "?" marks a class key other than PlainInfo. A DerivedInfo named c gives "+c", as
            // it is listed under its base, while a GatedInfo named early gives "+early?".
            events.push_back("+" + i->gameObject()->name() + (t == typeid(PlainInfo) ? "" : "?"));
        }));
        subs.Add(registry->InfoRemoved.Subscribe(
            [this](const std::type_index&, BaseInfoCore* const& i) { events.push_back("-" + i->gameObject()->name()); }));
    }
    template <class T>
    T* Make(const std::string& name) {
        return GameObject::Create(name)->AddComponent<T>();
    }
    template <class T>
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Keeps the order of the registry's list, which the tests compare directly.
        for (T* info : T::GetAllInfos()) names.push_back(info->gameObject()->name());
        return names;
    }
};

TEST_F(InfosTest, ImmediateEnableRegistersBeforeTheHandlerReturns) {
    auto* a = Make<PlainInfo>("a");
    EXPECT_EQ(a->created, 1);
    EXPECT_TRUE(a->IsRegistered());
    EXPECT_EQ(Names<PlainInfo>(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(events, (std::vector<std::string>{"+a"}));
}

TEST_F(InfosTest, ListKeepsOrderOnRemovalAndReEnableMovesToTheEnd) {
    auto* a = Make<PlainInfo>("a");
    auto* b = Make<PlainInfo>("b");
    Make<DerivedInfo>("c");
    EXPECT_EQ(Names<PlainInfo>(), (std::vector<std::string>{"a", "b", "c"}));
    b->SetEnabled(false);
    EXPECT_EQ(Names<PlainInfo>(), (std::vector<std::string>{"a", "c"}));
    // Switching the game object off and on counts as disable and enable for its info, so a leaves
    // {a, c} and returns behind c.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(Names<PlainInfo>(), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "+b", "+c", "-b", "-a", "+a"}));
}

TEST_F(InfosTest, SignalsSeeTheListAlreadyChanged) {
    std::vector<std::size_t> sizes;
    subs.Add(registry->NewInfoAdded.Subscribe(
        [&](const std::type_index&, BaseInfoCore* const&) { sizes.push_back(PlainInfo::GetAllInfos().size()); }));
    subs.Add(registry->InfoRemoved.Subscribe(
        [&](const std::type_index&, BaseInfoCore* const&) { sizes.push_back(PlainInfo::GetAllInfos().size()); }));
    auto* a = Make<PlainInfo>("a");
    // Destruction removes the info as disabling does. The handler reads size 0 here, so the list
    // is changed before the signal is raised.
    GameObject::DestroyImmediate(a->gameObject());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 0}));
}

TEST_F(InfosTest, AsyncEnableRegistersOnlyWhenItCompletesAndDisablingCancelsIt) {
    auto* early = Make<GatedInfo>("early");
    auto* cancelled = Make<GatedInfo>("cancelled");
    EXPECT_TRUE(GatedInfo::GetAllInfos().empty());
    cancelled->SetEnabled(false);  // before its step completed: nothing to remove
    EXPECT_TRUE(events.empty());
    // Only early is still waiting. Disabling ended the wait of cancelled, so the same Fire must
    // not register it.
    g_gate.Fire();
    EXPECT_TRUE(early->IsRegistered());
    EXPECT_FALSE(cancelled->IsRegistered());
    EXPECT_EQ(Names<GatedInfo>(), (std::vector<std::string>{"early"}));
    EXPECT_EQ(events, (std::vector<std::string>{"+early?"}));
}

TEST_F(InfosTest, FailedEnableStepLeavesTheInfoUnregisteredAndIsReported) {
    std::vector<std::string> errors;
    subs.Add(platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const platform::LogType& type) {
            if (type == platform::LogType::Exception) errors.push_back(text);
        }));
    // Elements of a braced list are evaluated left to right, so errors[0] belongs to the coroutine
    // and errors[1] to the plain function. Both Make calls return normally, since the failure is
    // logged instead of thrown to the caller.
    BaseInfoCore* failures[] = {Make<FailingInfo>("coroutine"), Make<FailingAtOnceInfo>("plain")};
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no data"), std::string::npos);
    EXPECT_NE(errors[1].find("no data at once"), std::string::npos);
    EXPECT_TRUE(FailingInfo::GetAllInfos().empty());
    EXPECT_TRUE(FailingAtOnceInfo::GetAllInfos().empty());
    for (BaseInfoCore* f : failures) f->SetEnabled(false);  // removes nothing
    EXPECT_TRUE(events.empty());
}

TEST_F(InfosTest, ClassSignalsTellOnlyAboutTheirClassAndBeforeTheRegistryWide) {
    for (const char* name : {"plain", "gated"}) {
        InfoClass& infoClass =
            std::string(name) == "plain" ? registry->ClassOf<PlainInfo>() : registry->ClassOf<GatedInfo>();
        // Captures name by value: the loop variable ends with each round, but the string literal
        // it points to lasts.
        subs.Add(infoClass.added.Subscribe([this, name](BaseInfoCore* const& i) {
            events.push_back(std::string(name) + "+" + i->gameObject()->name());
        }));
        subs.Add(infoClass.removed.Subscribe([this, name](BaseInfoCore* const& i) {
            events.push_back(std::string(name) + "-" + i->gameObject()->name());
        }));
    }
    auto* a = Make<PlainInfo>("a");
    a->SetEnabled(false);
    // The fixture subscribed to the registry-wide signals first, yet "plain+a" comes before "+a",
    // so the order is set by the registry and not by the time of subscribing. The gated handlers
    // stay silent.
    EXPECT_EQ(events, (std::vector<std::string>{"plain+a", "+a", "plain-a", "-a"}));
    EXPECT_TRUE(registry->ClassOf<PlainInfo>().list.empty());
    EXPECT_EQ(&registry->ClassOf<PlainInfo>(), &registry->ClassOf(typeid(PlainInfo)));
}

TEST_F(InfosTest, ListOfAnUnusedClassIsEmptyAndStaysTheSameList) {
    struct Later : BaseInfo<Later> {};
    // Taken before any Later exists. It is a view of the class's list and not a snapshot, so its
    // size goes from 0 to 1 below without being fetched again.
    auto before = Later::GetAllInfos();
    EXPECT_TRUE(before.empty());
    Make<Later>("later");
    EXPECT_TRUE(before.SameListAs(Later::GetAllInfos()));
    EXPECT_EQ(before.size(), 1u);
}

TEST_F(InfosTest, DebugLogNamesTheClassAfterATab) {
    std::vector<std::string> lines;
    subs.Add(platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const platform::LogType&) { lines.push_back(text); }));
    // Adds and removes one info while debug logging is still off, which is its initial state.
    Make<PlainInfo>("quiet")->SetEnabled(false);
    EXPECT_TRUE(lines.empty());
    registry->SetLogDebug(true);
    Make<PlainInfo>("loud")->SetEnabled(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Infos]:\tAdded info of type #(anonymous namespace)::PlainInfo#",
                                               "[Infos]:\tRemoved info of type #(anonymous namespace)::PlainInfo#"}));
}

TEST_F(InfosTest, AfterTheRegistryIsGoneNewInfosNeitherRegisterNorCrash) {
    auto* kept = Make<PlainInfo>("kept");
    std::vector<std::string> warnings;
    subs.Add(platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const platform::LogType& type) {
            if (type == platform::LogType::Warning) warnings.push_back(text);
        }));
    // The registry goes while kept is still listed in it, so both a new info and an old one have
    // to cope with its absence.
    GameObject::DestroyImmediate(registry->gameObject());
    auto* orphan = Make<PlainInfo>("orphan");
    EXPECT_FALSE(orphan->IsRegistered());
    EXPECT_EQ(orphan->InfosRegistry(), nullptr);
    EXPECT_TRUE(PlainInfo::GetAllInfos().empty());
    // Stops the test here if nothing was logged, because the next line reads the first element.
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "[Singleton] Instance 'tarnwick::common::Infos' already destroyed. Returning null.");
    GameObject::DestroyImmediate(kept->gameObject());  // its registry went first
}

TEST(InfosLifetimeTest, ANewEngineGetsAFreshRegistry) {
    {
        Engine first;
        // Left registered when its engine ends, so an empty list under the second engine shows
        // that nothing was carried over.
        GameObject::Create("a")->AddComponent<PlainInfo>();
    }
    Engine second;
    ASSERT_NE(Singleton<Infos>::Instance(), nullptr);
    EXPECT_TRUE(PlainInfo::GetAllInfos().empty());
}

}  // namespace
