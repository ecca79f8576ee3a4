// Entering line ends into the vertex pool.
#include "output/Lines.h"

#include "output/ZertexList.h"

namespace ase2bzm {

void LineList::AddVertices(ZertexList* vertices) {
    for (GPLLine* line : lines_) {
        line->vertex1 = vertices->AddVertex(line->x1, line->y1, line->z1);
        line->vertex2 = vertices->AddVertex(line->x2, line->y2, line->z2);
    }
}

}  // namespace ase2bzm
