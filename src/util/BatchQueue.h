#pragma once
// A bounded queue between one producing and one consuming thread.  Push
// waits while the queue is full, Pop while it is empty.  Close ends it from
// either side: later pushes are refused, and Pop hands out what is left and
// then nothing.  The producer closes it after its last item; the consumer
// closes it to make a producer stop early.
//
// A producer that found the queue full is woken once the consumer has taken
// it down to half, not at every item taken: where the producer is the faster
// side it then fills the free half in one go, instead of both threads
// trading a wake-up (and a switch of thread) for every item.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

template <class T>
class BatchQueue {
public:
    explicit BatchQueue(std::size_t capacity)
        : capacity_(capacity > 0 ? capacity : 1), resumeAt_(capacity_ / 2)
    {}
    BatchQueue(const BatchQueue&) = delete;
    BatchQueue& operator=(const BatchQueue&) = delete;

    // False, and the item dropped, once the queue is closed.
    bool Push(T item)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [this] { return closed_ || items_.size() < capacity_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    // The oldest item; nothing once the queue is closed and empty.
    std::optional<T> Pop()
    {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [this] { return closed_ || !items_.empty(); });
        return TakeFront();
    }

    // The oldest item if there is one, without waiting.
    std::optional<T> TryPop()
    {
        std::unique_lock lock(mutex_);
        return TakeFront();
    }

    void Close()
    {
        std::unique_lock lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

private:
    std::optional<T> TakeFront()
    {
        if (items_.empty())
            return std::nullopt;
        std::optional<T> item(std::move(items_.front()));
        items_.pop_front();
        // The queue shrinks one item at a time from full, so a waiting
        // producer always sees this level pass.
        if (items_.size() <= resumeAt_)
            notFull_.notify_one();
        return item;
    }

    std::mutex mutex_;
    std::condition_variable notEmpty_, notFull_;
    std::deque<T> items_;
    std::size_t capacity_;
    std::size_t resumeAt_;  // a waiting producer is woken at this many items
    bool closed_ = false;
};
