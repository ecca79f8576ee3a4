// The SVG plan: parallel projection, painter's order, a colour per texture, and the furniture of a printed plan.
#include "dump/SvgPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "dump/CollisionMeshes.h"
#include "dump/NumberText.h"
#include "nodes/PolygonNodes.h"

namespace ase2bzm::dump {

namespace {

// Page layout in SVG pixels.
constexpr double kMaxDrawWidth = 1400, kMaxDrawHeight = 1000;  // the level's picture fits inside
// Applied to the width and the height separately in Frame, without changing the scale.
constexpr double kMinDrawSide = 420;    // a thin level still gets room for the scale bar
constexpr double kMargin = 28;
constexpr double kPadding = 24;         // between the level and the frame of its picture
// Holds the title and the line below it, whose baselines lie 22 and 46 pixels under the top
// margin.
constexpr double kTitleHeight = 64;
constexpr double kLegendWidth = 300;
// Frame reserves the legend's height by this step and Legend moves down by it, so both follow a
// change here.
constexpr double kLegendRow = 22;
constexpr double kFooterHeight = 56;    // the scale bar below the picture
// More textures than this are summed up in one last legend line.
constexpr size_t kLegendEntries = 36;
// A polygon whose normal is this close to perpendicular to the line of sight (cosine) is seen edge
// on and drawn as its outline, as walls are in a top view.
constexpr double kEdgeOn = 1e-6;

struct Projected {
    double u, w, depth;  // right, up, and towards the viewer
};

// In each view right, up and towards the viewer form a right-handed frame, so a polygon that runs
// counter-clockwise as seen has a normal with positive depth. Polygons relies on that sign to tell
// front from back. The front view looks along +y, so a smaller y is nearer and the depth is -y:
// the point (1, 2, 3) becomes u 1, w 3, depth -2.
Projected Project(const Vec3& p, PlanView view) {
    switch (view) {
        case PlanView::kFront: return {p[0], p[2], -p[1]};
        case PlanView::kSide: return {p[1], p[2], p[0]};
        default: return {p[0], p[1], p[2]};
    }
}

// The hex escapes are the UTF-8 bytes of the minus sign. The character after them must not be a
// hex digit, or the compiler would read it as part of the last escape.
const char* ViewName(PlanView view) {
    switch (view) {
        case PlanView::kFront: return "front view, looking along +y";
        case PlanView::kSide: return "side view, looking along \xE2\x88\x92x";
        default: return "top view, looking down \xE2\x88\x92z";
    }
}

// The first letter is the axis to the right and the second the axis upwards; ScaleBar takes them
// apart by position. They must agree with Project.
const char* AxisNames(PlanView view) { return view == PlanView::kTop ? "xy" : view == PlanView::kFront ? "xz" : "yz"; }

// Works character by character on the printable form, so the ampersand of an entity just written
// is not escaped a second time.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char ch : Printable(text)) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// 1, 2 or 5 times a power of ten, the largest not above `limit`.
double NiceLength(double limit) {
    // A limit of 370 gives a power of 100; 500 is too long, so the result is 200. A limit of 0.03
    // gives 0.01 and then 0.02. The limit must be above zero for the logarithm to exist.
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    // Reached when rounding in the logarithm puts the power itself just above the limit.
    return power;
}

// Hundredths of a pixel are enough for a plan and keep the text short.
std::string Number(double value) {
    std::string out;
    AppendHundredths(out, value);
    return out;
}

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string UnitText(double length) {
    char text[64];
    // The %g form drops trailing zeros: 200 gives `200 units`, 0.5 gives `0.5 units` and a million
    // gives `1e+06 units`.
    std::snprintf(text, sizeof text, "%g %s", length, length == 1 ? "unit" : "units");
    return text;
}

// The convex hull of points in the picture plane, counter-clockwise (monotone chain).
std::vector<std::pair<double, double>> Hull(std::vector<std::pair<double, double>> points) {
    // The chain needs the points from left to right, with ties ordered by the second coordinate.
    // Sorting also brings equal points together, so unique can drop them.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // A single point, or the two ends of a segment, is already its own hull; the loops below
    // expect more.
    if (points.size() < 3) return points;
    // Positive when the way from o over a to b turns left, zero when the three lie on one line.
    const auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    // Each of the two passes adds a point at most once, so twice the number of points is room
    // enough.
    std::vector<std::pair<double, double>> hull(2 * points.size());
    size_t k = 0;
    // First pass, left to right, for the lower chain. A corner that does not turn left is taken
    // back, which also removes points in the middle of a straight edge. For the corners of a unit
    // square, (0,1) is added and then removed again when (1,0) arrives, leaving (0,0), (1,0),
    // (1,1).
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // Second pass, right to left, for the upper chain. It starts at the last point but one, since
    // the last already ends the lower chain, and `lower` keeps the removal from eating into that
    // chain. For the square it adds (0,1) and then (0,0).
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The second pass ends on the starting point, which is now in the hull twice; the last copy is
    // cut off. The square keeps four corners, and points that all lie on one line keep just their
    // two ends.
    hull.resize(k - 1);
    return hull;
}

// Writes one plan. The constructor builds the collision meshes once, Frame derives the page layout
// from them and the level, and the writing methods then only read that layout. The file and the
// level are held by reference and must outlive the writer.
class PlanWriter {
public:
    PlanWriter(const BzmFile& file, const Level& level, PlanView view, std::vector<std::string>& notes)
        : file_(file), level_(level), view_(view) {
        // Notes are added here and not while writing, so Run leaves the caller's list alone.
        NoteUndrawable(level, notes);
        volumes_ = BuildCollisionMeshes(level, notes);
    }

    std::string Run() {
        // Must come first: X, Y and the page sizes used by the methods below have no meaning until
        // Frame has set them.
        Frame();
        std::string svg;
        svg.reserve(level_.polygons.size() * 64 + 4096);
        // SVG paints in document order, so lines lie over the polygons and collision volumes over
        // both. Header has to lead, as it opens the svg element and defines the classes the others
        // refer to.
        Header(svg);
        Polygons(svg);
        Lines(svg);
        Volumes(svg);
        Legend(svg);
        ScaleBar(svg);
        svg += "</svg>\n";
        return svg;
    }

private:
    // The projected extent of everything drawn, and the scale that fits it into the picture.
    void Frame() {
        bool any = false;
        // The first point sets both ends of both ranges, so that zero is not counted as part of
        // the level.
        const auto extend = [&](const Vec3& p) {
            const Projected q = Project(p, view_);
            if (!any) {
                uMin_ = uMax_ = q.u;
                wMin_ = wMax_ = q.w;
                any = true;
            }
            uMin_ = std::min(uMin_, q.u), uMax_ = std::max(uMax_, q.u);
            wMin_ = std::min(wMin_, q.w), wMax_ = std::max(wMax_, q.w);
        };
        // The whole vertex pool counts, including vertices that no polygon uses. The collision
        // corners are added because a volume may reach beyond the level.
        for (const Vec3& v : level_.vertices) extend(v);
        for (const CollisionMesh& m : volumes_)
            for (const Point3& p : m.mesh.vertices) extend(Vec3{p[0], p[1], p[2]});
        empty_ = !any;
        if (empty_) uMin_ = uMax_ = wMin_ = wMax_ = 0;
        // A flat extent (a single wall seen edge on) still gets a picture of some height.
        const double spanU = std::max(uMax_ - uMin_, 1e-9), spanW = std::max(wMax_ - wMin_, 1e-9);
        // One scale for both directions keeps the proportions, and the tighter one wins. A level
        // of 1000 by 500 allows 1.352 across and 1.904 upwards, so 1.352 is used and the picture
        // becomes 1400 by 724 pixels, padding included.
        scale_ = std::min((kMaxDrawWidth - 2 * kPadding) / spanU, (kMaxDrawHeight - 2 * kPadding) / spanW);
        drawWidth_ = std::max(kMinDrawSide, spanU * scale_ + 2 * kPadding);
        drawHeight_ = std::max(kMinDrawSide, spanW * scale_ + 2 * kPadding);
        // The two extra rows leave room for the heading and some space below the last entry. This
        // must be settled before top_ and height_, which both use drawHeight_.
        const double legendHeight = kLegendRow * static_cast<double>(LegendLines() + 2);
        // A long legend makes the frame taller but leaves the scale alone; the level is centred in
        // the added space.
        drawHeight_ = std::max(drawHeight_, legendHeight);
        // Centre the level in the picture area.
        left_ = kMargin + (drawWidth_ - (uMax_ - uMin_) * scale_) / 2;
        top_ = kMargin + kTitleHeight + (drawHeight_ - (wMax_ - wMin_) * scale_) / 2;
        // From left to right: margin, picture, margin, legend, margin. A picture 1400 wide gives a
        // page 1784 wide.
        width_ = kMargin + drawWidth_ + kMargin + kLegendWidth + kMargin;
        height_ = kMargin + kTitleHeight + drawHeight_ + kFooterHeight + kMargin;
    }

    double X(double u) const { return left_ + (u - uMin_) * scale_; }
    // Page y grows downwards while w grows upwards, so the highest point wMax_ lands on top_.
    double Y(double w) const { return top_ + (wMax_ - w) * scale_; }


    // Must count the rows that Legend writes, because Frame sizes the picture by it.
    size_t LegendLines() const {
        size_t used = 0;
        for (const LevelTexture& t : level_.textures) used += t.polygons > 0;
        // Up to 36 used textures have a row each; with more, the cap of 37 stands for 36 rows and
        // the summary row. Line segments and drawn collision volumes add one row each if there are
        // any.
        return std::min(used, kLegendEntries + 1) + (level_.lines.empty() ? 0 : 1) + (volumes_.empty() ? 0 : 1);
    }

    void Header(std::string& svg) const {
        svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // The viewBox repeats the page size, so one user unit is one pixel at the natural size.
        svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width_) + "\" height=\"" + Number(height_) +
               "\" viewBox=\"0 0 " + Number(width_) + " " + Number(height_) + "\">\n";
        // The classes `poly`, `line` and `volume` are set on whole groups and inherited by the
        // shapes inside, which keeps a plan with many polygons small. The class `edge` is set on
        // single polygons and has to override the fill of their texture, so it must not be left to
        // the group.
        svg += "<style>\n"
               "text{font-family:'DejaVu Sans',Helvetica,Arial,sans-serif;fill:#222}\n"
               ".title{font-size:22px;font-weight:bold}.sub{font-size:14px;fill:#555}.label{font-size:13px}\n"
               ".poly{stroke:#000;stroke-opacity:.3;stroke-width:.5;stroke-linejoin:round}\n"
               ".edge{fill:none;stroke-opacity:.75;stroke-width:1.3}\n"
               ".line{stroke:#1a1a1a;stroke-width:1.6;stroke-linecap:round}\n"
               ".volume{fill:#d33;fill-opacity:.07;stroke:#c22;stroke-width:1.6;stroke-dasharray:7 4}\n";
        // Classes are numbered by texture index, since a texture's name may hold characters that a
        // class name cannot. Textures without polygons get one as well, so the numbers need no
        // translation.
        for (size_t i = 0; i < level_.textures.size(); ++i)
            svg += ".t" + std::to_string(i) + "{fill:" + TextureColour(level_.textures[i].name) + "}\n";
        svg += "</style>\n";
        svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf7\"/>\n";
        svg += "<rect x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + kTitleHeight) + "\" width=\"" +
               Number(drawWidth_) + "\" height=\"" + Number(drawHeight_) +
               "\" fill=\"#fff\" stroke=\"#bbb\" stroke-width=\"1\"/>\n";
        // Taken from the texture counts, so polygon nodes that are not drawn are included in the
        // title.
        long long polygons = 0;
        for (const LevelTexture& t : level_.textures) polygons += t.polygons;
        svg += "<text class=\"title\" x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + 22) + "\">" +
               Escaped(file_.name) + "</text>\n";
        std::string sub = std::string(ViewName(view_)) + " \xC2\xB7 " + Plural(polygons, "polygon", "polygons") +
                          " \xC2\xB7 " + Plural(static_cast<long long>(level_.lines.size()), "line segment", "line segments") +
                          " \xC2\xB7 " +
                          Plural(static_cast<long long>(level_.volumes.size()), "collision volume", "collision volumes");
        // With one of three volumes left out the line ends in `3 collision volumes, 2 drawn`.
        if (volumes_.size() != level_.volumes.size()) sub += ", " + std::to_string(volumes_.size()) + " drawn";
        svg += "<text class=\"sub\" x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + 46) + "\">" + sub + "</text>\n";
        if (empty_)
            svg += "<text class=\"sub\" x=\"" + Number(kMargin + drawWidth_ / 2) + "\" y=\"" +
                   Number(kMargin + kTitleHeight + drawHeight_ / 2) +
                   "\" text-anchor=\"middle\">no vertices: nothing to draw</text>\n";
    }

    // Farthest first; a polygon facing away from the viewer is left out, as a viewer with back faces
    // culled shows it, so that a top view sees the floors through the ceilings.
    void Polygons(std::string& svg) const {
        // Every vertex is projected and its "x,y" text made once: corners share vertices several times over.
        std::vector<Projected> projected;
        projected.reserve(level_.vertices.size());
        std::string pointText;
        // Holds where each vertex's text starts, with one more entry for the end of the last.
        // Texts of 11 and 9 characters give 0, 11, 20, so vertex 1 is the 9 characters from 11 on.
        std::vector<size_t> pointAt{0};
        pointAt.reserve(level_.vertices.size() + 1);
        for (const Vec3& v : level_.vertices) {
            const Projected q = Project(v, view_);
            projected.push_back(q);
            AppendHundredths(pointText, X(q.u));
            pointText += ',';
            AppendHundredths(pointText, Y(q.w));
            pointAt.push_back(pointText.size());
        }
        // Refers to the polygon instead of copying it, so sorting moves small records.
        struct Item {
            double depth;
            const LevelPolygon* polygon;
            bool edgeOn;
        };
        std::vector<Item> items;
        items.reserve(level_.polygons.size());
        for (const LevelPolygon& p : level_.polygons) {
            const std::vector<Corner>& corners = p.node->corners;
            // Newell's normal in the projected frame: its depth part says where the polygon faces.
            double nu = 0, nw = 0, nd = 0, depth = 0;
            // Sums over the edges, with the modulo closing the loop from the last corner to the
            // first. A unit square running counter-clockwise in the picture, at depth 0, gives nd
            // = 2, twice its area; run clockwise it gives -2. Using all corners keeps the result
            // usable when some lie on one line or the polygon is not quite flat.
            for (size_t i = 0; i < corners.size(); ++i) {
                const Projected& a = projected[static_cast<size_t>(corners[i].vertex)];
                const Projected& b = projected[static_cast<size_t>(corners[(i + 1) % corners.size()].vertex)];
                nu += (a.w - b.w) * (a.depth + b.depth);
                nw += (a.depth - b.depth) * (a.u + b.u);
                nd += (a.u - b.u) * (a.w + b.w);
                depth += a.depth;
            }
            const double length = std::sqrt(nu * nu + nw * nw + nd * nd);
            // The negated test also catches a length that is not a number, besides a polygon
            // without area. The limit is scaled by the length, so the size of a polygon does not
            // matter: with length 2, an nd of up to 0.000002 counts as edge on.
            const bool edgeOn = !(length > 0) || std::fabs(nd) <= kEdgeOn * length;
            // Edge-on polygons are kept whatever the sign of nd, which is then little more than
            // rounding.
            if (!edgeOn && nd < 0) continue;
            // The mean depth of the corners stands for the whole polygon in the painter's order.
            items.push_back(Item{depth / static_cast<double>(corners.size()), &p, edgeOn});
        }
        // Depth grows towards the viewer, so ascending order paints the farthest first. The stable
        // sort keeps polygons of equal depth in tree order, which makes the output repeatable.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
        // Each text continues an open class attribute: it adds the class `edge`, closes the
        // attribute and opens a style whose quote is closed by the one written before `points`.
        // Changing one of these pieces means changing the others. The stroke has half the
        // brightness of the fill colour, so that a wall seen as a line stands out from the floors.
        std::vector<std::string> edgeStyle;
        for (const LevelTexture& t : level_.textures)
            edgeStyle.push_back(" edge\" style=\"stroke:" + TextureColour(t.name, 0.5));
        svg += "<g class=\"poly\">\n";
        for (const Item& item : items) {
            svg += "<polygon class=\"t";
            AppendInt(svg, item.polygon->texture);
            if (item.edgeOn) svg += edgeStyle[static_cast<size_t>(item.polygon->texture)];
            svg += "\" points=\"";
            bool first = true;
            for (const Corner& c : item.polygon->node->corners) {
                if (!first) svg += ' ';
                first = false;
                const auto v = static_cast<size_t>(c.vertex);
                // Copies the ready-made text of the vertex, so no number is formatted again here.
                svg.append(pointText, pointAt[v], pointAt[v + 1] - pointAt[v]);
            }
            svg += "\"/>\n";
        }
        svg += "</g>\n";
    }

    void Lines(std::string& svg) const {
        // Without segments not even an empty group is written.
        if (level_.lines.empty()) return;
        svg += "<g class=\"line\">\n";
        for (const LevelLine& line : level_.lines) {
            // GatherLevel stored only segments with both ends in the pool, so the vertices can be
            // indexed directly.
            const Projected a = Project(level_.vertices[static_cast<size_t>(line.vertex1)], view_);
            const Projected b = Project(level_.vertices[static_cast<size_t>(line.vertex2)], view_);
            svg += "<line x1=\"" + Number(X(a.u)) + "\" y1=\"" + Number(Y(a.w)) + "\" x2=\"" + Number(X(b.u)) +
                   "\" y2=\"" + Number(Y(b.w)) + "\"/>\n";
        }
        svg += "</g>\n";
    }

    // A parallel projection of a convex solid has the hull of its projected corners as its
    // outline, so one polygon per volume is enough and its faces are not needed.
    void Volumes(std::string& svg) const {
        if (volumes_.empty()) return;
        svg += "<g class=\"volume\">\n";
        for (const CollisionMesh& m : volumes_) {
            std::vector<std::pair<double, double>> points;
            for (const Point3& p : m.mesh.vertices) {
                const Projected q = Project(Vec3{p[0], p[1], p[2]}, view_);
                // The hull is taken in page coordinates, where y points down, so its
                // counter-clockwise order appears clockwise on the page; the filled shape is the
                // same.
                points.emplace_back(X(q.u), Y(q.w));
            }
            svg += "<polygon points=\"";
            bool first = true;
            for (const auto& [x, y] : Hull(std::move(points))) {
                if (!first) svg += ' ';
                first = false;
                svg += Number(x) + "," + Number(y);
            }
            // Viewers commonly show the title as a tooltip. The number is the volume's position in
            // the tree, which also names its group in the OBJ export.
            svg += "\"><title>collision volume " + std::to_string(m.number) + "</title></polygon>\n";
        }
        svg += "</g>\n";
    }

    void Legend(std::string& svg) const {
        const double x = kMargin + drawWidth_ + kMargin;
        double y = kMargin + kTitleHeight + 14;
        svg += "<text class=\"label\" x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-weight=\"bold\">Textures (polygons)</text>\n";
        // Holds texture indices and not copies, because the swatches need the original index for
        // their colour class.
        std::vector<size_t> order;
        for (size_t i = 0; i < level_.textures.size(); ++i)
            if (level_.textures[i].polygons > 0) order.push_back(i);
        // Most used first; equal counts in the order the tree meets them.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return level_.textures[a].polygons > level_.textures[b].polygons;
        });
        // Moves y down one row and then writes. The swatch is passed in as finished text, built
        // before y moves, and so it has to add kLegendRow itself.
        const auto row = [&](const std::string& swatch, const std::string& text) {
            y += kLegendRow;
            svg += swatch;
            svg += "<text class=\"label\" x=\"" + Number(x + 30) + "\" y=\"" + Number(y) + "\">" + text + "</text>\n";
        };
        // With y at 106 the swatch spans 114 to 128, and 128 is the baseline of the text that
        // `row` writes next to it.
        const auto box = [&](const std::string& cls) {
            return "<rect class=\"" + cls + "\" x=\"" + Number(x) + "\" y=\"" + Number(y + kLegendRow - 14) +
                   "\" width=\"20\" height=\"14\" stroke=\"#555\" stroke-width=\".6\"/>\n";
        };
        for (size_t k = 0; k < order.size() && k < kLegendEntries; ++k) {
            const LevelTexture& t = level_.textures[order[k]];
            // The same class as on the polygons, so the swatch cannot differ from the plan in
            // colour.
            std::string cls = "t";
            cls += std::to_string(order[k]);
            std::string text = t.name.empty() ? std::string("(no texture)") : Escaped(t.name);
            text += " (";
            text += std::to_string(t.polygons);
            text += ')';
            row(box(cls), text);
        }
        // With 40 used textures the last line speaks of 4 more textures and gives the sum of their
        // polygons.
        if (order.size() > kLegendEntries) {
            long long rest = 0;
            for (size_t k = kLegendEntries; k < order.size(); ++k) rest += level_.textures[order[k]].polygons;
            row("", "\xE2\x80\xA6 " + Plural(static_cast<long long>(order.size() - kLegendEntries), "more texture",
                                              "more textures") + " (" + std::to_string(rest) + ")");
        }
        // The sample is drawn 7 pixels above the baseline, at half the height of the other
        // swatches.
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
        // Lies in the footer, 30 pixels below the picture; the labels 16 pixels further down still
        // fit its 56.
        const double baseY = kMargin + kTitleHeight + drawHeight_ + 30;
        // The picture's axes, at the foot of the legend column.
        const std::string axes = AxisNames(view_);
        const double ax = kMargin + drawWidth_ + kMargin + 6, ay = kMargin + kTitleHeight + drawHeight_ - 6;
        // Two strokes from one corner, 40 pixels to the right and 40 up; up is negative because
        // page y points down.
        svg += "<path d=\"M" + Number(ax) + " " + Number(ay) + "h40M" + Number(ax) + " " + Number(ay) +
               "v-40\" stroke=\"#333\" stroke-width=\"1.4\" fill=\"none\"/>\n";
        // The arrowheads have their tips at 46 pixels and are 8 long, so they overlap the ends of
        // the strokes and leave no gap.
        svg += "<path d=\"M" + Number(ax + 46) + " " + Number(ay) + "l-8 -4v8zM" + Number(ax) + " " + Number(ay - 46) +
               "l-4 8h8z\" fill=\"#333\"/>\n";
        svg += "<text class=\"label\" x=\"" + Number(ax + 52) + "\" y=\"" + Number(ay + 5) + "\">" + axes.substr(0, 1) +
               "</text><text class=\"label\" x=\"" + Number(ax + 8) + "\" y=\"" + Number(ay - 40) + "\">" +
               axes.substr(1, 1) + "</text>\n";
        // Without points the scale comes from the substitute span in Frame and measures nothing,
        // so the axes are drawn but no bar.
        if (empty_) return;
        // A quarter of the picture is the upper limit, rounded down to a round length. A picture
        // 1400 wide at scale 1.352 allows about 258.9 units, so the bar stands for 200 units and
        // is 270.4 pixels long, each part 67.6.
        const double length = NiceLength(drawWidth_ / 4 / scale_);
        const double pixels = length * scale_;
        const double x = kMargin;
        for (int i = 0; i < 4; ++i)
            svg += "<rect x=\"" + Number(x + pixels * i / 4) + "\" y=\"" + Number(baseY - 8) + "\" width=\"" +
                   Number(pixels / 4) + "\" height=\"8\" fill=\"" + (i % 2 == 0 ? "#333" : "#fff") +
                   "\" stroke=\"#333\" stroke-width=\"1\"/>\n";
        svg += "<text class=\"label\" x=\"" + Number(x) + "\" y=\"" + Number(baseY + 16) + "\">0</text>\n";
        // Centred under the end of the bar, so the text marks that point and not the last part.
        svg += "<text class=\"label\" x=\"" + Number(x + pixels) + "\" y=\"" + Number(baseY + 16) +
               "\" text-anchor=\"middle\">" + UnitText(length) + "</text>\n";
    }

    const BzmFile& file_;
    const Level& level_;
    PlanView view_;
    std::vector<CollisionMesh> volumes_;
    bool empty_ = true;
    // Set by Frame: the ranges in level units, the scale in pixels per unit, and the sizes and
    // offsets below in pixels.
    double uMin_ = 0, uMax_ = 0, wMin_ = 0, wMax_ = 0, scale_ = 1;
    double drawWidth_ = 0, drawHeight_ = 0, left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace

// Depends on nothing but the name and `darken`, so a texture has the same colour in each view and
// each file. A `darken` of 0 leaves the colour as it is and 0.5 halves each channel.
std::string TextureColour(const std::string& name, double darken) {
    // Well-separated hues, light enough for thin dark outlines and text to stay readable on them.
    static constexpr uint32_t kPalette[] = {
        0xe6a57e, 0x8fb8de, 0xa8d08d, 0xe8c468, 0xc59fd6, 0x7fcdc2, 0xf0949c, 0xb5a58c, 0x9fc3a0, 0xd8a0c4,
        0x91a7e0, 0xd6cf7a, 0xe4b49a, 0x84c0d8, 0xc3d67f, 0xdba46a, 0xa9a3d8, 0x9fd1a8, 0xe88f7c, 0xbfbfbf,
        0x6fb1a0, 0xd9b3e6, 0xc7a16b, 0x9bb7c9};
    // FNV-1a of the name, with a final mix so that names differing in one letter spread over the palette.
    uint32_t hash = 2166136261u;
    // The product wraps around at 32 bits, which is well defined for unsigned values and part of
    // the method. An empty name simply keeps the starting value.
    for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    constexpr uint32_t kHues = sizeof kPalette / sizeof kPalette[0];
    // The remainder picks the hue and the quotient below picks the shade, so the two do not depend
    // on each other. A hash of 100 gives hue 4 and shade 1, the darker form of 0xc59fd6.
    const uint32_t rgb = kPalette[hash % kHues];
    // Each hue comes in three shades, which gives 72 colours in all: as it is, darker, lighter.
    const uint32_t shade = (hash / kHues) % 3;
    // Exactly room for the hash sign, six hex digits and the closing zero.
    char text[8];
    int at = 0;
    text[at++] = '#';
    for (int shift = 16; shift >= 0; shift -= 8) {
        // For red 0xc5, which is 197, the darker shade gives 157.6, written as 9e. The lighter
        // shade moves a channel 35 percent of the way to 255 and so cannot pass it. The darkening
        // comes last and applies to the shade already chosen.
        double c = static_cast<double>((rgb >> shift) & 0xFF);
        if (shade == 1) c *= 0.8;
        if (shade == 2) c += (255 - c) * 0.35;
        c *= 1 - darken;
        at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "%02x", static_cast<unsigned>(std::lround(c)));
    }
    return std::string(text, 7);
}

std::string SvgPlan(const BzmFile& file, const Level& level, PlanView view, std::vector<std::string>& notes) {
    return PlanWriter(file, level, view, notes).Run();
}

}  // namespace ase2bzm::dump
