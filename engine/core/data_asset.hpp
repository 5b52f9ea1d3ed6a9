#pragma once
// Data assets: reflected records loaded from data/resources/**.json (by path, or all of a class from the
// folder named after the class). They are engine objects: handles to them read empty once destroyed.

#include "engine/core/object.hpp"

namespace tobbin {

class DataAsset : public Object {
    TOBBIN_TYPE(DataAsset, DataAsset)
    // The path it was loaded from (relative to data/resources, without extension); empty when created.
    const std::string& assetPath() const { return path_; }
    const std::string& name() const override { return name_; }
    void setName(std::string n) override { name_ = std::move(n); }

private:
    friend class Resources;
    std::string path_;
    std::string name_;
};

} // namespace tobbin
