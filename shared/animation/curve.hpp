#pragma once
// An editable path of nodes joined by cubic Bézier segments, pre-sampled into a polyline with arc lengths and
// evaluated by normalised progress along its length.
//
// Samples are rebuilt by ComputePath, and on evaluation when there are none or when they no longer match
// the nodes and precision (never read from data files). Moving nodes or handles marks them dirty but keeps
// the samples: call ComputePath after editing.

#include "engine/core/codecs.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace tobbin {
class Transform;
}

namespace Quendle::Tools {

// How moving one handle of a node changes the other.
enum class NodeDataType {
    Hard = 0,    // independent handles
    Soft = 1,    // the other turns to the opposite direction, keeping its length
    Symmetry = 2 // the other becomes the exact opposite
};

struct NodeData {
    std::string name;
    glm::vec3 position{0.0f};   // in the curve's local space
    glm::vec3 controle_p{0.0f}; // handle towards the previous node, relative to position
    glm::vec3 controle_n{0.0f}; // handle towards the next node, relative to position
    NodeDataType type = NodeDataType::Hard;
    float length = 0;           // arc length of the segment to the next node
    float lengthInProgress = 0; // that length over the total
    bool isDirty = true;        // set by every edit
    int preComputedPathStart = -1;

    NodeData() = default;
    NodeData(NodeDataType t, std::string n, const glm::vec3& pos, const glm::vec3& p, const glm::vec3& next);
    static void describe(tobbin::RecordBuilder<NodeData>& b);
};

struct ComputedPath {
    glm::vec3 position{0.0f};   // local space
    float lengthInProgress = 0; // length of the step to the next sample over the total; 0 for the last
};

class Curve {
public:
    std::vector<NodeData> path;
    bool loop = false, clamp2dXY = false; // stored settings
    bool autoCompute = true;              // stored setting
    int precision = 10;                   // each segment is sampled at j / precision, j = 0 .. precision
    std::vector<ComputedPath> preComputedPath;
    float length = 0;

    void ComputePath();
    void SwitchNodeType(int nodeID, NodeDataType newType);
    void MoveNode(int nodeID, const glm::vec3& position);
    static NodeData MoveNode(NodeData data, const glm::vec3& position);
    void MovedControle_Previous(int nodeID, const glm::vec3& position);
    void MovedControle_Next(int nodeID, const glm::vec3& position);
    static NodeData MovedControle_Previous(NodeData data, const glm::vec3& position);
    static NodeData MovedControle_Next(NodeData data, const glm::vec3& position);
    // The new value of the handle that was not moved.
    static glm::vec3 MovedControle_s(const glm::vec3& controle_moved, const glm::vec3& controle_not_moved,
                                     NodeDataType nodeType);
    float PathLength() const { return length; }

    // The point at the fraction of the path length, in local space. With no node: the origin; one node: its
    // position; a path of zero length: its first node (each with a warning).
    glm::vec3 EvalLocal(float progress);
    glm::vec3 EvalWorld(const glm::vec3& anchorPosition, const glm::quat& anchorOrientation, float progress);
    glm::vec3 EvalWorld(const tobbin::Transform& anchor, float progress);
    // The progress fraction of the sample nearest to a world position (0 without samples).
    float ClosestNodeOnCurve(const tobbin::Transform& anchor, const glm::vec3& worldPosition);
    float ClosestNodeOnCurve(const glm::vec3& anchorPosition, const glm::quat& anchorOrientation,
                             const glm::vec3& worldPosition);

    static void describe(tobbin::RecordBuilder<Curve>& b);

private:
    // Samples missing or not matching the nodes and precision.
    bool needsCompute() const;
    NodeData* node(int nodeID);
    bool warned_ = false; // a degenerate path is reported once
    void warnOnce(const char* what);
};

} // namespace Quendle::Tools

TOBBIN_ENUM(Quendle::Tools::NodeDataType, {"Hard", Quendle::Tools::NodeDataType::Hard},
            {"Soft", Quendle::Tools::NodeDataType::Soft},
            {"Symmetry", Quendle::Tools::NodeDataType::Symmetry})
