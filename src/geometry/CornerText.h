// The trace lines of a polygon's corners and plane, formatted once and shared by the polygon's copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/TraceFormat.h"
#include "geometry/APoint.h"
#include "geometry/Plane.h"

namespace ase2bzm {

// A polygon is traced at every BSP node its copies reach, and a copy has its parent's corners:
// their lines are the same bytes each time. A CornerText is a handle: copies share one block,
// made in one allocation, that is never changed once made. An empty handle holds no lines.
class CornerText {
public:
    CornerText() = default;
    CornerText(const APoint* corners, size_t count, const Plane& plane);

    explicit operator bool() const { return block_ != nullptr; }

    // Every corner's line, in corner order.
    std::string_view all() const;
    std::string_view corner(int i) const;
    // The plane line for `plane`: the stored one when the bits match, else freshly formatted.
    void appendPlaneLine(TraceLine& line, const Plane& plane) const;
    // Whether the stored plane line is the one for `plane` (bit for bit).
    bool holdsPlane(const Plane& plane) const;
    // The same corner lines with the plane line of `plane`.
    CornerText withPlane(const Plane& plane) const;

    static void formatCorner(TraceLine& line, const APoint& p);
    static void formatPlane(TraceLine& line, const Plane& plane);

    // Gathers the lines of a polygon's corners one by one: lines already formatted (a corner
    // another polygon shares) are copied, the others formatted.
    class Builder {
    public:
        void reserve(size_t corners) { ends_.reserve(corners); }
        void addLine(std::string_view line);
        void addCorner(const APoint& p);
        // The lines gathered so far with the plane line of `plane`; the builder is left empty.
        CornerText finish(const Plane& plane);

    private:
        TraceLine lines_;
        std::vector<uint32_t> ends_;
    };

private:
    // The block: a Header, the end of each corner's line (one uint32_t per corner), then the
    // corner lines and the plane line, one after the other.
    struct Header {
        uint32_t planeBits[4];  // the plane the plane line is for
        uint32_t corners;
        uint32_t cornerBytes;  // all corner lines together; the plane line follows them
        uint32_t planeBytes;
    };
    static CornerText assemble(std::string_view cornerLines, const uint32_t* ends, size_t corners, const Plane& plane);
    Header header() const;
    const uint32_t* ends() const { return block_.get() + kHeaderWords; }
    const char* text() const;

    static constexpr size_t kHeaderWords = sizeof(Header) / sizeof(uint32_t);
    static_assert(sizeof(Header) % sizeof(uint32_t) == 0);

    std::shared_ptr<const uint32_t[]> block_;
};

}  // namespace ase2bzm
