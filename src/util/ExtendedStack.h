#pragma once
// ExtendedStack<T>: a stack with a size limit over a doubly linked list; the front is the top.
// Push inserts at the front and drops the oldest item (the back) beyond the limit; Add appends at the
// back and drops the front beyond the limit. Pop/PushOverride on an empty stack throw
// InvalidOperationError; Peek on an empty stack returns T{}.
#include <climits>
#include <functional>
#include <list>
#include <vector>

#include "platform/Errors.h"

namespace kelvane::utils {

template <class T>
class ExtendedStack {
public:
    ExtendedStack() = default;
    explicit ExtendedStack(int maxSize) : m_MaxSize(maxSize) {}

    int Count() const { return static_cast<int>(m_InternalCollection.size()); }
    int MaxSize() const { return m_MaxSize; }

    void Push(T item) {
        m_InternalCollection.push_front(std::move(item));
        if (Count() > m_MaxSize) m_InternalCollection.pop_back();
    }
    void Add(T item) {
        m_InternalCollection.push_back(std::move(item));
        if (Count() > m_MaxSize) m_InternalCollection.pop_front();
    }
    T Peek() const { return m_InternalCollection.empty() ? T{} : m_InternalCollection.front(); }
    T Pop() {
        if (m_InternalCollection.empty()) throw platform::InvalidOperationError("The stack is empty");
        T item = std::move(m_InternalCollection.front());
        m_InternalCollection.pop_front();
        return item;
    }
    void PushOverride(T item) {
        if (m_InternalCollection.empty()) throw platform::InvalidOperationError("The stack is empty");
        m_InternalCollection.front() = std::move(item);
    }
    // Removes the first item equal to `item`, if any.
    void Remove(const T& item) {
        for (auto it = m_InternalCollection.begin(); it != m_InternalCollection.end(); ++it)
            if (*it == item) {
                m_InternalCollection.erase(it);
                return;
            }
    }
    bool Contains(const T& item) const {
        for (const auto& x : m_InternalCollection)
            if (x == item) return true;
        return false;
    }
    // Without a predicate: clears. Otherwise, for each item of a snapshot that the predicate accepts,
    // removes the first item equal to it (so equal items are removed as often as they match).
    void RemoweAll(const std::function<bool(const T&)>& predicate = nullptr) {
        if (!predicate) {
            Clear();
            return;
        }
        std::vector<T> snapshot(m_InternalCollection.begin(), m_InternalCollection.end());
        for (const auto& item : snapshot)
            if (predicate(item)) Remove(item);
    }
    void Clear() { m_InternalCollection.clear(); }
    // Front to back.
    std::vector<T> ToArray() const { return {m_InternalCollection.begin(), m_InternalCollection.end()}; }

    auto begin() const { return m_InternalCollection.begin(); }
    auto end() const { return m_InternalCollection.end(); }

private:
    int m_MaxSize = INT_MAX;
    std::list<T> m_InternalCollection;
};

}  // namespace kelvane::utils
