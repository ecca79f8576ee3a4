// Collision planes into the plane pool.
#include "output/Coll.h"

#include "output/Zertex.h"
#include "output/ZertexList.h"

namespace ase2bzm {

// Every plane of each volume is entered into the pool in stored order, and its plane field keeps
// what AddPlane returned.
Collisions::Collisions() = default;
Collisions::~Collisions() = default;

void Volume::AddPlanes(ZertexList* planes) {
    for (VolumePlane& p : planes_) p.plane = planes->AddPlane(PlaneEntry(p.a, p.b, p.c, p.d));
}

void Collisions::AddPlanes(ZertexList* planes) {
    for (Volume& v : volumes_) v.AddPlanes(planes);
}

}  // namespace ase2bzm
