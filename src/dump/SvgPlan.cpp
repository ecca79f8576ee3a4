// The SVG plan: parallel projection, painter's order, a colour per texture, and the furniture of a printed plan.
#include "dump/SvgPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "dump/BspPaths.h"
#include "dump/CollisionMeshes.h"
#include "dump/NumberText.h"
#include "dump/Palette.h"
#include "nodes/PolygonNodes.h"

namespace ase2bzm::dump {

namespace {

// Page layout in SVG pixels.
constexpr double kMaxDrawWidth = 1400, kMaxDrawHeight = 1000;  // the level's picture fits inside
constexpr double kMinDrawSide = 420;                           // a thin level still gets room for the scale bar
constexpr double kMargin = 28;
constexpr double kPadding = 24;  // between the level and the frame of its picture
constexpr double kTitleHeight = 64;
constexpr double kLegendWidth = 300;
constexpr double kLegendRow = 22;
constexpr double kFooterHeight = 56;  // the scale bar below the picture
// More textures than this are summed up in one last legend line.
constexpr size_t kLegendEntries = 36;
// A polygon whose normal is this close to perpendicular to the line of sight (cosine) is seen edge
// on and drawn as its outline, as walls are in a top view.
constexpr double kEdgeOn = 1e-6;
// Distance from the viewer in this many shades, from the farthest (darkest) to the nearest (lightest):
// enough for a terrain's relief, few enough that the shades of one colour stay one colour to the eye.
constexpr int kShades = 8;
// ShadeScale spreads the shades evenly between these two, so shade 0 is darker than the base
// colour of its key and shade 7 lighter.
constexpr double kFarthestShade = 0.8, kNearestShade = 1.2;  // HexColour scales
// Depth colours come in steps along the ramp, leaves in turns of a fixed set: the style sheet stays small
// for a tree a thousand deep or of tens of thousands of leaves.
constexpr int kDepthSteps = 32;
constexpr int kLeafColours = 48;
// Corners of a merged plan farther than this from the picture, in pixels, are not drawn.
constexpr double kFarPixels = 1e7;

// A point in the frame of the chosen view. Depth grows towards the viewer, so an ascending sort by
// depth is back to front.
struct Projected {
    double u, w, depth;  // right, up, and towards the viewer
};

// In each view (u, w, depth) stays a right-handed frame: for the front view x to the right and z
// up leave -y pointing at the viewer. Because no view mirrors the level, a polygon that runs
// counter-clockwise on the page faces the viewer in all three, and the culling test in Items
// relies on that. Keep the handedness when adding a view.
Projected Project(const Vec3& p, PlanView view) {
    switch (view) {
        case PlanView::kFront: return {p[0], p[2], -p[1]};
        case PlanView::kSide: return {p[1], p[2], p[0]};
        default: return {p[0], p[1], p[2]};
    }
}

const char* ViewName(PlanView view) {
    switch (view) {
        case PlanView::kFront: return "front view, looking along +y";
        case PlanView::kSide: return "side view, looking along \xE2\x88\x92x";
        default: return "top view, looking down \xE2\x88\x92z";
    }
}

// Exactly two letters, the rightward axis first and the upward one second; ScaleBar picks them
// apart by position.
const char* AxisNames(PlanView view) { return view == PlanView::kTop ? "xy" : view == PlanView::kFront ? "xz" : "yz"; }

// 1, 2 or 5 times a power of ten, the largest not above `limit`.
double NiceLength(double limit) {
    // The power of ten at or below the limit. A limit of 350 gives 100; 500 is too long, so the
    // result is 200. The limit must be above zero for the logarithm to mean anything.
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    // Reached when rounding in log10 or pow leaves even one times the power slightly above the
    // limit.
    return power;
}

// For text that is built once. The loops over polygons append straight into the output instead and
// spare a temporary string per coordinate.
std::string Number(double value) {
    std::string out;
    AppendHundredths(out, value);
    return out;
}

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// %g drops trailing zeros, so the round lengths of NiceLength come out short, as in "200 units" or
// "0.5 units".
std::string UnitText(double length) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %s", length, length == 1 ? "unit" : "units");
    return text;
}

// The convex hull of points in the picture plane, counter-clockwise (monotone chain).
std::vector<std::pair<double, double>> Hull(std::vector<std::pair<double, double>> points) {
    // The chain needs the points from left to right, ties from low to high, and std::unique
    // removes only neighbours that are equal, so the sort has to come first.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // One or two distinct points have no area and go back as they are; an empty list stays empty.
    if (points.size() < 3) return points;
    // Positive when the path o, a, b turns left. Popping at zero as well drops points in the
    // middle of a straight side.
    const auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    // The two chains together can hold nearly twice the points before the pops, so the buffer is
    // made large enough once and k counts what is in use.
    std::vector<std::pair<double, double>> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The walk back builds the other chain. The rightmost point is already on the hull, hence the
    // start at the one before it, and `lower` keeps the pops from eating into the finished first
    // chain.
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The walk back ends on the first point again, so the last entry is a duplicate and is cut
    // off. The corners of a square leave k at 5 and a hull of 4.
    hull.resize(k - 1);
    return hull;
}

// Builds one plan in one call of Run. The passes fill the members in turn, first colours, then the
// frame, then the sorted items, and the const writers after them only read that state and append
// markup. File, level and options are held by reference and must outlive the object.
class PlanWriter {
public:
    PlanWriter(const BzmFile& file, const Level& level, const PlanOptions& options, std::vector<std::string>& notes)
        : file_(file), level_(level), options_(options), view_(options.view) {
        // This and the mesh building both receive the caller's list of notes, so the order of the
        // two calls is the order in which their notes can appear.
        NoteUndrawable(level, notes);
        // Built here, before Run, because the extent of the meshes takes part in the frame and
        // their presence adds a legend line.
        volumes_ = BuildCollisionMeshes(level, notes);
        cuts_ = options.cutZ.given || options.cutX.given || options.cutY.given;
    }

    // The order of the first three calls matters. Frame counts legend rows, which need the colour
    // keys and their counts; Items shades by the depth range that Frame measures; Header writes
    // style rules for the shades that Items marked as used. The calls after Header fix what lies
    // on top: polygons, then line segments, then volumes.
    std::string Run() {
        Colours();
        Frame();
        Items();
        std::string svg;
        // Compares what is left after culling and cutting, not the number of polygons in the
        // level. Exactly mergeAbove items are still written one by one.
        const bool merged = items_.size() > options_.mergeAbove;
        // Only a guess at the size that saves reallocations; the string grows past it if needed.
        svg.reserve(merged ? 1 << 20 : items_.size() * 64 + 4096);
        Header(svg, merged);
        if (merged)
            MergedPolygons(svg);
        else
            Polygons(svg);
        Lines(svg);
        Volumes(svg);
        Legend(svg);
        ScaleBar(svg);
        svg += "</svg>\n";
        return svg;
    }

private:
    // Small on purpose, since sorting moves these records about: the corners stay in the level or
    // in clipped_ and are reached by index.
    struct Item {
        double depth;
        uint32_t polygon;  // index into level_.polygons
        int32_t clipped;   // index into clipped_, -1 when the polygon is whole
        uint16_t key;      // colour
        uint8_t shade;
        bool edgeOn;
    };

    // The colour keys: textures in the order the tree meets them, depth steps, or leaf turns.
    void Colours() {
        // One key per polygon of the level, by the same index, whether or not the polygon is drawn
        // later.
        keyOf_.assign(level_.polygons.size(), 0);
        ColourKeys();
        // A key is an index into bases_ and into the counts alike, so each scheme has to produce
        // keys below the number of base colours.
        keyCounts_.assign(bases_.size(), 0);
        for (const uint16_t key : keyOf_) ++keyCounts_[key];
    }

    // Kept apart from Colours so that each scheme can return when it is done while the counting
    // still runs after all of them.
    void ColourKeys() {
        if (options_.colourBy == ColourBy::kTexture) {
            prefix_ = 't';
            // One base colour for each texture, in level order, which makes the texture's index
            // its key.
            for (size_t i = 0; i < level_.textures.size(); ++i) bases_.push_back(PaletteColour(i));
            for (size_t i = 0; i < level_.polygons.size(); ++i)
                keyOf_[i] =
                    static_cast<uint16_t>(std::min<size_t>(static_cast<size_t>(level_.polygons[i].texture), 65535));
            return;
        }
        // Made only for the two tree schemes; colouring by texture has returned by now and does
        // without it.
        const BspPaths paths(file_);
        if (options_.colourBy == ColourBy::kDepth) {
            prefix_ = 'd';
            maxDepth_ = paths.MaxDepth();
            // Never more steps than there are depths. A deepest level of 5 gives 6 steps, one per
            // depth; a deepest level of 100 gives 32 steps that several depths share.
            const int steps = std::min(kDepthSteps, maxDepth_ + 1);
            for (int k = 0; k < steps; ++k) bases_.push_back(DepthColour(k, steps - 1));
            for (size_t i = 0; i < level_.polygons.size(); ++i) {
                const int depth = paths.DepthOf(level_.polygons[i]);
                // Scales 0..maxDepth_ onto 0..steps-1 and rounds to the nearest: depth 50 of 100
                // with 32 steps is 15.5, which lround takes to 16. A tree of depth 0 would divide
                // by zero, so it gets key 0. LegendRows inverts the same formula, and the two must
                // change together.
                keyOf_[i] = static_cast<uint16_t>(
                    maxDepth_ > 0 ? std::lround(static_cast<double>(depth) * (steps - 1) / maxDepth_) : 0);
            }
            return;
        }
        prefix_ = 'l';
        const std::vector<int> leaves = paths.LeafNumbers(level_);
        // Leaves are numbered from 0, so the count is the highest number met plus one; it stays 0
        // when there are no polygons.
        for (const int leaf : leaves) leafCount_ = std::max(leafCount_, leaf + 1);
        // At least one colour is made even without leaves, so the remainder taken below has a
        // divisor. With 60 leaves there are 48 colours, and leaf 50 shares key 2 with leaf 2.
        for (int k = 0; k < std::min(kLeafColours, std::max(leafCount_, 1)); ++k)
            bases_.push_back(LeafColour(static_cast<size_t>(k)));
        for (size_t i = 0; i < leaves.size(); ++i)
            keyOf_[i] = static_cast<uint16_t>(leaves[i] % static_cast<int>(bases_.size()));
    }

    // The prefix tells the schemes apart and the number is the key, as in "t3". The legend's
    // swatches use this plain class; polygons use the shaded one.
    std::string ClassName(size_t key) const { return std::string(1, prefix_) + std::to_string(key); }
    // Key 3 in shade 5 of the texture scheme is "t3s5". Header writes the rule for the same name,
    // so both must build it here.
    std::string ShadeClass(size_t key, int shade) const { return ClassName(key) + "s" + std::to_string(shade); }
    // Shade 0 gives 0.8, shade 7 gives 1.2, and shade 3 about 0.97.
    double ShadeScale(int shade) const {
        return kFarthestShade + (kNearestShade - kFarthestShade) * shade / (kShades - 1);
    }

    // The projected extent of everything drawn, and the scale that fits it into the picture. The cut
    // leaves the frame as it is, so that sections at several heights line up.
    void Frame() {
        // The first point seeds all the limits, so no artificial starting values can leak into the
        // extent.
        bool any = false;
        const auto extend = [&](const Vec3& p) {
            const Projected q = Project(p, view_);
            if (!any) {
                uMin_ = uMax_ = q.u;
                wMin_ = wMax_ = q.w;
                dMin_ = dMax_ = q.depth;
                any = true;
            }
            uMin_ = std::min(uMin_, q.u), uMax_ = std::max(uMax_, q.u);
            wMin_ = std::min(wMin_, q.w), wMax_ = std::max(wMax_, q.w);
            dMin_ = std::min(dMin_, q.depth), dMax_ = std::max(dMax_, q.depth);
        };
        // All vertices count, including those that no drawn polygon uses, so culling does not
        // shift the frame either.
        for (const Vec3& v : level_.vertices) extend(v);
        // A volume reaching beyond the polygons widens the picture, and the depth range that
        // ShadeOf divides into shades as well.
        for (const CollisionMesh& m : volumes_)
            for (const Point3& p : m.mesh.vertices) extend(Vec3{p[0], p[1], p[2]});
        empty_ = !any;
        // Zero limits keep the arithmetic below finite, so that an empty level still yields a page
        // with a legend and a message.
        if (empty_) uMin_ = uMax_ = wMin_ = wMax_ = dMin_ = dMax_ = 0;
        // A flat extent (a single wall seen edge on) still gets a picture of some height.
        const double spanU = std::max(uMax_ - uMin_, 1e-9), spanW = std::max(wMax_ - wMin_, 1e-9);
        // The tighter direction decides, which keeps the proportions. A level of 1352 by 200 units
        // allows scales of 1 and 4.76 and gets 1; its picture is 1400 pixels wide, and the height
        // of 248 is raised to 420.
        scale_ = std::min((kMaxDrawWidth - 2 * kPadding) / spanU, (kMaxDrawHeight - 2 * kPadding) / spanW);
        drawWidth_ = std::max(kMinDrawSide, spanU * scale_ + 2 * kPadding);
        drawHeight_ = std::max(kMinDrawSide, spanW * scale_ + 2 * kPadding);
        // The two extra rows cover the heading and some space at the end. Calling LegendLines here
        // is the reason why the colours have to be settled before the frame.
        const double legendHeight = kLegendRow * static_cast<double>(LegendLines() + 2);
        drawHeight_ = std::max(drawHeight_, legendHeight);
        // Centre the level in the picture area.
        left_ = kMargin + (drawWidth_ - (uMax_ - uMin_) * scale_) / 2;
        top_ = kMargin + kTitleHeight + (drawHeight_ - (wMax_ - wMin_) * scale_) / 2;
        // The legend column stands to the right of the picture with a margin on either side of it.
        width_ = kMargin + drawWidth_ + kMargin + kLegendWidth + kMargin;
        height_ = kMargin + kTitleHeight + drawHeight_ + kFooterHeight + kMargin;
    }

    double X(double u) const { return left_ + (u - uMin_) * scale_; }
    // SVG's y axis points down, so the highest w maps to the top edge and the sign turns round.
    double Y(double w) const { return top_ + (wMax_ - w) * scale_; }

    int ShadeOf(double depth) const {
        // With no depth range there is nothing to tell apart, and the division below would be by
        // zero. Everything then takes the lightest shade.
        if (!(dMax_ > dMin_)) return kShades - 1;
        // In a range of 0 to 80 a depth of 35 gives 3.5 and so shade 3. The nearest depth gives 8,
        // one past the end, and the clamp brings it back to 7.
        const int shade = static_cast<int>((depth - dMin_) / (dMax_ - dMin_) * kShades);
        return std::clamp(shade, 0, kShades - 1);
    }

    // The cut's half-spaces as values that are 0 or more on the side kept.
    bool Kept(const Vec3& p) const {
        // A point exactly on a cut counts as kept, just as in Clip. Each cut takes away the side
        // nearest to the viewer of one view: high z for the top view, high x for the side view,
        // low y for the front view.
        return (!options_.cutZ.given || p[2] <= options_.cutZ.at) &&
               (!options_.cutX.given || p[0] <= options_.cutX.at) && (!options_.cutY.given || p[1] >= options_.cutY.at);
    }
    // Clips against one plane after another (Sutherland-Hodgman), the output of one being the
    // input of the next. The result can be empty, so callers check its size. The polygon comes by
    // value because it is replaced at each step.
    std::vector<Vec3> Clip(std::vector<Vec3> polygon) const {
        // A sign of 1 keeps coordinates up to `at`, a sign of -1 those from `at` upwards. Either
        // way the signed distance is 0 or more on the kept side.
        const auto clipBy = [&](int axis, double at, double sign) {
            std::vector<Vec3> out;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Vec3& a = polygon[i];
                const Vec3& b = polygon[(i + 1) % polygon.size()];
                const double va = sign * (at - a[static_cast<size_t>(axis)]);
                const double vb = sign * (at - b[static_cast<size_t>(axis)]);
                // For each edge the start is passed on if kept, then the crossing point if the
                // edge changes sides, so the corners stay in their order round the polygon.
                if (va >= 0) out.push_back(a);
                if ((va >= 0) != (vb >= 0)) {
                    // The two ends lie on different sides here, so the difference is not zero.
                    // With a cut at 10 and ends at 4 and 16 the distances are 6 and -6, t is 0.5,
                    // and the new corner lies at 10.
                    const double t = va / (va - vb);
                    out.push_back(Vec3{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t});
                }
            }
            polygon = std::move(out);
        };
        if (options_.cutZ.given) clipBy(2, options_.cutZ.at, 1);
        if (options_.cutX.given && !polygon.empty()) clipBy(0, options_.cutX.at, 1);
        if (options_.cutY.given && !polygon.empty()) clipBy(1, options_.cutY.at, -1);
        return polygon;
    }

    // Farthest first. A polygon facing away from the viewer is left out when culling, as a viewer with
    // back faces culled shows it: a top view always culls, so that it sees the floors through the ceilings.
    void Items() {
        // Parallel to level_.vertices: a corner's vertex number finds its projection here, now and
        // in both polygon writers.
        projected_.reserve(level_.vertices.size());
        for (const Vec3& v : level_.vertices) projected_.push_back(Project(v, view_));
        const bool cull = options_.cull || view_ == PlanView::kTop;
        items_.reserve(level_.polygons.size());
        for (size_t index = 0; index < level_.polygons.size(); ++index) {
            const std::vector<Corner>& corners = level_.polygons[index].node->corners;
            // Newell's normal in the projected frame: its depth part says where the polygon faces.
            double nu = 0, nw = 0, nd = 0, depth = 0;
            size_t kept = 0;
            for (size_t i = 0; i < corners.size(); ++i) {
                const Projected& a = projected_[static_cast<size_t>(corners[i].vertex)];
                const Projected& b = projected_[static_cast<size_t>(corners[(i + 1) % corners.size()].vertex)];
                nu += (a.w - b.w) * (a.depth + b.depth);
                nw += (a.depth - b.depth) * (a.u + b.u);
                // The sum becomes twice the signed area on the page, positive when the corners run
                // counter-clockwise as the viewer sees them. A unit square gives 2, or -2 from
                // behind.
                nd += (a.u - b.u) * (a.w + b.w);
                depth += a.depth;
                // Counting kept corners lets a polygon that lies wholly on the kept side skip the
                // clipping.
                if (cuts_) kept += Kept(level_.vertices[static_cast<size_t>(corners[i].vertex)]);
            }
            const double length = std::sqrt(nu * nu + nw * nw + nd * nd);
            // Written as a negation so that a length that is not a number also counts as edge on,
            // like a polygon without area. Comparing against the length makes the test independent
            // of the polygon's size.
            const bool edgeOn = !(length > 0) || std::fabs(nd) <= kEdgeOn * length;
            // Edge-on polygons are exempt, because the sign of a normal this near to zero says
            // nothing about facing; culling them would lose the walls of a top view.
            if (cull && !edgeOn && nd < 0) continue;
            depth /= static_cast<double>(corners.size());
            int32_t clipped = -1;
            // Only a polygon that loses a corner gets its own point list. The others keep -1 and
            // share the projected vertices.
            if (cuts_ && kept < corners.size()) {
                std::vector<Vec3> whole;
                for (const Corner& c : corners) whole.push_back(level_.vertices[static_cast<size_t>(c.vertex)]);
                std::vector<Vec3> part = kept == 0 ? std::vector<Vec3>{} : Clip(std::move(whole));
                if (part.size() < 2) continue;
                // The mean is taken again over what is left, so that the painter's order and the
                // shade follow the visible part and not the piece cut away.
                depth = 0;
                for (const Vec3& p : part) depth += Project(p, view_).depth;
                depth /= static_cast<double>(part.size());
                // The index is read before the push, when the size is still the position the new
                // part will take.
                clipped = static_cast<int32_t>(clipped_.size());
                clipped_.push_back(std::move(part));
            }
            const uint16_t key = keyOf_[index];
            const int shade = ShadeOf(depth);
            items_.push_back(
                Item{depth, static_cast<uint32_t>(index), clipped, key, static_cast<uint8_t>(shade), edgeOn});
        }
        // Ordered by mean corner depth. Being stable, the sort leaves polygons of equal depth in
        // level order, so the same input gives the same drawing.
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
        // A flat table with kShades slots per key. Header looks up the same slots to write rules
        // for the shades that occur and no others.
        usedShades_.assign(bases_.size() * kShades, false);
        usedEdges_.assign(bases_.size(), false);
        for (const Item& item : items_) {
            usedShades_[item.key * static_cast<size_t>(kShades) + item.shade] = true;
            usedEdges_[item.key] = usedEdges_[item.key] || item.edgeOn;
        }
    }

    // The text goes into the SVG as it is, so whoever fills a row must escape names from the level
    // first.
    struct LegendRow {
        std::string swatchClass;  // empty: no swatch
        std::string text;
    };

    // Called twice, by Frame to measure and by Legend to write, and both calls must give the same
    // rows. It may therefore depend on the colour keys and counts but on nothing that Frame or
    // Items sets.
    std::vector<LegendRow> LegendRows() const {
        std::vector<LegendRow> rows;
        if (options_.colourBy == ColourBy::kTexture) {
            std::vector<size_t> order;
            // A texture that no polygon uses gets no row, though its key and base colour exist.
            for (size_t i = 0; i < level_.textures.size(); ++i)
                if (level_.textures[i].polygons > 0) order.push_back(i);
            // Most used first; equal counts in the order the tree meets them.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return level_.textures[a].polygons > level_.textures[b].polygons;
            });
            for (size_t k = 0; k < order.size() && k < kLegendEntries; ++k) {
                const LevelTexture& t = level_.textures[order[k]];
                rows.push_back(
                    {ClassName(order[k]), (t.name.empty() ? std::string("(no texture)") : MarkupEscaped(t.name)) +
                                              " (" + std::to_string(t.polygons) + ")"});
            }
            if (order.size() > kLegendEntries) {
                long long rest = 0;
                // Adds up the polygons of the textures without a row of their own. With 40 used
                // textures the last line stands for 4 of them.
                for (size_t k = kLegendEntries; k < order.size(); ++k) rest += level_.textures[order[k]].polygons;
                rows.push_back({"", "\xE2\x80\xA6 " +
                                        Plural(static_cast<long long>(order.size() - kLegendEntries), "more texture",
                                               "more textures") +
                                        " (" + std::to_string(rest) + ")"});
            }
        } else if (options_.colourBy == ColourBy::kDepth) {
            const int steps = static_cast<int>(bases_.size());
            for (int k = 0; k < steps; ++k) {
                // A step that no polygon falls into would only fill the legend, so it is passed
                // over.
                if (keyCounts_.empty() || keyCounts_[static_cast<size_t>(k)] == 0) continue;
                // The depths that round to step k.
                int from = maxDepth_, to = 0;
                // Finds the range by running each depth through the formula of ColourKeys. With a
                // deepest level of 100 and 32 steps, step 1 covers depths 2 to 4, as 0.62 and 1.24
                // round to 1 but 1.55 rounds to 2. Starting `from` at the top and `to` at 0 lets
                // the first match set both.
                for (int d = 0; d <= maxDepth_; ++d) {
                    const long step = maxDepth_ > 0 ? std::lround(static_cast<double>(d) * (steps - 1) / maxDepth_) : 0;
                    if (step == k) from = std::min(from, d), to = std::max(to, d);
                }
                const std::string depths = from == to
                                               ? "depth " + std::to_string(from)
                                               : "depths " + std::to_string(from) + "\xE2\x80\x93" + std::to_string(to);
                rows.push_back({ClassName(static_cast<size_t>(k)),
                                depths + " (" + std::to_string(keyCounts_[static_cast<size_t>(k)]) + ")"});
            }
        } else {
            // Leaves take the colours in turn; the first few show how.
            for (size_t k = 0; k < bases_.size() && k < 3; ++k)
                rows.push_back({ClassName(k), "leaf " + std::to_string(k)});
            // Names the number of leaves and how many colours they share, since the sample rows
            // alone do not show it.
            rows.push_back({"", Plural(leafCount_, "leaf", "leaves") + ", " +
                                    Plural(static_cast<long long>(bases_.size()), "colour", "colours") + " in turn"});
        }
        return rows;
    }

    // Has to count exactly the rows that Legend writes, or the picture frame ends up too short for
    // the column beside it.
    size_t LegendLines() const {
        return LegendRows().size() + (level_.lines.empty() ? 0 : 1) + (volumes_.empty() ? 0 : 1);
    }

    const char* LegendTitle() const {
        switch (options_.colourBy) {
            case ColourBy::kDepth: return "BSP depth (polygons)";
            case ColourBy::kLeaf: return "BSP leaves";
            default: return "Textures (polygons)";
        }
    }

    // The first cut brings the separator and the heading, later ones a comma. Without cuts the
    // text is empty, so the caller can append it unconditionally.
    std::string CutText() const {
        std::string text;
        const auto add = [&](const PlanCut& cut, const char* relation) {
            if (!cut.given) return;
            text += text.empty() ? " \xC2\xB7 cut: " : ", ";
            text += relation;
            text += Number(cut.at);
        };
        add(options_.cutZ, "z \xE2\x89\xA4 ");
        add(options_.cutX, "x \xE2\x89\xA4 ");
        add(options_.cutY, "y \xE2\x89\xA5 ");
        return text;
    }

    // Writes everything that comes before the drawing: size, style sheet, background, frame and
    // titles. It needs the final frame and the used shades, and the merged flag because merged
    // edges take a class of their own.
    void Header(std::string& svg, bool merged) const {
        svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width_) + "\" height=\"" +
               Number(height_) + "\" viewBox=\"0 0 " + Number(width_) + " " + Number(height_) + "\">\n";
        svg +=
            "<style>\n"
            "text{font-family:'DejaVu Sans',Helvetica,Arial,sans-serif;fill:#222}\n"
            ".title{font-size:22px;font-weight:bold}.sub{font-size:14px;fill:#555}.label{font-size:13px}\n"
            ".poly{stroke:#000;stroke-opacity:.3;stroke-width:.5;stroke-linejoin:round}\n"
            ".edge{fill:none;stroke-opacity:.75;stroke-width:1.3}\n"
            ".line{stroke:#1a1a1a;stroke-width:1.6;stroke-linecap:round}\n"
            ".volume{fill:#d33;fill-opacity:.07;stroke:#c22;stroke-width:1.6;stroke-dasharray:7 4}\n";
        const auto rule = [&svg](const std::string& name, const std::string& colour) {
            svg += '.';
            svg += name;
            svg += "{fill:";
            svg += colour;
            svg += "}\n";
        };
        // The plain rule per key is written even if no polygon uses it, as the legend's swatches
        // refer to it. Shade rules appear only where an item was marked.
        for (size_t k = 0; k < bases_.size(); ++k) {
            rule(ClassName(k), HexColour(bases_[k]));
            for (int s = 0; s < kShades; ++s)
                if (usedShades_[k * kShades + static_cast<size_t>(s)])
                    rule(ShadeClass(k, s), HexColour(bases_[k], ShadeScale(s)));
            // In the merged drawing edge pixels are filled areas, so the half-bright edge colour
            // needs a fill rule. Polygons puts the same colour into an inline stroke and has no
            // use for this one.
            if (merged && usedEdges_[k]) rule(ClassName(k) + 'e', HexColour(bases_[k], 0.5));
        }
        svg += "</style>\n";
        svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf7\"/>\n";
        svg += "<rect x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + kTitleHeight) + "\" width=\"" +
               Number(drawWidth_) + "\" height=\"" + Number(drawHeight_) +
               "\" fill=\"#fff\" stroke=\"#bbb\" stroke-width=\"1\"/>\n";
        // Summed from the textures' own counts, so the subtitle gives the level's polygons,
        // including those that culling or a cut leaves out.
        long long polygons = 0;
        for (const LevelTexture& t : level_.textures) polygons += t.polygons;
        // The name comes from outside and could hold characters that are markup in XML, hence the
        // escaping.
        svg += "<text class=\"title\" x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + 22) + "\">" +
               MarkupEscaped(file_.name) + "</text>\n";
        std::string sub =
            std::string(ViewName(view_)) + " \xC2\xB7 " + Plural(polygons, "polygon", "polygons") + " \xC2\xB7 " +
            Plural(static_cast<long long>(level_.lines.size()), "line segment", "line segments") + " \xC2\xB7 " +
            Plural(static_cast<long long>(level_.volumes.size()), "collision volume", "collision volumes");
        // Fewer meshes than volumes means that some could not be drawn, and the subtitle says how
        // many were.
        if (volumes_.size() != level_.volumes.size()) sub += ", " + std::to_string(volumes_.size()) + " drawn";
        sub += CutText();
        if (merged) sub += " \xC2\xB7 merged at pixel size";
        svg +=
            "<text class=\"sub\" x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + 46) + "\">" + sub + "</text>\n";
        if (empty_)
            svg += "<text class=\"sub\" x=\"" + Number(kMargin + drawWidth_ / 2) + "\" y=\"" +
                   Number(kMargin + kTitleHeight + drawHeight_ / 2) +
                   "\" text-anchor=\"middle\">no vertices: nothing to draw</text>\n";
    }

    void Polygons(std::string& svg) const {
        // Every vertex's "x,y" text is made once: corners share vertices several times over.
        std::string pointText;
        // Offsets into pointText: vertex v owns the characters from pointAt[v] up to pointAt[v +
        // 1]. The leading 0 gives the first vertex its start and leaves one entry more than there
        // are vertices.
        std::vector<size_t> pointAt{0};
        pointAt.reserve(projected_.size() + 1);
        for (const Projected& q : projected_) {
            AppendHundredths(pointText, X(q.u));
            pointText += ',';
            AppendHundredths(pointText, Y(q.w));
            pointAt.push_back(pointText.size());
        }
        std::vector<std::string> edgeStyle;
        // The piece is spliced into an open class attribute: it adds a class, closes the attribute
        // and opens a style that it leaves open. The quote before "points" then closes whichever
        // attribute is open, so both forms stay well formed.
        for (const Rgb& base : bases_) edgeStyle.push_back(" edge\" style=\"stroke:" + HexColour(base, 0.5));
        svg += "<g class=\"poly\">\n";
        for (const Item& item : items_) {
            svg += "<polygon class=\"";
            svg += ShadeClass(item.key, item.shade);
            if (item.edgeOn) svg += edgeStyle[item.key];
            svg += "\" points=\"";
            if (item.clipped >= 0) {
                bool first = true;
                // Corners made by a cut are not vertices of the level and have no prepared text,
                // so they are projected and formatted here.
                for (const Vec3& p : clipped_[static_cast<size_t>(item.clipped)]) {
                    if (!first) svg += ' ';
                    first = false;
                    const Projected q = Project(p, view_);
                    AppendHundredths(svg, X(q.u));
                    svg += ',';
                    AppendHundredths(svg, Y(q.w));
                }
            } else {
                bool first = true;
                for (const Corner& c : level_.polygons[item.polygon].node->corners) {
                    if (!first) svg += ' ';
                    first = false;
                    const auto v = static_cast<size_t>(c.vertex);
                    svg.append(pointText, pointAt[v], pointAt[v + 1] - pointAt[v]);
                }
            }
            svg += "\"/>\n";
        }
        svg += "</g>\n";
    }

    // Painter's order into a grid of picture pixels, then each colour's pixels as one path of rectangles:
    // runs along a row, stacked where the rows below repeat them.
    void MergedPolygons(std::string& svg) const {
        // The picture is at most kMaxDrawWidth by the legend's height; anything else is a broken frame.
        if (!(drawWidth_ <= 4 * kMaxDrawWidth && drawHeight_ <= 4 * kMaxDrawWidth)) return;
        // Rounded up, so that a last partial pixel still has a column or row in the grid.
        const int width = static_cast<int>(std::ceil(drawWidth_)), height = static_cast<int>(std::ceil(drawHeight_));
        // The grid starts at the corner of the picture frame. The offset is taken off the page
        // coordinates here and put back by the group's translate.
        const double ox = kMargin, oy = kMargin + kTitleHeight;
        // Grid values up to this number are key and shade combined, those above it are edge
        // colours, one per key; 0 stays free for empty.
        const size_t fills = bases_.size() * kShades;
        std::vector<uint32_t> grid(static_cast<size_t>(width) * static_cast<size_t>(height), 0);  // 0: empty
        // Later items overwrite earlier ones, which is the whole of the painter's order here. The
        // bounds check lets callers pass pixels outside the picture.
        const auto put = [&](int x, int y, uint32_t value) {
            if (x >= 0 && y >= 0 && x < width && y < height)
                grid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = value;
        };
        std::vector<std::pair<double, double>> points;
        std::vector<double> crossings;
        for (const Item& item : items_) {
            points.clear();
            if (item.clipped >= 0) {
                for (const Vec3& p : clipped_[static_cast<size_t>(item.clipped)]) {
                    const Projected q = Project(p, view_);
                    points.emplace_back(X(q.u) - ox, Y(q.w) - oy);
                }
            } else {
                for (const Corner& c : level_.polygons[item.polygon].node->corners) {
                    const Projected& q = projected_[static_cast<size_t>(c.vertex)];
                    points.emplace_back(X(q.u) - ox, Y(q.w) - oy);
                }
            }
            // Far outside the picture (or not a number) a corner would overflow the pixel arithmetic.
            bool drawable = true;
            // A comparison with NaN is false, so a single bad coordinate makes the polygon
            // undrawable.
            for (const auto& [x, y] : points)
                drawable = drawable && std::fabs(x) < kFarPixels && std::fabs(y) < kFarPixels;
            if (!drawable) continue;
            if (item.edgeOn) {
                const uint32_t value = static_cast<uint32_t>(fills + item.key + 1);
                for (size_t i = 0; i < points.size(); ++i) {
                    const auto [ax, ay] = points[i];
                    const auto [bx, by] = points[(i + 1) % points.size()];
                    // One sample a pixel along the edge, up to what crosses the picture.
                    const double span = std::max(std::fabs(bx - ax), std::fabs(by - ay));
                    // The added 1 keeps the step count above zero, so t is defined even for an
                    // edge of no length, which then marks a single pixel.
                    const int steps = static_cast<int>(std::ceil(std::min(span, 2.0 * (width + height)))) + 1;
                    for (int k = 0; k <= steps; ++k) {
                        const double t = static_cast<double>(k) / steps;
                        // Floor and not a plain cast: a cast would pull -0.5 to 0 and mark a pixel
                        // inside the picture, while floor gives -1, which put rejects.
                        put(static_cast<int>(std::floor(ax + (bx - ax) * t)),
                            static_cast<int>(std::floor(ay + (by - ay) * t)), value);
                    }
                }
                continue;
            }
            // Key 2 in shade 3 gives 2 * 8 + 3 + 1 = 20. The writer at the end takes off the 1 and
            // splits 19 back into 2 and 3.
            const uint32_t value = static_cast<uint32_t>(item.key * static_cast<size_t>(kShades) + item.shade + 1);
            double top = points[0].second, bottom = points[0].second;
            for (const auto& [x, y] : points) top = std::min(top, y), bottom = std::max(bottom, y);
            bool filled = false;
            // Rows whose centre the polygon covers, and in them the pixels whose centre lies inside.
            for (int row = std::max(0, static_cast<int>(std::ceil(top - 0.5))); row < height && row + 0.5 <= bottom;
                 ++row) {
                const double y = row + 0.5;
                crossings.clear();
                for (size_t i = 0; i < points.size(); ++i) {
                    const auto [ax, ay] = points[i];
                    const auto [bx, by] = points[(i + 1) % points.size()];
                    // An end exactly on the line counts as above it, so a corner where the outline
                    // passes through is met once and not twice. Horizontal edges never qualify, so
                    // the division is never by zero, and the crossings of a closed outline come
                    // out even in number.
                    if ((ay <= y) != (by <= y)) crossings.push_back(ax + (y - ay) / (by - ay) * (bx - ax));
                }
                std::sort(crossings.begin(), crossings.end());
                // The stretches between the first and second crossing, the third and fourth and so
                // on are inside. Crossings at 2.3 and 5.6 fill pixels 2 to 5, whose centres run
                // from 2.5 to 5.5. Neighbours sharing an edge neither overlap nor leave a gap,
                // since both round it the same way.
                for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                    const int from =
                        static_cast<int>(std::clamp(std::ceil(crossings[i] - 0.5), 0.0, static_cast<double>(width)));
                    const int to = static_cast<int>(
                        std::clamp(std::ceil(crossings[i + 1] - 0.5), 0.0, static_cast<double>(width)));
                    for (int x = from; x < to; ++x) put(x, row, value), filled = true;
                }
            }
            // A polygon smaller than a pixel still shows, as the pixel of its first corner.
            if (!filled)
                put(static_cast<int>(std::floor(points[0].first)), static_cast<int>(std::floor(points[0].second)),
                    value);
        }

        struct Rect {
            int x, y, w, h;
        };
        // One list per grid value, with the value as index; slot 0 belongs to the empty pixels and
        // stays unused.
        std::vector<std::vector<Rect>> rects(fills + bases_.size() + 1);
        // The rectangles the last row ended, in order of x: a run of the same start, width and value grows one.
        struct Open {
            int x, w;
            uint32_t value;
            // A position in the value's list and not a pointer, because the list may move in
            // memory as it grows.
            size_t index;
        };
        std::vector<Open> open, next;
        for (int y = 0; y < height; ++y) {
            next.clear();
            const uint32_t* row = grid.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            size_t o = 0;  // runs come in order of x, as the open ones do: one pass matches them
            for (int x = 0; x < width;) {
                const uint32_t value = row[x];
                int end = x + 1;
                while (end < width && row[end] == value) ++end;
                if (value != 0) {
                    while (o < open.size() && open[o].x < x) ++o;
                    size_t index;
                    // Start, width and value must all agree; a run that differs in any of them
                    // begins a new rectangle, as growing the old one would cover wrong pixels.
                    if (o < open.size() && open[o].x == x && open[o].w == end - x && open[o].value == value) {
                        index = open[o].index;
                        ++rects[value][index].h;
                    } else {
                        index = rects[value].size();
                        rects[value].push_back(Rect{x, y, end - x, 1});
                    }
                    // Grown or new, the run is what the next row may continue. A rectangle that is
                    // not carried over here is finished.
                    next.push_back(Open{x, end - x, value, index});
                }
                x = end;
            }
            // Swapping hands this row's runs on and reuses both buffers. The cleared one starts
            // the next row.
            open.swap(next);
        }
        svg += "<g class=\"merged\" transform=\"translate(" + Number(ox) + " " + Number(oy) + ")\">\n";
        // The paths can follow in order of value instead of depth, since each pixel holds one
        // value and the rectangles never overlap.
        for (size_t value = 1; value < rects.size(); ++value) {
            if (rects[value].empty()) continue;
            const size_t index = value - 1;
            svg += "<path class=\"";
            svg += index < fills ? ShadeClass(index / kShades, static_cast<int>(index % kShades))
                                 : ClassName(index - fills) + "e";
            svg += "\" d=\"";
            // Each rectangle is a closed subpath in relative moves: x 3, y 5, width 4 and height 2
            // become "M3 5h4v2h-4z". The minus is part of the text because widths are at least 1.
            for (const Rect& r : rects[value]) {
                svg += 'M';
                AppendInt(svg, r.x);
                svg += ' ';
                AppendInt(svg, r.y);
                svg += 'h';
                AppendInt(svg, r.w);
                svg += 'v';
                AppendInt(svg, r.h);
                svg += "h-";
                AppendInt(svg, r.w);
                svg += 'z';
            }
            svg += "\"/>\n";
        }
        svg += "</g>\n";
    }

    void Lines(std::string& svg) const {
        if (level_.lines.empty()) return;
        svg += "<g class=\"line\">\n";
        for (const LevelLine& line : level_.lines) {
            Vec3 a = level_.vertices[static_cast<size_t>(line.vertex1)];
            Vec3 b = level_.vertices[static_cast<size_t>(line.vertex2)];
            if (cuts_) {
                // A segment is a polygon of two corners to the clip: what is left of it is its kept part.
                const std::vector<Vec3> part = Clip({a, b});
                // Nothing is left on the kept side. Otherwise the first two points are the kept
                // segment; if one end was cut off, the crossing point is found again on the way
                // back and follows as a third point, which is ignored.
                if (part.size() < 2) continue;
                a = part[0], b = part[1];
            }
            const Projected p = Project(a, view_), q = Project(b, view_);
            svg += "<line x1=\"" + Number(X(p.u)) + "\" y1=\"" + Number(Y(p.w)) + "\" x2=\"" + Number(X(q.u)) +
                   "\" y2=\"" + Number(Y(q.w)) + "\"/>\n";
        }
        svg += "</g>\n";
    }

    // Draws each volume as the hull of its projected corners, which is the silhouette of a convex
    // body, so inner edges do not show.
    void Volumes(std::string& svg) const {
        if (volumes_.empty()) return;
        svg += "<g class=\"volume\">\n";
        for (const CollisionMesh& m : volumes_) {
            std::vector<std::pair<double, double>> points;
            const auto add = [&](const Vec3& p) {
                const Projected q = Project(p, view_);
                points.emplace_back(X(q.u), Y(q.w));
            };
            if (cuts_) {
                // The cut is applied face by face, and the points left over are gathered for one
                // hull. The corners a cut creates lie on the faces it crosses, so the open side is
                // outlined without a face of its own.
                for (const std::vector<int>& face : m.mesh.faces) {
                    std::vector<Vec3> corners;
                    for (const int c : face) {
                        const Point3& p = m.mesh.vertices[static_cast<size_t>(c)];
                        corners.push_back(Vec3{p[0], p[1], p[2]});
                    }
                    for (const Vec3& p : Clip(std::move(corners))) add(p);
                }
            } else {
                for (const Point3& p : m.mesh.vertices) add(Vec3{p[0], p[1], p[2]});
            }
            // The cut has removed the whole volume. An empty polygon element would only add
            // clutter.
            if (points.empty()) continue;
            svg += "<polygon points=\"";
            bool first = true;
            for (const auto& [x, y] : Hull(std::move(points))) {
                if (!first) svg += ' ';
                first = false;
                svg += Number(x) + "," + Number(y);
            }
            svg += "\"><title>collision volume " + std::to_string(m.number) + "</title></polygon>\n";
        }
        svg += "</g>\n";
    }

    void Legend(std::string& svg) const {
        const double x = kMargin + drawWidth_ + kMargin;
        double y = kMargin + kTitleHeight + 14;
        svg += "<text class=\"label\" x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-weight=\"bold\">" +
               LegendTitle() + "</text>\n";
        // Moves down one row before writing, so y is the baseline of the row written last. The
        // swatch arrives as finished markup, made before y has moved.
        const auto row = [&](const std::string& swatch, const std::string& text) {
            y += kLegendRow;
            svg += swatch;
            svg += "<text class=\"label\" x=\"" + Number(x + 30) + "\" y=\"" + Number(y) + "\">" + text + "</text>\n";
        };
        // Its markup is built before row advances y, which is why it adds a row height itself.
        const auto box = [&](const std::string& cls) {
            return "<rect class=\"" + cls + "\" x=\"" + Number(x) + "\" y=\"" + Number(y + kLegendRow - 14) +
                   "\" width=\"20\" height=\"14\" stroke=\"#555\" stroke-width=\".6\"/>\n";
        };
        // Scheme rows first, then the line segments and the volumes where there are any: the rows
        // LegendLines counted for the frame.
        for (const LegendRow& r : LegendRows()) row(r.swatchClass.empty() ? std::string() : box(r.swatchClass), r.text);
        if (!level_.lines.empty())
            row("<line class=\"line\" x1=\"" + Number(x) + "\" y1=\"" + Number(y + kLegendRow - 7) + "\" x2=\"" +
                    Number(x + 20) + "\" y2=\"" + Number(y + kLegendRow - 7) + "\"/>\n",
                "line segments (" + std::to_string(level_.lines.size()) + ")");
        if (!volumes_.empty())
            row("<rect class=\"volume\" x=\"" + Number(x) + "\" y=\"" + Number(y + kLegendRow - 14) +
                    "\" width=\"20\" height=\"14\"/>\n",
                "collision volumes (" + std::to_string(volumes_.size()) + ")");
    }

    // A bar of four alternating parts about a fifth of the picture wide, in the file's units, and the
    // directions of the two picture axes.
    void ScaleBar(std::string& svg) const {
        // The bar stands in the footer strip that Frame reserved below the picture.
        const double baseY = kMargin + kTitleHeight + drawHeight_ + 30;
        // The picture's axes, at the foot of the legend column.
        const std::string axes = AxisNames(view_);
        const double ax = kMargin + drawWidth_ + kMargin + 6, ay = kMargin + kTitleHeight + drawHeight_ - 6;
        // Two strokes from one origin, 40 pixels to the right and 40 up; the small triangles after
        // them are the arrow heads.
        svg += "<path d=\"M" + Number(ax) + " " + Number(ay) + "h40M" + Number(ax) + " " + Number(ay) +
               "v-40\" stroke=\"#333\" stroke-width=\"1.4\" fill=\"none\"/>\n";
        svg += "<path d=\"M" + Number(ax + 46) + " " + Number(ay) + "l-8 -4v8zM" + Number(ax) + " " + Number(ay - 46) +
               "l-4 8h8z\" fill=\"#333\"/>\n";
        svg += "<text class=\"label\" x=\"" + Number(ax + 52) + "\" y=\"" + Number(ay + 5) + "\">" + axes.substr(0, 1) +
               "</text><text class=\"label\" x=\"" + Number(ax + 8) + "\" y=\"" + Number(ay - 40) + "\">" +
               axes.substr(1, 1) + "</text>\n";
        // Without vertices the scale says nothing about the level, so there is no length to label.
        if (empty_) return;
        // A quarter of the picture width in units is the upper limit. A width of 1400 at scale 1
        // allows 350 units, which gives a bar of 200 with parts of 50.
        const double length = NiceLength(drawWidth_ / 4 / scale_);
        const double pixels = length * scale_;
        const double x = kMargin;
        for (int i = 0; i < 4; ++i)
            svg += "<rect x=\"" + Number(x + pixels * i / 4) + "\" y=\"" + Number(baseY - 8) + "\" width=\"" +
                   Number(pixels / 4) + "\" height=\"8\" fill=\"" + (i % 2 == 0 ? "#333" : "#fff") +
                   "\" stroke=\"#333\" stroke-width=\"1\"/>\n";
        svg += "<text class=\"label\" x=\"" + Number(x) + "\" y=\"" + Number(baseY + 16) + "\">0</text>\n";
        svg += "<text class=\"label\" x=\"" + Number(x + pixels) + "\" y=\"" + Number(baseY + 16) +
               "\" text-anchor=\"middle\">" + UnitText(length) + "</text>\n";
    }

    const BzmFile& file_;
    const Level& level_;
    const PlanOptions& options_;
    PlanView view_;
    bool cuts_ = false;
    std::vector<CollisionMesh> volumes_;
    // Filled by Items; the frame is measured before that and projects the vertices for itself.
    std::vector<Projected> projected_;
    std::vector<Item> items_;
    // Corners in level coordinates of the polygons that a cut changed, in the order Items met
    // them; the sorting of the items leaves this list alone.
    std::vector<std::vector<Vec3>> clipped_;
    char prefix_ = 't';
    std::vector<Rgb> bases_;
    std::vector<uint16_t> keyOf_;
    std::vector<bool> usedShades_, usedEdges_;
    std::vector<long long> keyCounts_;
    int maxDepth_ = 0, leafCount_ = 0;
    bool empty_ = true;
    // The extent in the projected frame, in the level's units, and the pixels per unit.
    double uMin_ = 0, uMax_ = 0, wMin_ = 0, wMax_ = 0, dMin_ = 0, dMax_ = 0, scale_ = 1;
    // Page sizes in pixels. left_ and top_ are where uMin_ and wMax_ fall, not the corner of the
    // picture frame.
    double drawWidth_ = 0, drawHeight_ = 0, left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace

// The writer lives for this one call, so the references it holds to the arguments remain valid
// throughout.
std::string SvgPlan(const BzmFile& file, const Level& level, const PlanOptions& options,
                    std::vector<std::string>& notes) {
    return PlanWriter(file, level, options, notes).Run();
}

// Shorthand for a plan that differs from the default options in nothing but the view.
std::string SvgPlan(const BzmFile& file, const Level& level, PlanView view, std::vector<std::string>& notes) {
    PlanOptions options;
    options.view = view;
    return SvgPlan(file, level, options, notes);
}

}  // namespace ase2bzm::dump
