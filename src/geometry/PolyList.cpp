// Polygon lists: the clipper mark on adding, creation from the scene's faces and the log dump.
#include "geometry/PolyList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedRuns.h"
#include "core/RunContext.h"
#include "core/Threads.h"
#include "core/TraceFormat.h"
#include "scene/Cupboard.h"
#include "scene/LeftOut.h"
#include "scene/Scene.h"

namespace ase2bzm {

namespace {
bool isClipperTexture(std::string_view texture) {
    static const char word[] = "clipper";
    if (texture.size() != sizeof(word) - 1) return false;
    for (size_t i = 0; i < texture.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(texture[i])) != word[i]) return false;
    return true;
}

bool finiteCorner(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A normal whose length passes the float range normalises to (0, 0, 0); coordinates whose differences
// pass it give infinite or NaN values. Either plane would misplace every polygon sorted against it.
bool usablePlane(const Plane& p) {
    if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d)) return false;
    return p.a != 0 || p.b != 0 || p.c != 0;
}
}  // namespace

void PolyList::add(std::unique_ptr<Poly> poly, const Cupboard* cupboard) {
    if (cupboard != nullptr && poly) {
        const std::optional<MaterialView> m = cupboard->find(poly->materialRef, poly->subMaterial);
        if (m && isClipperTexture(m->texture())) poly->clipper = 1;
    }
    polys.push_back(std::move(poly));
}

void PolyList::reset() { polys.clear(); }

namespace {

// Why a face gave no polygon, in the order the checks are made.
enum class FaceFate : uint8_t { Made, BadIndex, NotFinite, BadPlane };

// Making a face's polygon (two allocations, its plane) costs about as much as this many classifications.
constexpr size_t kFaceWork = 256;

FaceFate makeFacePolygon(const GeomObject& object, const Face& face, std::unique_ptr<Poly>& made) {
    const Vertex* va = object.vertexAt(face.a);
    const Vertex* vb = object.vertexAt(face.b);
    const Vertex* vc = object.vertexAt(face.c);
    if (va == nullptr || vb == nullptr || vc == nullptr) return FaceFate::BadIndex;
    if (!finiteCorner(*va) || !finiteCorner(*vb) || !finiteCorner(*vc)) return FaceFate::NotFinite;
    auto poly = std::make_unique<Poly>();
    poly->addPoint(APoint(va->x, va->y, va->z, face.ua, face.va, face.red, face.green, face.blue));
    poly->addPoint(APoint(vb->x, vb->y, vb->z, face.ub, face.vb, face.red, face.green, face.blue));
    poly->addPoint(APoint(vc->x, vc->y, vc->z, face.uc, face.vc, face.red, face.green, face.blue));
    poly->materialRef = face.materialRef;
    poly->subMaterial = face.materialId;
    poly->displayClass = face.displayClass;
    poly->computePlane();
    if (!usablePlane(poly->plane)) return FaceFate::BadPlane;
    made = std::move(poly);
    return FaceFate::Made;
}

}  // namespace

// Every face's polygon is made in its own slot, side by side; the slots are then closed up in face order,
// so the list and the counts are those of one face after another.
void PolyList::createFromScene(const Scene& scene, LeftOut* leftOut) {
    polys.clear();
    // firstFace[o] is the slot of object o's first face; the last entry is the number of faces.
    std::vector<size_t> firstFace(static_cast<size_t>(scene.count()) + 1, 0);
    for (int o = 0; o < scene.count(); ++o)
        firstFace[static_cast<size_t>(o) + 1] = firstFace[static_cast<size_t>(o)] + scene.at(o)->faces.size();
    const size_t faces = firstFace.back();
    polys.resize(faces);
    std::vector<FaceFate> fates(faces);
    parallelForWork(faces, kFaceWork, [&](size_t from, size_t to) {
        // The object holding slot `from`: the last whose first face is not past it.
        const auto past = std::upper_bound(firstFace.begin(), firstFace.end(), from);
        size_t o = static_cast<size_t>(past - firstFace.begin()) - 1;
        for (size_t slot = from; slot < to; ++slot) {
            while (slot >= firstFace[o + 1]) ++o;
            const GeomObject& object = *scene.at(static_cast<int>(o));
            fates[slot] = makeFacePolygon(object, object.faces[slot - firstFace[o]], polys[slot]);
        }
    });
    size_t kept = 0;
    for (size_t slot = 0; slot < faces; ++slot) {
        switch (fates[slot]) {
            case FaceFate::Made: polys[kept++] = std::move(polys[slot]); continue;
            case FaceFate::BadIndex:
                if (leftOut != nullptr) ++leftOut->facesBadIndex;
                break;
            case FaceFate::NotFinite:
                if (leftOut != nullptr) ++leftOut->facesNotFinite;
                break;
            case FaceFate::BadPlane:
                if (leftOut != nullptr) ++leftOut->facesBadPlane;
                break;
        }
    }
    polys.resize(kept);
    outf("...end PolyList creation \n");
}

void PolyList::dump(std::string_view heading) const {
    RunContext& r = run();
    if (!r.verbose || r.logFile == nullptr) return;
    TraceLine head;
    head.appendText(heading).appendText("PolyList with ").appendInt(count()).appendText(" polys\n");
    head.write(r.logFile);
    // Formatting one polygon's dump costs about as much as this many classifications.
    constexpr size_t kPolygonWork = 64;
    // Kept from one dump to the next with the room its buffers grew to: a build dumps lists thousands
    // of times, and buffers made and freed per dump had the heap's top handed back to the system and
    // faulted in again each time. Dumps are made by the building thread, one at a time.
    thread_local OrderedRuns runs;
    runs.all(polys.size(), kPolygonWork, r.logFile, [&](TraceLine* buffer, size_t from, size_t to) {
        Poly::LastCounters last;
        for (size_t i = from; i < to; ++i) {
            // A polygon without formatted lines makes its own: such a polygon shares them with no other.
            if (polys[i])
                polys[i]->appendDump(*buffer, &last);
            else
                buffer->appendText("n/a\n");
        }
    });
}

}  // namespace ase2bzm
