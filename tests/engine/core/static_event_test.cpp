/*
 * Checks on one thread that subscribing, unsubscribing and raising reach the right handlers, with
 * Listener's counters as the evidence. The last test has eight threads change one event while a
 * ninth raises it, then counts again once all have joined.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/static_event.h"

namespace engine {
namespace {

struct Listener {
  int hits = 0;
  int sum = 0;
  void OnHit() { ++hits; }
  // Adds 100 so that one total tells the handlers apart: OnHit alone gives 1, OnOther alone 100,
  // both 101.
  void OnOther() { hits += 100; }
  void OnValue(int v) { sum += v; }
};

TEST(StaticEventTest, UnsubscribeRemovesExactlyTheHandlerOfThatObjectAndFunction) {
  StaticEvent<void()> ev("Test.OnHit");
  Listener a, b;
  ev.Subscribe(Bind<&Listener::OnHit>(&a));
  ev.Subscribe(Bind<&Listener::OnOther>(&a));
  ev.Subscribe(Bind<&Listener::OnHit>(&b));
  ev.Unsubscribe(Bind<&Listener::OnHit>(&a));
  ev.Raise();
  EXPECT_EQ(a.hits, 100);
  EXPECT_EQ(b.hits, 1);
  ev.Unsubscribe(Bind<&Listener::OnHit>(&a));  // not subscribed any more: no change
  EXPECT_EQ(ev.subscriberCount(), 2u);
}

TEST(StaticEventTest, ArgumentsReachEveryHandler) {
  StaticEvent<void(int)> ev("Test.OnValue");
  EXPECT_FALSE(ev.HasSubscribers());
  Listener a;
  ev.Subscribe(Bind<&Listener::OnValue>(&a));
  // A handler subscribed twice runs twice per raise: 5 + 5 = 10.
  ev.Subscribe(Bind<&Listener::OnValue>(&a));
  ev.Raise(5);
  EXPECT_EQ(a.sum, 10);
}

TEST(StaticEventTest, ConcurrentSubscribeAndUnsubscribeLoseNothing) {
  StaticEvent<void()> ev("Test.Concurrent");
  constexpr int kThreads = 8, kRounds = 300;
  std::vector<Listener> listeners(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      auto h = Bind<&Listener::OnHit>(&listeners[t]);
      for (int i = 0; i < kRounds; ++i) {
        ev.Subscribe(h);
        ev.Subscribe(h);
        // One of the two entries goes, so a thread leaves 300 after its 300 rounds, and eight
        // threads 2400.
        ev.Unsubscribe(h);
      }
    });
  }
  std::thread raiser([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) ev.Raise();
  });
  go = true;
  for (auto& th : threads) th.join();
  raiser.join();
  EXPECT_EQ(ev.subscriberCount(), static_cast<std::size_t>(kThreads * kRounds));
  // How often the raiser hit each listener depends on timing, so the counts restart before the
  // raise that is checked.
  for (auto& l : listeners) l.hits = 0;
  ev.Raise();
  for (auto& l : listeners) EXPECT_EQ(l.hits, kRounds);
}

}  // namespace
}  // namespace engine
