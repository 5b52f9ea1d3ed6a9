#pragma once
// One step of the town's camera along the street, shared by the pans, the edge slides and the trips.

namespace tobbin {
class Transform;
}

namespace Quendle::Tobbinvale {

class BackGroundMovement;
class BlockManager;

// Moves the camera by dx along x; the parallax panels go the other way and the street lays out what comes
// into view (all at once with `now`, else paced as the street paces it). Either follower may be absent.
void panTownCamera(tobbin::Transform& camera, float dx, BackGroundMovement* panels, BlockManager* blocks,
                   bool now = false);

} // namespace Quendle::Tobbinvale
