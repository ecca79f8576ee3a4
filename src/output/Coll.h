// Collision volumes: lists of planes read from the scene, and their entries in the plane pool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ase2bzm {

class ZertexList;

struct VolumePlane {
    float a = 1, b = 0, c = 0, d = 0;
    int32_t number = 0;
    int32_t plane = -1;
};

class Volume {
public:
    int Count() const { return static_cast<int>(planes_.size()); }
    const VolumePlane& At(int i) const { return planes_[static_cast<size_t>(i)]; }
    void Add(const VolumePlane& plane) { planes_.push_back(plane); }
    void AddPlanes(ZertexList* planes);

private:
    std::vector<VolumePlane> planes_;
};

class Collisions {
public:
    Collisions();
    ~Collisions();
    int Count() const { return static_cast<int>(volumes_.size()); }
    const Volume& At(int i) const { return volumes_[static_cast<size_t>(i)]; }
    // The volume as stored, which stays in place until the next Add.
    Volume& Add(Volume volume) { return volumes_.emplace_back(std::move(volume)); }
    void AddPlanes(ZertexList* planes);

private:
    std::vector<Volume> volumes_;
};

}  // namespace ase2bzm
