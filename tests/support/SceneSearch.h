#pragma once
// FindActiveNamed(root, name): the first active object named `name` at or under `root`, depth
// first, or null; inactive objects and everything under them are skipped, as a player sees them.
#include <cstddef>
#include <string>

#include "platform/GameObject.h"

inline platform::GameObject* FindActiveNamed(platform::GameObject* root, const std::string& name) {
    if (!root->activeInHierarchy()) return nullptr;
    if (root->name() == name) return root;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (platform::GameObject* found = FindActiveNamed(root->Child(i), name)) return found;
    return nullptr;
}
