// Freeing handed to a thread of its own: done when waited for, in the order handed over, or on the spot.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/BackgroundRelease.h"

namespace ase2bzm {
namespace {

// Records, when it is destroyed, its name and whether that happened on the thread that made it.
struct Log {
    std::mutex lock;
    std::vector<int> freed;
    std::vector<bool> onMaker;
};

class Tracked {
public:
    Tracked(Log& log, int name) : log_(&log), name_(name), maker_(std::this_thread::get_id()) {}
    Tracked(Tracked&& other) noexcept : log_(other.log_), name_(other.name_), maker_(other.maker_) {
        other.log_ = nullptr;
    }
    Tracked(const Tracked&) = delete;
    ~Tracked() {
        if (log_ == nullptr) return;
        std::lock_guard<std::mutex> guard(log_->lock);
        log_->freed.push_back(name_);
        log_->onMaker.push_back(std::this_thread::get_id() == maker_);
    }

private:
    Log* log_;
    int name_;
    std::thread::id maker_;
};

TEST(BackgroundRelease, FreesOnItsThreadInOrderAndIsDoneWhenWaitedFor) {
    Log log;
    {
        BackgroundRelease release(true);
        release.release(Tracked(log, 1));
        release.release(Tracked(log, 2));  // waits for the first
        {
            std::lock_guard<std::mutex> guard(log.lock);
            ASSERT_FALSE(log.freed.empty());
            EXPECT_EQ(log.freed[0], 1);
        }
        release.wait();
        EXPECT_EQ(log.freed, (std::vector<int>{1, 2}));
        EXPECT_EQ(log.onMaker, (std::vector<bool>{false, false}));
        // A heap tree too, as the run hands over; freed by the release's destruction.
        release.release(std::make_unique<Tracked>(log, 3));
    }
    EXPECT_EQ(log.freed, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(log.onMaker[2]);
}

TEST(BackgroundRelease, WithoutAThreadFreesOnTheSpot) {
    Log log;
    BackgroundRelease release(false);
    release.release(Tracked(log, 7));
    EXPECT_EQ(log.freed, (std::vector<int>{7}));
    EXPECT_EQ(log.onMaker, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace ase2bzm
