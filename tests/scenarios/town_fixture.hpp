#pragma once
// A test on the real town: it loads Scene1 and waits until the street has laid out all its blocks.

#include "engine/core/game_object.hpp"
#include "game/town/block_manager.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {

class TownTest : public SharedTest {
public:
    void openTown() {
        ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
        auto* blocks = tobbin::GameObject::find("Scroller")->getComponent<Tobbinvale::BlockManager>();
        for (int i = 0; i < 300 && !blocks->ready(); ++i)
            frames(1);
        ASSERT_TRUE(blocks->ready());
    }
};

} // namespace Quendle::testing
