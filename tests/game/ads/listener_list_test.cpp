/*
 * Checks that a listener list calls its listeners in the order added, drops them by the id that
 * add returned, and stays consistent when changed during a call or from several threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "game/ads/listener_list.h"

namespace {

TEST(ListenerList, TellsInOrderAndForgetsRemovedOnes) {
  game::ListenerList list;
  std::vector<int> told;
  list.invoke();  // none: nothing happens
  auto a = list.add([&] { told.push_back(1); });
  list.add([&] { told.push_back(2); });
  list.invoke();
  list.remove(a);
  list.remove(12345);  // unknown ids are ignored
  list.invoke();
  EXPECT_EQ(told, (std::vector<int>{1, 2, 2}));
}

TEST(ListenerList, ListenersAddedWhileTellingWaitForTheNextTime) {
  game::ListenerList list;
  int late = 0;
  list.add([&] { list.add([&] { ++late; }); });
  // The outer listener adds another on each invoke, but the second round runs only the one added
  // in the first, so late ends at 1, not 2.
  list.invoke();
  EXPECT_EQ(late, 0);
  list.invoke();
  EXPECT_EQ(late, 1);
}

TEST(ListenerList, ChangesFromManyThreadsAreNotLost) {
  game::ListenerList list;
  std::atomic<int> told{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto id = list.add([&] { ++told; });
        if (i % 2 == 0) list.remove(id);
      }
    });
  for (auto& t : threads) t.join();
  list.invoke();
  // Each thread removes its 250 even-numbered listeners, leaving 250.
  EXPECT_EQ(told.load(), 4 * 250);
}

}  // namespace
