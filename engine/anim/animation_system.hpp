#pragma once
// Evaluates the enabled animators once per frame, in the pre-update pass (see animator.hpp).

#include "engine/core/engine.hpp"

#include <vector>

namespace tobbin {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}
    void preUpdate() override;

    void add(Animator& a);
    void remove(Animator& a);
    std::size_t count() const { return animators_.size() - holes_; }

private:
    Engine& engine_;
    std::vector<Animator*> animators_; // in the order they were enabled
    std::size_t holes_ = 0;
    bool iterating_ = false;
};

} // namespace tobbin
