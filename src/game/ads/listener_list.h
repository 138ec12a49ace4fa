#pragma once
// A list of listeners that any thread may add to or remove from while the main thread tells
// them. Each change swaps in a new list with compare-and-swap, so a list being told is never
// changed under it; listeners added while it is told wait for the next time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

class ListenerList {
 public:
  using Listener = std::function<void()>;
  using Id = std::uint64_t;

  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  // Returns the id that removes it again.
  Id add(Listener listener) {
    const Id id = next_id_.fetch_add(1) + 1;
    // Copied, not moved: a lost compare-and-swap edits a fresh copy again.
    change([&](List& list) { list.push_back({id, listener}); });
    return id;
  }
  void remove(Id id) {
    change([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.id == id; }); });
  }
  void clear() { list_.store(nullptr); }

  bool empty() const {
    auto list = list_.load();
    return !list || list->empty();
  }
  // Calls every listener, in the order they were added; nothing when there is none.
  void invoke() const {
    auto list = list_.load();
    if (!list) return;
    for (const Entry& e : *list)
      if (e.listener) e.listener();
  }

 private:
  struct Entry {
    Id id;
    Listener listener;
  };
  using List = std::vector<Entry>;

  template <class Edit>
  void change(Edit edit) {
    std::shared_ptr<const List> seen = list_.load();
    std::shared_ptr<const List> next;
    do {
      auto copy = seen ? std::make_shared<List>(*seen) : std::make_shared<List>();
      edit(*copy);
      next = std::move(copy);
    } while (!list_.compare_exchange_weak(seen, next));
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<Id> next_id_{0};
};

}  // namespace game
