// The textured polygon nodes Node81F (built by the converter), Node820 and Node821 (read from files).
#pragma once

#include <vector>

#include "nodes/Node.h"

namespace ase2bzm {

class TraceLine;

struct Corner {
    double tx = 0;
    double ty = 0;  // as the builder gave it, unflipped; as read for nodes read from a file
    int32_t vertex = 0;
    int32_t spare = -1;
    int32_t colour = 0;  // Node820: the corner's colour; Node821: its value word
};

// Records: type, 0, colour (or param), n, n float pairs, n vertex indices[, n third-column words].
class PolygonNode : public Node {
public:
    int32_t colour = 0;  // Node821 keeps its param word here
    std::vector<Corner> corners;
    bool readFromFile = false;  // read texture y is written back as it stands

    int Size() override { return LayoutSize(items); }
    void AddCorner(int vertex, int spare, int colour, int extra, double tx, double ty) override;
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;

protected:
    PolygonNode(int32_t typeCode, bool thirdColumn, bool takesCorners)
        : hasThirdColumn_(thirdColumn), takesCorners_(takesCorners) {
        type = typeCode;
    }

private:
    bool hasThirdColumn_;
    bool takesCorners_;
};

class Node81F : public PolygonNode {
public:
    Node81F() : PolygonNode(0x81F, false, true) {}
    int DumpOne(DumpStyle style) override;
    // The node's dump lines, appended to `line`: what DumpOne prints.
    void AppendDump(TraceLine& line) const;
};

class Node820 : public PolygonNode {
public:
    Node820() : PolygonNode(0x820, true, true) {}
    int DumpOne(DumpStyle style) override;
};

class Node821 : public PolygonNode {
public:
    Node821() : PolygonNode(0x821, true, false) {}
    // Only the full dump shows it: the converter's own dump prints nothing for it.
    int DumpOne(DumpStyle style) override;
};

}  // namespace ase2bzm
