/*
 * Clones a ring of street blocks at start and keeps the stretch around the main camera enabled and
 * joined edge to edge. Start settles the list of blocks, then SpawnBlocks clones them over several
 * frames and sets ready_, before which UpdateBlocks does nothing. An update finds both ends of the
 * window from the block edges, enables that arc, disables the rest and remembers the block nearest
 * the camera for the next search. Blocs, mInstances and mInstancesSpawner share one index, so
 * Blocs must keep its order and size once cloning has begun.
 */
#include "game/town/block_manager.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/town/block_spawner_data.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

void EventBlock::describe(tobbin::RecordBuilder<EventBlock>& b) {
    b.field("prefab", &EventBlock::prefab);
    b.field("position", &EventBlock::position);
    b.field("dayBegin", &EventBlock::dayBegin);
    b.field("monthBegin", &EventBlock::monthBegin);
    b.field("dayEnd", &EventBlock::dayEnd);
    b.field("monthEnd", &EventBlock::monthEnd);
}

// Days stay below 100, so the keys sort like the dates: 31 January is 1.31 and 1 February is 2.01.
// Today's key and the period's ends all come from here, so equal dates give equal floats and the
// inclusive comparison holds.
float EventBlock::DateKey(int month, int day) {
    return static_cast<float>(month) + static_cast<float>(day) / 100.0f;
}

bool EventBlock::Matches(float todayKey) const {
    return DateKey(monthBegin, dayBegin) <= todayKey && todayKey <= DateKey(monthEnd, dayEnd);
}

TOBBIN_REGISTER(BlockManager) {
    t.field("Blocs", &BlockManager::Blocs);
    t.field("eventBlocs", &BlockManager::eventBlocs);
    t.field("BlocOwner", &BlockManager::BlocOwner);
    t.field("index", &BlockManager::index);
    t.field("mInstances", &BlockManager::mInstances);
    t.field("mInstancesSpawner", &BlockManager::mInstancesSpawner);
    t.field("lastCameraPosition", &BlockManager::lastCameraPosition);
    t.field("lastUpdate", &BlockManager::lastUpdate);
    t.field("delayUpdate", &BlockManager::delayUpdate);
    t.field("lastIndexMin", &BlockManager::lastIndexMin);
    t.field("lastIndexMax", &BlockManager::lastIndexMax);
    t.field("maxFrameDuration", &BlockManager::maxFrameDuration);
    t.op("UpdateBlocks", &BlockManager::UpdateBlocks);
}

int BlockManager::looping(int value, int max) {
    if (max <= 0)
        return 0;
    // The remainder takes the sign of the value in C++, hence the second step: for -1 and 5 it is
    // -1, then 4, and 4 stays 4; for 7 it is 2, then 7, then 2.
    return ((value % max) + max) % max;
}

void BlockManager::Update() {
    budget_.restart();
}

void BlockManager::InsertEventBlocks(float todayKey) {
    for (const EventBlock& e : eventBlocs) {
        if (!e.Matches(todayKey))
            continue;
        // count() grows with each insertion, so a position refers to the street with the earlier
        // event blocks already in it. A position equal to count() is valid and appends.
        int at = std::clamp(e.position, 0, count());
        if (at != e.position)
            tobbin::log::warnf(
                "{}: event block position {} is outside the street of {} blocks; inserting at {}",
                gameObject().path(), e.position, count(), at);
        Blocs.insert(Blocs.begin() + at, e.prefab);
    }
}

void BlockManager::DropUnusableBlocks() {
    // i moves on only past a block that is kept; after an erase the next block already stands at
    // i.
    for (std::size_t i = 0; i < Blocs.size();) {
        GameObject* block = Blocs[i].get();
        auto* data = block ? block->getComponent<BlockSpawnerData>() : nullptr;
        if (data && data->LeftRef && data->RightRef) {
            ++i;
            continue;
        }
        tobbin::log::warnf("{}: street block {} ({}) needs a BlockSpawnerData with LeftRef and RightRef; "
                           "leaving it out of the street",
                           gameObject().path(), i, block ? block->name() : "missing template");
        Blocs.erase(Blocs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!Blocs.empty() && Blocs.size() < 3)
        tobbin::log::warnf("{}: a street of {} blocks cannot loop; it needs at least three",
                           gameObject().path(), Blocs.size());
}

void BlockManager::Start() {
    const tobbin::DateTime today = tobbin::Clock::get().now();
    // Event blocks go in before the check so that they are checked too, and both steps come before
    // the resizes because they change the ring's size.
    InsertEventBlocks(EventBlock::DateKey(today.month, today.day));
    DropUnusableBlocks();
    // Far away from the street, so that the first layout sees a large camera move and gets past
    // the 0.2 unit test in UpdateBlocks.
    lastCameraPosition = glm::vec3(1000.0f);
    mInstances.resize(std::max(mInstances.size(), Blocs.size()));
    mInstancesSpawner.resize(std::max(mInstancesSpawner.size(), Blocs.size()));
    StartRoutine(SpawnBlocks());
}

tobbin::Routine BlockManager::SpawnBlocks() {
    const int n = count();
    auto overBudget = [this] {
        budget_.seconds = maxFrameDuration / 1000.0;
        return budget_.exhausted();
    };
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            Blocs[static_cast<std::size_t>(i)]->getComponent<BlockSpawnerData>()->id = i;
        // Left to right: n-2, n-1, 0, 1, …, n-3; on a view too wide for the two blocks left of block 0,
        // n-3, n-4, … go to the left as well until the window is covered: n-k, …, n-1, 0, 1, …, n-k-1.
        tobbin::Camera* camera = tobbin::Camera::main();
        const float leftmostNeeded = (camera ? camera->transform().position().x : 0.0f) - windowReach();
        int nextLeft = n - 1, nextRight = 1;
        for (int placed = 0; placed < n; ++placed) {
            int block = 0, side = 0;
            if (placed > 0) {
                // nextLeft + 1 is the leftmost block placed so far, and blocks go left until its
                // edge reaches the window's end. The placed <= 2 test has to come first: at placed
                // 1, nextLeft + 1 is n, which is no valid index.
                const bool left = placed <= 2 || spawner(nextLeft + 1).leftEdge() > leftmostNeeded;
                block = left ? nextLeft-- : nextRight++;
                side = left ? -1 : +1;
            }
            // The clone's pictures are rasterised now, inside the budget, rather than all at its first draw.
            for (auto* r : AddInstance(block, side)->getComponentsInChildren<tobbin::SpriteRenderer>(true))
                r->sprite.get();
            // Tested after a block is placed, so each resumption places at least one, however
            // small the budget.
            if (overBudget())
                co_await tobbin::NextFrame();
        }
        float length = 0, widest = 0;
        for (int i = 0; i < n; ++i) {
            float w = spawner(i).rightEdge() - spawner(i).leftEdge();
            length += w;
            widest = std::max(widest, w);
        }
        // The window may cut into a block at each end, hence the two widest blocks on top of its
        // width. With a reach of 7 and a widest block of 5, the street must be longer than 24.
        if (length <= 2 * windowReach() + 2 * widest)
            tobbin::log::warnf(
                "{}: the street is {:.1f} units long; it needs more than {:.1f} (the window and "
                "two of its widest blocks) to loop without gaps",
                gameObject().path(), length, 2 * windowReach() + 2 * widest);
    }
    index = 0;
    // Set before the forced update, which would return at once otherwise. An empty street gets
    // here too, so its cover is still taken away.
    ready_ = true;
    UpdateBlocks(true);
    // The manager's parent is the start-up cover of the street, if the scene gives it one.
    if (GameObject* parent = gameObject().parent())
        parent->setActive(false);
}

// Clones the template on the first call for an index and only moves the clone on later ones.
// Position 0 puts it at the origin, -1 joins it to the left edge of block idBlock + 1, and +1 to
// the right edge of block idBlock - 1. That neighbour must already have its clone in the right
// place, since it is the anchor.
GameObject* BlockManager::AddInstance(int idBlock, int position) {
    auto& instance = mInstances[static_cast<std::size_t>(idBlock)];
    if (!instance) {
        GameObject* clone = tobbin::Instantiate(*Blocs[static_cast<std::size_t>(idBlock)],
                                                BlocOwner ? &BlocOwner->transform() : nullptr);
        instance = clone;
        auto* data = clone->getComponent<BlockSpawnerData>();
        data->id = idBlock; // also when one template is used more than once
        mInstancesSpawner[static_cast<std::size_t>(idBlock)] = data;
    }
    GameObject* clone = instance.get();
    if (position == 0) {
        clone->transform().setPosition(glm::vec3(0.0f));
    } else {
        const int other = looping(idBlock - position, count());
        GameObject* neighbour = mInstances[static_cast<std::size_t>(other)].get();
        // The clone goes to the neighbour's position first, and the markers are read after that.
        // If the neighbour's right marker is then at x 10 and the clone's left marker at x 3, the
        // shift of 7 brings them together.
        clone->transform().setPosition(neighbour->transform().position());
        BlockSpawnerData& n = spawner(other);
        BlockSpawnerData& c = spawner(idBlock);
        GameObject* joinOn = position < 0 ? n.LeftRef.get() : n.RightRef.get();
        GameObject* joinBy = position < 0 ? c.RightRef.get() : c.LeftRef.get();
        clone->transform().translate(joinOn->transform().position() - joinBy->transform().position());
    }
    clone->setActive(true);
    spawner(idBlock).SetEnable(true);
    return clone;
}

float BlockManager::distanceToCamera(int block) const {
    glm::vec3 p = mInstances[static_cast<std::size_t>(block)]->transform().position();
    // Measured from the camera position of the last layout, not the camera's present one, and
    // without z, so the camera's depth plays no part.
    return std::hypot(p.x - lastCameraPosition.x, p.y - lastCameraPosition.y);
}

void BlockManager::UpdateBlocks(bool forceDelay) {
    if (!ready_ || Blocs.empty())
        return;
    // One lost clone stops the whole update, because the searches below may reach any block of the
    // ring and use it without a test.
    for (auto& s : mInstancesSpawner)
        if (!s) {
            tobbin::log::warnOnce("blocks-gone:" + gameObject().path(), [&] {
                return gameObject().path() + ": a street block clone was destroyed; the street "
                                             "stops following the camera";
            });
            return;
        }
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!camera)
        return;
    const float now = static_cast<float>(tobbin::Time::get().time);
    if (!forceDelay && now < lastUpdate + delayUpdate)
        return;
    // After a jump of the camera, look for the nearest block over the whole ring.
    if (lastUpdate != 0 && distanceToCamera(index) > 2)
        FindNewIndex(0, 0);
    // Stamped before the movement test, so a camera at rest is throttled as well.
    lastUpdate = now;

    const glm::vec3 cam = camera->transform().position();
    const float dx = cam.x - lastCameraPosition.x;
    // dx counts from the last position that passed this test, not from the last call, so the small
    // steps of a slow pan add up until they get through.
    if (std::abs(dx) < 0.2f)
        return;
    const int side = dx >= 0 ? 1 : -1;
    const int right = getIndexAfterVisibility(+1, cam.x);
    const int left = getIndexAfterVisibility(-1, cam.x);
    // One past the right end, as the arcs below leave out their last index. With 8 blocks, left 6
    // and right 1, end is 2: the first call enables 6, 7, 0 and 1, the second disables 2 to 5.
    const int end = looping(right + 1, count());
    lastCameraPosition = cam;
    if (static_cast<float>(left) == lastIndexMin && static_cast<float>(end) == lastIndexMax)
        return;
    lastIndexMin = static_cast<float>(left);
    lastIndexMax = static_cast<float>(end);
    UpdateBlocksVisibility(left, end, true, side);
    UpdateBlocksVisibility(end, left, false, side);
    // lastCameraPosition is already the new one here, so the next search starts near the camera.
    FindNewIndex(left, looping(end + 1, count()));
}

float BlockManager::windowReach() {
    // The window reaches 7 units either side of the camera, or past the view's edge by the camera's lead
    // when a wide screen (or window) shows more than that, so no gap shows at its edges while panning.
    tobbin::Camera* camera = tobbin::Camera::main();
    const float halfWidth = camera ? camera->orthographicSize * camera->aspect() : 0.0f;
    // An orthographic size of 5 and an aspect of 2 give a half width of 10 and a reach of 12; size
    // 3 and aspect 1.5 give 6.5, so 7 is used. A half width that is not finite also falls back to
    // 7.
    return std::isfinite(halfWidth) ? std::max(kWindowReach, halfWidth + kCameraLead) : kWindowReach;
}

// Walks outwards from index until a block's outer edge lies beyond the window. The edges must keep
// growing on the way right and shrinking on the way left; where they do not, the walk has met the
// ring's seam, a block still laid out at the other end of the street.
int BlockManager::getIndexAfterVisibility(int side, float cameraX) const {
    const int n = count();
    const float reach = windowReach();
    int i = index;
    if (side > 0) {
        auto edge = [&](int k) { return spawner(looping(k, n)).rightEdge(); };
        while (edge(i) < cameraX + reach && edge(i) > edge(i - 1))
            i = looping(i + 1, n);
        // With 8 blocks, index 2, a limit of 7 and right edges of 2 and 6 for blocks 2 and 3, an
        // edge of 10 on block 4 returns 4. If block 4 still stands at -10, the seam is there and 6
        // is returned, so blocks 4 to 6 join the window.
        return edge(i) < edge(i - 1) ? looping(i + 2, n) : i;
    }
    auto edge = [&](int k) { return spawner(looping(k, n)).leftEdge(); };
    while (edge(i) > cameraX - reach && edge(i) < edge(i + 1))
        i = looping(i - 1, n);
    return edge(i) > edge(i + 1) ? looping(i - 2, n) : i;
}

// Goes through the ring from from up to, but not including, to; equal ends cover all of it. Only
// blocks whose state changes are touched, so those already in the window are not moved.
void BlockManager::UpdateBlocksVisibility(int from, int to, bool status, int side) {
    int i = from;
    do {
        if (spawner(i).isEnable() != status) {
            spawner(i).SetEnable(status);
            if (status)
                AddInstance(i, side);
        }
        i = looping(i + 1, count());
    } while (i != to);
}

void BlockManager::FindNewIndex(int from, int to) {
    // Starts from the current index, so it changes only for a block that is strictly nearer.
    float best = distanceToCamera(index);
    int i = from;
    do {
        if (float d = distanceToCamera(i); d < best) {
            index = i;
            best = d;
        }
        i = looping(i + 1, count());
    } while (i != to);
}

void BlockManager::OnDestroy() {
    // The clones hang under BlocOwner or under nothing, not under this object, so they are
    // destroyed one by one.
    for (auto& clone : mInstances)
        if (clone)
            tobbin::Destroy(clone.get());
    mInstances.clear();
    mInstancesSpawner.clear();
}

} // namespace Quendle::Tobbinvale
