// The scene: all mesh objects in the order the parser completed them.
#pragma once

#include <vector>

#include "scene/GeomObject.h"

namespace ase2bzm {

class Scene {
public:
    // The object as stored, which stays in place until the next add.
    GeomObject& add(GeomObject object) { return objects_.emplace_back(std::move(object)); }
    int count() const { return static_cast<int>(objects_.size()); }
    const GeomObject* at(int position) const {
        return position < 0 || position >= count() ? nullptr : &objects_[static_cast<size_t>(position)];
    }
    void applyTextureFaces() {
        for (GeomObject& o : objects_) o.applyTextureFaces();
    }

private:
    std::vector<GeomObject> objects_;
};

}  // namespace ase2bzm
