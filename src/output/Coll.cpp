// Collision planes into the plane pool.
#include "output/Coll.h"

#include "output/Zertex.h"
#include "output/ZertexList.h"

namespace ase2bzm {

Collisions::Collisions() = default;
Collisions::~Collisions() = default;

void Volume::AddPlanes(ZertexList* planes) {
    for (VolumePlane& p : planes_) {
        Zertex temporary(p.d, p.a, p.b, p.c, 0);
        p.plane = planes->AddPlane(temporary);
    }
}

void Collisions::AddPlanes(ZertexList* planes) {
    for (Volume& v : volumes_) v.AddPlanes(planes);
}

}  // namespace ase2bzm
