// Formatting of the corner and plane lines of a polygon's trace dump, kept in one shared block.
#include "geometry/CornerText.h"

#include <cstring>
#include <string>

namespace ase2bzm {

namespace {
// The plane a polygon holds before its plane is computed.
constexpr Plane kUnsetPlane;
}  // namespace

// Static so that APoint::dump writes the same format that the shared blocks hold. The closing
// newline belongs to the line, which lets corner lines be stored end to end without separators.
void CornerText::formatCorner(TraceLine& line, const APoint& p) {
    line.appendText("    (").appendFixed(p.x, 8, 3).appendText(", ").appendFixed(p.y, 8, 3).appendText(", ");
    line.appendFixed(p.z, 8, 3).appendText(") tx(").appendFixed(p.u, 8, 5).appendText(", ").appendFixed(p.v, 8, 5);
    line.appendText("), (").appendFixed(p.r, 8, 6).appendText(", ").appendFixed(p.g, 8, 6).appendText(", ");
    line.appendFixed(p.b, 8, 6).appendText(")\n");
}

void CornerText::formatPlane(TraceLine& line, const Plane& plane) {
    line.appendText("  Plane (").appendFixed(plane.a, 11, 3).appendText(", ").appendFixed(plane.b, 11, 3);
    line.appendText(", ").appendFixed(plane.c, 11, 3).appendText(") ").appendFixed(plane.d, 11, 3).appendText("\n");
}

// Runs the corners through a Builder and takes over the handle it makes. A count of zero still
// makes a block, holding just the plane line.
CornerText::CornerText(const APoint* corners, size_t count, const Plane& plane) {
    Builder builder;
    builder.reserve(count);
    for (size_t i = 0; i < count; ++i) builder.addCorner(corners[i]);
    *this = builder.finish(plane);
}

// The header is copied in and out rather than placed in the block: the block is an array of words.
CornerText::Header CornerText::header() const {
    // Needs a handle that has a block, as do text(), corner() and withPlane(); all() and
    // holdsPlane() test for one first.
    Header h;
    std::memcpy(&h, block_.get(), sizeof h);
    return h;
}

// Counted in words, not bytes: the header takes 7 words, so with 4 corners the text starts at word
// 11, byte 44.
const char* CornerText::text() const { return reinterpret_cast<const char*>(ends() + header().corners); }

CornerText CornerText::assemble(std::string_view cornerLines, const uint32_t* ends, size_t corners,
                                const Plane& plane) {
    // A split piece has the default plane until it is scored: that line is made once for the run.
    static const std::string unsetPlaneLine = [] {
        TraceLine line;
        formatPlane(line, Plane());
        return std::string(line.view());
    }();
    // Compared by bits: a plane whose d is -0 equals the default by value but must get its own
    // line.
    const bool unset = std::memcmp(&plane, &kUnsetPlane, sizeof plane) == 0;
    // Declared out here because planeLine may view its text until the copy at the end.
    TraceLine formatted;
    if (!unset) formatPlane(formatted, plane);
    const std::string_view planeLine = unset ? std::string_view(unsetPlaneLine) : formatted.view();
    Header h{};
    static_assert(sizeof h.planeBits == sizeof plane);
    std::memcpy(h.planeBits, &plane, sizeof h.planeBits);
    h.corners = static_cast<uint32_t>(corners);
    h.cornerBytes = static_cast<uint32_t>(cornerLines.size());
    h.planeBytes = static_cast<uint32_t>(planeLine.size());
    const size_t bytes = sizeof h + corners * sizeof(uint32_t) + cornerLines.size() + planeLine.size();
    // Rounded up to whole words: 217 bytes take 55 words. The spare bytes at the end stay
    // unwritten, and the lengths in the header keep readers off them.
    auto block = std::make_shared_for_overwrite<uint32_t[]>((bytes + sizeof(uint32_t) - 1) / sizeof(uint32_t));
    char* out = reinterpret_cast<char*>(block.get());
    std::memcpy(out, &h, sizeof h);
    out += sizeof h;
    if (corners > 0) std::memcpy(out, ends, corners * sizeof(uint32_t));
    out += corners * sizeof(uint32_t);
    if (!cornerLines.empty()) std::memcpy(out, cornerLines.data(), cornerLines.size());
    std::memcpy(out + cornerLines.size(), planeLine.data(), planeLine.size());
    CornerText made;
    made.block_ = std::move(block);
    return made;
}

// The view points into the block, so it is good only while some handle still holds that block.
std::string_view CornerText::all() const {
    if (!block_) return {};
    return {text(), header().cornerBytes};
}

// The end table gives both bounds: with ends 60 and 121, corner 1 is the 61 bytes from offset 60.
// The index must be below the corner count.
std::string_view CornerText::corner(int i) const {
    const uint32_t* e = ends();
    const uint32_t begin = i == 0 ? 0 : e[i - 1];
    return {text() + begin, e[i] - begin};
}

bool CornerText::holdsPlane(const Plane& plane) const {
    if (!block_) return false;
    const Header h = header();
    // Bits, not values: -0 and 0, or two NaNs, print differently.
    return std::memcmp(h.planeBits, &plane, sizeof plane) == 0;
}

// An empty handle holds no plane, so it takes the formatting branch.
void CornerText::appendPlaneLine(TraceLine& line, const Plane& plane) const {
    if (holdsPlane(plane)) {
        const Header h = header();
        line.appendText({text() + h.cornerBytes, h.planeBytes});
    } else {
        formatPlane(line, plane);
    }
}

// Builds a new block, leaving other handles on the old one with their plane line unchanged.
CornerText CornerText::withPlane(const Plane& plane) const {
    const Header h = header();
    return assemble({text(), h.cornerBytes}, ends(), h.corners, plane);
}

// The line must bring its own newline. The end recorded is the running total, not this line's
// length.
void CornerText::Builder::addLine(std::string_view line) {
    lines_.appendText(line);
    ends_.push_back(static_cast<uint32_t>(lines_.size()));
}

void CornerText::Builder::addCorner(const APoint& p) {
    formatCorner(lines_, p);
    ends_.push_back(static_cast<uint32_t>(lines_.size()));
}

CornerText CornerText::Builder::finish(const Plane& plane) {
    // Must come before the clearing, since assemble copies out of both buffers.
    CornerText made = assemble(lines_.view(), ends_.data(), ends_.size(), plane);
    lines_.clear();
    ends_.clear();
    return made;
}

}  // namespace ase2bzm
