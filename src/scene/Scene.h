// The scene: all mesh objects in the order the parser completed them.
#pragma once

#include <memory>
#include <vector>

#include "scene/GeomObject.h"

namespace ase2bzm {

class Scene {
public:
    void add(std::unique_ptr<GeomObject> object) { objects_.push_back(std::move(object)); }
    int count() const { return static_cast<int>(objects_.size()); }
    GeomObject* at(int position) const {
        return position < 0 || position >= count() ? nullptr : objects_[position].get();
    }
    void applyTextureFaces() {
        for (auto& o : objects_)
            if (o) o->applyTextureFaces();
    }

private:
    std::vector<std::unique_ptr<GeomObject>> objects_;
};

}  // namespace ase2bzm
