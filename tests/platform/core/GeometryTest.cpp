/*
 * Compares rectangles, points and sizes with results worked out by hand. The rectangle operations
 * form a table whose results are computed while the array is built, and one loop then compares
 * every row. Queries, emptiness and the operators that mix points with sizes are checked directly.
 * The expected values share some rules: right and bottom edges lie outside, an empty or inverted
 * rectangle adds nothing to a union, and coordinates wrap at the ends of the int range.
 */
#include "platform/core/CRect.h"
#include <gtest/gtest.h>
#include <climits>

TEST(CRect, OperationsTable)
{
    struct Case
    {
        const char* what;
        CRect result;
        CRect expected;
    };
    const CRect r(10, 20, 30, 60);
    // Takes the rectangle by value, so each change works on a copy and r stays as it is for the
    // rows after it.
    auto apply = [](CRect rect, auto change) {
        change(rect);
        return rect;
    };
    // Four-sided changes go left, top, right, bottom: deflating r by 1, 2, 3, 4 gives 10+1, 20+2,
    // 30-3, 60-4.
    const Case cases[] = {
        {"inflate by dx, dy", apply(r, [](CRect& x) { x.InflateRect(1, 2); }), CRect(9, 18, 31, 62)},
        {"inflate by size", apply(r, [](CRect& x) { x.InflateRect(CSize(1, 2)); }), CRect(9, 18, 31, 62)},
        {"inflate by sides", apply(r, [](CRect& x) { x.InflateRect(1, 2, 3, 4); }), CRect(9, 18, 33, 64)},
        {"inflate by rect", apply(r, [](CRect& x) { x.InflateRect(CRect(1, 2, 3, 4)); }), CRect(9, 18, 33, 64)},
        {"deflate by sides", apply(r, [](CRect& x) { x.DeflateRect(1, 2, 3, 4); }), CRect(11, 22, 27, 56)},
        {"deflate by dx, dy", apply(r, [](CRect& x) { x.DeflateRect(5, 5); }), CRect(15, 25, 25, 55)},
        {"offset", apply(r, [](CRect& x) { x.OffsetRect(-10, 5); }), CRect(0, 25, 20, 65)},
        {"move to x, y", apply(r, [](CRect& x) { x.MoveToXY(0, 0); }), CRect(0, 0, 20, 40)},
        {"normalize", apply(CRect(30, 60, 10, 20), [](CRect& x) { x.NormalizeRect(); }), r},
        {"plus point", r + CPoint(1, 1), CRect(11, 21, 31, 61)},
        {"minus size", r - CSize(10, 20), CRect(0, 0, 20, 40)},
        {"plus rect inflates", r + CRect(1, 1, 1, 1), CRect(9, 19, 31, 61)},
        {"minus rect deflates", r - CRect(1, 1, 1, 1), CRect(11, 21, 29, 59)},
        {"intersect overlapping", r & CRect(20, 0, 100, 30), CRect(20, 20, 30, 30)},
        {"intersect touching gives empty", r & CRect(30, 20, 40, 60), CRect()},
        {"intersect with an empty rect", r & CRect(15, 25, 15, 100), CRect()},
        {"union", r | CRect(0, 0, 5, 5), CRect(0, 0, 30, 60)},
        {"union ignores an empty rect", r | CRect(-100, -100, -100, 0), r},
        {"union ignores an inverted rect", CRect(5, 5, 0, 0) | r, r},
        {"union of two empty rects", CRect(1, 1, 1, 5) | CRect(4, 4, 2, 2), CRect()},
        {"and-assign", apply(r, [](CRect& x) { x &= CRect(0, 0, 15, 25); }), CRect(10, 20, 15, 25)},
        {"or-assign", apply(r, [](CRect& x) { x |= CRect(30, 60, 31, 61); }), CRect(10, 20, 31, 61)},
        {"plus-assign point", apply(r, [](CRect& x) { x += CPoint(1, 2); }), CRect(11, 22, 31, 62)},
        {"minus-assign rect", apply(r, [](CRect& x) { x -= CRect(1, 2, 3, 4); }), CRect(11, 22, 27, 56)},
        {"offset wraps instead of overflowing",
         apply(CRect(INT_MAX, 0, INT_MAX, 1), [](CRect& x) { x.OffsetRect(1, 0); }),
         CRect(INT_MIN, 0, INT_MIN, 1)},
    };
    for (const Case& c : cases) {
        // All rows share one comparison, so the trace is what names the failing row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.result);
    }
}

TEST(CRect, QueriesAndEmptiness)
{
    const CRect r(10, 20, 30, 60);
    EXPECT_EQ(20, r.Width());
    EXPECT_EQ(40, r.Height());
    EXPECT_EQ(CSize(20, 40), r.Size());
    EXPECT_EQ(CPoint(10, 20), r.TopLeft());
    EXPECT_EQ(CPoint(30, 60), r.BottomRight());
    EXPECT_EQ(CPoint(20, 40), r.CenterPoint());
    EXPECT_EQ(CPoint(0, 0), CRect(-3, -3, 2, 2).CenterPoint()); // halves round towards zero
    // INT_MIN + INT_MAX is -1, and half of that is 0. The width does not fit an int, so the centre
    // cannot be found by adding half of it.
    EXPECT_EQ(CPoint(0, 0), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX).CenterPoint());

    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 40))); // right edge is outside
    EXPECT_FALSE(r.PtInRect(CPoint(20, 60))); // bottom edge is outside
    // Zero width means no point is inside, not even the top left corner.
    EXPECT_FALSE(CRect(5, 5, 5, 10).PtInRect(CPoint(5, 5)));

    EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 4, 10).IsRectEmpty());
    // A width of -1 makes it empty, but null asks for four zero coordinates.
    EXPECT_FALSE(CRect(5, 5, 4, 10).IsRectNull());
    EXPECT_TRUE(CRect().IsRectNull());

    // Starts non-zero, so the null check below proves that a failed intersection clears the
    // target.
    CRect out(1, 2, 3, 4);
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 1, 1), CRect(2, 2, 3, 3)));
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.UnionRect(CRect(), CRect(2, 2, 3, 3)));
    EXPECT_EQ(CRect(2, 2, 3, 3), out);
    EXPECT_TRUE(out.EqualRect(CRect(2, 2, 3, 3)));
    EXPECT_FALSE(out.EqualRect(nullptr));
}

TEST(CPointAndCSize, ArithmeticMixesPointsAndSizes)
{
    CPoint p(3, 4);
    EXPECT_EQ(CSize(2, 2), p - CPoint(1, 2));
    EXPECT_EQ(CPoint(4, 6), p + CSize(1, 2));
    EXPECT_EQ(CPoint(4, 6), CSize(1, 2) + p);
    EXPECT_EQ(CPoint(-3, -4), -p);
    p -= CSize(3, 4);
    EXPECT_EQ(CPoint(0, 0), p);
    EXPECT_EQ(CSize(-1, 5), CSize(1, 2) - CSize(2, -3));
    // INT_MIN has no positive counterpart in an int, so negation must wrap back to it.
    CPoint wrapped(INT_MIN, 0);
    EXPECT_EQ(CPoint(INT_MIN, 0), -wrapped);
}
