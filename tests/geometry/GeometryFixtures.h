// Small builders for corners, polygons and materials shared by the geometry and BSP tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "core/TraceFormat.h"

#include "geometry/Poly.h"
#include "scene/Cupboard.h"

namespace ase2bzm::test {

inline APoint at(float x, float y, float z) { return APoint(x, y, z, 0, 0, 0, 0, 0); }

inline std::unique_ptr<Poly> polyOf(std::initializer_list<APoint> corners) {
    auto p = std::make_unique<Poly>();
    for (const APoint& c : corners) p->addPoint(c);
    return p;
}

// The triangle (0,0,z), (1,0,z), (0,1,z): in the plane z, facing +z.
inline std::unique_ptr<Poly> floorAt(float z) { return polyOf({at(0, 0, z), at(1, 0, z), at(0, 1, z)}); }
// The same triangle wound the other way, facing -z.
inline std::unique_ptr<Poly> ceilingAt(float z) { return polyOf({at(0, 0, z), at(0, 1, z), at(1, 0, z)}); }

// A polygon's dump, as the log gets it.
inline std::string dumpOf(const Poly& p) {
    TraceLine line;
    p.appendDump(line);
    return std::string(line.view());
}

// A split with its trace, as the sort makes it.
inline std::string splitTraced(const Poly& source, const Plane& splitter, Poly& front, Poly& back) {
    TraceLine line;
    source.split(splitter, front, back, &line);
    return std::string(line.view());
}

inline std::unique_ptr<Poly> planed(std::unique_ptr<Poly> p) {
    p->computePlane();
    return p;
}

inline MaterialView addMaterial(Cupboard& cupboard, int number, int subNumber, const std::string& texture,
                                float red = 1, float green = 1, float blue = 1) {
    Material m;
    m.number = number;
    m.subNumber = subNumber;
    m.setTexture(texture);
    m.setColour(red, green, blue);
    return cupboard.add(std::move(m));
}

}  // namespace ase2bzm::test
