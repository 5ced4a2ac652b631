/*
 * Exercises a doubly linked list of pointers in its two modes: plain, where the list stores the
 * caller's pointers, and keyed, where chosen traits make it own copies and compare them by
 * content. Positions are kept in three ways, which the tests check against each other and against
 * changes: a single cursor, a stack of nested loops opened by BeginIteration and closed by
 * EndIteration, and iterator objects registered with the list. Removals send open loops and
 * registered iterators back to the head, and several expected sequences follow from that rule.
 */
#include "foundation/text/brix_list.h"

#include "foundation/text/brix_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A list of pointers into a fixed array of ints, read back as the ints.
class ListTest : public ::testing::Test {
protected:
    // Plain lists find values by address, so the same n has to give the same pointer each time; n
    // must be 0 to 9.
    void* P(int n) { return &values_[n]; }
    void Fill(std::initializer_list<int> ns) {
        for (int n : ns) {
            // A failed ASSERT leaves just this helper, not the test that called it, which goes on
            // with a shorter list.
            ASSERT_TRUE(list_.AddTail(P(n)));
        }
    }
    // Follows the next links directly instead of using the list's own loops, so a broken chain
    // shows up even when the count is right.
    static std::vector<int> Contents(CBrixList& list) {
        std::vector<int> out;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            out.push_back(*static_cast<int*>(e->value));
        }
        return out;
    }
    // Null becomes -1, which the array does not hold, so an unexpected miss fails the comparison
    // instead of crashing.
    static int At(void* value) { return value != nullptr ? *static_cast<int*>(value) : -1; }

    int values_[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CBrixList list_;
};

TEST_F(ListTest, InsertionsKeepOrderAndRefuseNull) {
    EXPECT_FALSE(list_.AddTail(nullptr));
    EXPECT_FALSE(list_.AddHead(nullptr));
    EXPECT_EQ(list_.GetCount(), 0);
    EXPECT_EQ(list_.GetHeadValue(), nullptr);
    EXPECT_EQ(list_.GetTailValue(), nullptr);

    Fill({2, 3});
    ASSERT_TRUE(list_.AddHead(P(1)));
    EXPECT_FALSE(list_.InsertAfter(nullptr, P(9)));
    EXPECT_FALSE(list_.InsertAfter(list_.GetTail(), nullptr));
    ASSERT_TRUE(list_.InsertAfter(list_.GetTail(), P(5)));  // after the tail: new tail
    // The list has grown from 2 3 to 1 2 3, then 1 2 3 5; this puts 7 behind the head.
    ASSERT_TRUE(list_.InsertAfter(list_.GetHead(), P(7)));
    EXPECT_EQ(Contents(list_), (std::vector<int>{1, 7, 2, 3, 5}));
    EXPECT_EQ(list_.GetCount(), 5);
    EXPECT_EQ(At(list_.GetTailValue()), 5);
    EXPECT_EQ(list_.GetTail()->next, nullptr);
    EXPECT_EQ(list_.GetTail()->prev->value, P(3));
}

TEST_F(ListTest, PositionalAccessFollowsEveryChange) {
    Fill({0, 1, 2});
    EXPECT_EQ(At(list_.GetAt(2)), 2);
    EXPECT_EQ(list_.GetCurrent()->value, P(2));  // GetAt moves the cursor
    EXPECT_EQ(list_.GetAt(3), nullptr);
    EXPECT_EQ(list_.GetAt(-1), nullptr);

    // Value 2 sits at index 2 with the cursor on it. The new head shifts it to index 3 and
    // removing 1 brings it back to 2, so a position remembered from an earlier GetAt must not go
    // stale.
    list_.AddHead(P(9));
    EXPECT_EQ(At(list_.GetAt(0)), 9);
    EXPECT_EQ(At(list_.GetAt(3)), 2);
    list_.Remove(P(1));
    EXPECT_EQ(At(list_.GetAt(2)), 2);
    EXPECT_EQ(list_.GetAt(3), nullptr);

    EXPECT_TRUE(list_.SetAt(1, P(5)));
    EXPECT_FALSE(list_.SetAt(1, nullptr));
    EXPECT_FALSE(list_.SetAt(3, P(5)));
    EXPECT_EQ(Contents(list_), (std::vector<int>{9, 5, 2}));
}

TEST_F(ListTest, CursorMovesAndFind) {
    EXPECT_EQ(list_.MoveFirst(), nullptr);
    EXPECT_EQ(list_.MoveNext(), nullptr);
    Fill({1, 2, 3});
    EXPECT_EQ(list_.MoveFirst()->value, P(1));
    EXPECT_EQ(list_.MoveNext()->value, P(2));
    EXPECT_EQ(list_.MovePrev()->value, P(1));
    // Stepping off the head leaves no cursor, and MoveNext does not start again by itself;
    // MoveFirst or a successful find is needed. Iterator objects behave differently, see
    // IteratorWalksAndRegisters.
    EXPECT_EQ(list_.MovePrev(), nullptr);
    EXPECT_EQ(list_.GetCurrent(), nullptr);
    EXPECT_EQ(list_.MoveNext(), nullptr);  // no cursor, no move

    EXPECT_EQ(list_.FindElement(P(3))->value, P(3));
    EXPECT_EQ(list_.GetCurrent()->value, P(3));
    // A failed search also clears the cursor instead of leaving it on 3.
    EXPECT_EQ(list_.FindElement(P(7)), nullptr);
    EXPECT_EQ(list_.GetCurrent(), nullptr);
    EXPECT_EQ(list_.FindElement(nullptr), nullptr);

    EXPECT_EQ(At(list_.GetPrevValue(P(2))), 1);
    EXPECT_EQ(At(list_.GetNextValue(P(2))), 3);
    EXPECT_EQ(list_.GetPrevValue(P(1)), nullptr);
    EXPECT_EQ(list_.GetNextValue(P(3)), nullptr);
}

TEST_F(ListTest, RemovingTheCursorElementMovesTheCursorBack) {
    Fill({1, 2, 3});
    list_.FindElement(P(2));
    ASSERT_TRUE(list_.Remove(P(2)));
    ASSERT_NE(list_.GetCurrent(), nullptr);
    EXPECT_EQ(list_.GetCurrent()->value, P(1));

    // The head has no element before it, so removing it leaves no cursor at all.
    list_.FindElement(P(1));
    EXPECT_EQ(At(list_.RemoveHead()), 1);
    EXPECT_EQ(list_.GetCurrent(), nullptr);
    EXPECT_EQ(Contents(list_), std::vector<int>{3});
}

TEST_F(ListTest, RemovalResults) {
    // The value 1 is in the list twice; one Remove takes the front one and leaves the other at the
    // tail.
    Fill({1, 2, 1});
    EXPECT_FALSE(list_.Remove(nullptr));
    EXPECT_FALSE(list_.Remove(P(5)));
    EXPECT_TRUE(list_.Remove(P(1)));  // the first element holding it
    EXPECT_EQ(Contents(list_), (std::vector<int>{2, 1}));
    EXPECT_EQ(At(list_.RemoveHead()), 2);
    EXPECT_EQ(At(list_.RemoveHead()), 1);
    EXPECT_EQ(list_.RemoveHead(), nullptr);
    // Emptying the list from the front must clear the tail as well, or a later AddTail would link
    // to a freed element.
    EXPECT_EQ(list_.GetTail(), nullptr);
    EXPECT_FALSE(list_.RemoveAll());
    Fill({4, 5});
    EXPECT_TRUE(list_.RemoveAll());
    EXPECT_EQ(list_.GetCount(), 0);
    EXPECT_EQ(list_.GetHeadValue(), nullptr);
    EXPECT_EQ(list_.GetAt(0), nullptr);
    EXPECT_EQ(values_[4], 4);  // values untouched
}

TEST_F(ListTest, SwapValues) {
    Fill({1, 2, 3});
    EXPECT_FALSE(list_.SwapValues(P(1), P(1)));
    EXPECT_FALSE(list_.SwapValues(P(1), nullptr));
    EXPECT_FALSE(list_.SwapValues(P(1), P(8)));
    EXPECT_TRUE(list_.SwapValues(P(1), P(3)));
    EXPECT_EQ(Contents(list_), (std::vector<int>{3, 2, 1}));
}

TEST_F(ListTest, NestedIterationsVisitEveryPair) {
    Fill({1, 2, 3});
    std::vector<int> pairs;
    for (void* a = list_.BeginIteration(); a != nullptr; a = list_.NextInIteration()) {
        // The inner loop moves the shared cursor, so the outer step has to put it back on the
        // outer loop's own element.
        EXPECT_EQ(list_.GetCurrent()->value, a);
        for (void* b = list_.BeginIteration(); b != nullptr; b = list_.NextInIteration()) {
            pairs.push_back(At(a) * 10 + At(b));
        }
        // Running to the end does not close a loop. Without the EndIteration below, the next outer
        // step would act on the finished inner loop.
        EXPECT_EQ(list_.GetIterationDepth(), 2);
        EXPECT_TRUE(list_.EndIteration());
    }
    EXPECT_TRUE(list_.EndIteration());
    EXPECT_FALSE(list_.EndIteration());
    EXPECT_EQ(list_.GetIterationDepth(), 0);
    EXPECT_EQ(list_.GetIteratorCount(), 0);
    EXPECT_EQ(pairs, (std::vector<int>{11, 12, 13, 21, 22, 23, 31, 32, 33}));
}

TEST_F(ListTest, IterationOverAnEmptyListAndNextWithoutBegin) {
    EXPECT_EQ(list_.NextInIteration(), nullptr);
    EXPECT_EQ(list_.BeginIteration(), nullptr);
    EXPECT_EQ(list_.NextInIteration(), nullptr);
    // Beginning on an empty list still opens a level, so it needs its EndIteration too.
    EXPECT_EQ(list_.GetIterationDepth(), 1);
    EXPECT_TRUE(list_.EndIteration());
}

TEST_F(ListTest, RemovalInsideALoopRestartsItAtTheHead) {
    Fill({1, 2, 3, 4});
    std::vector<int> seen;
    bool removed = false;
    for (void* v = list_.BeginIteration(); v != nullptr; v = list_.NextInIteration()) {
        seen.push_back(At(v));
        // The flag limits this to one removal, on the first visit to 3.
        if (At(v) == 3 && !removed) {
            removed = list_.Remove(P(2));
        }
    }
    list_.EndIteration();
    // Removing 2 while the loop stands on 3 sends it to the head: 1 comes again, then 3, since 2
    // is gone, then 4.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 3, 4}));

    // A loop that removes every value it visits empties the list.
    int visits = 0;
    // The list is now 1 3 4. After each removal the loop resumes at the new head, which it has not
    // visited, so three visits empty it.
    for (void* v = list_.BeginIteration(); v != nullptr; v = list_.NextInIteration()) {
        ++visits;
        list_.Remove(v);
    }
    list_.EndIteration();
    EXPECT_EQ(list_.GetCount(), 0);
    EXPECT_EQ(visits, 3);
}

TEST_F(ListTest, RemovalInAnInnerLoopRestartsTheOuterLoopToo) {
    Fill({1, 2, 3});
    std::vector<int> outer;
    for (void* a = list_.BeginIteration(); a != nullptr; a = list_.NextInIteration()) {
        outer.push_back(At(a));
        for (void* b = list_.BeginIteration(); b != nullptr; b = list_.NextInIteration()) {
            if (At(a) == 2 && At(b) == 3) {
                list_.Remove(b);
            }
        }
        list_.EndIteration();
    }
    list_.EndIteration();
    // Removing 3 happens while the outer loop is on 2. The inner loop runs again over 1 and 2 and
    // ends; the outer one then also starts over with 1 and 2, and finds no 3 to remove this time.
    EXPECT_EQ(outer, (std::vector<int>{1, 2, 1, 2}));
}

TEST(BrixListKeys, ScalarKeysAreCopiedFoundAndFreed) {
    CBrixList list;
    int64_t key = 42;
    EXPECT_FALSE(list.AddKey(&key));  // no traits yet
    list.UseInt64Keys();
    EXPECT_TRUE(list.HasKeyTraits());
    EXPECT_TRUE(list.HasInt64Keys());
    ASSERT_TRUE(list.AddKey(&key));
    // Reusing the variable shows whether the list kept a copy: the stored 42 must survive.
    key = 7;
    ASSERT_TRUE(list.AddKeyHead(&key));
    ASSERT_TRUE(list.AddItem(&key));  // AddKey with traits
    EXPECT_FALSE(list.AddKey(nullptr));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(*static_cast<int64_t*>(list.GetAt(0)), 7);
    EXPECT_EQ(*static_cast<int64_t*>(list.GetAt(1)), 42);  // a copy, not the variable

    int64_t probe = 42;
    ASSERT_NE(list.FindElement(&probe), nullptr);
    // The list is 7 42 7. One 42 goes, so the second call finds nothing; RemoveItem then takes one
    // of the two 7s and leaves a single key.
    EXPECT_TRUE(list.RemoveKey(&probe));
    EXPECT_FALSE(list.RemoveKey(&probe));
    probe = 7;
    EXPECT_TRUE(list.RemoveItem(&probe));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.RemoveAllKeys());
    EXPECT_FALSE(list.RemoveAllKeys());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(BrixListKeys, EachScalarTraitComparesItsOwnType) {
    CBrixList ints;
    ints.UseInt32Keys();
    int32_t i = -3;
    ints.AddKey(&i);
    int32_t j = -3;
    EXPECT_NE(ints.FindElement(&j), nullptr);
    EXPECT_FALSE(ints.HasInt64Keys());

    CBrixList doubles;
    doubles.UseDoubleKeys();
    double d = 0.1 + 0.2;
    doubles.AddKey(&d);
    // In doubles, 0.1 + 0.2 comes out slightly above 0.3, so the two keys differ.
    double near = 0.3;
    EXPECT_EQ(doubles.FindElement(&near), nullptr);  // exact equality only
    EXPECT_NE(doubles.FindElement(&d), nullptr);
    // Both lists still hold holders here; their destruction frees them.
}

TEST(BrixListKeys, TextKeysAreOwnedCopies) {
    CBrixList list;
    list.UseStringKeys();
    CBrixString text("beta");
    ASSERT_TRUE(list.AddKey(&text));
    text = "alpha";
    ASSERT_TRUE(list.AddKeyHead(&text));
    CBrixString empty;
    // Empty text is a real key and is counted, unlike a null pointer, which AddKey refuses.
    ASSERT_TRUE(list.AddKey(&empty));  // empty pieces are kept too
    text = "gamma";
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(*static_cast<CBrixString*>(list.GetHeadValue()) == "alpha");
    EXPECT_TRUE(*static_cast<CBrixString*>(list.GetAt(1)) == "beta");

    // A separate object with the same text must match, so the search compares contents and not
    // addresses.
    CBrixString probe("beta");
    EXPECT_NE(list.FindElement(&probe), nullptr);
    probe = "BETA";
    EXPECT_EQ(list.FindElement(&probe), nullptr);  // case-sensitive
    probe = "beta";
    EXPECT_TRUE(list.RemoveKey(&probe));
    EXPECT_EQ(list.GetCount(), 2);
    // The remaining copies are freed with the list (sanitizer build).
}

TEST(BrixListKeys, ChangingTraitsEmptiesTheList) {
    CBrixList list;
    int a = 1;
    list.AddTail(&a);
    // The element dropped here points at a local variable, so the list must forget it without
    // freeing it. Keys added later are the list's own copies and do have to be freed.
    list.UseInt64Keys();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(a, 1);
    int64_t key = 5;
    list.AddKey(&key);
    list.AddKey(&key);
    list.SetKeyTraits(nullptr);  // holders freed on the way out
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.HasKeyTraits());
    EXPECT_TRUE(list.AddItem(&a));  // AddTail without traits
    EXPECT_EQ(list.GetHeadValue(), &a);
    EXPECT_TRUE(list.RemoveItem(&a));
    EXPECT_FALSE(list.RemoveAllKeys());
}

TEST_F(ListTest, IteratorWalksAndRegisters) {
    Fill({1, 2, 3});
    // Constructing on a list both registers the iterator and puts it on the head.
    CBrixListIterator it(&list_);
    EXPECT_EQ(list_.GetIteratorCount(), 1);
    EXPECT_EQ(it.GetList(), &list_);
    EXPECT_EQ(At(it.GetValue()), 1);
    EXPECT_EQ(it.GetCount(), 3);
    EXPECT_EQ(At(it.Next()), 2);
    EXPECT_EQ(At(it.Next()), 3);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(At(it.Next()), 1);  // from no element, next is the head
    EXPECT_EQ(it.Prev(), nullptr);
    EXPECT_EQ(At(it.Prev()), 3);  // from no element, previous is the tail
    EXPECT_EQ(At(it.MoveTo(1)), 2);
    EXPECT_EQ(it.MoveTo(3), nullptr);
    EXPECT_TRUE(it.MoveLast());
    EXPECT_EQ(At(it.GetValue()), 3);

    CBrixListIterator copy;
    it.MoveTo(1);
    // The copy had no list yet, so this also attaches and registers it, which raises the count to
    // 2.
    EXPECT_TRUE(copy.CopyPosition(it));
    EXPECT_EQ(list_.GetIteratorCount(), 2);
    EXPECT_EQ(At(copy.GetValue()), 2);
    // The new element goes behind the iterator's own position, value 2, and not at the tail.
    EXPECT_TRUE(copy.InsertAfter(P(7)));
    EXPECT_EQ(Contents(list_), (std::vector<int>{1, 2, 7, 3}));

    EXPECT_TRUE(copy.Attach(nullptr));
    EXPECT_EQ(list_.GetIteratorCount(), 1);
    EXPECT_EQ(copy.GetValue(), nullptr);
    EXPECT_FALSE(copy.MoveNext());
}

TEST_F(ListTest, EveryRemovalSendsIteratorsToTheHead) {
    Fill({1, 2, 3, 4});
    CBrixListIterator it(&list_);
    it.MoveTo(3);
    EXPECT_FALSE(list_.Remove(P(9)));  // a miss resets too
    EXPECT_EQ(At(it.GetValue()), 1);

    it.MoveTo(2);
    // The element under the iterator is freed, so without the reset the next read would use a dead
    // element.
    EXPECT_TRUE(it.Remove(P(3)));  // removing its own element is safe
    EXPECT_EQ(At(it.GetValue()), 1);
    it.MoveLast();
    // The iterator stands on 4, which stays in the list, yet it is moved as well: to 2, the head
    // once 1 is gone.
    list_.RemoveHead();
    EXPECT_EQ(At(it.GetValue()), 2);
    EXPECT_TRUE(it.RemoveAll());
    EXPECT_EQ(it.GetValue(), nullptr);
    EXPECT_FALSE(it.MoveFirst());
}

TEST(BrixListIterator, KeyRemovalThroughTheIterator) {
    CBrixList list;
    list.UseInt32Keys();
    CBrixListIterator it(&list);
    // The loop variable changes on each pass, which is harmless because AddKey stores copies.
    for (int32_t k : {10, 20, 30}) {
        ASSERT_TRUE(it.AddKey(&k));
    }
    int32_t first = 5;
    ASSERT_TRUE(it.AddKeyHead(&first));
    // The keys are 5 10 20 30, so index 3 is the one removed next.
    it.MoveTo(3);
    int32_t k = 30;
    EXPECT_TRUE(it.RemoveKey(&k));
    EXPECT_EQ(*static_cast<int32_t*>(it.GetValue()), 5);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(it.RemoveAllKeys());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(BrixListIterator, AnIteratorOutlivingItsListIsDetached) {
    // Declared outside the block, so the list is destroyed first and has to detach the iterator
    // itself.
    CBrixListIterator it;
    int a = 1;
    {
        CBrixList list;
        list.AddTail(&a);
        ASSERT_TRUE(it.Attach(&list));
        list.BeginIteration();  // left open on purpose
    }
    EXPECT_EQ(it.GetList(), nullptr);
    EXPECT_EQ(it.GetValue(), nullptr);
    EXPECT_FALSE(it.MoveNext());
    // Its destruction must not reach the list again (the sanitizer build checks).
}

TEST(BrixListIterator, ClearingTheRegistryDetachesIterators) {
    CBrixList list;
    int a = 1;
    list.AddTail(&a);
    auto it = std::make_unique<CBrixListIterator>(&list);
    // Clearing has to cut the link from both sides: the iterator forgets the list as the list
    // forgets the iterator.
    list.ClearIteratorRegistry();
    EXPECT_EQ(list.GetIteratorCount(), 0);
    EXPECT_EQ(it->GetList(), nullptr);
    it.reset();
    // Removal resets registered iterators, so an entry left behind for the destroyed one would be
    // followed here.
    EXPECT_TRUE(list.Remove(&a));
}

}  // namespace
