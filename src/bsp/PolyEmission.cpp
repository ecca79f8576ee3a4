// Emission of a polygon list as Node5/Node81F pairs, and the plane pool entry of a list's plane.
#include "bsp/PolyEmission.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "geometry/PolyList.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PolygonNodes.h"
#include "output/GStringList.h"
#include "output/Zertex.h"
#include "output/ZertexList.h"
#include "scene/Cupboard.h"

namespace ase2bzm {

namespace {

// A diffuse component outside 0..1 (or NaN) must not spill into the neighbouring channels.
uint32_t colourChannel(float component) {
    double p = static_cast<double>(component) * 255.0;
    if (std::isnan(p)) return 0;
    if (p < 0) p = 0;
    if (p > 255) p = 255;
    return static_cast<uint32_t>(static_cast<int>(p));
}

// A polygon without a material is drawn in the colour that a line object without one gets, (0.75, 0.5, 1.0),
// packed as the material colours are: red 191 in the lowest byte, green 127, blue 255, opaque.
constexpr uint32_t kNoMaterialColour = 0xFFFF7FBFu;

int32_t polygonColour(const std::optional<MaterialView>& m) {
    if (!m) return static_cast<int32_t>(kNoMaterialColour);
    uint32_t colour =
        0xFF000000u | (colourChannel(m->blue()) << 16) | (colourChannel(m->green()) << 8) | colourChannel(m->red());
    return static_cast<int32_t>(colour);
}

// Pairs waiting for their dumps: a batch of the formatter's runs, so the output is never held whole.
constexpr size_t kDumpBatch = OrderedRuns::kBatch;
// A pair's dump shows its material's texture name, and a name can be any length: pending output is
// also written once the names and texts waiting reach this many bytes, or a scene of a thousand
// faces named by a mebibyte each would hold a gigabyte of dumps at once.
constexpr size_t kDumpBatchBytes = size_t{4} << 20;
// Formatting a pair's dump costs about as much as this many polygon classifications.
constexpr size_t kPairDumpWork = 64;

}  // namespace

PolyEmitter::PolyEmitter(ZertexList* vertices, GStringList* strings, const Cupboard* cupboard)
    : vertices_(vertices), strings_(strings), cupboard_(cupboard), dumping_(run().verbose && run().out != nullptr) {}

PolyEmitter::~PolyEmitter() = default;

// Neighbouring polygons mostly share their material, so the look of the last one is at hand; the
// others are kept by material. The cupboard does not change while the tree is converted, and a
// text once in the string table keeps its id and its place, so a kept look stays what a new one
// would be.
const PolyEmitter::Look& PolyEmitter::LookOf(const Poly& poly) {
    if (look_.known && look_.materialRef == poly.materialRef && look_.subMaterial == poly.subMaterial) return look_;
    const uint64_t key =
        static_cast<uint64_t>(static_cast<uint32_t>(poly.materialRef)) << 32 | static_cast<uint32_t>(poly.subMaterial);
    auto found = looks_.find(key);
    if (found == looks_.end()) found = looks_.emplace(key, MakeLook(poly.materialRef, poly.subMaterial)).first;
    look_ = found->second;
    return look_;
}

PolyEmitter::Look PolyEmitter::MakeLook(int32_t materialRef, int32_t subMaterial) {
    Look look;
    look.known = true;
    look.materialRef = materialRef;
    look.subMaterial = subMaterial;
    const std::optional<MaterialView> m = cupboard_ ? cupboard_->find(materialRef, subMaterial) : std::nullopt;
    look.colour = polygonColour(m);
    // The material's own text, taken up to a zero byte as its C string would be: no copy per polygon.
    const std::string_view texture = m ? m->texture() : std::string_view("0");
    look.stringId = strings_->Add(texture.substr(0, texture.find('\0')));
    const GString* s = strings_->Get(look.stringId);
    look.hasText = s != nullptr;
    look.text = s ? std::string_view(s->text) : std::string_view();
    return look;
}

std::unique_ptr<Node5> PolyEmitter::Pair(const Poly& poly) {
    auto group = std::make_unique<Node5>();
    auto polygon = std::make_unique<Node81F>();
    const Look& look = LookOf(poly);
    polygon->colour = look.colour;
    // Sized once: grown a corner at a time, a triangle's list would keep room for four.
    polygon->corners.reserve(poly.points.size());
    for (const APoint& p : poly.points) {
        int position = vertices_->AddVertex(p.x, p.y, p.z);
        polygon->AddCorner(position, -1, look.colour, -1, p.u, p.v);
    }
    group->kind = 5;
    group->stringid = look.stringId;
    group->classid = poly.displayClass;
    if (look.hasText) group->SetText(look.text);
    group->a = std::move(polygon);
    return group;
}

int64_t PolyEmitter::PairBytes(Node5& pair) { return int64_t{pair.Size()} + pair.a->Size(); }

bool PolyEmitter::Full() const {
    return pendingPairs_ >= kDumpBatch || said_.size() + pendingNames_ >= kDumpBatchBytes;
}

void PolyEmitter::Say(std::string_view text) {
    if (!dumping_ || text.empty()) return;
    if (pending_.empty() || pending_.back().form != Form::Text)
        pending_.push_back(Pending{Form::Text, nullptr, said_.size(), said_.size()});
    said_.append(text);
    pending_.back().end = said_.size();
    if (Full()) Flush();
}

void PolyEmitter::Queue(Form form, const Node5* pair) {
    if (!dumping_) return;
    pending_.push_back(Pending{form, pair, 0, 0});
    if (pair->hasText) pendingNames_ += pair->text.size();
    ++pendingPairs_;
    if (Full()) Flush();
}

std::unique_ptr<Node> PolyEmitter::Emit(const PolyList& list, int64_t* added) {
    int64_t uncounted = 0;
    int64_t& bytes = added != nullptr ? *added : uncounted;
    if (dumping_) {
        TraceLine head;
        head.appendText("PolyList::CreateBZM.  Number of polys: ").appendInt(list.count(), 4).appendText("\n");
        Say(head.view());
    }
    if (list.count() == 0) return nullptr;
    if (list.count() == 1) {
        std::unique_ptr<Node5> pair = Pair(*list.polys[0]);
        bytes += PairBytes(*pair);
        Queue(Form::Single, pair.get());
        return pair;
    }
    auto group = std::make_unique<Node4>();
    for (const auto& poly : list.polys) {
        if (!poly) continue;
        std::unique_ptr<Node5> pair = Pair(*poly);
        bytes += PairBytes(*pair);
        Queue(Form::Grouped, pair.get());
        group->AddChild(std::move(pair));
    }
    bytes += group->Size();
    return group;
}

namespace {

// A pair's dump: its own line, then its polygon's lines; in a group the polygon's lines follow once
// more, copied rather than formatted twice. `polygon` is scratch room.
void appendPair(const Node5& pair, bool grouped, TraceLine& line, TraceLine& polygon) {
    pair.AppendDump(line);
    polygon.clear();
    static_cast<const Node81F&>(*pair.a).AppendDump(polygon);
    line.appendText(polygon.view());
    if (grouped) line.appendText("N*!F: \n").appendText(polygon.view());
}

}  // namespace

// The pending pieces' dumps, formatted side by side and written in order.
void PolyEmitter::Flush() {
    std::FILE* const out = run().out;
    if (out != nullptr)
        runs_.all(pending_.size(), kPairDumpWork, out, [&](TraceLine* buffer, size_t from, size_t to) {
            TraceLine polygon;
            for (size_t i = from; i < to; ++i) {
                const Pending& piece = pending_[i];
                if (piece.form == Form::Text)
                    buffer->appendText(std::string_view(said_).substr(piece.begin, piece.end - piece.begin));
                else
                    appendPair(*piece.pair, piece.form == Form::Grouped, *buffer, polygon);
            }
        });
    pending_.clear();
    pendingPairs_ = 0;
    pendingNames_ = 0;
    said_.clear();
}

int planeIndex(PolyList& list, ZertexList* planes) {
    if (list.count() == 0 || planes == nullptr) return -1;
    Poly* first = nullptr;
    for (const auto& p : list.polys) {
        if (p) {
            first = p.get();
            break;
        }
    }
    if (first == nullptr) return -1;
    first->computePlane();
    const Plane& pl = first->plane;
    if (pl.a == 0 && pl.b == 0 && pl.c == 0 && pl.d == 0) return -1;
    return planes->AddPlane(PlaneEntry(pl.a, pl.b, pl.c, pl.d));
}

}  // namespace ase2bzm
