// An ordered, owning list of polygons: the run-wide list, a BSP node's lists and the leftover list.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "geometry/Poly.h"

namespace ase2bzm {

class Cupboard;
class Scene;
struct LeftOut;

class PolyList {
public:
    std::vector<std::unique_ptr<Poly>> polys;

    int count() const { return static_cast<int>(polys.size()); }
    Poly* at(int i) const { return polys[i].get(); }

    // Marks clippers when a cupboard is given; the mark is never cleared.
    void add(std::unique_ptr<Poly> poly, const Cupboard* cupboard = nullptr);
    void reset();
    // One polygon per face; a face with a bad corner index, a non-finite corner or an unusable plane
    // gives none and is counted in `leftOut` when one is given.
    void createFromScene(const Scene& scene, LeftOut* leftOut = nullptr);
    // The list to the trace, `heading` first in the same write.
    void dump(std::string_view heading = {}) const;
};

}  // namespace ase2bzm
