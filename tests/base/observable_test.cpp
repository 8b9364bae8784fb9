/*
 * Tests Observable<T>. subscribe calls the new subscriber at once with the current value, and set
 * notifies subscribers only on a change for plain values; records, lists, and Json objects and
 * arrays notify on every set. Further tests cover unsubscribing, a Subscription that outlives its
 * Observable, a set made from inside a subscriber, and a subscriber removed during a round.
 */
#include "base/observable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wt {
namespace {

struct Record {
    int a = 0;
    bool operator==(const Record&) const = default;
};

// Counts how often a subscriber ran after `set` with a value equal to the first.
template <typename T> int callsAfterSet(T initial, T next) {
    Observable<T> observable(std::move(initial));
    int calls = 0;
    auto subscription = observable.subscribe([&](const T&) { ++calls; });
    EXPECT_EQ(calls, 1) << "a subscriber runs at once";
    observable.set(std::move(next));
    return calls - 1;
}

TEST(Observable, EqualPlainValuesDoNotNotifyRecordsAndListsAlwaysDo) {
    EXPECT_EQ(callsAfterSet<bool>(true, true), 0);
    EXPECT_EQ(callsAfterSet<bool>(true, false), 1);
    EXPECT_EQ(callsAfterSet<double>(1.5, 1.5), 0);
    // NaN is treated as equal to NaN here, although == says otherwise.
    EXPECT_EQ(callsAfterSet<double>(NAN, NAN), 0);
    EXPECT_EQ(callsAfterSet<double>(0, 1), 1);
    EXPECT_EQ(callsAfterSet<std::string>("a", "a"), 0);
    EXPECT_EQ(callsAfterSet<std::string>("a", "b"), 1);
    // Record has a defaulted ==, yet setting an equal Record still notifies.
    EXPECT_EQ(callsAfterSet<Record>({1}, {1}), 1);
    EXPECT_EQ(callsAfterSet<std::vector<int>>({}, {}), 1);

    // Json scalars compare by value, and "1" against "\"1\"" differs by type. Objects and arrays
    // notify on every set, even {} to {}.
    const struct {
        const char* current;
        const char* next;
        int calls;
    } jsonCases[] = {
        {"\"x\"", "\"x\"", 0}, {"\"x\"", "\"y\"", 1}, {"1", "1", 0},   {"1", "\"1\"", 1},
        {"null", "null", 0},   {"true", "true", 0},   {"{}", "{}", 1}, {"[1]", "[1]", 1},
        {"null", "{}", 1},     {"{\"a\":1}", "1", 1},
    };
    for (const auto& c : jsonCases) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.next);
        EXPECT_EQ(callsAfterSet<Json>(*parseJson(c.current), *parseJson(c.next)), c.calls);
    }
}

// seen gets 1 from the subscribe call, 2 from the first set(2), nothing from the repeated set(2)
// and 3 from set(3). After unsubscribe, 4 is stored but not delivered.
TEST(Observable, SubscribersSeeEveryChangeUntilTheyUnsubscribe) {
    Observable<int> observable(1);
    std::vector<int> seen;
    auto subscription = observable.subscribe([&](const int& v) { seen.push_back(v); });
    observable.set(2);
    observable.set(2);
    observable.set(3);
    subscription.unsubscribe();
    observable.set(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(observable.get(), 4);
}

// unsubscribe is called after the Observable has been destroyed and must not crash.
TEST(Observable, SubscriptionMayOutliveTheObservable) {
    Subscription subscription;
    {
        Observable<int> observable(1);
        subscription = observable.subscribe([](const int&) {});
    }
    subscription.unsubscribe();
}

// Subscriber a sets 2 while 1 is being delivered. Only the last value each subscriber saw is
// checked, so the test does not fix whether b also saw 1.
TEST(Observable, ASetFromASubscriberLeavesEverySubscriberOnTheNewestValue) {
    Observable<int> observable(0);
    std::vector<int> first, second;
    auto a = observable.subscribe([&](const int& v) {
        first.push_back(v);
        if (v == 1) observable.set(2);
    });
    auto b = observable.subscribe([&](const int& v) { second.push_back(v); });
    observable.set(1);
    EXPECT_EQ(first.back(), 2);
    EXPECT_EQ(second.back(), 2);
    EXPECT_EQ(observable.get(), 2);
}

// bCalls counts only b's immediate call at subscribe time. For the total to stay 1, a must run
// before b in the round for 1, and its unsubscribe must cancel b's pending call.
TEST(Observable, ASubscriberRemovedDuringARoundIsNotCalledAgain) {
    Observable<int> observable(0);
    Subscription b;
    int bCalls = 0;
    auto a = observable.subscribe([&](const int& v) {
        if (v == 1) b.unsubscribe();
    });
    b = observable.subscribe([&](const int&) { ++bCalls; });
    observable.set(1);
    EXPECT_EQ(bCalls, 1);
}

} // namespace
} // namespace wt
