// Line segments from line objects and shapes, and the lists that hold or route them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ase2bzm {

class ZertexList;

struct GPLLine {
    float x1 = 0, y1 = 0, z1 = 0;
    float x2 = 0, y2 = 0, z2 = 0;
    float red = 0, green = 0, blue = 0;
    int32_t vertex1 = -1;
    int32_t vertex2 = -1;

    static std::unique_ptr<GPLLine> Segment(float x1, float y1, float z1, float x2, float y2, float z2, float red,
                                            float green, float blue) {
        auto line = std::make_unique<GPLLine>();
        line->x1 = x1;
        line->y1 = y1;
        line->z1 = z1;
        line->x2 = x2;
        line->y2 = y2;
        line->z2 = z2;
        line->red = red;
        line->green = green;
        line->blue = blue;
        return line;
    }
};

// The run-wide list owns its lines; branch lists made while routing only refer to lines that
// the run-wide list or the routing's own piece store owns.
class LineList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    GPLLine* At(int i) const { return lines_[static_cast<size_t>(i)]; }
    void Add(GPLLine* line) { lines_.push_back(line); }
    void Add(std::unique_ptr<GPLLine> line) {
        lines_.push_back(line.get());
        owned_.push_back(std::move(line));
    }
    void AddVertices(ZertexList* vertices);

private:
    std::vector<GPLLine*> lines_;
    std::vector<std::unique_ptr<GPLLine>> owned_;
};

}  // namespace ase2bzm
