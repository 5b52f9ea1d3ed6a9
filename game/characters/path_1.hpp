#pragma once
// Moves an object along a chain of cubic Bézier segments: p0 c0 c1 p1 c2 c3 p2 ..., each segment k using
// points 3k .. 3k + 3. Points are in the space of the moved object's parent, so a path inside a street
// block moves with the block. The position along the path, currentPercent, runs from 0 to the number of
// segments: its whole part is the segment, its fraction the Bézier parameter.
//
// Speed v is in world units per second measured along each segment's chord; a step that passes the end
// of a segment carries its rest into the next one, so a very short segment never flings the object ahead.
// A path with fewer than four points does not move (one warning); a segment of zero chord is measured by
// its control polygon, or passed over at once when that is zero too; a speed that is not a finite number
// counts as 0 (one warning).

#include "engine/core/component.hpp"

#include <glm/vec3.hpp>
#include <vector>

namespace Quendle::Tobbinvale {

class Path_1 : public tobbin::Component {
    TOBBIN_TYPE(Path_1, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> objectToMove; // its own object when unset
    std::vector<glm::vec3> points;
    int count = 0;
    bool autostart = false;
    float v = 2; // signed: negative runs backwards
    float a = 0; // acceleration of v, per second
    bool loop = false;
    bool rotationAuto = true; // turn the object's x axis along its motion
    bool vPositive = false;   // v never goes below 0
    bool run = false;
    float currentPercent = 0;
    glm::vec3 antPos{0}; // the moved object's position at the start of the frame
    int subdiv = 1000;   // steps per segment for drawing the path

    void Start() override;
    void Update() override;

    void StartFollowPath() { run = true; }
    void RestartFollowPath() {
        run = true;
        currentPercent = 0;
    }
    void StopFollowPath() { run = false; }
    void copy(const Path_1& other);

    // Whole segments of the point list (extra points after the last whole segment are ignored).
    int segmentCount() const;
    // The point of segment k at parameter t (k clamped to the path); the origin without a segment.
    glm::vec3 pointAt(int k, float t) const;
    static glm::vec3 CalculateBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                          const glm::vec3& p2, const glm::vec3& p3);

    // One frame of motion over dt seconds.
    void step(float dt);

private:
    // The length by which the speed of segment k is measured.
    float measure(int k) const;
    void advance(float distance, int n);
    tobbin::GameObject& moved();
    bool warnedShort_ = false, warnedSpeed_ = false;
};

} // namespace Quendle::Tobbinvale
