/*
 * Registers the spawnable particle effects under the names the core configuration gives, pairing
 * each with a fixed preset.
 */
#include "gameplay/build/EffectTemplates.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/pool/Template.h"
#include "platform/scene3d/ParticleSystem.h"

namespace kelvane::hypercasual {

namespace {
void RegisterEffect(const std::string& name, const std::string& effect) {
    // An empty name gets no template; when two effects share a name, the first registered keeps
    // it.
    if (name.empty() || platform::Templates::Find(name)) return;
    platform::Templates::Register(platform::Template::Make(name, [name, effect](platform::Transform* parent) {
        auto* object = platform::GameObject::Create(name, parent);
        auto def = platform::ParticleSystemDef::Preset(effect);
        // Creating an instance must not start the effect by itself.
        def.playOnAwake = false;
        object->AddComponent<platform::ParticleSystem>(def);
        return object;
    }));
}
}  // namespace

void RegisterEffectTemplates(const CoreConfig& core) {
    RegisterEffect(core.confetti, "confetti");
    RegisterEffect(core.foodEat, "eat");
    RegisterEffect(core.enemyDie, "enemyDie");
}

}  // namespace kelvane::hypercasual
