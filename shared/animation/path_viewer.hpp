#pragma once
// A curve kept in a data asset (data/resources/**.json, type PathSaved), and the scene component that shows
// one through the developer lines, in the space of its own object.

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/data_asset.hpp"
#include "shared/animation/curve.hpp"

namespace Quendle::Tools {

class PathSaved : public tobbin::DataAsset {
    TOBBIN_TYPE(PathSaved, tobbin::DataAsset)
    Curve path;
};

class PathViewer : public tobbin::Component {
    TOBBIN_TYPE(PathViewer, tobbin::Component)
    tobbin::Ref<PathSaved> path;
    // Drawn every frame while set (there is no editor selection to show it otherwise).
    bool alwaysVisible = false;
    bool showPath = true; // the polyline and the nodes' handles
    tobbin::Color pathColor{1, 1, 1, 1};
    bool showPreComputedPath = false; // a small cross on every sample
    tobbin::Color computedPathColor{0.5f, 0.5f, 0.5f, 1};

    // Recomputes the path's samples.
    void ComputePath();
    void LateUpdate() override;
};

} // namespace Quendle::Tools
