/*
 * Keeps the list of registered animators and updates them in preUpdate with scaled or unscaled
 * frame time. A removal during that pass leaves a null hole instead of shifting the list, and the
 * holes are swept out when the pass ends.
 */
#include "engine/anim/animation_system.hpp"

#include "engine/anim/animator.hpp"

#include <algorithm>

namespace tobbin {

TOBBIN_SYSTEM(AnimationSystem);

void AnimationSystem::preUpdate() {
    const Time& t = engine_.time();
    iterating_ = true;
    // Animators enabled during the pass (by events) wait for the next frame.
    for (std::size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i])
            a->update(a->unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    iterating_ = false;
    if (holes_ > 0) {
        std::erase(animators_, nullptr);
        holes_ = 0;
    }
}

void AnimationSystem::add(Animator& a) {
    animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end())
        return;
    // Erasing during the pass would move later animators down one index, and the loop would skip
    // one.
    if (iterating_) {
        *it = nullptr;
        ++holes_;
    } else {
        animators_.erase(it);
    }
}

} // namespace tobbin
