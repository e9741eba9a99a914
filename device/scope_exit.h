#pragma once

#include <utility>

// Runs an action when the scope is left, however it is left.
template <class Action> class Scope_Exit {
  public:
    explicit Scope_Exit(Action action) : m_action(std::move(action)) {}
    ~Scope_Exit() { m_action(); }
    Scope_Exit(const Scope_Exit&) = delete;
    Scope_Exit& operator=(const Scope_Exit&) = delete;

  private:
    Action m_action;
};
