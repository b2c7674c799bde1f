/*
 * Exercises the pointer list, the pointer array and the string array through inserts, removals and
 * self-appends, and pins down what out-of-range access does. The list is walked from both ends by
 * two helpers, so a broken link in either direction shows up. The points live on the stack, so the
 * containers must only refer to them. Within a test each step builds on the contents left by the
 * one before.
 */
#include "ArchiveTestClasses.h"
#include "platform/core/CObArray.h"
#include "platform/core/CObList.h"
#include "platform/core/CStringArray.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<CObject*> forwards(const CObList& list)
{
    std::vector<CObject*> items;
    // GetNext returns the current element and advances `position`, which becomes null after the
    // last one.
    for (POSITION position = list.GetHeadPosition(); position;)
        items.push_back(list.GetNext(position));
    return items;
}

std::vector<CObject*> backwards(const CObList& list)
{
    std::vector<CObject*> items;
    for (POSITION position = list.GetTailPosition(); position;)
        items.push_back(list.GetPrev(position));
    return items;
}
} // namespace

TEST(CObList, InsertRemoveAndIterateBothWays)
{
    ArPoint a, b, c, d;
    CObList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.RemoveHead());
    EXPECT_EQ(nullptr, list.GetHead());

    POSITION pb = list.AddTail(&b);
    list.AddHead(&a);
    list.InsertAfter(pb, &d);
    list.InsertBefore(list.Find(&d), &c);
    EXPECT_EQ((std::vector<CObject*>{&a, &b, &c, &d}), forwards(list));
    EXPECT_EQ((std::vector<CObject*>{&d, &c, &b, &a}), backwards(list));
    EXPECT_EQ(4, list.GetCount());
    EXPECT_EQ(&c, list.GetAt(list.FindIndex(2)));
    EXPECT_EQ(nullptr, list.FindIndex(4));
    EXPECT_EQ(nullptr, list.FindIndex(-1));

    list.AddTail(&a);
    // The search begins after the given position, so it passes over the &a at the head and finds
    // the one at the tail.
    EXPECT_EQ(list.GetTailPosition(), list.Find(&a, list.GetHeadPosition()));
    list.RemoveAt(list.GetTailPosition());
    // `pb` still names the node of b, although others were added and removed around it.
    list.RemoveAt(pb);
    EXPECT_EQ((std::vector<CObject*>{&a, &c, &d}), forwards(list));
    EXPECT_EQ(&a, list.RemoveHead());
    EXPECT_EQ(&d, list.RemoveTail());
    EXPECT_EQ(&c, list.GetHead());
    EXPECT_EQ(&c, list.GetTail());
    EXPECT_EQ(list.GetHeadPosition(), list.GetTailPosition());

    CObList other;
    other.AddTail(&a);
    other.AddTail(&b);
    list.AddHead(&other);
    list.AddTail(&list); // appending a list to itself doubles it once
    EXPECT_EQ((std::vector<CObject*>{&a, &b, &c, &a, &b, &c}), forwards(list));
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
}

TEST(CObArray, GrowInsertRemoveAndOutOfRange)
{
    ArPoint a, b, c;
    CObArray array;
    EXPECT_EQ(0, array.Add(&a));
    array.InsertAt(0, &b, 2);
    // c lands at index 5 behind a gap at 3 and 4, giving 6 elements.
    array.InsertAt(5, &c); // past the end: grows to 5 first
    ASSERT_EQ(6, array.GetSize());
    EXPECT_EQ(&b, array[0]);
    EXPECT_EQ(&b, array[1]);
    EXPECT_EQ(&a, array[2]);
    EXPECT_EQ(nullptr, array[3]);
    EXPECT_EQ(&c, array[5]);
    // Takes out indices 1 to 3 (b, a, null) and leaves b, null, c.
    array.RemoveAt(1, 3);
    ASSERT_EQ(3, array.GetSize());
    EXPECT_EQ(&c, array.GetAt(2));
    array.RemoveAt(2, 100);
    EXPECT_EQ(2, array.GetSize());

    EXPECT_EQ(nullptr, array.GetAt(-1));
    EXPECT_EQ(nullptr, array.GetAt(2));
    array.SetAt(7, &a); // ignored
    array[9] = &a;      // writes the spare slot only
    EXPECT_EQ(2, array.GetSize());
    EXPECT_EQ(nullptr, array[9]);
    array.SetAtGrow(3, &a);
    EXPECT_EQ(4, array.GetSize());
    array.Append(array);
    EXPECT_EQ(8, array.GetSize());
    array.SetSize(-3);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(CStringArray, EditsAndOutOfRange)
{
    CStringArray strings;
    strings.Add("b");
    strings.InsertAt(0, "a");
    strings.InsertAt(9, "c"); // an index past the end appends
    ASSERT_EQ(3, strings.GetSize());
    EXPECT_EQ(CString("a"), strings[0]);
    EXPECT_EQ(CString("c"), strings[2]);
    strings.SetAt(1, "B");
    EXPECT_EQ(CString("B"), strings.GetAt(1));
    strings.RemoveAt(0);
    EXPECT_EQ(CString("B"), strings[0]);
    EXPECT_TRUE(strings.GetAt(5).IsEmpty());
    // The write reaches no element, and the next read out of range gives an empty string again.
    strings[5] = "lost";
    EXPECT_TRUE(strings.GetAt(5).IsEmpty());
    EXPECT_EQ(2, strings.GetSize());

    strings.Append(strings); // an array appended to itself doubles once
    ASSERT_EQ(4, strings.GetSize());
    EXPECT_EQ(CString("B"), strings[2]);
    EXPECT_EQ(CString("c"), strings[3]);
}
