/*
 * Exercises the foundation containers through their public calls, checking contents, counts and
 * capacities after each step. The pointer vectors hold addresses of shared integers, so identity
 * rather than value decides equality, and contents() turns a vector into a list that can be
 * compared in one go. Steps within a test build on one another: each expectation describes the
 * state left by all calls before it, so inserting or moving a call changes the expected numbers
 * below. Most edge cases concern indexes outside the count, growth, and sources that lie inside
 * the container being changed.
 */
#include "foundation/KxArray.h"
#include "foundation/KxArrayBuffer.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxStringArray.h"
#include "foundation/KxVector.h"
#include "foundation/KxVectorBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the addresses matter; the values are never read. S is the one pqr() leaves out, so it
// serves as the absent element.
int P, Q, R, S;

// Reads only up to size(), so the null slots between the count and the capacity do not show up in
// comparisons.
std::vector<void*> contents(const KxVectorBuffer& v)
{
    std::vector<void*> out;
    for (int i = 0; i < v.size(); ++i)
        out.push_back(v.getElement(i));
    return out;
}

KxVectorBuffer pqr()
{
    KxVectorBuffer v;
    v.addElement(&P);
    v.addElement(&Q);
    v.addElement(&R);
    return v;
}

// Moves return true only when the order changed. A move past either end or of an absent element
// returns false and leaves the vector as it was, which the comparison after the run of refused
// moves relies on.
TEST(KxVectorBuffer, MovesKeepTheOthersInOrder)
{
    KxVectorBuffer v = pqr();
    EXPECT_TRUE(v.lower(&P));
    EXPECT_EQ(contents(v), (std::vector<void*>{&Q, &P, &R}));
    EXPECT_TRUE(v.toTail(&Q));
    EXPECT_EQ(contents(v), (std::vector<void*>{&P, &R, &Q}));
    EXPECT_FALSE(v.raise(&P)) << "raise of the head";
    EXPECT_FALSE(v.lower(&Q)) << "lower of the tail";
    EXPECT_FALSE(v.toHead(&P));
    EXPECT_FALSE(v.toTail(&Q));
    EXPECT_FALSE(v.raise(&S)) << "absent element";
    EXPECT_TRUE(v.toHead(&Q));
    EXPECT_EQ(contents(v), (std::vector<void*>{&Q, &P, &R}));
    EXPECT_TRUE(v.raise(&R));
    EXPECT_EQ(contents(v), (std::vector<void*>{&Q, &R, &P}));
}

// Follows one vector through growth and shrinking. Nine elements at an increment of 8 need two
// steps, hence capacity 16; removing one leaves 8 and cuts the capacity to exactly that.
TEST(KxVectorBuffer, GrowthRemovalAndNullSlots)
{
    KxVectorBuffer v(0, 3);
    EXPECT_EQ(v.getIncrement(), 8) << "increment is at least 8";
    v.addElement(&P);
    EXPECT_EQ(v.capacity(), 8);
    for (int i = 0; i < 8; ++i)
        v.addElement(&Q);
    EXPECT_EQ(v.capacity(), 16);
    EXPECT_EQ(v.getElement(12), nullptr) << "slots beyond count hold null";

    v.removeElementAt(0);
    EXPECT_EQ(v.size(), 8);
    EXPECT_EQ(v.capacity(), 8) << "removal shrinks to the count";
    // With eight elements the last valid index is 7, so 8 and -1 are both ignored.
    v.removeElementAt(8);
    v.removeElementAt(-1);
    EXPECT_EQ(v.size(), 8);

    // For this class setSize changes the capacity, not the count: 20 leaves eight elements in
    // place, 2 drops all but the first two, and a negative size is ignored. KxArrayBuffer and
    // KxArray differ here.
    v.setSize(20);
    EXPECT_EQ(v.size(), 8);
    EXPECT_EQ(v.getElement(19), nullptr);
    v.setSize(2);
    EXPECT_EQ(v.size(), 2);
    v.setSize(-1);
    EXPECT_EQ(v.capacity(), 2);

    // An increment of 100 is above the minimum and is kept. From capacity 100 one step gives 200,
    // still short of 250, so the request itself becomes the capacity.
    KxVectorBuffer big(-5, 100);
    big.ensureCapacity(1);
    EXPECT_EQ(big.capacity(), 100);
    big.ensureCapacity(250);
    EXPECT_EQ(big.capacity(), 250) << "one increment, then raised to the request";

    v.removeAll();
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.capacity(), 0);
}

TEST(KxVectorBuffer, IndexingOutsideGivesTheSharedNullSlot)
{
    KxVectorBuffer v = pqr();
    EXPECT_EQ(&v.getElement(-1), &KxVectorBuffer::pNull);
    EXPECT_EQ(&v.getElement(v.capacity()), &KxVectorBuffer::pNull);
    // getElement returns a reference even for a bad index, so this assignment compiles and lands
    // in the shared slot. The slot has to be null again by the next outside access.
    v.getElement(99) = &S;
    EXPECT_EQ(v[100], nullptr) << "a stray write does not leak into later reads";
    EXPECT_EQ(v.size(), 3);
}

TEST(KxVectorBuffer, SearchMergeAppendAndSort)
{
    KxVectorBuffer v = pqr();
    v.addElement(&P);
    EXPECT_EQ(v.indexOf(&P, 0), 0);
    EXPECT_EQ(v.indexOf(&P, 1), 3);
    // A negative start index searches from the beginning.
    EXPECT_EQ(v.indexOf(&P, -7), 0);
    EXPECT_EQ(v.indexOf(&S, 0), -1);
    EXPECT_FALSE(v.mergeElement(&Q));
    EXPECT_TRUE(v.mergeElement(&S));
    // Only the first match goes: P, Q, R, P, S becomes Q, R, P, S. The third removal further down
    // finds nothing and changes nothing.
    v.removeElement(&P);
    EXPECT_EQ(contents(v), (std::vector<void*>{&Q, &R, &P, &S}));
    v.removeElement(&P);
    v.removeElement(&P);
    EXPECT_EQ(contents(v), (std::vector<void*>{&Q, &R, &S}));

    // Source and target are the same object, so the number of elements to copy must be fixed
    // before the count grows.
    v.append(v);
    EXPECT_EQ(contents(v), (std::vector<void*>{&Q, &R, &S, &Q, &R, &S}));
    KxVectorBuffer other;
    other.copy(v);
    EXPECT_EQ(contents(other), contents(v));

    v.insertElementAt(&P, 1);
    // An index beyond the end appends, so P ends up at 1 and at the last position.
    v.insertElementAt(&P, 99);
    EXPECT_EQ(v.indexOf(&P, 0), 1);
    EXPECT_EQ(v.indexOf(&P, 2), v.size() - 1);

    int values[] = {5, 1, 4};
    KxVector<int> numbers;
    for (int& value : values)
        numbers.addElement(&value);
    // The comparator gets the addresses of slots, and each slot holds an int pointer, hence the
    // double dereference. Subtraction is enough for these small values but could overflow for
    // distant ones.
    numbers.sort([](const void* a, const void* b) {
        return **static_cast<int* const*>(a) - **static_cast<int* const*>(b);
    });
    EXPECT_EQ(*numbers[0], 1);
    EXPECT_EQ(*numbers[1], 4);
    EXPECT_EQ(*numbers[2], 5);
    EXPECT_EQ(numbers[3], nullptr);

    KxVector<int> moved(std::move(numbers));
    EXPECT_EQ(moved.size(), 3);
    // Moving takes the elements and leaves the source with a count of zero.
    EXPECT_EQ(numbers.size(), 0);
}

TEST(KxArrayBuffer, GrowthRules)
{
    KxArrayBuffer stepped(4, 0, 10);
    // Capacity goes 10, 20, 30, since 20 is still below 25.
    stepped.ensureCapacity(25);
    EXPECT_EQ(stepped.capacity(), 30) << "whole increments";

    KxArrayBuffer doubling(4, 3, 0);
    doubling.ensureCapacity(4);
    EXPECT_EQ(doubling.capacity(), 6);
    // An increment of 0 means doubling. From 6 one doubling gives 12, which is below 20, so the
    // capacity is set to 20.
    doubling.ensureCapacity(20);
    EXPECT_EQ(doubling.capacity(), 20) << "doubled, then raised to the request";

    KxArrayBuffer empty(8);
    // Doubling zero stays zero, so the first request sets the capacity to 1; the five adds then
    // take it through 2 and 4 to 8.
    empty.ensureCapacity(1);
    EXPECT_EQ(empty.capacity(), 1);
    for (long long i = 0; i < 5; ++i)
        empty.addElement(&i);
    EXPECT_EQ(empty.capacity(), 8);
    // Unlike in KxVectorBuffer, setSize here cuts both the count and the capacity.
    empty.setSize(2);
    EXPECT_EQ(empty.size(), 2);
    EXPECT_EQ(empty.capacity(), 2);
}

TEST(KxArrayBuffer, HugeSizesThrowMemoryErrorAndKeepTheContents)
{
    unsigned char element[1024];
    std::memset(element, 42, sizeof element);
    KxArrayBuffer buffer(int(sizeof element));
    buffer.addElement(element);
    // Both counts times 1024 bytes would wrap to -1024 in 32-bit arithmetic, so the size must be
    // computed wider or checked first. The error is a thrown string, not an exception object.
    for (const int n : {INT_MAX, INT_MAX / 2}) {
        try {
            buffer.setSize(n);
            FAIL() << "no error for " << n;
        } catch (const char* text) {
            EXPECT_STREQ(text, "Memory Error");
        }
    }
    KxArrayBuffer doubling(1 << 20, 1, 0);
    EXPECT_THROW(doubling.ensureCapacity(INT_MAX), const char*);
    // The first buffer is examined after its failed calls: a failed growth must leave the old
    // storage and count in place.
    EXPECT_EQ(buffer.size(), 1);
    EXPECT_EQ(std::memcmp(buffer.elementAt(0), element, sizeof element), 0);
}

TEST(KxArrayBuffer, ResizeZeroesEveryElementItAdds)
{
    KxArray<int> values(8);
    for (int v : {1, 2, 3, 4})
        values.addElement(v);
    values.resize(2); // the old values stay in the slots behind the count
    values.resize(6);
    ASSERT_EQ(6, values.size());
    EXPECT_GE(values.capacity(), 6);
    const int expected[] = {1, 2, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], values[i]) << "element " << i;
    values.resize(12); // beyond the capacity
    ASSERT_EQ(12, values.size());
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(0, values[i]) << "element " << i;
    values.resize(-3);
    EXPECT_EQ(0, values.size());
}

TEST(KxArrayBuffer, CopiesAndIndexing)
{
    KxArray<int> a(4);
    for (int v : {1, 2, 3})
        a.addElement(v);
    // elementAt is bounded by the capacity of 4, not by the count of 3, so index 3 gives an
    // address and index 4 gives null.
    EXPECT_EQ(a.elementAt(3) != nullptr, true) << "inside the capacity";
    EXPECT_EQ(a[3], 0) << "unused slots are zero";
    EXPECT_EQ(a.elementAt(4), nullptr);
    EXPECT_EQ(a.elementAt(-1), nullptr);
    a[10] = 77;
    EXPECT_EQ(a[10], 0) << "the spare value is reset on each access past the end";

    KxArray<int> b;
    b = a;
    b[0] = 100;
    EXPECT_EQ(a[0], 1) << "assignment makes an independent copy";
    EXPECT_EQ(b.size(), 3);

    // The source overlaps the array's own storage: {1, 2, 3} read from its second element must
    // become {2, 3}, so the data may not be freed or overwritten before it is read.
    a.copy(a.getData() + 1, 2);
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 3);
    a.addElement(a[0]);
    EXPECT_EQ(a[2], 2);

    KxArrayBuffer bytes(1);
    bytes.copy(a);
    EXPECT_TRUE(bytes.isEmpty()) << "element sizes differ";
    // A null source leaves the array untouched, whereas copying an empty array empties it.
    a.copy(static_cast<const int*>(nullptr), 3);
    EXPECT_EQ(a.size(), 3);
    KxArray<int> none;
    a.copy(none);
    EXPECT_TRUE(a.isEmpty());
}

TEST(KxBitSet, FlagsAreTakenModulo32)
{
    const struct
    {
        int flag;
        int bits;
    } cases[] = {{0, 0x1}, {1, 0x2}, {33, 0x2}, {31, INT_MIN}, {63, INT_MIN}, {-1, INT_MIN}, {32, 0x1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        KxBitSet bits;
        bits.set(c.flag, true);
        EXPECT_EQ(bits.getBits(), c.bits);
        EXPECT_TRUE(bits.isSet(c.flag));
        // The index is shifted to a positive equivalent: -1 % 32 is -1 in C++, and adding 32 gives
        // 31, the same bit.
        EXPECT_TRUE(bits[c.flag % 32 + 32]);
        bits.toggle(c.flag);
        EXPECT_EQ(bits.getBits(), 0);
    }
    KxBitSet word(0x0F);
    // Clearing bit 2, worth 4, turns 0x0F into 0x0B.
    word.set(2, false);
    EXPECT_EQ(word.getBits(), 0x0B);
    EXPECT_TRUE(word == KxBitSet(0x0B));
    EXPECT_TRUE(word != KxBitSet(0x0F));
    word = 5;
    EXPECT_EQ(word.getBits(), 5);
}

TEST(KxStringArray, MergeIgnoresCaseAndEmptyTexts)
{
    KxStringArray names;
    names.add("Voltage");
    EXPECT_FALSE(names.merge("VOLTAGE"));
    EXPECT_FALSE(names.merge(""));
    EXPECT_FALSE(names.merge(nullptr));
    EXPECT_TRUE(names.merge("Current"));
    names.add("voltage");
    names.add(nullptr);
    EXPECT_EQ(names.size(), 3) << "add keeps duplicates, ignores null";

    KxStringArray more;
    more.add("current");
    more.add("Power");
    more.add("power");
    // Each text is checked against the list as it grows, so "Power" is added and the "power" after
    // it is then a duplicate.
    names.merge(more);
    EXPECT_STREQ(names.toString().c_str(), "\"Voltage\",\"Current\",\"voltage\",\"Power\"");

    EXPECT_EQ(names.match("power"), 3);
    // With true as second argument the case counts, so index 0, "Voltage", is passed over.
    EXPECT_EQ(names.match("voltage", true), 2);
    EXPECT_EQ(names.match("VOLTAGE", true), -1);
    EXPECT_EQ(names.match(nullptr), -1);
    // Removal ignores case too: "Current" goes, "voltage" moves up to index 1, and an unknown text
    // changes nothing.
    names.dump("CURRENT");
    names.dump("absent");
    EXPECT_EQ(names.size(), 3);
    EXPECT_STREQ(names.get(1), "voltage");
    EXPECT_EQ(names.get(3), nullptr);
    EXPECT_EQ(names.get(-1), nullptr);
    EXPECT_TRUE(KxStringArray().toString().isEmpty());
}

TEST(KxStringArray, TokensSetCopyAndEquality)
{
    KxStringArray a;
    char text[] = "  ua\t ub,uc  ";
    // Null delimiters mean white space, so the comma stays inside the second token, and leading or
    // repeated blanks yield no empty tokens.
    a.addTokens(text, nullptr);
    EXPECT_STREQ(a.toString().c_str(), "\"ua\",\"ub,uc\"");
    // "UB" is compared with whole entries; "ub,uc" is a different text, so it is added.
    a.mergeTokens(KxString("UB,,uc;ud"), ",;");
    EXPECT_STREQ(a.toString().c_str(), "\"ua\",\"ub,uc\",\"UB\",\"uc\",\"ud\"");
    char again[] = "ua ue ue";
    a.mergeTokens(again);
    EXPECT_EQ(a.size(), 6);

    a.set(0, "first");
    // With six entries index 6 is just past the end. Such indexes and null texts are ignored.
    a.set(6, "ignored");
    a.set(-1, "ignored");
    a.set(1, nullptr);
    EXPECT_STREQ(a.get(0), "first");
    EXPECT_STREQ(a.get(1), "ub,uc");

    KxStringArray b(a);
    EXPECT_TRUE(a == b);
    b.set(2, "ub");
    EXPECT_TRUE(a != b) << "equality is case-sensitive";
    b = a;
    b.add("extra");
    EXPECT_TRUE(a == b) << "elements beyond this array's count are not looked at";
    EXPECT_FALSE(b == a);
    const KxStringArray& alias = a;
    // Assigning an array to itself must not clear it before copying.
    a = alias;
    EXPECT_EQ(a.size(), 6);
    a.clear();
    EXPECT_TRUE(a.isEmpty());
}

} // namespace
