#pragma once
// The endless street: a ring of block clones made once at start-up (spread over frames) and laid out again
// and again around the camera as it pans. Only the blocks in a window of 7 units on each side of the camera
// stay enabled; a block entering the window is moved next to its neighbour on the side the camera comes
// from.

#include "engine/core/frame_budget.hpp"
#include "engine/core/reflection.hpp"
#include "game/town/block_spawner_data.hpp"

#include <glm/vec3.hpp>
#include <vector>

namespace Quendle::Tobbinvale {

// A block inserted into the street between two dates of the year (inclusive; no wrap over the new year).
struct EventBlock {
    tobbin::Ref<tobbin::GameObject> prefab;
    int position = 0;
    int dayBegin = 1, monthBegin = 1;
    int dayEnd = 1, monthEnd = 1;

    // The date as month + day / 100 (3 December is 12.03).
    static float DateKey(int month, int day);
    bool Matches(float todayKey) const;

    static void describe(tobbin::RecordBuilder<EventBlock>& b);
};

class BlockManager : public tobbin::Component {
    TOBBIN_TYPE(BlockManager, tobbin::Component)

    // How far beyond the camera's x the window of enabled blocks reaches.
    static constexpr float kWindowReach = 7.0f;
    // How far the camera may travel between two layouts: 0.1 s at the scroller's top speed, the 0.2 units a
    // layout waits for, and a frame's step, with room to spare.
    static constexpr float kCameraLead = 2.0f;
    // kWindowReach, or the main camera's half width and its lead when the view is wider than that.
    static float windowReach();

    std::vector<tobbin::Ref<tobbin::GameObject>> Blocs;
    std::vector<EventBlock> eventBlocs;
    tobbin::Ref<tobbin::GameObject> BlocOwner;
    int index = 0;
    std::vector<tobbin::Ref<tobbin::GameObject>> mInstances;
    std::vector<tobbin::Ref<BlockSpawnerData>> mInstancesSpawner;
    glm::vec3 lastCameraPosition{0.0f};
    float lastUpdate = 0;
    float delayUpdate = 0.1f;
    float lastIndexMin = 0, lastIndexMax = 0;
    // The start-up cloning's share of a frame, in milliseconds (windowed runs).
    float maxFrameDuration = 1000.0f / 60.0f;
    // The same share in headless runs, in objects created (a measure that does not depend on the machine).
    static constexpr std::uint64_t kHeadlessFrameObjects = 100;
    // Whether the start-up cloning has finished (before that, updates change nothing).
    bool ready() const { return ready_; }

    // Brings the enabled set and the layout up to date with the camera; forceDelay skips the throttle.
    void UpdateBlocks(bool forceDelay);
    // Inserts the event blocks whose period contains the date key.
    void InsertEventBlocks(float todayKey);

    // The ring index wrapped into 0..max-1.
    static int looping(int value, int max);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    tobbin::Routine SpawnBlocks();
    void DropUnusableBlocks();
    tobbin::GameObject* AddInstance(int idBlock, int position);
    int getIndexAfterVisibility(int side, float cameraX) const;
    void UpdateBlocksVisibility(int from, int to, bool status, int side);
    void FindNewIndex(int from, int to);
    float distanceToCamera(int block) const;
    int count() const { return static_cast<int>(Blocs.size()); }
    BlockSpawnerData& spawner(int block) const { return *mInstancesSpawner[static_cast<std::size_t>(block)]; }

    // Restarted by this component's step of each frame.
    tobbin::FrameBudget budget_{maxFrameDuration / 1000.0, kHeadlessFrameObjects};
    bool ready_ = false;
};

} // namespace Quendle::Tobbinvale
