#include "util/BatchQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Many items through queues short and long: the consumer gets every one,
// once, in order.  Without the queue's locking the two threads tear its
// storage apart (lost, repeated or garbage items, a crash) or miss each
// other's wake-ups and wait for ever.
TEST(BatchQueue, TwoThreadsPassEveryItemOnceInOrder)
{
    constexpr int kItems = 100000;
    for (std::size_t capacity : {1u, 2u, 64u, 4096u}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        BatchQueue<std::vector<int>> queue(capacity);
        std::thread producer([&] {
            for (int i = 0; i < kItems; ++i)
                if (!queue.Push(std::vector<int>{i, -i}))
                    return;
            queue.Close();
        });
        int expected = 0;
        int wrong = 0;
        while (std::optional<std::vector<int>> item = queue.Pop()) {
            if (item->size() != 2 || (*item)[0] != expected || (*item)[1] != -expected)
                ++wrong;
            ++expected;
        }
        producer.join();
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(expected, kItems);
    }
}

// The consumer closing the queue releases a producer waiting on a full
// queue, which then stops; what was queued is still handed out.
TEST(BatchQueue, ClosingReleasesAWaitingProducerAndKeepsTheQueuedItems)
{
    BatchQueue<int> queue(2);
    std::vector<bool> accepted;
    std::thread producer([&] {
        for (int i = 0; i < 5; ++i)
            accepted.push_back(queue.Push(i));
    });
    // At most three fit (two, and one more after the pop); the rest wait for
    // the close, which refuses them.  However the threads meet, the accepted
    // items come first and the refused after.
    EXPECT_EQ(queue.Pop(), 0);
    queue.Close();
    producer.join();
    ASSERT_EQ(accepted.size(), 5u);
    EXPECT_TRUE(std::is_partitioned(accepted.begin(), accepted.end(), [](bool b) { return b; }));
    EXPECT_FALSE(accepted.back());
    std::vector<int> rest;
    while (std::optional<int> item = queue.Pop())
        rest.push_back(*item);
    // Items pushed before the close are kept, none after it.
    std::size_t kept = std::count(accepted.begin(), accepted.end(), true);
    EXPECT_EQ(rest.size(), kept - 1);
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(rest[i], static_cast<int>(i) + 1);
    EXPECT_FALSE(queue.Push(9));
    EXPECT_EQ(queue.TryPop(), std::nullopt);
}

// A producer waiting on a full queue goes on once the consumer has taken
// it down to half, though the consumer takes nothing more: were the
// producer woken only at some lower level, it would wait here for good (the
// close at the end then frees it, and the test fails).
TEST(BatchQueue, AProducerWaitingOnAFullQueueGoesOnOnceHalfIsTaken)
{
    for (std::size_t capacity : {1u, 2u, 4u, 7u}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        BatchQueue<int> queue(capacity);
        std::size_t half = capacity - capacity / 2;  // what the consumer takes
        std::promise<void> filled;
        std::promise<void> refilled;
        std::atomic<bool> refused{false};
        std::thread producer([&] {
            int next = 0;
            for (std::size_t i = 0; i < capacity; ++i)
                queue.Push(next++);
            filled.set_value();
            for (std::size_t i = 0; i < half; ++i)
                if (!queue.Push(next++))
                    refused = true;
            refilled.set_value();
        });
        filled.get_future().wait();
        // Give the producer time to find the queue full and wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (std::size_t i = 0; i < half; ++i)
            EXPECT_EQ(queue.Pop(), static_cast<int>(i));
        bool wentOn = refilled.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        queue.Close();
        producer.join();
        EXPECT_TRUE(wentOn);
        EXPECT_FALSE(refused);
        int expected = static_cast<int>(half);
        while (std::optional<int> item = queue.Pop())
            EXPECT_EQ(*item, expected++);
        EXPECT_EQ(expected, static_cast<int>(capacity + half));
    }
}

}  // namespace
