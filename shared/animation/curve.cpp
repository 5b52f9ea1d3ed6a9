/*
 * Turns nodes and their handles into a sampled polyline, then answers questions about it by
 * fraction of total length. ComputePath writes the samples, each segment's share and the total;
 * EvalLocal walks those shares to find a point, and ClosestNodeOnCurve sums them to turn a sample
 * back into a fraction. The world-space versions apply an anchor's position and rotation around
 * the same local samples. Edits change only the nodes, so ComputePath has to follow them before
 * evaluation shows the new shape.
 */
#include "shared/animation/curve.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "shared/animation/tween.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Quendle::Tools {
namespace {
// Paths shorter than this (world units) count as a point: samples of coincident nodes differ by rounding.
constexpr float minLength = 1e-5f;
} // namespace

NodeData::NodeData(NodeDataType t, std::string n, const glm::vec3& pos, const glm::vec3& p,
                   const glm::vec3& next)
    : name(std::move(n)), position(pos), controle_p(p), controle_n(next), type(t) {}

// Lengths, the dirty flag and the sample start are not registered, since they are derived or
// editing state rather than data.
void NodeData::describe(tobbin::RecordBuilder<NodeData>& b) {
    b.field("name", &NodeData::name);
    b.field("position", &NodeData::position);
    b.field("controle_p", &NodeData::controle_p);
    b.field("controle_n", &NodeData::controle_n);
    b.field("type", &NodeData::type);
}

void Curve::describe(tobbin::RecordBuilder<Curve>& b) {
    b.field("path", &Curve::path);
    b.field("loop", &Curve::loop);
    b.field("clamp2dXY", &Curve::clamp2dXY);
    b.field("autoCompute", &Curve::autoCompute);
    b.field("precision", &Curve::precision);
}

// One flag serves every message, so the first warning silences the later ones of this curve,
// whatever their cause.
void Curve::warnOnce(const char* what) {
    if (!warned_)
        tobbin::log::warnf("Curve: {}", what);
    warned_ = true;
}

// Only the number of samples is compared: 3 nodes at precision 10 need 2 * 11 = 22.
bool Curve::needsCompute() const {
    if (path.size() < 2)
        return false;
    // The lower bound of 1 must match the one in ComputePath; without it, precision 0 would expect
    // one sample per segment, find two, and rebuild on each evaluation.
    const std::size_t perSegment = static_cast<std::size_t>(std::max(precision, 1)) + 1;
    return preComputedPath.size() != (path.size() - 1) * perSegment;
}

void Curve::ComputePath() {
    if (precision < 1)
        warnOnce("a precision below 1 samples each segment at its two ends only");
    const int steps = std::max(precision, 1);
    preComputedPath.clear();
    length = 0;
    const std::size_t segments = path.size() < 2 ? 0 : path.size() - 1;
    preComputedPath.reserve(segments * static_cast<std::size_t>(steps + 1));
    for (std::size_t k = 0; k < segments; ++k) {
        NodeData& from = path[k];
        const NodeData& to = path[k + 1];
        from.length = 0;
        from.preComputedPathStart = static_cast<int>(preComputedPath.size());
        for (int j = 0; j <= steps; ++j) {
            const glm::vec3 p =
                Utils::Tween::Bezier_Quadratic(from.position, to.position, from.position + from.controle_n,
                                               to.position + to.controle_p, float(j) / float(steps));
            // A step's length is known only when its end is sampled, so it is stored in the sample
            // before.
            if (!preComputedPath.empty()) {
                // The step's length, for now; the first sample of a segment repeats the previous end (0).
                const float d = glm::distance(preComputedPath.back().position, p);
                preComputedPath.back().lengthInProgress = d;
                from.length += d;
            }
            preComputedPath.push_back({p, 0.0f});
        }
        length += from.length;
    }
    // A path of (almost) zero length has all its fractions 0: it evaluates to its first node.
    if (length < minLength)
        length = 0;
    // Lengths become fractions of the total: segments of 3 and 1 give 0.75 and 0.25. A zero total
    // uses scale 0 to avoid dividing by it.
    const float scale = length > 0 ? 1.0f / length : 0.0f;
    for (std::size_t k = 0; k < segments; ++k)
        path[k].lengthInProgress = path[k].length * scale;
    for (ComputedPath& s : preComputedPath)
        s.lengthInProgress *= scale;
}

// The pointer leads into path, so adding or removing nodes can invalidate it.
NodeData* Curve::node(int nodeID) {
    if (nodeID < 0 || static_cast<std::size_t>(nodeID) >= path.size()) {
        tobbin::log::warnf("Curve: no node {} (the path has {})", nodeID, path.size());
        return nullptr;
    }
    return &path[static_cast<std::size_t>(nodeID)];
}

void Curve::SwitchNodeType(int nodeID, NodeDataType newType) {
    if (NodeData* n = node(nodeID))
        n->type = newType;
}

// The static overload edits a copy, which then replaces the node; the other handle edits work the
// same way.
void Curve::MoveNode(int nodeID, const glm::vec3& position) {
    if (NodeData* n = node(nodeID))
        *n = MoveNode(*n, position);
}

NodeData Curve::MoveNode(NodeData data, const glm::vec3& position) {
    data.position = position;
    data.isDirty = true;
    return data;
}

void Curve::MovedControle_Previous(int nodeID, const glm::vec3& position) {
    if (NodeData* n = node(nodeID))
        *n = MovedControle_Previous(*n, position);
}

void Curve::MovedControle_Next(int nodeID, const glm::vec3& position) {
    if (NodeData* n = node(nodeID))
        *n = MovedControle_Next(*n, position);
}

// Here position is an offset from the node, not a point in space: ComputePath adds it to the
// node's position.
NodeData Curve::MovedControle_Previous(NodeData data, const glm::vec3& position) {
    data.controle_p = position;
    data.controle_n = MovedControle_s(position, data.controle_n, data.type);
    data.isDirty = true;
    return data;
}

NodeData Curve::MovedControle_Next(NodeData data, const glm::vec3& position) {
    data.controle_n = position;
    data.controle_p = MovedControle_s(position, data.controle_p, data.type);
    data.isDirty = true;
    return data;
}

// With the moved handle at (3, 4, 0) and the other 10 long, Hard leaves the other alone, Symmetry
// gives (-3, -4, 0) and Soft gives (-6, -8, 0).
glm::vec3 Curve::MovedControle_s(const glm::vec3& moved, const glm::vec3& notMoved, NodeDataType nodeType) {
    switch (nodeType) {
    case NodeDataType::Hard:
        return notMoved;
    case NodeDataType::Symmetry:
        return -moved;
    case NodeDataType::Soft: {
        const float m = glm::length(moved);
        // A handle of almost no length has no usable direction; zero replaces the division, and
        // the other handle becomes zero too.
        const glm::vec3 direction = m < 0.00001f ? glm::vec3(0.0f) : moved / m;
        return -direction * glm::length(notMoved);
    }
    }
    return glm::vec3(0.0f);
}

glm::vec3 Curve::EvalLocal(float progress) {
    if (path.size() < 2) {
        warnOnce("a path needs two nodes to be evaluated");
        return path.empty() ? glm::vec3(0.0f) : path.front().position;
    }
    if (needsCompute())
        ComputePath();
    if (length <= 0) {
        warnOnce("a path of zero length evaluates to its first node");
        return path.front().position;
    }
    progress = std::clamp(progress, 0.0f, 1.0f);
    // The segment, then the step inside it, whose span of the progress holds the point.
    float a = 0;
    std::size_t k = 0;
    // On leaving the loop, a is the progress at the start of segment k. With shares 0.75 and 0.25,
    // progress 0.8 skips the first and leaves a = 0.75, k = 1. The bound keeps k on the last
    // segment even if rounding makes the shares add up to less than 1.
    for (; k + 2 < path.size(); ++k) {
        if (progress <= a + path[k].lengthInProgress)
            break;
        a += path[k].lengthInProgress;
    }
    // This is the start of the final step, so reading sample j + 1 below stays in range.
    const std::size_t last = preComputedPath.size() - 2;
    std::size_t j = static_cast<std::size_t>(path[k].preComputedPathStart);
    for (; j < last; ++j) {
        if (progress <= a + preComputedPath[j].lengthInProgress)
            break;
        a += preComputedPath[j].lengthInProgress;
    }
    const ComputedPath& s = preComputedPath[j];
    // If the step starts at 0.75 and spans 0.1, progress 0.8 gives t = 0.5. A step of no length
    // yields its start instead of dividing by zero.
    const float t =
        s.lengthInProgress > 0 ? std::clamp((progress - a) / s.lengthInProgress, 0.0f, 1.0f) : 0.0f;
    return glm::mix(s.position, preComputedPath[j + 1].position, t);
}

glm::vec3 Curve::EvalWorld(const glm::vec3& anchorPosition, const glm::quat& anchorOrientation,
                           float progress) {
    return anchorPosition + anchorOrientation * EvalLocal(progress);
}

glm::vec3 Curve::EvalWorld(const tobbin::Transform& anchor, float progress) {
    return EvalWorld(anchor.position(), anchor.rotation(), progress);
}

float Curve::ClosestNodeOnCurve(const tobbin::Transform& anchor, const glm::vec3& worldPosition) {
    return ClosestNodeOnCurve(anchor.position(), anchor.rotation(), worldPosition);
}

// The answer is one of the samples, not a point between two, so its accuracy depends on precision.
float Curve::ClosestNodeOnCurve(const glm::vec3& anchorPosition, const glm::quat& anchorOrientation,
                                const glm::vec3& worldPosition) {
    if (preComputedPath.empty() || needsCompute())
        ComputePath();
    float best = std::numeric_limits<float>::infinity();
    float progress = 0, bestProgress = 0;
    for (const ComputedPath& s : preComputedPath) {
        const glm::vec3 d = anchorPosition + anchorOrientation * s.position - worldPosition;
        const float d2 = glm::dot(d, d);
        // Squared distances order the same way as distances. The strict comparison keeps the
        // earliest of equally near samples, so a path ending exactly where it starts can answer 0
        // there rather than 1.
        if (d2 < best) {
            best = d2;
            bestProgress = progress;
        }
        // Added after the test, because a sample's share covers the step that leaves it.
        progress += s.lengthInProgress;
    }
    return std::min(bestProgress, 1.0f); // the sum of the fractions may pass 1 by a rounding error
}

} // namespace Quendle::Tools
