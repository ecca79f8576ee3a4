// A polygon's corner list: the same corners in the same order whether they sit inside it or on the heap.
#include <gtest/gtest.h>

#include <utility>

#include "geometry/CornerList.h"

namespace ase2bzm {
namespace {

APoint corner(int i) { return APoint(static_cast<float>(i), 0, 0, 0, 0, 0, 0, static_cast<float>(-i)); }

void expectCorners(const CornerList& list, int count) {
    ASSERT_EQ(list.size(), static_cast<size_t>(count));
    int i = 0;
    for (const APoint& p : list) {
        EXPECT_EQ(p.x, static_cast<float>(i));
        EXPECT_EQ(p.b, static_cast<float>(-i));
        ++i;
    }
    EXPECT_EQ(i, count);
}

TEST(CornerList, CopiesAndMovesKeepEveryCornerOnEitherSideOfTheInlineRoom) {
    for (int count : {0, 3, static_cast<int>(CornerList::kInline), static_cast<int>(CornerList::kInline) + 1, 17}) {
        SCOPED_TRACE(count);
        CornerList list;
        for (int i = 0; i < count; ++i) list.push_back(corner(i));
        expectCorners(list, count);

        CornerList copy(list);
        expectCorners(copy, count);
        if (count > 0) {
            copy[0].x = 99;  // a copy has corners of its own
            EXPECT_EQ(list[0].x, 0);
            copy[0].x = 0;
        }
        CornerList assigned;
        for (int i = 0; i < 9; ++i) assigned.push_back(corner(50 + i));
        assigned = list;
        expectCorners(assigned, count);

        CornerList moved(std::move(copy));
        expectCorners(moved, count);
        CornerList moveAssigned;
        moveAssigned.push_back(corner(7));
        moveAssigned = std::move(moved);
        expectCorners(moveAssigned, count);
        // A moved-from list is empty and can be filled again.
        EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
        moved.push_back(corner(0));
        expectCorners(moved, 1);
    }
}

TEST(CornerList, GrowingByItsOwnCornerAndReservingKeepTheCorners) {
    CornerList list;
    for (size_t i = 0; i < CornerList::kInline; ++i) list.push_back(corner(static_cast<int>(i)));
    // Full: adding one of its own corners moves them all before the copy lands.
    list.push_back(list[1]);
    ASSERT_EQ(list.size(), CornerList::kInline + 1);
    EXPECT_EQ(list[CornerList::kInline].x, 1);
    EXPECT_EQ(list[CornerList::kInline].b, -1);
    for (size_t i = 0; i < CornerList::kInline; ++i) EXPECT_EQ(list[i].x, static_cast<float>(i));

    CornerList reserved;
    reserved.push_back(corner(0));
    reserved.push_back(corner(1));
    reserved.reserve(40);
    EXPECT_GE(reserved.capacity(), 40u);
    expectCorners(reserved, 2);
    reserved.clear();
    EXPECT_TRUE(reserved.empty());
}

}  // namespace
}  // namespace ase2bzm
