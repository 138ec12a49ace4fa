#pragma once
// An event without arguments, such as an item's use and pickup events.
//
// Two kinds of listener: those content wires into `wired` travel with every copy of the object,
// as its settings do; those a component adds at run time belong to this live object only. A
// copied item therefore does not carry its template's run-time effects: the copy's own
// components attach theirs, and an effect runs once per raise.
#include <functional>
#include <utility>
#include <vector>

namespace game {

class GameEvent {
 public:
  using Listener = std::function<void()>;
  using ListenerId = int;

  std::vector<Listener> wired;

  GameEvent() = default;
  GameEvent(const GameEvent& other) : wired(other.wired) {}
  GameEvent& operator=(const GameEvent& other) {
    wired = other.wired;
    added_.clear();
    return *this;
  }

  ListenerId add_listener(Listener listener) {
    added_.push_back({++last_id_, std::move(listener)});
    return last_id_;
  }
  void remove_listener(ListenerId id) {
    std::erase_if(added_, [id](const Added& a) { return a.id == id; });
  }
  std::size_t listener_count() const { return wired.size() + added_.size(); }

  // Wired listeners first, then added ones, each in order. A listener may change the lists;
  // the raise runs them as they were when it began.
  void invoke() const {
    std::vector<Listener> now = wired;
    for (const Added& a : added_) now.push_back(a.listener);
    for (const Listener& l : now)
      if (l) l();
  }

 private:
  struct Added {
    ListenerId id;
    Listener listener;
  };
  std::vector<Added> added_;
  ListenerId last_id_ = 0;
};

}  // namespace game
